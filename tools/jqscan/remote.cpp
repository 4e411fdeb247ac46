// remote.cpp: `jqscan inject`, `jqscan watch` and `jqscan panel` — jqscan as a client of the engine
// emulator inside another, running application, through its control port (emulator/control_port.h):
// symbols and pictures put in view, the driver traffic as it happens, the panel's address.
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
// POSIX leaves this declaration to the program. RunPanel hands it to posix_spawnp so that the
// browser starter gets jqscan's environment.
extern char **environ;
#endif

#include "emulator/control_port.h"
#include "emulator/images.h"
#include "platform/emulation.h"
#include "jqscan_common.h"

#if defined(_WIN32)
#include <shellapi.h>  // after <windows.h>
#endif

namespace jqscan {

namespace {

using nlohmann::json;
using jqemu::control::Client;
using jqemu::control::PortInfo;
using jqemu::control::Reply;

// The options every remote command takes, and what is left for the command itself.
struct Remote {
    // The name under which the messages on standard error appear.
    const char *command;
    // Empty without --pid; FindPort then accepts any process, as long as exactly one answers.
    std::optional<DWORD> pid;
    // In the order given, with --pid and its number taken out.
    std::vector<std::string> rest;
};

// Returns the exit code for bad usage, so a command can print the message and leave in one
// statement.
int Usage(const Remote &r, const std::string &message) {
    std::fprintf(stderr, "jqscan %s: %s (jqscan %s --help)\n", r.command, message.c_str(), r.command);
    return 2;
}

// Takes --pid from any position and leaves unknown options to the command. The exit code is set
// only when this returns false; if --pid is given twice, the last one counts.
bool ReadRemote(const std::vector<std::string> &args, Remote &r, int &exitCode) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--pid") {
            r.rest.push_back(args[i]);
            continue;
        }
        // A missing number and an unreadable one both end up as nothing and share one message.
        // Hexadecimal works too, as in --pid 0x1F4 for 500.
        std::optional<long> pid = i + 1 < args.size() ? ParseNumber(args[i + 1]) : std::nullopt;
        if (!pid || *pid <= 0) {
            exitCode = Usage(r, "--pid needs a process id");
            return false;
        }
        r.pid = DWORD(*pid);
        ++i;
    }
    return true;
}

// The answer's JSON, or nothing (with 'why') when there is no answer or it is an error.
std::optional<json> Answer(const Reply &reply, std::string &why) {
    // Status 0 stands for no HTTP answer at all, so the reason comes from the client and not from
    // a body.
    if (reply.status == 0) {
        why = reply.error;
        return std::nullopt;
    }
    // The false turns exceptions off: a body that is not JSON becomes a discarded value, which is
    // not an object. A 404 with such a body is then reported as "HTTP 404".
    json body = json::parse(reply.body, nullptr, false);
    if (reply.status != 200) {
        why = body.is_object() && body.contains("error") ? body["error"].get<std::string>()
                                                         : "HTTP " + std::to_string(reply.status);
        // Adds the part of the request that was refused: error "unknown type" with field "symbols"
        // reads "unknown type [symbols]".
        if (body.is_object() && body.contains("field")) why += " [" + body["field"].get<std::string>() + "]";
        return std::nullopt;
    }
    return body;
}

// The running application to talk to: the only one with an answering control port under this
// device root, or the one --pid names. 0 found; 1 none (said on stderr); 2 several and no --pid
// (listed).
int FindPort(const Remote &r, PortInfo &found) {
    // Tries each discovery file under the device root by asking its port for /state, and sorts the
    // processes into answering and stale. The result doubles as the exit code of the calling
    // command.
    const std::string root = jqplat::DeviceRoot();
    std::vector<PortInfo> answering;
    std::vector<PortInfo> stale;
    for (const PortInfo &info : jqemu::control::DiscoveryFiles(root)) {
        // Skipped here, a process other than the one asked for is neither contacted nor listed as
        // stale.
        if (r.pid && info.pid != *r.pid) continue;
        std::string why;
        std::optional<json> state = Answer(Client(info.port, info.token).Send("GET", "/state", "", 2000), why);
        // The port must be that process's still: a port number is soon someone else's.
        if (state && state->value("pid", 0u) == info.pid)
            answering.push_back(info);
        else
            stale.push_back(info);
    }
    if (answering.size() == 1) {
        found = answering.front();
        return 0;
    }
    if (answering.empty()) {
        std::fprintf(stderr,
                     "jqscan %s: no running application%s has the emulator's control port open under %s\n"
                     "  (the application opens it when its driver key has Control = 1, or with JQ_EMULATOR_CONTROL=1"
                     " in its environment; `jqscan scan --wait` is one)\n",
                     r.command, r.pid ? (" with process id " + std::to_string(*r.pid)).c_str() : "", root.c_str());
        // Names the files left behind, so the user can see why an application they expected is not
        // found.
        for (const PortInfo &s : stale)
            std::fprintf(stderr, "  %s: left by process %u, which no longer answers\n", s.file.c_str(), s.pid);
        return 1;
    }
    std::fprintf(stderr, "jqscan %s: %zu running applications have the control port open; choose one with --pid:\n",
                 r.command, answering.size());
    for (const PortInfo &a : answering)
        std::fprintf(stderr, "  --pid %-7u %-24s http://127.0.0.1:%u/\n", a.pid, a.program.c_str(), a.port);
    return 2;
}

// Turns three bytes into four digits at a time. "Hi" is 0x48 0x69, v becomes 0x486900, its six-bit
// groups are 18, 6 and 36, and the result is "SGk=". Empty input gives an empty text.
std::string Base64(const std::string &bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
        // upper bits of v.
        unsigned v = unsigned((unsigned char)bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= unsigned((unsigned char)bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= unsigned((unsigned char)bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Whether the text is UTF-8 throughout (JSON carries nothing else).
bool IsUtf8(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        // The high bits of the first byte give the length of the character: 0xC3 starts two bytes,
        // 0xE2 three. 0 marks a byte that cannot start one, such as 0xA9 or 0xFF.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is held against the end of the text before the following bytes are looked at,
        // so a character cut off at the end fails here.
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void PrintView(const json &answer) {
    // An answer without a list of symbols prints nothing, which is different from an empty list,
    // shown as "(0)".
    if (!answer.contains("inView")) return;
    std::printf("In view now (%zu):", answer["inView"].size());
    for (const json &s : answer["inView"]) std::printf(" %s", s.value("symbol", "").c_str());
    std::printf("\n");
}

} // namespace

// Reads and checks the whole command line before it contacts the application, so a mistake in the
// last argument leaves the view untouched. After that the order is fixed: clear, then symbols,
// then pictures, however they were mixed in the arguments.
int RunInject(const std::vector<std::string> &args) {
    Remote r{"inject", std::nullopt, {}};
    int code = 0;
    if (!ReadRemote(args, r, code)) return code;
    bool replace = false, clear = false;
    std::vector<std::string> symbols, images;
    std::optional<std::string> scene;
    for (size_t i = 0; i < r.rest.size(); ++i) {
        const std::string &a = r.rest[i];
        if (a == "--replace") {
            replace = true;
        } else if (a == "--clear") {
            clear = true;
        } else if (a == "--image" || a == "--scene") {
            if (i + 1 >= r.rest.size()) return Usage(r, a + " needs a FILE");
            if (a == "--image")
                images.push_back(r.rest[i + 1]);
            else
                scene = r.rest[i + 1];
            ++i;
        } else if (a.rfind("--", 0) == 0) {
            return Usage(r, "unknown option '" + a + "'");
        } else {
            // Parsed only to find mistakes early; what goes to the application is the argument as
            // typed.
            jqemu::Symbol parsed;
            std::string why;
            if (!ParseTypeText(a, parsed, why)) return Usage(r, why);
            // The JSON library throws when it has to write a string that is not UTF-8, so such
            // text is refused before it gets that far.
            if (!IsUtf8(a)) return Usage(r, "'" + a + "' is not UTF-8: write such bytes as \\xNN");
            symbols.push_back(a);
        }
    }
    // --replace alone puts nothing in view and so counts as an empty request, while --clear alone
    // is a complete one.
    const bool puts = !symbols.empty() || !images.empty();
    if (!puts && !scene && !clear) return Usage(r, "nothing to put in view: give TYPE:TEXT, --image FILE, --scene FILE or --clear");
    if (scene && (puts || clear || replace)) return Usage(r, "--scene plays a whole scene: give it alone");

    PortInfo port;
    // Anything but 0 is an exit code, and FindPort has already printed the reason.
    if (int found = FindPort(r, port)) return found;
    const Client client(port.port, port.token);
    std::string why;
    // Reads 'why' at the moment it is called, so the reason has to be stored there first. Returns
    // exit code 1.
    auto fail = [&](const std::string &what) {
        std::fprintf(stderr, "jqscan inject: %s: %s\n", what.c_str(), why.c_str());
        return 1;
    };
    std::printf("Application %s (process %u), control port http://127.0.0.1:%u/\n", port.program.c_str(), port.pid,
                port.port);

    if (scene) {
        std::error_code ec;
        // Only the path is sent, and the application opens the file itself. Its working directory
        // may differ from jqscan's, so a relative path has to be made absolute here.
        const std::string path = std::filesystem::absolute(std::filesystem::u8path(*scene), ec).u8string();
        std::optional<json> a = Answer(client.Send("POST", "/scene", json({{"path", path}}).dump(), 10000), why);
        if (!a) return fail("the scene " + *scene);
        const json &playing = (*a)["playing"];
        std::printf("Playing %s: %u symbol(s), %u fault(s), %u event(s)\n", scene->c_str(),
                    playing.value("symbols", 0u), playing.value("faults", 0u), playing.value("events", 0u));
        PrintView(*a);
        return 0;
    }
    // Keeps the latest answer, so the view is printed once at the end, as it stands after the last
    // request.
    json last;
    if (clear) {
        std::optional<json> a = Answer(client.Send("DELETE", "/view"), why);
        if (!a) return fail("taking the symbols away");
        std::printf("Taken away: everything in view\n");
        last = *a;
    }
    // Only the first request may replace the view. With --replace, a symbol and a picture, the
    // symbol goes out with PUT and the picture with POST; a second PUT would throw the symbol out
    // again.
    const char *method = replace ? "PUT" : "POST";
    // All symbols travel in one request, whereas each picture below gets its own.
    if (!symbols.empty()) {
        std::optional<json> a = Answer(client.Send(method, "/view", json({{"symbols", symbols}}).dump()), why);
        if (!a) return fail("putting the symbols in view");
        for (const json &s : (*a)["added"]) std::printf("Put in view: %s\n", s.value("symbol", "").c_str());
        last = *a;
        method = "POST";
    }
    for (const std::string &file : images) {
        std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves the stream failed and no bytes. An empty file
        // that did open passes and is sent as it is.
        if (!in.good() && bytes.empty()) {
            std::fprintf(stderr, "jqscan inject: --image %s: the file cannot be read\n", file.c_str());
            return 1;
        }
        Reply reply = client.Send(method, "/view", json({{"image", Base64(bytes)}}).dump(), 15000);
        std::optional<json> a = Answer(reply, why);
        // Status 501 alone leads to reading the picture here; any other failure goes to the common
        // message below.
        if (!a && reply.status == 501) {
            // An emulator built without a picture decoder (the Windows build): the picture is read
            // here, and its symbol sent as text.
            std::optional<jqemu::Symbol> symbol;
            std::string local;
            // The comma operator stores the reason in 'why' before fail is called and reads it.
            if (!jqemu::DecodeImageFile(file, symbol, &local)) return why = local, fail("--image " + file);
            if (!symbol) return why = "the picture holds no barcode the engine reads", fail("--image " + file);
            std::string text = "0x" + Hex(symbol->codeType, 2) + ":";
            // Printable ASCII stays as it is; the backslash and other bytes become \xNN, so the
            // text is plain ASCII and fits into JSON. Code type 3 with the bytes 41 0A gives
            // 0x03:A\x0A.
            for (BYTE b : symbol->data) text += b >= 0x20 && b < 0x7F && b != '\\' ? std::string(1, char(b)) : "\\x" + Hex(b, 2);
            std::printf("The application's emulator reads no pictures; %s read here as %s\n", file.c_str(), text.c_str());
            // Sent with the same method as the picture, so --replace still holds if this was the
            // first request.
            a = Answer(client.Send(method, "/view", json({{"symbols", {text}}}).dump()), why);
        }
        // Reached by both ways, the picture sent as such and the one read here.
        if (!a) return fail("--image " + file);
        for (const json &s : (*a)["added"]) std::printf("Put in view: %s (from %s)\n", s.value("symbol", "").c_str(), file.c_str());
        last = *a;
        method = "POST";
    }
    PrintView(last);
    return 0;
}

namespace {

// Set by the signal handler and handed to Follow, which is how Ctrl-C reaches the running request.
std::atomic<bool> g_stop{false};
// Does nothing but set the flag, because printing or freeing memory is not permitted in a signal
// handler. The command then ends by its normal path.
void OnInterrupt(int) { g_stop = true; }

} // namespace

int RunWatch(const std::vector<std::string> &args) {
    Remote r{"watch", std::nullopt, {}};
    int code = 0;
    if (!ReadRemote(args, r, code)) return code;
    bool asJson = false, all = false;
    std::optional<long> count;
    for (size_t i = 0; i < r.rest.size(); ++i) {
        const std::string &a = r.rest[i];
        if (a == "--json") asJson = true;
        else if (a == "--all") all = true;
        else if (a == "--count") {
            // The number is taken from the next argument and i moves onto it, so the loop does not
            // read it again as an option.
            count = i + 1 < r.rest.size() ? ParseNumber(r.rest[++i]) : std::nullopt;
            if (!count || *count <= 0) return Usage(r, "--count needs a number of requests");
        } else
            return Usage(r, "unexpected '" + a + "'");
    }
    PortInfo port;
    if (int found = FindPort(r, port)) return found;
    // Left out with --json, so that standard output holds JSON lines only.
    if (!asJson) {
        std::printf("Driver requests of %s (process %u), as they come%s:\n", port.program.c_str(), port.pid,
                    count ? "" : " (Ctrl-C ends)");
        std::fflush(stdout);
    }
    // Installed only now: while the port is being looked for, Ctrl-C still ends jqscan at once.
    std::signal(SIGINT, OnInterrupt);
    long seen = 0;
    // The tick of the first request shown, from which the times of the later ones are counted.
    std::optional<DWORD> firstTick;
    // Called for each event of the stream; true keeps following, false ends it. The output is
    // flushed after each line, so a program reading it through a pipe sees requests as they come.
    auto onEvent = [&](const jqemu::control::Event &e) {
        // Passed on to the reader but not counted towards --count. Times still run from the same
        // first request afterwards.
        if (e.name == "cleared") {
            if (asJson)
                std::printf("{\"cleared\":true}\n");
            else
                std::printf("  (the journal was cleared; its numbers start again)\n");
            std::fflush(stdout);
            return true;
        }
        if (e.name != "request") return true;
        if (asJson) {
            std::printf("%s\n", e.data.c_str());
        } else {
            json entry = json::parse(e.data, nullptr, false);
            // An entry that cannot be read is passed over without being printed or counted.
            if (!entry.is_object()) return true;
            const DWORD tick = entry.value("tick", 0u);
            if (!firstTick) firstTick = tick;
            const bool completed = entry.value("completed", true);
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x00000010 is 0x20, shown as +32ms. The cast to LONG shows a request from before the
            // first one as negative.
            std::printf("  #%-4u +%5ldms  %s%s\n", entry.value("sequence", 0u), long(LONG(tick - *firstTick)),
                        entry.value("text", "").c_str(), completed ? "" : "  (waiting for its answer)");
        }
        std::fflush(stdout);
        // With --count 3 the third request makes 3 < 3 false and ends the stream after it was
        // printed. Without --count nothing is counted.
        return !count || ++seen < *count;
    };
    // Asking for the entries after number 0 brings those from before the start as well.
    Reply reply = Client(port.port, port.token)
                      .Follow(std::string(jqemu::control::kJournalEvents) + (all ? "?after=0" : ""), onEvent,
                              &g_stop);
    if (reply.status != 200) {
        std::string why;
        // Called only for the reason it leaves in 'why'; the status is not 200, so there is no
        // body to use.
        Answer(reply, why);
        std::fprintf(stderr, "jqscan watch: %s\n", why.c_str());
        return 1;
    }
    // A stream that broke off is mentioned, unless the user stopped it, but the exit code stays 0.
    if (!reply.error.empty() && !g_stop) {
        std::fprintf(stderr, "jqscan watch: %s (the application ended, or closed its driver)\n", reply.error.c_str());
    }
    return 0;
}

int RunPanel(const std::vector<std::string> &args) {
    Remote r{"panel", std::nullopt, {}};
    int code = 0;
    if (!ReadRemote(args, r, code)) return code;
    bool open = false;
    for (const std::string &a : r.rest) {
        if (a == "--open")
            open = true;
        else
            return Usage(r, "unexpected '" + a + "'");
    }
    PortInfo port;
    if (int found = FindPort(r, port)) return found;
    // The token is part of the address because a browser opening it has no other way to get it
    // from here.
    const std::string url = "http://127.0.0.1:" + std::to_string(port.port) + "/?token=" + port.token;
    std::printf("Scanner panel of %s (process %u):\n  %s\n", port.program.c_str(), port.pid, url.c_str());
    std::printf("  (the address carries the port's token: whoever has it drives the emulator)\n");
    if (!open) return 0;
    // Puts the address out before another program starts and may write to the same terminal.
    std::fflush(stdout);
#if defined(_WIN32)
    const intptr_t result = reinterpret_cast<intptr_t>(
        ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32; the values up to 32 are its error codes.
    if (result <= 32) {
        std::fprintf(stderr, "jqscan panel: the browser could not be started (error %ld)\n", long(result));
        return 1;
    }
#else
    pid_t child = 0;
    // An array and not a literal, because argv takes pointers to writable characters; the address
    // is copied below for the same reason.
    char program[] = "xdg-open";
    std::string address = url;
    char *argv[] = {program, address.data(), nullptr};
    int status = 0;
    // Checked in order: started, waited for, ended normally, exit code 0. The wait keeps jqscan
    // here until xdg-open is done, since only its exit code tells whether the address was opened.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "jqscan panel: xdg-open could not open the address (is a desktop there?)\n");
        return 1;
    }
#endif
    return 0;
}

} // namespace jqscan
