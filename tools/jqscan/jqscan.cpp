// jqscan.cpp: the console tool — opens the emulated SE4500 engine through the library and shows
// what an application receives and what the device shows (driver traffic, keystrokes, the focused
// field, the clipboard, LEDs and sounds); also reads and changes the symbology settings.
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/journal_text.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"
#include "jqscan_common.h"

namespace jqscan {

// ---- help ----------------------------------------------------------------------------------------

// The options of a scanning session, which scan and run share.
#define JQSCAN_SESSION_OPTIONS \
    "    --mode callback|message|keys|paste   how the application receives (default callback)\n" \
    "    --prefix1 N --prefix2 N --suffix1 N --suffix2 N   framing characters (decimal or 0xNN)\n" \
    "    --delay MS                           pause after each keystroke\n" \
    "    --multi                              one multi-decode session for all symbols\n" \
    "    --good-sound N --bad-sound N         feedback types (0 none, 1 wave, 2 pulse, 3 both)\n" \
    "    --suspend-after MS [--resume-after MS]   suspend the system MS after opening, wake it up\n" \
    "                                         the second MS later (default 1000), then scan\n" \
    "    --json                               one JSON report on standard output instead of the text\n"

// Each command's usage, as 'jqscan help' and 'jqscan COMMAND --help' print it.
struct CommandHelp {
    // Empty for jqscan without a command. That entry comes first in the table, and Usage
    // recognises it by its address, so it must stay first.
    const char *command;
    // The whole usage text, with a newline after its last line too; Usage and CommandUsage both
    // count on that newline.
    const char *usage;
};
// Printed in this order by Usage and searched by name in CommandUsage. The table only holds text:
// a command takes effect through the chain of comparisons in main, so a new one needs an entry in
// both places.
const CommandHelp kHelp[] = {
    {"",
     "jqscan [--verbose]           open the emulated engine, report what happened, close; the settings\n"
     "                             traffic of the open as a summary, every request with --verbose\n"},
    {"scan",
     "jqscan scan [options] SYMBOL|--image FILE|--render SYMBOL...\n"
     "    each symbol in front of the engine, one scan each; what the application received\n"
     "    SYMBOL   TYPE:TEXT, TYPE a symbology name (code128, ean13, qr, ... see 'jqscan types')\n"
     "             or an engine code type (0x03); TEXT the data, \\xNN for a byte, \\\\ a backslash\n"
     "    --image FILE                         a picture (PNG, JPEG, BMP), decoded by the emulator\n"
     "    --render TYPE:TEXT                   TEXT drawn with zint, then decoded back\n"
     JQSCAN_SESSION_OPTIONS
     "    --progress                           a progress line on standard error (by default only on\n"
     "                                         a terminal, for 10 symbols or more)\n"
     "    --wait [--count N]                   no SYMBOL: opens the control port and scans whatever is\n"
     "                                         put in view (jqscan inject, jqscan panel), each symbol\n"
     "                                         read once, until Ctrl-C or N symbols were delivered\n"
     "    A symbol counts as delivered when the text the application received is its data (UTF-8).\n"},
    {"run",
     "jqscan run [options] SCENE\n"
     "    each symbol of a scene file scanned in turn, with the file's faults and events;\n"
     "    docs/emulator.md describes the file\n"
     JQSCAN_SESSION_OPTIONS
     "    --progress                           a progress line on standard error\n"},
    {"types", "jqscan types                 the symbology names jqscan knows\n"},
    {"version", "jqscan version               the engine identity record\n"},
    {"settings",
     "jqscan settings              every setup group: engine values beside the stored blocks\n"
     "jqscan settings set GROUP VALUE...\n"
     "                             one setup group written through the library, before and after\n"
     "jqscan settings enable-all | disable-all\n"},
    {"capture",
     "jqscan capture OUT [SYMBOL...] [--format F] [--image FILE]\n"
     "    one still image, saved to OUT as the engine sent it\n"
     "    --format jpeg|bmp|tiff-be|tiff-le|garbage   how the camera encodes (default jpeg)\n"
     "    --image FILE             a picture file in front of the camera instead of SYMBOLs\n"},
    {"inject",
     "jqscan inject [--pid N] [--replace | --clear] SYMBOL... [--image FILE]...\n"
     "jqscan inject [--pid N] --scene FILE\n"
     "    symbols put in view of the engine emulator inside a running application, through its\n"
     "    control port: the only one open under the device root, or that of process N\n"
     "    --replace    they replace what is in view      --clear   takes everything away first\n"
     "    --image FILE a picture's barcode              --scene FILE   plays a scene file there\n"},
    {"watch",
     "jqscan watch [--pid N] [--json] [--all] [--count N]\n"
     "    the running application's driver requests as they come, until Ctrl-C\n"
     "    --json  each as the control port's JSON    --all  those made before too\n"
     "    --count N  ends after N requests\n"},
    {"panel",
     "jqscan panel [--pid N] [--open]\n"
     "    the address of the running application's scanner panel, a page for the browser;\n"
     "    --open opens it (xdg-open)\n"},
    {"preview",
     "jqscan preview --out DIR [--frames N] [--width W] [--height H] [SYMBOL...] [--format F] [--image FILE]\n"
     "    the live preview into a W x H window (default 240 x 320): a PNG of the window after each\n"
     "    of N frames (default 10)\n"},
};

// Closes both the full help and the help of a single command, so the exit codes stated here hold
// for the commands as a whole.
const char kHelpTail[] =
    "Exit status: 0 success; 1 a library call failed or a symbol was not delivered; 2 bad usage.\n"
    "The emulated device's files live under JQ_DEVICE_ROOT (default ~/.local/share/jq_device).\n";

// Cuts each usage into lines and prints them under one another. The heading goes out without a
// newline, so the first line follows it on the same row.
static void Usage() {
    std::fputs("usage:", stdout);
    for (const CommandHelp &h : kHelp) {
        // Every line of a command's usage indented under "usage: ".
        std::string text = h.usage;
        // Each round takes one line up to its newline. A usage without a final newline would make
        // find return npos, and end + 1 would wrap to 0 and start the text again without end.
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            // The first line of the first entry needs one space after "usage:"; the others get
            // seven, the width of "usage: ", so all lines start in the same column.
            std::printf("%s%s\n", at == 0 && &h == kHelp ? " " : "       ", text.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    std::fputs(kHelpTail, stdout);
}

// The usage of one command; false when there is no such command.
static bool CommandUsage(const std::string &command) {
    for (const CommandHelp &h : kHelp) {
        // The empty name belongs to the bare tool and is not a command, so an empty argument is
        // answered as unknown instead of matching the first entry.
        if (command != h.command || command.empty()) continue;
        std::printf("usage: %s%s", h.usage, kHelpTail);
        return true;
    }
    return false;
}

// Looks at whole arguments in any position, so 'jqscan scan --json --help' prints the help and
// scans nothing.
static bool AsksForHelp(const std::vector<std::string> &args) {
    return std::find_if(args.begin(), args.end(), [](const std::string &a) { return a == "--help" || a == "-h"; }) !=
           args.end();
}

// ---- the report ------------------------------------------------------------------------------------

static bool g_quiet = false;

// Affects Say and SayLine only. Code that calls printf or puts directly still writes, and so do
// the error messages on standard error.
void SetReportQuiet(bool quiet) { g_quiet = quiet; }

// Adds no newline of its own, unlike SayLine; the format has to carry it.
void Say(const char *format, ...) {
    if (g_quiet) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void SayLine(const char *text) {
    if (!g_quiet) std::puts(text);
}

// ---- driver traffic ------------------------------------------------------------------------------

std::string Hex(DWORD value, int digits) {
    // The digits are a minimum width, not a limit: Hex(3, 2) gives "03" and Hex(0x123, 2) gives
    // "123". A DWORD needs at most eight digits, so the buffer is ample for the small widths used
    // here.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%0*X", digits, value);
    return buffer;
}

std::string HexBytes(const std::vector<BYTE> &bytes) { return jqemu::HexBytes(bytes); }

// The cast changes only the type of the pointer: WCHAR and char16_t are both 16 bits wide. The
// text must end with a zero character, since no length is passed on.
std::string Utf8(const WCHAR *text) { return jqplat::ToUtf8(reinterpret_cast<const char16_t *>(text)); }

std::optional<long> ParseNumber(const std::string &text) {
    if (text.empty()) return std::nullopt;
    char *end = nullptr;
    // Base 0 lets strtol choose by prefix: "31" and "0x1F" both give 31, and "010" gives 8. A sign
    // is accepted and an out-of-range value is clamped to the limits of long, so callers test the
    // range themselves.
    long value = std::strtol(text.c_str(), &end, 0);
    // The whole text must be used up. "12ms" stops at the m, and "08" stops at the 8 because the
    // leading 0 selects octal; both give nothing.
    if (end == nullptr || *end != '\0') return std::nullopt;
    return value;
}

// Whether the request carries one parameter: a read of one, or a write of one record. The library's
// settings synchronisation sends one such request per slot; attach-time writes carry several.
static bool IsSingleParameterRequest(const jqemu::JournalEntry &e) {
    if (e.code == IOCTL_SDL_GET_PARAMETERS) return true;
    // Byte 4 of a record is taken as the length of its value. A payload of exactly the header plus
    // that length is one record; a longer one holds more. The size is tested first so that byte 4
    // is not read from a shorter payload.
    return e.code == IOCTL_SDL_SET_PARAMETERS && e.payload.size() > SDL_PARAM_RECORD_HEADER &&
           e.payload.size() == size_t(SDL_PARAM_RECORD_HEADER) + e.payload[4];
}

// Prints the journal. Unless 'all' is set, a run of more than six single-parameter requests (the
// settings synchronisation: a push at open reads each slot's parameter and writes it where the
// engine differs, so reads and writes alternate) folds into one line with its counts.
void PrintRequests(const std::vector<jqemu::JournalEntry> &journal, bool all) {
    if (journal.empty()) {
        SayLine("  (none)");
        return;
    }
    // Times are shown relative to the first entry of this journal, which therefore stands at +0ms.
    auto start = journal.front().time;
    for (size_t i = 0; i < journal.size();) {
        const auto &e = journal[i];
        auto at = std::chrono::duration_cast<std::chrono::milliseconds>(e.time - start).count();
        // Extended over the single-parameter requests that follow without a break. With 'all' it
        // stays at i, so the length is 0 and nothing folds.
        size_t run = i;
        while (!all && run < journal.size() && IsSingleParameterRequest(journal[run])) ++run;
        // Seven requests in a row become one line, six are still printed one by one. Any other
        // request in between ends the run, and counting starts afresh after it.
        if (run - i > 6) {
            size_t reads = 0, writes = 0, failed = 0;
            for (size_t k = i; k < run; ++k) {
                (journal[k].code == IOCTL_SDL_GET_PARAMETERS ? reads : writes)++;
                // A refused request is also counted among the reads or writes, so "8 reads, 2
                // refused" means eight in total.
                if (!journal[k].result) ++failed;
            }
            // Names only the kinds that occur: 5 reads and 3 writes give "5 reads and 3 writes", 8
            // reads alone give "8 reads". The run is not empty, so one of the two counts is above
            // zero.
            std::string counts = reads && writes ? std::to_string(reads) + " reads and " + std::to_string(writes) +
                                                       " writes"
                                 : reads ? std::to_string(reads) + " reads"
                                         : std::to_string(writes) + " writes";
            // The folded line carries the number and time of the first request in the run; the
            // next printed number shows how far it reached.
            Say("  #%-4u +%4lldms  %s of single parameters (symbology settings)%s\n", e.sequence, (long long)at,
                counts.c_str(), failed ? (", " + std::to_string(failed) + " refused").c_str() : "");
            // Continues behind the run, as its requests are covered by the line just printed.
            i = run;
            continue;
        }
        Say("  #%-4u +%4lldms  %s\n", e.sequence, (long long)at, jqemu::DescribeRequest(e).c_str());
        ++i;
    }
}

// Reads back what is in the registry and changes nothing. A value that cannot be read just loses
// its line, while a missing key is reported in words.
static void PrintDebugSettings() {
    std::puts("Driver debug settings written when the library loaded "
              "(HKLM\\Software\\Motorola Scanner\\Software Decode):");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Motorola Scanner\\Software Decode"), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        std::puts("  (the key is missing)");
        return;
    }
    WCHAR file[300] = {};
    // The size works both ways: it gives the room in bytes on the call and the bytes stored on
    // return. It is therefore set again before each of the queries below.
    DWORD size = sizeof(file), type = 0;
    if (RegQueryValueExW(key, TEXT("DebugFile"), nullptr, &type, reinterpret_cast<BYTE *>(file), &size) == ERROR_SUCCESS)
        std::printf("  DebugFile  = \"%s\" (%u bytes stored)\n", Utf8(file).c_str(), size);
    DWORD value = 0;
    size = sizeof(value);
    if (RegQueryValueExW(key, TEXT("DebugLevel"), nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS)
        std::printf("  DebugLevel = %u (0x%X)\n", value, value);
    size = sizeof(value);
    if (RegQueryValueExW(key, TEXT("DebugMode"), nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS) {
        // Only 1 and 2 have a meaning of their own; any other value is described as no dump.
        const char *meaning = value == 1 ? "serial debug dump (\\DumpSerial.dat found)"
                              : value == 2 ? "file debug dump (\\DumpFile.dat found)"
                                           : "no debug dump (neither \\DumpSerial.dat nor \\DumpFile.dat found)";
        std::printf("  DebugMode  = %u, %s\n", value, meaning);
    }
    RegCloseKey(key);
}

// What the device manager loaded "SDL0:" from, as the registry has it.
static void PrintDriverKey() {
    // Useful only once the emulator is activated, which is why RunDefault calls this after
    // ActivateEngine. A missing key is reported but is no error.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        std::puts("Engine emulator active as SDL0: (no HKLM\\Drivers\\BuiltIn\\SDL key)");
        return;
    }
    WCHAR text[260] = {};
    // One character less than the buffer holds. As the buffer starts zeroed, the text ends with a
    // zero even when the stored value has none.
    DWORD size = sizeof(text) - sizeof(WCHAR), index = 0;
    // The question marks remain in the output when a value cannot be read; a missing Index shows
    // as 0.
    std::string dll = "?", prefix = "?";
    if (RegQueryValueExW(key, TEXT("Dll"), nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size) == ERROR_SUCCESS)
        dll = Utf8(text);
    // Clears the Dll name first, so that none of it can trail a shorter Prefix stored without a
    // final zero.
    std::memset(text, 0, sizeof(text));
    size = sizeof(text) - sizeof(WCHAR);
    if (RegQueryValueExW(key, TEXT("Prefix"), nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size) == ERROR_SUCCESS)
        prefix = Utf8(text);
    size = sizeof(index);
    RegQueryValueExW(key, TEXT("Index"), nullptr, nullptr, reinterpret_cast<BYTE *>(&index), &size);
    RegCloseKey(key);
    std::printf("Engine emulator activated as SDL0: (HKLM\\Drivers\\BuiltIn\\SDL: Dll %s, Prefix %s, Index %u)\n",
                dll.c_str(), prefix.c_str(), index);
}

// Covers the results of JQImagerOpen for both RunDefault and OpenOrReport; a code not listed still
// gets a text, so the callers can print it without a check.
static const char *OpenMeaning(int result) {
    switch (result) {
    case JQIMAGER_OK: return "opened";
    case JQIMAGER_NO_DRIVER: return "the driver device SDL0: cannot be opened";
    case JQIMAGER_NO_ENGINE: return "the driver reports no scan engine";
    case JQIMAGER_ATTACH_FAILED: return "attaching to the scan engine failed";
    default: return "unexpected result";
    }
}

// Activates the emulator as a device does at boot; false (with a message) when it cannot.
bool ActivateEngine() {
    // Has to succeed before JQImagerOpen is called, because the library opens the device SDL0:
    // that this puts in place.
    if (jqemu::engine().Activate() == nullptr) {
        std::fprintf(stderr, "jqscan: the engine emulator could not be activated as SDL0: (error %u)\n",
                     GetLastError());
        return false;
    }
    return true;
}

int OpenOrReport(HWND window) {
    // Returns the library's own code, not an exit status, so callers compare it with JQIMAGER_OK.
    // Success prints nothing.
    int result = JQImagerOpen(window);
    if (result != JQIMAGER_OK)
        std::fprintf(stderr, "jqscan: JQImagerOpen = %d: %s\n", result, OpenMeaning(result));
    return result;
}

// Each library call gets its own section: the journal is cleared, the call made, and what the
// journal then holds printed. The verbose flag goes to PrintRequests as 'all' and turns the
// folding off.
static int RunDefault(bool verbose) {
    std::printf("Device root: %s\n", jqplat::DeviceRoot().c_str());
    PrintDebugSettings();
    if (!ActivateEngine()) return 1;
    PrintDriverKey();
    // Drops whatever was recorded earlier, so that the list below belongs to the open alone.
    jqemu::engine().ClearJournal();
    // Called directly and not through OpenOrReport, since the result is part of the report on
    // success as well.
    int result = JQImagerOpen(nullptr);
    std::printf("\nJQImagerOpen(NULL) = %d: %s\n", result, OpenMeaning(result));
    std::puts("Driver requests sent:");
    PrintRequests(jqemu::engine().Journal(), verbose);
    // Without an open engine there is nothing to close. The requests are printed before this, so a
    // failed open still shows how far it got.
    if (result != JQIMAGER_OK) return 1;

    jqemu::engine().ClearJournal();
    int closed = JQImagerClose();
    std::printf("\nJQImagerClose() = %d\n", closed);
    std::puts("Driver requests sent:");
    PrintRequests(jqemu::engine().Journal(), verbose);
    // Read after the close, so a number above 0 means a handle outlived it. It is shown for
    // information and does not change the exit status, nor does the result of the close.
    std::printf("Driver handles still open: %u\n", jqemu::engine().OpenHandles());
    return 0;
}

// ---- version -------------------------------------------------------------------------------------

static int RunVersion() {
    // The engine is opened only if it could be activated, and whichever step fails has already
    // printed its reason.
    if (!ActivateEngine() || OpenOrReport(nullptr) != JQIMAGER_OK) return 1;
    // Zeroed, so the texts below are empty and the handles 0 if the call fails without filling
    // them; the record is printed in that case too.
    IMAGER_VERSION_INFO info{};
    int result = JQImagerGetVersion(&info);
    std::printf("JQImagerGetVersion = %d\n", result);
    // The lines follow the offsets within the record, not the property numbers.
    std::printf("  property 2 (offset 0)    \"%s\"\n", Utf8(info.szProperty2).c_str());
    std::printf("  property 1 (offset 256)  \"%s\"\n", Utf8(info.szProperty1).c_str());
    std::printf("  property 7 (offset 512)  \"%s\"\n", Utf8(info.szProperty7).c_str());
    std::printf("  property 6 (offset 1024) \"%s\"\n", Utf8(info.szProperty6).c_str());
    // The high half is written in front of the low one: high 0x0001 and low 0x0002 read as
    // 0x00010002, although the low half comes first in memory.
    std::printf("  scanner handle           0x%04X%04X (high 0x%04X at 1284, low 0x%04X at 1280)\n",
                info.dwScannerHandleHigh, info.dwScannerHandleLow, info.dwScannerHandleHigh,
                info.dwScannerHandleLow);
    JQImagerClose();
    // The engine is closed on either outcome; the exit status tells whether the version query
    // worked.
    return result == JQIMAGER_OK ? 0 : 1;
}

} // namespace jqscan

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return jqscan::RunDefault(false);
    // Accepted only as the sole argument. Followed by anything else, --verbose is taken for a
    // command name and refused as unknown.
    if (args.size() == 1 && (args[0] == "--verbose" || args[0] == "-v")) return jqscan::RunDefault(true);
    const std::string &command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "-h" || command == "--help" || (command == "help" && rest.empty())) {
        jqscan::Usage();
        return 0;
    }
    // Tested before the check for surplus arguments, so 'jqscan version --help' prints help. Plain
    // 'help' has been dealt with above, so rest[0] exists whenever the command is help.
    if (command == "help" || jqscan::AsksForHelp(rest)) {
        const std::string &which = command == "help" ? rest[0] : command;
        if (jqscan::CommandUsage(which)) return 0;
        std::fprintf(stderr, "jqscan: no help for '%s': unknown command\n", which.c_str());
        return 2;
    }
    // These two run without an argument list and could not complain themselves; the other commands
    // get theirs and check it.
    if ((command == "version" || command == "types") && !rest.empty()) {
        std::fprintf(stderr, "jqscan %s: takes no arguments, '%s' given\n", command.c_str(), rest[0].c_str());
        return 2;
    }
    if (command == "version") return jqscan::RunVersion();
    if (command == "types") return jqscan::RunTypes();
    if (command == "scan") return jqscan::RunScan(rest);
    if (command == "run") return jqscan::RunScene(rest);
    if (command == "settings") return jqscan::RunSettings(rest);
    if (command == "capture") return jqscan::RunCapture(rest);
    if (command == "preview") return jqscan::RunPreview(rest);
    if (command == "inject") return jqscan::RunInject(rest);
    if (command == "watch") return jqscan::RunWatch(rest);
    if (command == "panel") return jqscan::RunPanel(rest);
    std::fprintf(stderr, "jqscan: unknown command '%s' (jqscan help lists them)\n", command.c_str());
    return 2;
}
