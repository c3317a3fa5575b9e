// Windows implementation of running a child program.
#include <windows.h>

#include <chrono>
#include <map>

#include "engine/core/ChildProcess.h"

namespace platform {
namespace {

// The length is passed explicitly, so neither call counts a terminator: the first returns the size
// needed, the second fills exactly that. Empty text returns early because the conversion call
// treats a length of 0 as an error.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument must still get its quotes, or it would vanish from the command line and
    // shift the ones after it.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are held back until the next character shows whether they stand before a
        // quote. One backslash followed by a quote comes out as three backslashes and the quote;
        // one followed by a letter stays single.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows these, so they are doubled too: a folder with a space that ends in
    // one backslash gets two, and the quote still closes the argument.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// The inherited environment with `overrides` set over it, as the block
// CreateProcessW takes (sorted by name, as Windows keeps it).
std::wstring environmentBlock(const std::vector<std::string>& overrides) {
    // Keyed by the upper-case name, because Windows ignores case in variable names: an override of
    // "PATH" replaces an inherited "Path". The value is the whole "name=value" text in its own
    // spelling.
    std::map<std::wstring, std::wstring> variables;
    auto nameKey = [](std::wstring name) {
        for (wchar_t& c : name) c = static_cast<wchar_t>(::towupper(c));
        return name;
    };
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += ::wcslen(entry) + 1) {
            const std::wstring text = entry;
            // Entries such as "=C:=C:\" name a drive's folder; the name
            // begins after the first character.
            const size_t equals = text.find(L'=', 1);
            if (equals == std::wstring::npos) continue;
            variables[nameKey(text.substr(0, equals))] = text;
        }
        ::FreeEnvironmentStringsW(block);
    }
    for (const std::string& o : overrides) {
        const std::wstring text = wide(o);
        const size_t equals = text.find(L'=');
        // An override without "=" is skipped, so it does not remove an inherited variable.
        if (equals == std::wstring::npos) continue;
        variables[nameKey(text.substr(0, equals))] = text;
    }
    std::wstring out;
    // Each entry ends with a null character; one more after the last ends the block.
    for (const auto& entry : variables) out += entry.second + L'\0';
    return out + L'\0';
}

}  // namespace

// A failure before the child runs returns with `started` not set here. A child that outlives the
// deadline has `started` set but not `finished`, and keeps the output read so far.
ChildRun runCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int timeoutMs) {
    ChildRun run;
    // The child can only use handles marked inheritable. The reading end has the mark taken off
    // again, since it belongs to this process alone.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The child finds its input at an end at once, and its error output is discarded; only
    // standard output is captured.
    HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr);

    std::wstring commandLine = quoted(wide(program));
    for (const std::string& a : arguments) commandLine += L" " + quoted(wide(a));
    std::wstring block = environmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = writeEnd;
    startup.hStdError = nothing;
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on for the three standard handles to reach the child, and the
    // Unicode flag must match the wide environment block. CreateProcessW may write into the
    // command line, hence the modifiable buffer.
    const BOOL created = ::CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr,
                                          &startup, &process);
    // Only the child holds the writing end now: reading ends when it does.
    ::CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
    if (!created) {
        ::CloseHandle(readEnd);
        return run;
    }
    run.started = true;
    ::CloseHandle(process.hThread);

    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole run, reading and waiting together. With a timeout of 0 or less
    // the loop is skipped and the child is ended below.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    bool ended = false;
    while (Clock::now() < deadline) {
        DWORD waiting = 0;
        // ReadFile on an empty pipe would block past the deadline, so the pipe is peeked at first.
        if (!::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) {
            // Broken pipe: the program closed its output, so it is ending.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            ended = ::WaitForSingleObject(process.hProcess, left > 0 ? static_cast<DWORD>(left) : 0) == WAIT_OBJECT_0;
            break;
        }
        // Waits on the process for up to 2 ms instead of spinning. The result is ignored: the end
        // is taken from the broken pipe, which shows only after the remaining output has been
        // read.
        if (waiting == 0) {
            ::WaitForSingleObject(process.hProcess, 2);
            continue;
        }
        DWORD got = 0;
        if (!::ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr)) continue;
        run.output.append(buffer, got);
    }
    ::CloseHandle(readEnd);
    // Otherwise the child is terminated and given up to five seconds to go, so the call can last
    // longer than `timeoutMs`.
    if (ended) {
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        run.finished = true;
        run.exitCode = static_cast<int>(code);
    } else {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, 5000);
    }
    ::CloseHandle(process.hProcess);
    return run;
}

std::string executablePath() {
    wchar_t path[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(sizeof(path) / sizeof(path[0])));
    // A length equal to the buffer's size means the path was cut off, which counts as a failure
    // like 0.
    if (length == 0 || length >= sizeof(path) / sizeof(path[0])) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace platform
