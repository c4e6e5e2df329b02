#pragma once
// Loads a module (shared library) that the executable carries as bytes. Where the system can
// load a module from an anonymous file in memory (Linux), it does, so that nothing on disk can
// outlive the process. Otherwise, or where that is refused, the bytes are written to a private
// place (a new folder in the temporary folder that only this user may enter, the file created
// exclusively), loaded, and unloaded and deleted with their folder when the LoadedModule is
// destroyed, or by the clean-up when a signal ends the process (TerminationSignals.h). Folders
// that a process which died left behind are swept first (ModuleFolders.h). Any thread, one
// LoadedModule per owner.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "TerminationSignals.h"

class LoadedModule {
public:
    // fileName: the module file's name (in its folder). Null on failure, with the reason in error.
    static std::unique_ptr<LoadedModule> load(std::span<const uint8_t> bytes,
                                              const std::string& fileName, std::string& error);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // Whether load tries memory before the folder; tests clear it to reach the folder.
    static inline std::atomic<bool> tryMemory = true;

    // The address of an exported entry, or null.
    void* symbol(const char* name) const;
    // What was loaded, UTF-8: the module file's path, or the path of the file in memory.
    const std::string& path() const { return filePath; }

private:
    LoadedModule(void* handle, std::string directory, std::string filePath,
                 std::unique_ptr<CleanupOnTermination> removal)
        : handle(handle),
          directory(std::move(directory)),
          filePath(std::move(filePath)),
          removal(std::move(removal))
    {
    }
    void* handle;
    int memoryFile = -1;  // open while a module loaded from memory is, so no other gets its path
    std::string directory;
    std::string filePath;
    std::unique_ptr<CleanupOnTermination> removal;  // of the folder; none for memory
};
