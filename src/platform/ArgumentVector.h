#pragma once
// A command line in the form that getopt takes: argv[0] the program's name, then the arguments,
// then a null entry. The strings are copies that the object owns (getopt reorders the pointers).

#include <string>
#include <vector>

class ArgumentVector {
public:
    ArgumentVector(const std::string& programName, const std::vector<std::string>& arguments)
        : strings{programName}
    {
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int argc() const { return int(strings.size()); }
    char** argv() { return pointers.data(); }

private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};
