#pragma once
// Loads a module (shared library) that the executable carries as bytes: they are written to a
// private place (a new folder in the temporary folder that only this user may enter, the file
// created exclusively), loaded, and unloaded and deleted with their folder when the
// LoadedModule is destroyed. Folders that a process which died left behind are swept first
// (ModuleFolders.h). Any thread, one LoadedModule per owner.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class LoadedModule {
public:
    // fileName: the module file's name in its folder. Null on failure, with the reason in error.
    static std::unique_ptr<LoadedModule> load(std::span<const uint8_t> bytes,
                                              const std::string& fileName, std::string& error);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // The address of an exported entry, or null.
    void* symbol(const char* name) const;
    // The module file's path, UTF-8.
    const std::string& path() const { return filePath; }

private:
    LoadedModule(void* handle, std::string directory, std::string filePath);
    void* handle;
    std::string directory;
    std::string filePath;
};
