#pragma once
// The base class of the errors the start-up shows in a message box (the component library's
// Exception). Its message is the text shown.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
