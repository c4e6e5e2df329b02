#include "SystemServices.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "WideText.h"

namespace {

std::chrono::system_clock::time_point fromFileTime(FILETIME time)
{
    // Steps of 100 ns since 1601; the system clock counts from 1970.
    constexpr uint64_t STEPS_BEFORE_1970 = 116444736000000000;
    using Steps = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    const uint64_t steps = (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            Steps(int64_t(steps - STEPS_BEFORE_1970))));
}

}  // namespace

std::string ownExecutablePath()
{
    // A path that does not fit is cut to the buffer's size: grow it and ask again.
    constexpr size_t LONGEST = 32768;  // the longest path Windows has
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return narrow({buffer.data(), n});
        if (buffer.size() >= LONGEST)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool openWebAddress(const std::string& address)
{
    // The shell may hand the address to a handler through COM, which needs this thread set up.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com))
        CoUninitialize();
    return result > 32;  // a smaller value is an error code
}

uint32_t ownProcessId()
{
    return GetCurrentProcessId();
}

bool processRunning(uint32_t processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process; else not ours
    DWORD exitCode = 0;
    const bool running = !GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::optional<std::chrono::system_clock::time_point> processStartTime(uint32_t processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::nullopt;
    FILETIME created, exited, kernel, user;
    const bool told = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    return told ? std::optional(fromFileTime(created)) : std::nullopt;
}

std::optional<std::chrono::system_clock::time_point> creationTime(
    const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return fromFileTime(data.ftCreationTime);
}
