// What the Windows tests of RunProgram start, Windows having no shell they could ask: it does
// what its first argument names.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kMinute = 60 * 1000;

// Starts this program again to sleep for a minute, holding the standard streams it inherits;
// its process id, or 0.
DWORD StartSleeper() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    std::wstring line = L"\"" + path + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return 0;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

void WritePid(const char* file, DWORD pid) {
    if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lu\n", static_cast<unsigned long>(pid));
        std::fclose(out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sleep") {
        ::Sleep(kMinute);
    } else if (mode == "close-streams-and-sleep") {
        ::CloseHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
        ::CloseHandle(::GetStdHandle(STD_ERROR_HANDLE));
        ::Sleep(kMinute);
    } else if ((mode == "start-sleeper" || mode == "leave-sleeper") && argc > 2) {
        WritePid(argv[2], StartSleeper());
        if (mode == "leave-sleeper") {
            std::puts("out");
        } else {
            ::Sleep(kMinute);
        }
    } else if (mode == "print-variable" && argc > 2) {
        const char* const value = std::getenv(argv[2]);
        std::puts(value != nullptr ? value : "unset");
    } else {
        return 2;
    }
    return 0;
}
