#include "ModuleLoader.h"

#include <windows.h>
#include <sddl.h>

#include <atomic>
#include <vector>

#include "ErrorText.h"
#include "ModuleFolders.h"
#include "Utf8Path.h"
#include "WideText.h"
#include "WriteAll.h"

namespace {

// what, then the system's message for code (GetLastError, read before anything else can change
// it).
std::string systemError(const std::string& what, DWORD code)
{
    return what + ": " + errorText(code);
}

// The temporary folder (GetTempPathW: TMP, TEMP, the user's profile ...), with its backslash.
std::wstring temporaryFolder()
{
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD n = GetTempPathW(DWORD(folder.size()), folder.data());
    if (n > folder.size()) {  // a longer path: n is the size it needs
        folder.resize(n);
        n = GetTempPathW(n, folder.data());
    }
    folder.resize(n < folder.size() ? n : 0);
    return folder;
}

// The user this process runs as, in the string form of security descriptors; empty when it
// cannot be told.
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<uint8_t> user(size);
    wchar_t* text = nullptr;
    if (GetTokenInformation(token, TokenUser, user.data(), size, &size))
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text);
    CloseHandle(token);
    std::wstring sid = text ? text : L"";
    LocalFree(text);
    return sid;
}

// A new folder in parent that only this user may use: its access list grants the user
// everything, for the folder and what is made in it, and inherits nothing from parent. Names
// that are taken (by a dead process of the same id, or by a squatter) are passed over.
bool createPrivateFolder(const std::wstring& parent, std::wstring& folder)
{
    const std::wstring user = userSid();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                            (L"D:P(A;OICI;FA;;;" + user + L")").c_str(), SDDL_REVISION_1,
                            &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    static std::atomic<uint32_t> serial = 0;
    const std::wstring prefix = parent + widen(moduleFolderPrefix());
    bool created = false;
    for (int attempt = 0; !created && attempt < 100; ++attempt) {
        folder = prefix + std::to_wstring(serial++);
        created = CreateDirectoryW(folder.c_str(), &attributes);
        if (!created && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    const DWORD code = GetLastError();
    LocalFree(descriptor);
    SetLastError(code);
    return created;
}

// Creates path (which must not exist yet) and fills it with bytes; on failure nothing is left
// at path.
bool writeModuleFile(const std::wstring& path, std::span<const uint8_t> bytes, std::string& error)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = systemError("cannot create " + narrow(path), code);
        return false;
    }
    bool written = writeAll(file, bytes);
    DWORD code = GetLastError();
    // A failing close can be the first report of a write that did not reach the disk.
    if (!CloseHandle(file) && written) {
        written = false;
        code = GetLastError();
    }
    if (!written) {
        error = systemError("cannot write " + narrow(path), code);
        DeleteFileW(path.c_str());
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

    const std::wstring parent = temporaryFolder();
    if (parent.empty()) {
        error = systemError("cannot tell the temporary folder", GetLastError());
        return nullptr;
    }
    sweepModuleFolders(parent);
    std::wstring directory, filePath;
    // The file of a module that is loaded by then cannot be deleted: the next start sweeps it.
    auto removal = std::make_unique<CleanupOnTermination>([&]() -> CleanupOnTermination::Action {
        if (!createPrivateFolder(parent, directory)) {
            const DWORD code = GetLastError();
            error = systemError("cannot create a private folder in " + narrow(parent), code);
            return nullptr;
        }
        filePath = directory + L"\\" + widen(fileName);
        return [directory, filePath] {
            DeleteFileW(filePath.c_str());
            RemoveDirectoryW(directory.c_str());
        };
    });
    if (filePath.empty())
        return nullptr;
    if (!writeModuleFile(filePath, bytes, error)) {
        RemoveDirectoryW(directory.c_str());
        return nullptr;
    }

    // Whatever the module itself needs is looked for beside it first.
    HMODULE handle = LoadLibraryExW(filePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle) {
        error = systemError("cannot load the module", GetLastError());
        DeleteFileW(filePath.c_str());
        RemoveDirectoryW(directory.c_str());
        return nullptr;
    }
    return std::unique_ptr<LoadedModule>(
        new LoadedModule(handle, narrow(directory), narrow(filePath), std::move(removal)));
}

LoadedModule::~LoadedModule()
{
    // The file of a loaded module cannot be deleted: unload first.
    FreeLibrary(static_cast<HMODULE>(handle));
    DeleteFileW(pathFromUtf8(filePath).c_str());
    RemoveDirectoryW(pathFromUtf8(directory).c_str());
}

void* LoadedModule::symbol(const char* name) const
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
