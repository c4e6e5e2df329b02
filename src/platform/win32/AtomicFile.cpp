#include "AtomicFile.h"

#include <windows.h>

#include <atomic>

#include "ErrorText.h"
#include "SystemServices.h"
#include "TerminationSignals.h"
#include "Utf8Path.h"
#include "WriteAll.h"

namespace {

// A new file beside target, ".<name>.<process id>-<serial>", made exclusively; names that are
// taken are passed over.
HANDLE createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<uint32_t> serial = 0;
    const std::wstring prefix =
        L"." + target.filename().native() + L"." + std::to_wstring(ownProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path() / (prefix + std::to_wstring(serial++));
        // Shared for deletion, so that the clean-up of a Ctrl+C may delete it while it is open.
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::vector<std::span<const uint8_t>>& parts,
                                               bool)
{
    const std::filesystem::path target = pathFromUtf8(path);
    std::filesystem::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const CleanupOnTermination removal([&]() -> CleanupOnTermination::Action {
        file = createTemporaryBeside(target, temporary);
        error = GetLastError();
        if (file == INVALID_HANDLE_VALUE)
            return nullptr;
        return [temporary] { DeleteFileW(temporary.c_str()); };
    });
    if (file == INVALID_HANDLE_VALUE)
        return "cannot create a file beside " + path + ": " + errorText(error);
    bool written = true;
    for (std::span<const uint8_t> part : parts)
        written = written && writeAll(file, part);
    written = written && FlushFileBuffers(file);
    error = GetLastError();
    // A failing close can be the first report of a write that did not reach the disk.
    if (!CloseHandle(file) && written) {
        written = false;
        error = GetLastError();
    }
    if (written && !MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        DeleteFileW(temporary.c_str());
        return "cannot write " + path + ": " + errorText(error);
    }
    return std::nullopt;
}
