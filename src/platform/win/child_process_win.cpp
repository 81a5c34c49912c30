// Windows side of child_process.h: CreateProcessW with three inheritable handles handed to the
// child alone, in a job object that ends it and whatever it starts; its two pipes read on two
// threads while this one watches for a stop and the time limit.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/stop_request.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"

namespace velmora::platform {
namespace {

// A pipe whose writing end the child inherits; the reading end stays with this process.
struct Pipe {
    UniqueHandle read, write;
};

std::optional<Pipe> MakePipe() {
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inheritable, 0)) return std::nullopt;
    Pipe pipe;
    pipe.read = UniqueHandle(read);
    pipe.write = UniqueHandle(write);
    if (!::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) return std::nullopt;
    return pipe;
}

UniqueHandle OpenNullInput() {
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    return UniqueHandle(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsExecutable(std::wstring_view path) {
    if (path.size() < 4) return false;
    std::wstring extension(path.substr(path.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension == L".exe" || extension == L".com";
}

// `name` in `folder`, ".exe" added when it has no extension; empty when there is no such file.
std::wstring SearchIn(const std::wstring& folder, const std::wstring& name) {
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::SearchPathW(folder.c_str(), name.c_str(), L".exe",
                                           static_cast<DWORD>(found.size()), found.data(), nullptr);
        if (length == 0) return {};
        if (length < found.size()) {
            found.resize(length);
            return IsFile(found) ? found : std::wstring();
        }
        found.resize(length);  // the size asked for, terminator included
    }
}

// A name with a separator is a path: as it is, or with ".exe" when it has no extension.
std::wstring FindPath(const std::wstring& name) {
    const std::wstring full = FullPath(name);
    if (full.empty()) return {};
    const std::size_t name_start = full.find_last_of(L'\\') + 1;
    if (full.find(L'.', name_start) == std::wstring::npos)
        return IsFile(full + L".exe") ? full + L".exe" : std::wstring();
    return IsFile(full) ? full : std::wstring();
}

// The program's file, searched in the folders of PATH only, in their order, as the command
// prompt does (the system's own search would try this program's folder first). A ".cmd" or
// ".bat" file is never chosen: it runs through cmd.exe, which reads the arguments by its own
// rules, so they could not be handed over exactly.
std::wstring FindProgram(const std::wstring& name) {
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
        std::wstring found = FindPath(name);
        return IsExecutable(found) ? found : std::wstring();
    }
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        start = end + 1;
        std::erase(folder, L'"');
        if (folder.empty()) continue;
        std::wstring found = SearchIn(folder, name);
        if (IsExecutable(found)) return found;
    }
    return {};
}

// One argument as the C runtime's parser reads it back: quoted when it holds a blank or a quote
// or is empty; backslashes doubled where a quote follows them, the quote itself escaped.
void AppendArgument(std::wstring& line, std::wstring_view argument) {
    line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program's own name is read without escapes: a path holds no quote, so quotes suffice.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string& argument : arguments) AppendArgument(line, ToWide(argument));
    return line;
}

// The list of handles the child may inherit: ours, not those another thread made inheritable
// at the same moment.
class InheritedHandles {
  public:
    explicit InheritedHandles(std::array<HANDLE, 3> handles) : handles_(handles) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
        list_ = list;
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         handles_.data(), sizeof(handles_), nullptr, nullptr)) {
            Delete();
        }
    }
    ~InheritedHandles() { Delete(); }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    // nullptr when the list could not be made (GetLastError tells why).
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

  private:
    void Delete() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
        list_ = nullptr;
    }

    std::array<HANDLE, 3> handles_;  // the list points at them
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Reads `pipe` to its end into `text`, keeping the first `limit` bytes. 0, or the error that
// stopped it.
DWORD ReadAll(HANDLE pipe, std::size_t limit, std::string& text) {
    std::array<char, 65536> buffer;
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
            const DWORD error = ::GetLastError();
            return error == ERROR_BROKEN_PIPE ? 0 : error;  // broken: every writing end is closed
        }
        if (text.size() < limit) {
            text.append(buffer.data(), std::min<std::size_t>(count, limit - text.size()));
        }
    }
}

// A job that kills its processes when its last handle closes, whatever way this function leaves.
UniqueHandle MakeJob() {
    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (job.get() == nullptr) return UniqueHandle();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                   sizeof(limits))) {
        return UniqueHandle();
    }
    return job;
}

// The environment block the child gets: this process's variables that `limits` passes.
std::wstring ChildEnvironment(const RunLimits& limits) {
    std::wstring block;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    if (strings == nullptr) return block;
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Names may start with "=" (the current folders of drives): the name ends after it.
        const std::size_t end = text.find(L'=', 1);
        if (!limits.passes_variable || limits.passes_variable(FromWide(text.substr(0, end)))) {
            block.append(text);
            block += L'\0';
        }
    }
    ::FreeEnvironmentStringsW(strings);
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

using Clock = std::chrono::steady_clock;

// Waits for the process's end, a stop request or the deadline, whichever comes first.
ProgramEnd AwaitEnd(HANDLE process, std::chrono::milliseconds time_limit) {
    const Clock::time_point deadline =
        time_limit.count() > 0 ? Clock::now() + time_limit : Clock::time_point::max();
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const auto wait = static_cast<DWORD>(std::clamp<decltype(left)>(left, 0, 100));
        if (::WaitForSingleObject(process, wait) == WAIT_OBJECT_0) return ProgramEnd::kExited;
        if (PendingStopRequest() != StopRequest::kNone) return ProgramEnd::kStopped;
        if (Clock::now() >= deadline) return ProgramEnd::kTimedOut;
    }
}

std::optional<ProgramOutput> Fail(std::string& error, DWORD code) {
    error = WindowsError(code).message();
    return std::nullopt;
}

}  // namespace

std::optional<ProgramOutput> RunProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::string& error, const RunLimits& limits) {
    const std::wstring file = FindProgram(ToWide(program));
    if (file.empty()) return Fail(error, ERROR_FILE_NOT_FOUND);
    std::optional<Pipe> out = MakePipe();
    std::optional<Pipe> err = out ? MakePipe() : std::nullopt;
    UniqueHandle input = err ? OpenNullInput() : UniqueHandle();
    if (!input) return Fail(error, ::GetLastError());
    const InheritedHandles inherited({input.get(), out->write.get(), err->write.get()});
    if (inherited.get() == nullptr) return Fail(error, ::GetLastError());
    const UniqueHandle job = MakeJob();
    if (!job) return Fail(error, ::GetLastError());
    std::wstring environment = ChildEnvironment(limits);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = out->write.get();
    startup.StartupInfo.hStdError = err->write.get();
    startup.lpAttributeList = inherited.get();
    std::wstring command_line = CommandLine(file, arguments);
    PROCESS_INFORMATION process{};
    // Started suspended, so that it is in the job before it can start anything of its own.
    if (!::CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED |
                              CREATE_UNICODE_ENVIRONMENT,
                          environment.data(), nullptr, &startup.StartupInfo, &process)) {
        return Fail(error, ::GetLastError());
    }
    const UniqueHandle process_handle(process.hProcess);
    const UniqueHandle thread_handle(process.hThread);
    if (!::AssignProcessToJobObject(job.get(), process_handle.get())) {
        const DWORD code = ::GetLastError();
        ::TerminateProcess(process_handle.get(), 1);
        return Fail(error, code);
    }
    ::ResumeThread(thread_handle.get());
    // Only the child may hold the writing ends, or the pipes would never report their end.
    input.Reset();
    out->write.Reset();
    err->write.Reset();

    ProgramOutput output;
    DWORD out_error = 0;
    DWORD err_error = 0;
    {
        const std::jthread error_reader([&output, &err, &err_error] {
            err_error = ReadAll(err->read.get(), kErrorOutputKept, output.err);
        });
        const std::jthread output_reader([&output, &out, &out_error] {
            out_error = ReadAll(out->read.get(), std::string::npos, output.out);
        });
        output.end = AwaitEnd(process_handle.get(), limits.time_limit);
        // Whatever is left of the job (all of it after a stop, or what the child left running,
        // holding the pipes) ends with it, so the readers see the pipes' ends.
        ::TerminateJobObject(job.get(), 1);
        ::WaitForSingleObject(process_handle.get(), INFINITE);
    }
    if (out_error != 0 || err_error != 0) {
        return Fail(error, out_error != 0 ? out_error : err_error);
    }
    DWORD exit_code = 0;
    if (::GetExitCodeProcess(process_handle.get(), &exit_code)) {
        output.exit_code = static_cast<int>(exit_code);
    }
    return output;
}

}  // namespace velmora::platform
