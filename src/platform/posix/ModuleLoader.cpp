#include "ModuleLoader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ModuleFolders.h"
#include "WriteAll.h"

namespace {

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// $TMPDIR when set and not empty, else /tmp; without a trailing slash.
std::string temporaryFolder()
{
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string folder = fromEnvironment && *fromEnvironment ? fromEnvironment : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// An anonymous file in memory that holds bytes, sealed against any change; -1 where the system
// has none or refuses one.
int sealedMemoryFile(std::span<const uint8_t> bytes, const std::string& name)
{
#ifdef MFD_CLOEXEC
    const int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (!writeAll(fd, bytes) ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    (void)bytes;
    (void)name;
    return -1;
#endif
}

// Creates path exclusively and fills it with bytes; on failure nothing is left at path.
bool writeModuleFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
        error = systemError("cannot create " + path);
        return false;
    }
    bool written = writeAll(fd, bytes);
    int reason = errno;
    // A failing close can be the first report of a write that did not reach the disk.
    if (::close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        errno = reason;
        error = systemError("cannot write " + path);
        ::unlink(path.c_str());
    }
    return written;
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(std::span<const uint8_t> bytes,
                                                 const std::string& fileName, std::string& error)
{
    if (bytes.empty()) {
        error = "the module is missing from the program";
        return nullptr;
    }

    const std::string parent = temporaryFolder();
    sweepModuleFolders(parent);

    // Refused where /proc is missing or memory may not hold code; the folder is tried then.
    if (const int fd = tryMemory ? sealedMemoryFile(bytes, fileName) : -1; fd >= 0) {
        std::string filePath = "/proc/self/fd/" + std::to_string(fd);
        if (void* handle = ::dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            std::unique_ptr<LoadedModule> module(
                new LoadedModule(handle, std::string(), std::move(filePath), nullptr));
            module->memoryFile = fd;
            return module;
        }
        ::close(fd);
    }

    std::string directory =
        (parent == "/" ? std::string() : parent) + "/" + moduleFolderPrefix() + "XXXXXX";
    std::string filePath;
    auto removal = std::make_unique<CleanupOnTermination>([&]() -> CleanupOnTermination::Action {
        if (!::mkdtemp(directory.data())) {  // mode 0700
            error = systemError("cannot create a private folder in " + parent);
            return nullptr;
        }
        filePath = directory + "/" + fileName;
        return [directory, filePath] {
            ::unlink(filePath.c_str());
            ::rmdir(directory.c_str());
        };
    });
    if (filePath.empty())
        return nullptr;
    if (!writeModuleFile(filePath, bytes, error)) {
        ::rmdir(directory.c_str());
        return nullptr;
    }

    void* handle = ::dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = std::string("cannot load the module: ") + (reason ? reason : "unknown error");
        ::unlink(filePath.c_str());
        ::rmdir(directory.c_str());
        return nullptr;
    }
    return std::unique_ptr<LoadedModule>(new LoadedModule(handle, std::move(directory),
                                                          std::move(filePath), std::move(removal)));
}

LoadedModule::~LoadedModule()
{
    ::dlclose(handle);
    if (memoryFile >= 0) {
        ::close(memoryFile);
        return;
    }
    ::unlink(filePath.c_str());
    ::rmdir(directory.c_str());
}

void* LoadedModule::symbol(const char* name) const
{
    return ::dlsym(handle, name);
}
