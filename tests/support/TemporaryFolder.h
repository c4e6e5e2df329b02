#pragma once
// The temporary folder in tests, on Linux and Windows alike. ScratchFolder: a new empty folder in
// it, removed with what it holds when the object goes. TemporaryFolderOverride: points the
// system's temporary folder of this process (TMPDIR on Linux; TMP, which GetTempPathW reads
// first, on Windows) somewhere else while the object lives.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "Utf8Path.h"

class ScratchFolder {
public:
    ScratchFolder()
    {
        const std::filesystem::path parent = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            folder = parent / ("orbiview-test." + std::to_string(random()));
            if (std::filesystem::create_directory(folder))
                return;
        }
        throw std::runtime_error("cannot make a folder in " + utf8FromPath(parent));
    }
    // A file that a child process had open can stay held for a moment after it ended (Wine
    // closes its handles a few milliseconds later): removing is retried for up to a second.
    ~ScratchFolder()
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
            if (!error)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& native() const { return folder; }
    // The UTF-8 path of `name` in the folder.
    std::string path(const std::string& name) const
    {
        return utf8FromPath(folder / pathFromUtf8(name));
    }

private:
    std::filesystem::path folder;
};

class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const std::string& path)
    {
        if (const char* value = std::getenv(NAME))
            saved = value;
        set(path.c_str());
    }
    ~TemporaryFolderOverride() { set(saved ? saved->c_str() : nullptr); }
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* NAME = "TMP";
    static void set(const char* value) { _putenv_s(NAME, value ? value : ""); }  // "" removes it
#else
    static constexpr const char* NAME = "TMPDIR";
    static void set(const char* value) { value ? setenv(NAME, value, 1) : unsetenv(NAME); }
#endif
    std::optional<std::string> saved;
};
