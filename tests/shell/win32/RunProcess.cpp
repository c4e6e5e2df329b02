/*
 * Joins the arguments into one quoted command line, starts the program with its output streams
 * sent to files in a temporary folder, and waits for its end or the time limit. The files are read
 * only after the process has gone, and their line ends are unified so that tests can expect the
 * same text on each platform.
 */
#include <windows.h>

#include <stdexcept>

#include "TestSupport.h"
#include "Utf8Path.h"

namespace {

// One argument of a command line as the C run-time's parser reads it back: in double quotes when
// it holds blanks or quotes, a quote escaped by a backslash, backslashes doubled in front of one.
std::wstring quoted(const std::wstring& argument)
{
    // An empty argument needs quotes as well, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: a\"b has one there, so 2 * 1 + 1 = 3
        // are written before the quote. In front of other characters they stay as they are.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        text.push_back(c);
        backslashes = 0;
    }
    // Doubled because the closing quote follows; a folder ending in a backslash would otherwise
    // escape it.
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// An inheritable handle for one of the child's standard streams.
HANDLE streamHandle(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The bytes of a captured stream with "\r\n" as "\n".
std::string text(const std::vector<uint8_t>& bytes)
{
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            s.push_back(char(bytes[i]));
    return s;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    TempDir capture;
    const std::string outPath = capture.path("out"), errPath = capture.path("err");
    std::wstring commandLine;
    for (const std::string& argument : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(pathFromUtf8(argument).native());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streamHandle(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = streamHandle(pathFromUtf8(outPath), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = streamHandle(pathFromUtf8(errPath), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, hence the mutable data(). Handle inheritance
    // must be on for the child to get its streams.
    const BOOL started =
        CreateProcessW(pathFromUtf8(argv[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // The child holds its own copies, so these are closed whether or not it started.
    for (HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle(stream);
    if (!started) throw std::runtime_error("cannot start " + argv[0]);

    ProcessResult result;
    if (WaitForSingleObject(process.hProcess, DWORD(limit.count())) == WAIT_TIMEOUT) {
        // exitCode keeps its -1 here; the 1 given to TerminateProcess is not reported.
        result.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = int(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.out = text(readFile(outPath));
    result.err = text(readFile(errPath));
    return result;
}
