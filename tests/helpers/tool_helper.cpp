// A small console tool for the captured-run tests. The first argument picks
// what it does:
//   interleave N   N numbered lines, alternately to standard output and standard error
//   big N          N lines of 63 bytes to standard output
//   forever        starts a copy of itself that waits for ever, prints both
//                  process ids, then writes a tick now and then and never ends
//   outlived N     writes a line and ends, leaving a copy of itself that writes
//                  another line into the same output N milliseconds later
//   stdin          reads standard input to its end, then says so
//   echo TEXT      prints the rest of its command line
//   write TEXT...  writes each TEXT, with \r \n \t \0 and \\ standing for
//                  those bytes and \xHH for the byte HH; between two it waits until the event named by
//                  the environment variable QF_TOOL_EVENT is set
//   (nothing)      started as a stored program: writes its working folder to
//                  the file named by the environment variable QF_TOOL_MARKER
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Write(DWORD which, const std::string &text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The command line after the program's name and the mode word.
std::string RestOfCommandLine() {
    const char *line = GetCommandLineA();
    for (int words = 0; words < 2 && *line; ++words) {
        if (*line == '"') {
            line = std::strchr(line + 1, '"');
            line = line ? line + 1 : "";
        } else {
            while (*line && *line != ' ') ++line;
        }
        while (*line == ' ') ++line;
    }
    return line;
}

// The bytes a `write` argument stands for.
std::string Unescape(const char *text) {
    std::string bytes;
    for (; *text; ++text) {
        if (*text != '\\' || !text[1]) {
            bytes += *text;
            continue;
        }
        switch (*++text) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case '0': bytes += '\0'; break;
        case 'x':
            if (std::isxdigit(static_cast<unsigned char>(text[1])) && std::isxdigit(static_cast<unsigned char>(text[2]))) {
                bytes += static_cast<char>(std::strtoul(std::string(text + 1, 2).c_str(), nullptr, 16));
                text += 2;
            } else {
                bytes += *text;
            }
            break;
        default: bytes += *text; break;
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "interleave") {
        for (int i = 1; i <= count; ++i) {
            char line[64];
            std::snprintf(line, sizeof(line), "%s line %05d of the interleaved run\r\n", i % 2 ? "out" : "err", i);
            Write(i % 2 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, line);
        }
    } else if (mode == "big") {
        std::string block;
        for (int i = 1; i <= count; ++i) {
            char line[80];
            // 63 bytes a line, line end included.
            std::snprintf(line, sizeof(line), "big %08d ................................................\r\n", i);
            block += line;
            if (block.size() >= 60000) {
                Write(STD_OUTPUT_HANDLE, block);
                block.clear();
            }
        }
        Write(STD_OUTPUT_HANDLE, block);
    } else if (mode == "forever") {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, sizeof(self));
        std::string command = std::string("\"") + self + "\" forever-child";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION child = {};
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
        Write(STD_OUTPUT_HANDLE, "pid " + std::to_string(GetCurrentProcessId()) + " child " +
                                     std::to_string(child.dwProcessId) + "\r\n");
        for (;;) {
            Sleep(200);
            Write(STD_OUTPUT_HANDLE, "tick\r\n");
        }
    } else if (mode == "outlived") {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, sizeof(self));
        std::string command = std::string("\"") + self + "\" outlived-child " + std::to_string(count);
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION child = {};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
            return 4;
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        Write(STD_OUTPUT_HANDLE, "the tool ends\r\n");
    } else if (mode == "outlived-child") {
        Sleep(static_cast<DWORD>(count));
        Write(STD_OUTPUT_HANDLE, "written after the tool ended\r\n");
    } else if (mode == "forever-child") {
        for (;;) Sleep(1000);
    } else if (mode == "stdin") {
        char buffer[256];
        DWORD read = 0;
        unsigned long total = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &read, nullptr) && read > 0)
            total += read;
        Write(STD_OUTPUT_HANDLE, "stdin ended after " + std::to_string(total) + " bytes\r\n");
    } else if (mode == "write") {
        char name[MAX_PATH] = {};
        const HANDLE event = GetEnvironmentVariableA("QF_TOOL_EVENT", name, sizeof(name))
                                 ? OpenEventA(SYNCHRONIZE, FALSE, name)
                                 : nullptr;
        for (int i = 2; i < argc; ++i) {
            if (i > 2 && (!event || WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0)) return 5;
            Write(STD_OUTPUT_HANDLE, Unescape(argv[i]));
        }
    } else if (mode == "echo") {
        Write(STD_OUTPUT_HANDLE, RestOfCommandLine() + "\r\n");
    } else if (mode.empty()) {
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof(folder), folder);
        char marker[MAX_PATH] = {};
        if (!GetEnvironmentVariableA("QF_TOOL_MARKER", marker, sizeof(marker))) return 2;
        HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 3;
        DWORD written = 0;
        WriteFile(file, folder, static_cast<DWORD>(std::strlen(folder)), &written, nullptr);
        CloseHandle(file);
    } else {
        return 1;
    }
    return 0;
}
