// scan.cpp: `jqscan scan` and `jqscan types` — the emulated device's desktop (an application window
// with a focused multi-line field, pumped by its own UI thread), symbols put in front of the
// engine, one scan each (or one multi-decode session), and what the application then saw: the
// callback, the window message, the keystrokes and the field, or the clipboard and the paste,
// followed by the feedback and the time from the engine's report to the delivery.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/control_port.h"
#include "emulator/images.h"
#include "emulator/journal_text.h"
#include "emulator/scene_file.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"
#include "jqscan_common.h"

namespace jqscan {

bool ParseTypeText(const std::string &arg, jqemu::Symbol &symbol, std::string &why) {
    std::optional<jqemu::Symbol> parsed = jqemu::ParseSymbol(arg, &why);
    if (!parsed) {
        if (why.find("unknown symbology") != std::string::npos) why += " (see 'jqscan types')";
        return false;
    }
    symbol = *parsed;
    return true;
}

namespace {

// The report keeps its members in the order it writes them.
using json = nlohmann::ordered_json;

// ---- symbology names: the engine's own ---------------------------------------------------------
std::string NameOf(const jqemu::Symbol &symbol) {
    if (const jqemu::CodeTypeInfo *t = jqemu::SymbologyOf(symbol)) return t->name;
    return "code type 0x" + Hex(symbol.codeType, 2);
}

// "at 48%, 51% of the view" for a placed symbol, nothing for one without a position.
std::string PlaceOf(const jqemu::Symbol &symbol) {
    if (!symbol.position) return "";
    char text[64];
    std::snprintf(text, sizeof text, " at %.0f%%, %.0f%% of the view", symbol.position->x * 100, symbol.position->y * 100);
    return text;
}

// ---- text --------------------------------------------------------------------------------------

// The length of the UTF-8 sequence at text[i], or 0 when the byte there starts none.
size_t Utf8SequenceAt(const std::string &text, size_t i) {
    unsigned char c = text[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// Quoted, with control characters shown as escapes, so that an Enter is visible as \r\n, and a
// byte that is no part of a UTF-8 character as \xNN.
std::string Quote(const std::string &utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = utf8[i];
        const size_t n = Utf8SequenceAt(utf8, i);
        if (n > 1) {
            out.append(utf8, i, n);
            i += n - 1;
            continue;
        }
        if (n == 0) {
            out += "\\x" + Hex(c, 2);
            continue;
        }
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += "\\x" + Hex(c, 2);
            else
                out += char(c);
        }
    }
    return out + "\"";
}

std::string Quote(const std::vector<BYTE> &bytes) { return Quote(std::string(bytes.begin(), bytes.end())); }

// The words every tool that shows the device uses (emulator/journal_text.h).
using jqemu::KeyName;
using jqemu::SoundFlagNames;

long long Since(DWORD from, DWORD to) { return (long long)(LONG)(to - from); }

// ---- the emulated desktop ------------------------------------------------------------------------

constexpr UINT WM_JQSCAN_SYNC = WM_USER + 200;  // the UI thread answers it once it got here
const WCHAR kAppClass[] = TEXT("JqScanApp");

struct ReceivedMessage {
    WPARAM wParam;
    std::string text;
    DWORD tick;
};

struct CallbackCall {
    int symbology;
    std::string text;
    int length;
    DWORD tick;
    DWORD threadId;
};

// What the UI thread and the decode thread leave for the main thread.
struct Observed {
    std::mutex m;
    std::vector<ReceivedMessage> messages;
    std::vector<CallbackCall> calls;
    std::atomic<size_t> keyMessages{0};  // input messages (IsInputMessage) the UI thread took from its queue
    std::atomic<LONG> synced{0};
};
Observed g_seen;

LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_IMAGER_DECODE: {
        // lParam is the library's buffer, valid until the next decode: copied now.
        std::string text = lParam ? Utf8(reinterpret_cast<const WCHAR *>(lParam)) : std::string();
        {
            std::lock_guard<std::mutex> lock(g_seen.m);
            g_seen.messages.push_back({wParam, text, GetTickCount()});
        }
        jqplat::NotifyChange();
        return 0;
    }
    case WM_JQSCAN_SYNC:
        g_seen.synced = LONG(wParam);
        jqplat::NotifyChange();
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int JQIMAGER_CALL OnDecode(int nSymbology, const WCHAR *pszText, int nLength) {
    std::string text = pszText ? Utf8(pszText) : std::string();
    {
        std::lock_guard<std::mutex> lock(g_seen.m);
        g_seen.calls.push_back({nSymbology, text, nLength, GetTickCount(), GetCurrentThreadId()});
    }
    jqplat::NotifyChange();
    return 1;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// A message the field gets for one entry of the key journal: a key message for each keystroke, and
// for a character typed with PostKeybdMessage the WM_CHAR it makes. (The US layout's keys make only
// ASCII characters, which the library always types as keys.)
bool IsInputMessage(const MSG &msg) {
    return IsKeyMessage(msg.message) || (msg.message == WM_CHAR && msg.wParam >= 0x80);
}

// How many such messages the journal entries make: a posted character only as it goes down.
size_t InputMessagesOf(const std::vector<jqplat::KeyEvent> &keys) {
    size_t n = 0;
    for (const jqplat::KeyEvent &k : keys)
        n += !k.fromPostKeybdMessage ||
             ((k.flags & KeyStateDownFlag) && !(k.shiftState & KeyShiftNoCharacterFlag));
    return n;
}

// The application's UI thread: its window, the focused field, the message pump.
class Desktop {
public:
    bool Start() {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Desktop::Run, this, 0, &threadId_);
        if (thread_ == nullptr || WaitForSingleObject(ready_, 5000) != WAIT_OBJECT_0) return false;
        return app_ != nullptr && field_ != nullptr;
    }

    void Stop() {
        if (thread_ == nullptr) return;
        if (app_ != nullptr) PostMessageW(app_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(thread_, 5000) != WAIT_OBJECT_0)
            std::fprintf(stderr, "jqscan: the UI thread did not end\n");
        CloseHandle(thread_);
        CloseHandle(ready_);
        thread_ = nullptr;
    }

    HWND App() const { return app_; }
    HWND Field() const { return field_; }
    DWORD ThreadId() const { return threadId_; }

    std::string FieldText() const {
        WCHAR text[4096] = {};
        GetWindowTextW(field_, text, int(sizeof(text) / sizeof(text[0])));
        return Utf8(text);
    }
    void ClearField() { SetWindowTextW(field_, TEXT("")); }

    // True once the UI thread has handled every message posted to it before this call.
    bool Sync(DWORD timeoutMs) {
        LONG token = ++syncToken_;
        if (!PostMessageW(app_, WM_JQSCAN_SYNC, WPARAM(token), 0)) return false;
        return jqplat::WaitFor([&] { return g_seen.synced.load() >= token; }, timeoutMs);
    }

private:
    static DWORD WINAPI Run(LPVOID param) {
        Desktop *self = static_cast<Desktop *>(param);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = AppWindowProc;
        wc.lpszClassName = kAppClass;
        RegisterClassW(&wc);
        self->app_ = CreateWindowExW(0, kAppClass, TEXT("jqscan"), WS_OVERLAPPED | WS_VISIBLE, 0, 0, 240, 320,
                                     nullptr, nullptr, nullptr, nullptr);
        if (self->app_ != nullptr) {
            self->field_ = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE,
                                           0, 0, 240, 200, self->app_, nullptr, nullptr, nullptr);
            SetForegroundWindow(self->app_);
            if (self->field_ != nullptr) SetFocus(self->field_);
        }
        SetEvent(self->ready_);
        if (self->app_ == nullptr) return 1;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (IsInputMessage(msg)) {
                ++g_seen.keyMessages;
                jqplat::NotifyChange();
            }
        }
        return 0;
    }

    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND app_ = nullptr;
    HWND field_ = nullptr;
    LONG syncToken_ = 0;
};

// ---- options -------------------------------------------------------------------------------------

enum class Mode { Callback, Message, Keys, Paste };

// What one scan puts in view: a symbol typed as TYPE:TEXT, or the symbols of a picture (none: a
// picture without a barcode the engine reads).
struct ScanItem {
    std::vector<jqemu::Symbol> symbols;
    std::string source;  // the picture they came from, empty for TYPE:TEXT
};

struct Options {
    Mode mode = Mode::Callback;
    std::optional<int> prefix1, prefix2, suffix1, suffix2;
    std::optional<int> delayMs;
    bool multi = false;
    std::optional<int> goodSound, badSound;
    // A system suspend this long after the options are applied, and the wake-up this long after it.
    std::optional<int> suspendAfterMs, resumeAfterMs;
    std::vector<ScanItem> items;
    bool wait = false;           // scan what is put in view through the control port, until interrupted
    std::optional<int> count;    // --wait: end after this many deliveries
    bool json = false;      // a JSON report on standard output instead of the text
    bool progress = false;  // a progress line on standard error even when it is no terminal
};

bool Fail(const std::string &message) {
    std::fprintf(stderr, "jqscan scan: %s\n", message.c_str());
    return false;
}

// --image FILE: the picture decoded; --render TYPE:TEXT: the text drawn with zint and decoded back.
bool AddPicture(const std::string &option, const std::string &value, Options &o) {
    ScanItem item;
    item.source = option.substr(2) + " " + value;
    std::string why;
    if (option == "--image") {
        if (!jqemu::DecodeImageFile(value, item.symbols, &why)) return Fail("--image: " + why);
    } else {
        jqemu::Symbol text;
        if (!ParseTypeText(value, text, why)) return Fail("--render " + why);
        jqemu::Picture image;
        if (!jqemu::RenderSymbol(text, image, &why)) return Fail("--render '" + value + "': " + why);
        if (!jqemu::DecodeImage(image, item.symbols, &why)) return Fail("--render '" + value + "': " + why);
    }
    o.items.push_back(item);
    return true;
}

bool ParseOptions(const std::vector<std::string> &args, Options &o, bool symbolsWanted = true) {
    auto number = [&](size_t &i, std::optional<int> &out, long lo, long hi) {
        if (i + 1 >= args.size()) return Fail(args[i] + " needs a value");
        std::optional<long> v = ParseNumber(args[i + 1]);
        if (!v || *v < lo || *v > hi)
            return Fail(args[i] + ": '" + args[i + 1] + "' is not a number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = int(*v);
        ++i;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool ok = true;
        if (a == "--mode") {
            if (i + 1 >= args.size()) return Fail("--mode needs callback, message, keys or paste");
            const std::string m = args[++i];
            if (m == "callback") o.mode = Mode::Callback;
            else if (m == "message") o.mode = Mode::Message;
            else if (m == "keys") o.mode = Mode::Keys;
            else if (m == "paste") o.mode = Mode::Paste;
            else return Fail("unknown mode '" + m + "' (callback, message, keys or paste)");
        } else if (a == "--prefix1") ok = number(i, o.prefix1, 0, 255);
        else if (a == "--prefix2") ok = number(i, o.prefix2, 0, 255);
        else if (a == "--suffix1") ok = number(i, o.suffix1, 0, 255);
        else if (a == "--suffix2") ok = number(i, o.suffix2, 0, 255);
        else if (a == "--delay") ok = number(i, o.delayMs, 0, 1000);
        else if (a == "--good-sound") ok = number(i, o.goodSound, 0, 3);
        else if (a == "--bad-sound") ok = number(i, o.badSound, 0, 3);
        else if (a == "--suspend-after") ok = number(i, o.suspendAfterMs, 0, 60000);
        else if (a == "--resume-after") ok = number(i, o.resumeAfterMs, 0, 60000);
        else if (a == "--count") ok = number(i, o.count, 1, 1000000);
        else if (a == "--wait") o.wait = true;
        else if (a == "--multi") o.multi = true;
        else if (a == "--json") o.json = true;
        else if (a == "--progress") o.progress = true;
        else if (a == "--image" || a == "--render") {
            if (i + 1 >= args.size())
                return Fail(a + (a == "--image" ? " needs a picture FILE (PNG, JPEG or BMP)" : " needs TYPE:TEXT"));
            if (!AddPicture(a, args[++i], o)) return false;
        }
        else if (a.rfind("--", 0) == 0) return Fail("unknown option '" + a + "'");
        else if (!symbolsWanted) return Fail("unexpected '" + a + "' before the scene file");
        else {
            ScanItem item;
            item.symbols.resize(1);
            std::string why;
            if (!ParseTypeText(a, item.symbols[0], why)) return Fail(why);
            o.items.push_back(item);
        }
        if (!ok) return false;
    }
    if (o.wait && !o.items.empty()) return Fail("--wait takes no SYMBOL: put them in view with jqscan inject");
    if (o.wait && o.multi) return Fail("--wait reads one symbol a scan: no --multi");
    if (o.count && !o.wait) return Fail("--count needs --wait");
    if (o.items.empty() && symbolsWanted && !o.wait) return Fail("no SYMBOL given (TYPE:TEXT, e.g. code128:ABC123)");
    if (o.resumeAfterMs && !o.suspendAfterMs) return Fail("--resume-after needs --suspend-after");
    return true;
}

// ---- printing what happened ------------------------------------------------------------------------

std::string Tick(DWORD from, DWORD at) { return "+" + std::to_string(Since(from, at)) + " ms"; }

// Keystrokes grouped into presses: a group runs from the first key down until every key is up.
void PrintKeystrokes(const std::vector<jqplat::KeyEvent> &keys) {
    Say("  Keystrokes injected: %zu events\n", keys.size());
    std::vector<BYTE> held;
    std::string label, events;
    auto flush = [&] {
        // Padded by characters, not bytes, so that a label in UTF-8 lines up too.
        size_t width = 0;
        for (unsigned char c : label) width += (c & 0xC0) != 0x80;
        if (!events.empty())
            Say("    %s%*s %s\n", label.c_str(), int(width < 10 ? 10 - width : 0), "", events.c_str());
        label.clear();
        events.clear();
    };
    for (const jqplat::KeyEvent &k : keys) {
        if (k.fromPostKeybdMessage) {
            // A character typed without a key: its own press, from going down to coming up.
            const bool down = (k.flags & KeyStateDownFlag) != 0;
            if (down && held.empty()) flush();
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(k.character));
            if (down) label = jqplat::ToUtf8(std::u16string(1, k.character));
            events += std::string(events.empty() ? "" : ", ") + code + (down ? " down" : " up");
            if (!down && held.empty()) flush();
            continue;
        }
        const bool up = (k.flags & KEYEVENTF_KEYUP) != 0;
        std::string e = KeyName(k.vk) + (up ? " up" : " down");
        if (k.flags & KEYEVENTF_SILENT) e += " silent";
        if (k.flags & KEYEVENTF_EXTENDEDKEY) e += " extended";
        events += (events.empty() ? "" : ", ") + e;
        if (!up) {
            if (std::find(held.begin(), held.end(), k.vk) == held.end()) {
                held.push_back(k.vk);
                label += (label.empty() ? "" : "+") + KeyName(k.vk);
            }
        } else {
            held.erase(std::remove(held.begin(), held.end(), k.vk), held.end());
            if (held.empty()) flush();
        }
    }
    flush();
}

// Feedback after 'from', in time order: sounds, and each LED's on time and how long it stayed on.
void PrintFeedback(const std::vector<jqplat::SoundEvent> &sounds, const std::vector<jqplat::LedEvent> &leds,
                   DWORD from) {
    if (sounds.empty() && leds.empty()) {
        SayLine("  Feedback: none");
        return;
    }
    std::vector<std::pair<DWORD, std::string>> lines;
    for (const jqplat::SoundEvent &s : sounds)
        lines.push_back({s.time, "sound " + (s.nullName ? std::string("NULL") : "\"" + jqplat::ToUtf8(s.sound) + "\"") +
                                     " (" + SoundFlagNames(s.flags) + ")"});
    std::vector<bool> used(leds.size(), false);
    for (size_t i = 0; i < leds.size(); ++i) {
        if (used[i]) continue;
        const NLED_SETTINGS_INFO &on = leds[i].settings;
        std::string led = "LED " + std::to_string(on.LedNum);
        if (on.OffOnBlink == 0) {
            lines.push_back({leds[i].time, led + " off"});
            continue;
        }
        size_t off = i + 1;
        while (off < leds.size() && !(leds[off].settings.LedNum == on.LedNum && leds[off].settings.OffOnBlink == 0))
            ++off;
        led += on.OffOnBlink == 2 ? " blinks" : " on";
        if (off < leds.size()) {
            used[off] = true;
            led += " for " + std::to_string(Since(leds[i].time, leds[off].time)) + " ms";
        } else {
            led += ", still on";
        }
        lines.push_back({leds[i].time, led});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const auto &a, const auto &b) { return Since(from, a.first) < Since(from, b.first); });
    SayLine("  Feedback (times from the delivery):");
    for (const auto &line : lines) Say("    %-7s %s\n", Tick(from, line.first).c_str(), line.second.c_str());
}

template <class T>
std::vector<T> Tail(const std::vector<T> &all, size_t from) {
    return from < all.size() ? std::vector<T>(all.begin() + from, all.end()) : std::vector<T>();
}

// ---- following the journal --------------------------------------------------------------------------

// The newest sequence of the engine's journal and fault records seen, and of the fault records
// shown; both start again when the journal is cleared (ForgetJournal).
DWORD g_newest = 0;
DWORD g_faultsShown = 0;

DWORD NewestSequence() {
    const jqemu::Engine::Records records = jqemu::engine().RecordsAfter(g_newest);
    for (const jqemu::JournalEntry &e : records.requests) g_newest = std::max(g_newest, e.sequence);
    for (const jqemu::FaultRecord &f : records.faults) g_newest = std::max(g_newest, f.sequence);
    return g_newest;
}

void ForgetJournal() { g_newest = g_faultsShown = 0; }

// The faults the engine injected since those shown, each shown once.
std::vector<jqemu::FaultRecord> NewFaults() {
    std::vector<jqemu::FaultRecord> faults = jqemu::engine().FaultsAfter(g_faultsShown);
    if (!faults.empty()) g_faultsShown = faults.back().sequence;
    return faults;
}

// "Fault at +3 ms: scene line 7: START_SESSION refused (0 left)", timed from 'from'.
std::string FaultLine(const jqemu::FaultRecord &f, DWORD from) {
    return "Fault at " + std::string(Since(from, f.tick) < 0 ? "" : "+") + std::to_string(Since(from, f.tick)) +
           " ms: " + jqemu::DescribeFault(f);
}

// Faults outside a scan (the open, the close), each on a line of its own.
void PrintFaults(const std::vector<jqemu::FaultRecord> &faults, DWORD from) {
    for (const jqemu::FaultRecord &f : faults) Say("  %s\n", FaultLine(f, from).c_str());
}

// ---- one scan --------------------------------------------------------------------------------------

struct Marks {
    size_t keys, clipboard, posted, leds, sounds, flags, calls, messages, keyMessages;
};

Marks Mark() {
    std::lock_guard<std::mutex> lock(g_seen.m);
    return {jqplat::KeyJournal().size(),   jqplat::ClipboardJournal().size(), jqplat::PostedMessages().size(),
            jqplat::LedJournal().size(),   jqplat::SoundJournal().size(),     jqemu::engine().RaisedFlags().size(),
            g_seen.calls.size(),           g_seen.messages.size(),            g_seen.keyMessages.load()};
}

std::vector<jqplat::PostedMessage> DecodeMessages(size_t from) {
    std::vector<jqplat::PostedMessage> out;
    for (const jqplat::PostedMessage &p : Tail(jqplat::PostedMessages(), from))
        if (p.message == WM_IMAGER_DECODE) out.push_back(p);
    return out;
}

bool LedsSettled(size_t from) {
    std::vector<jqplat::LedEvent> leds = Tail(jqplat::LedJournal(), from);
    std::vector<UINT> lit;
    for (const jqplat::LedEvent &e : leds) {
        lit.erase(std::remove(lit.begin(), lit.end(), e.settings.LedNum), lit.end());
        if (e.settings.OffOnBlink != 0) lit.push_back(e.settings.LedNum);
    }
    return lit.empty();
}

// One expected symbol of a scan, and the text the application received for it.
struct Verdict {
    jqemu::Symbol expected;
    std::optional<std::string> received;  // nothing: lost
    bool delivered = false;               // received text == expected text
};

// What one scan gave the application.
struct ScanOutcome {
    std::vector<std::string> received;  // the texts delivered, in order (keys: the field's text)
    std::vector<long long> delaysMs;    // engine report -> delivery, for each delivery with a report
    std::vector<Verdict> verdicts;      // one for each symbol expected
    std::vector<std::string> extra;     // texts received that no symbol expected
    size_t delivered = 0;               // symbols whose text arrived as expected
    bool callFailed = false;            // JQImagerScanStart failed
    std::vector<jqemu::FaultRecord> faults;  // the faults the engine injected during the scan
    DWORD start = 0;                         // the scan's start, GetTickCount
};

class Scanner {
public:
    Scanner(const Options &o, Desktop &desktop) : o_(o), desktop_(desktop) {}

    // Runs one session over 'symbols' (already in the scene): what the application received.
    // With 'judgeWhatWasRead' the delivery is judged against what the engine read (the symbols in
    // view only set the scene's words).
    ScanOutcome Run(const std::vector<jqemu::Symbol> &symbols, bool judgeWhatWasRead = false) {
        desktop_.ClearField();
        desktop_.Sync(2000);
        if (judgeWhatWasRead) jqemu::engine().ClearLedger();
        from_ = NewestSequence();
        const Marks mark = Mark();
        const DWORD start = GetTickCount();

        const UINT_PTR how = o_.mode == Mode::Callback ? reinterpret_cast<UINT_PTR>(&OnDecode) : 0;
        int started = StartScan(how);
        Say("  JQImagerScanStart(%s) = %d\n", how ? "callback" : "0", started);
        if (started != JQIMAGER_OK) {
            ScanOutcome failed;
            failed.callFailed = true;
            failed.start = start;
            failed.faults = NewFaults();
            for (const jqemu::FaultRecord &f : failed.faults) Say("  %s\n", FaultLine(f, start).c_str());
            return Judge(symbols, failed);
        }

        // The decode worker sends STOP_SESSION after it delivered (or gave up); after an engine
        // fault it stops the session and starts a new one. So the scan is over once its last
        // session was stopped and no new one followed for a while.
        int decodeMs = 0;
        JQImagerGetTimeOut(&decodeMs);
        const DWORD bound = DWORD(std::max(decodeMs, 0)) + 3000;
        bool ended = false;
        const DWORD waitStart = GetTickCount();
        while (!ended && GetTickCount() - waitStart < bound)
            ended = jqplat::WaitFor([&] { return SessionsSettled(from_); }, 20);

        const bool deliveredSome = DeliveredSince(mark) > 0;
        // Keystrokes reach the field only when the UI thread has taken them from its queue.
        if (o_.mode == Mode::Keys || o_.mode == Mode::Paste) {
            jqplat::WaitFor([&] {
                return g_seen.keyMessages.load() - mark.keyMessages >= InputMessagesOf(Tail(jqplat::KeyJournal(), mark.keys));
            }, 2000);
            desktop_.Sync(2000);
        }
        if (o_.mode == Mode::Message) {
            jqplat::WaitFor([&] {
                size_t posted = 0;
                for (const auto &p : DecodeMessages(mark.posted)) posted += p.posted ? 1 : 0;
                std::lock_guard<std::mutex> lock(g_seen.m);
                return g_seen.messages.size() - mark.messages >= posted;
            }, 2000);
        }
        // Feedback runs on the library's own workers: after a delivery wait for its first LED,
        // then (always) for every LED that went on to go off again.
        if (deliveredSome) jqplat::WaitFor([&] { return jqplat::LedJournal().size() > mark.leds; }, 1000);
        jqplat::WaitFor([&] { return LedsSettled(mark.leds); }, 3000);

        if (!ended) Say("  The decode worker did not end within %u ms (no STOP_SESSION)\n", bound);
        ScanOutcome outcome = Report(symbols, mark, start, decodeMs);
        if (!judgeWhatWasRead) return Judge(symbols, outcome);
        std::vector<jqemu::Symbol> read;
        for (const jqemu::DecodeResult &r : jqemu::engine().Ledger()) {
            jqemu::Symbol s;
            s.codeType = r.codeType;
            s.data = r.data;
            read.push_back(s);
        }
        return Judge(read, outcome);
    }

private:
    // The last session request since 'from' is a STOP_SESSION, and at least kSettleMs old.
    static bool SessionsSettled(DWORD from) {
        static const DWORD kSettleMs = 100;
        std::vector<jqemu::JournalEntry> journal = jqemu::engine().JournalAfter(from);
        for (auto e = journal.rbegin(); e != journal.rend(); ++e) {
            if (e->code == IOCTL_SDL_STOP_SESSION) return GetTickCount() - e->tick >= kSettleMs;
            if (e->code == IOCTL_SDL_START_SESSION && e->result) return false;
        }
        return false;
    }

    // A new scan is refused while the previous worker is still on its way out after its
    // STOP_SESSION; that lasts moments, so the start is retried within a bound.
    static int StartScan(UINT_PTR how) {
        int result = JQImagerScanStart(how);
        const DWORD first = GetTickCount();
        while (result != JQIMAGER_OK && GetTickCount() - first < 1000) {
            Sleep(5);
            result = JQImagerScanStart(how);
        }
        return result;
    }

    size_t DeliveredSince(const Marks &mark) const {
        switch (o_.mode) {
        case Mode::Callback: {
            std::lock_guard<std::mutex> lock(g_seen.m);
            return g_seen.calls.size() - mark.calls;
        }
        case Mode::Message: return DecodeMessages(mark.posted).size();
        case Mode::Keys: return jqplat::KeyJournal().size() - mark.keys;
        case Mode::Paste: return jqplat::ClipboardJournal().size() - mark.clipboard;
        }
        return 0;
    }

    ScanOutcome Report(const std::vector<jqemu::Symbol> &symbols, const Marks &mark, DWORD start, int decodeMs) {
        ScanOutcome outcome;
        jqemu::Engine &engine = jqemu::engine();
        std::vector<jqemu::FlagRaise> flags = Tail(engine.RaisedFlags(), mark.flags);
        std::vector<jqemu::JournalEntry> sessions;
        for (const jqemu::JournalEntry &e : engine.JournalAfter(from_))
            if (e.code == IOCTL_SDL_START_SESSION) sessions.push_back(e);
        // Each raise is timed from the session it was raised in: the last start before it.
        auto sessionOf = [&](DWORD tick) {
            DWORD from = start;
            for (const jqemu::JournalEntry &s : sessions)
                if (s.result && LONG(tick - s.tick) >= 0) from = s.tick;
            return from;
        };
        // What the engine raised and the faults it injected, in the order they came.
        outcome.start = start;
        outcome.faults = NewFaults();
        // (Within one tick a raise goes first: the faults of a read come after the raise that led to it.)
        std::vector<std::pair<DWORD, std::string>> events;
        for (const jqemu::FlagRaise &f : flags)
            events.push_back({f.tick, "Engine: " + jqemu::DescribeFlags(f.bits) + " " + Tick(sessionOf(f.tick), f.tick) +
                                          " after START_SESSION"});
        for (const jqemu::FaultRecord &f : outcome.faults) events.push_back({f.tick, FaultLine(f, start)});
        std::stable_sort(events.begin(), events.end(),
                         [&](const auto &a, const auto &b) { return Since(start, a.first) < Since(start, b.first); });
        for (const auto &e : events) Say("  %s\n", e.second.c_str());
        // The raises that report a result, in order; the n-th delivery answers the n-th of them.
        std::vector<DWORD> reports;
        for (const jqemu::FlagRaise &f : flags)
            if (f.bits & SDL_DRV_EVENT_MULTISCAN) reports.push_back(f.tick);
        if (reports.empty())
            for (const jqemu::FlagRaise &f : flags)
                if (f.bits & SDL_DRV_EVENT_DECODE_COMPLETE) reports.push_back(f.tick);

        std::vector<DWORD> deliveries;
        // "N ms after the engine's report" for the next delivery, at 'tick'.
        auto delay = [&](DWORD tick) {
            size_t i = deliveries.size();
            deliveries.push_back(tick);
            if (i >= reports.size()) return std::string("no engine report to match");
            outcome.delaysMs.push_back(Since(reports[i], tick));
            return std::to_string(Since(reports[i], tick)) + " ms after the engine's report";
        };
        switch (o_.mode) {
        case Mode::Callback: {
            std::vector<CallbackCall> calls;
            {
                std::lock_guard<std::mutex> lock(g_seen.m);
                calls = Tail(g_seen.calls, mark.calls);
            }
            for (const CallbackCall &c : calls) {
                Say("  Callback: symbology %d, text %s, length %d\n", c.symbology, Quote(c.text).c_str(),
                            c.length);
                Say("    on thread %u (%s), %s\n", c.threadId,
                            c.threadId == desktop_.ThreadId() ? "the UI thread" : "not the UI thread",
                            delay(c.tick).c_str());
            }
            for (const CallbackCall &c : calls) outcome.received.push_back(c.text);
            break;
        }
        case Mode::Message: {
            std::vector<ReceivedMessage> got;
            {
                std::lock_guard<std::mutex> lock(g_seen.m);
                got = Tail(g_seen.messages, mark.messages);
            }
            std::vector<jqplat::PostedMessage> posted = DecodeMessages(mark.posted);
            for (size_t i = 0; i < posted.size(); ++i) {
                const jqplat::PostedMessage &p = posted[i];
                Say("  Message %u (WM_IMAGER_DECODE) %s %s, %s\n", p.message,
                            p.posted ? "posted to" : "could not be posted to",
                            p.hwnd == desktop_.App() ? "the application window" : "another window",
                            delay(p.time).c_str());
                if (i < got.size())
                    Say("    received: wParam %u (symbology), lParam text %s\n", unsigned(got[i].wParam),
                                Quote(got[i].text).c_str());
                else
                    SayLine("    not received by the application window");
            }
            for (const ReceivedMessage &m : got) outcome.received.push_back(m.text);
            break;
        }
        case Mode::Keys:
        case Mode::Paste: {
            std::vector<jqplat::ClipboardData> clips = Tail(jqplat::ClipboardJournal(), mark.clipboard);
            std::vector<jqplat::KeyEvent> keys = Tail(jqplat::KeyJournal(), mark.keys);
            for (const jqplat::ClipboardData &c : clips)
                Say("  Clipboard set to %s (format %u%s), %s\n", Quote(jqplat::ToUtf8(c.text)).c_str(),
                            c.format, c.format == CF_UNICODETEXT ? " CF_UNICODETEXT" : "", delay(c.time).c_str());
            if (!keys.empty()) {
                PrintKeystrokes(keys);
                if (clips.empty()) Say("  First keystroke %s\n", delay(keys.front().time).c_str());
            }
            if (!keys.empty() || !clips.empty())
                Say("  Focused field shows: %s\n", Quote(desktop_.FieldText()).c_str());
            // Pasted texts are the clipboard's; typed ones are known only as the field shows them.
            if (o_.mode == Mode::Paste)
                for (const jqplat::ClipboardData &c : clips) outcome.received.push_back(jqplat::ToUtf8(c.text));
            else if (!keys.empty())
                outcome.received.push_back(desktop_.FieldText());
            break;
        }
        }

        if (outcome.received.empty()) {
            bool timedOut = false;
            for (const jqemu::FlagRaise &f : flags) timedOut |= (f.bits & SDL_DRV_EVENT_DECODE_TIMEOUT) != 0;
            if (timedOut)
                Say("  Not delivered: decode timeout, the engine read nothing in %d ms\n", decodeMs);
            else
                SayLine("  Not delivered");
            for (const jqemu::Symbol &s : symbols) {
                std::optional<DWORD> gate = jqemu::EnableParameterOf(s.codeType);
                std::optional<DWORD> value = gate ? engine.Parameter(*gate) : std::nullopt;
                if (value && *value == 0)
                    Say("  %s is switched off in the engine (parameter %u = 0)\n", NameOf(s).c_str(),
                                *gate);
            }
        }
        PrintFeedback(Tail(jqplat::SoundJournal(), mark.sounds), Tail(jqplat::LedJournal(), mark.leds),
                      deliveries.empty() ? start : deliveries.front());
        return outcome;
    }

    // What the field shows for 'text' typed with the library's framing characters; nothing when a
    // framing character types no text of its own that can be foretold (a key chord, a control key).
    std::optional<std::string> Typed(const std::string &text) const {
        BYTE framing[4] = {0, 0, 0, 0};
        JQImagerGetPrefix1(&framing[0]);
        JQImagerGetPrefix2(&framing[1]);
        JQImagerGetSuffix1(&framing[2]);
        JQImagerGetSuffix2(&framing[3]);
        std::string parts[4];
        for (int k = 0; k < 4; ++k) {
            BYTE c = framing[k];
            if (c == 13) parts[k] = "\r\n";  // Enter in a multi-line field
            else if (c == 9) parts[k] = "\t";
            else if (c >= 0x20 && c < 0x7F) parts[k] = std::string(1, char(c));
            else if (c != 0) return std::nullopt;
        }
        return parts[0] + parts[1] + text + parts[2] + parts[3];
    }

    // Each expected symbol against what was received: delivered only when the text equals its data
    // (in keys mode: the field shows it, framed as the library frames it).
    ScanOutcome Judge(const std::vector<jqemu::Symbol> &symbols, ScanOutcome outcome) const {
        std::vector<bool> used(outcome.received.size(), false);
        std::string field = o_.mode == Mode::Keys && !outcome.received.empty() ? outcome.received.front() : "";
        size_t fieldAt = 0;
        for (const jqemu::Symbol &s : symbols) {
            const std::string expected(s.data.begin(), s.data.end());
            Verdict v;
            v.expected = s;
            if (o_.mode == Mode::Keys) {
                std::optional<std::string> typed = Typed(expected);
                size_t found = field.find(typed ? *typed : expected, fieldAt);
                v.delivered = found != std::string::npos && (!typed || symbols.size() > 1 || field == *typed);
                if (v.delivered) fieldAt = found + (typed ? typed->size() : expected.size());
                v.received = field.empty() ? std::optional<std::string>() : field;
            } else {
                for (size_t i = 0; i < used.size() && !v.delivered; ++i)
                    if (!used[i] && outcome.received[i] == expected) used[i] = v.delivered = true, v.received = expected;
                for (size_t i = 0; i < used.size() && !v.received; ++i)
                    if (!used[i]) used[i] = true, v.received = outcome.received[i];
            }
            outcome.delivered += v.delivered;
            Say("  Expected: %s %s\n", NameOf(s).c_str(), Quote(s.data).c_str());
            if (!v.received)
                SayLine("  Received: nothing (lost)");
            else
                Say("  Received: %s (%s)\n", Quote(*v.received).c_str(),
                    v.delivered ? "delivered" : "not the expected text");
            outcome.verdicts.push_back(v);
        }
        // Anything received beyond the symbols (a second decode of one, text from nowhere).
        for (size_t i = 0; i < used.size(); ++i)
            if (!used[i] && o_.mode != Mode::Keys) {
                Say("  Received also: %s (no symbol expected it)\n", Quote(outcome.received[i]).c_str());
                outcome.extra.push_back(outcome.received[i]);
            }
        return outcome;
    }

    const Options &o_;
    Desktop &desktop_;
    DWORD from_ = 0;  // the newest journal sequence before the scan
};

// ---- the run's report ------------------------------------------------------------------------------

bool StderrIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// The median as the summary line writes it.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// A whole number of milliseconds stays an integer in the report, half of one a fraction.
json MillisecondsJson(double value) {
    const long long whole = static_cast<long long>(value);
    return double(whole) == value ? json(whole) : json(value);
}

// A fault record as JSON, timed from 'from'.
json FaultJson(const jqemu::FaultRecord &f, DWORD from) {
    const char *request = f.code != 0 ? jqemu::RequestName(f.code) : nullptr;
    return {{"sequence", f.sequence},
            {"atMs", Since(from, f.tick)},
            {"kind", jqemu::FaultKindName(f.kind)},
            {"request", request ? json(request) : json(nullptr)},
            {"source", f.source},
            {"text", jqemu::DescribeFault(f)}};
}

json FaultsJson(const std::vector<jqemu::FaultRecord> &faults, DWORD from) {
    json out = json::array();
    for (const jqemu::FaultRecord &f : faults) out.push_back(FaultJson(f, from));
    return out;
}

// One line of JSON: UTF-8 kept, a byte that is no part of a UTF-8 sequence as U+FFFD.
void PrintJson(const json &document) {
    std::puts(document.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
}

const char *ModeKey(Mode m) {
    switch (m) {
    case Mode::Callback: return "callback";
    case Mode::Message: return "message";
    case Mode::Keys: return "keys";
    case Mode::Paste: return "paste";
    }
    return "";
}

// Every scan of a run: the count of symbols delivered as expected, the delivery times over the run
// (min, median, max), the progress line and, with --json, the JSON report.
class RunReport {
public:
    RunReport(const char *command, const Options &o, size_t scans)
        : command_(command), o_(o), scans_(scans),
          progress_(o.progress || (StderrIsTerminal() && scans >= kProgressFrom)) {}

    // A scan's outcome; 'blank': a picture without a barcode, where nothing may be received.
    void Add(const ScanOutcome &outcome, const std::string &source, bool blank) {
        wanted_ += outcome.verdicts.size();
        delivered_ += o_.multi ? outcome.delivered : std::min<size_t>(outcome.delivered, 1);
        delays_.insert(delays_.end(), outcome.delaysMs.begin(), outcome.delaysMs.end());
        callsOk_ &= !outcome.callFailed && !(blank && !outcome.received.empty());
        json expected = json::array();
        for (const Verdict &v : outcome.verdicts) {
            expected.push_back({{"symbology", NameOf(v.expected)},
                                {"codeType", v.expected.codeType},
                                {"text", std::string(v.expected.data.begin(), v.expected.data.end())},
                                {"hex", HexBytes(v.expected.data)},
                                {"received", v.received ? json(*v.received) : json(nullptr)},
                                {"delivered", v.delivered}});
        }
        scans_json_.push_back({{"scan", ++done_},
                               {"source", source},
                               {"expected", expected},
                               {"unexpected", outcome.extra},
                               {"delaysMs", outcome.delaysMs},
                               {"faults", FaultsJson(outcome.faults, outcome.start)},
                               {"scanStarted", !outcome.callFailed}});
        if (progress_) {
            std::fprintf(stderr, "%sjqscan %s: %zu of %zu scans, %zu of %zu delivered%s", StderrIsTerminal() ? "\r" : "",
                         command_, done_, scans_, delivered_, wanted_, StderrIsTerminal() ? "" : "\n");
            std::fflush(stderr);
        }
    }

    void CallFailed() { callsOk_ = false; }

    // Faults outside the scans (during the open, after the last scan), timed from 'from'.
    void AddFaults(const std::vector<jqemu::FaultRecord> &faults, DWORD from) {
        for (const jqemu::FaultRecord &f : faults) faults_.push_back(FaultJson(f, from));
    }

    // The summary (and the JSON report); the exit status.
    int Finish() {
        if (progress_ && StderrIsTerminal()) std::fputc('\n', stderr);
        std::vector<long long> sorted = delays_;
        std::sort(sorted.begin(), sorted.end());
        double median = 0;
        if (!sorted.empty()) {
            size_t mid = sorted.size() / 2;
            median = sorted.size() % 2 ? double(sorted[mid]) : (double(sorted[mid - 1]) + double(sorted[mid])) / 2;
            Say("Delivery times (engine report to delivery) over %zu deliveries: min %lld ms, median %s ms, max %lld ms\n",
                sorted.size(), sorted.front(), NumberText(median).c_str(), sorted.back());
        } else {
            SayLine("Delivery times: no delivery to time");
        }
        Say("%zu of %zu symbols delivered\n", delivered_, wanted_);
        const int exitCode = callsOk_ && delivered_ == wanted_ ? 0 : 1;
        if (o_.json) {
            json timing = nullptr;
            if (!sorted.empty())
                timing = {{"deliveries", sorted.size()},
                          {"minMs", sorted.front()},
                          {"medianMs", MillisecondsJson(median)},
                          {"maxMs", sorted.back()}};
            PrintJson({{"command", command_},
                       {"mode", ModeKey(o_.mode)},
                       {"scans", scans_json_},
                       {"faults", faults_},
                       {"expected", wanted_},
                       {"delivered", delivered_},
                       {"timing", timing},
                       {"callsSucceeded", callsOk_},
                       {"exitCode", exitCode}});
        }
        return exitCode;
    }

    // A run that could not start its scans: said on stderr already; the JSON report says so too.
    int Abort(const std::string &why) {
        if (o_.json) PrintJson({{"command", command_}, {"error", why}, {"exitCode", 1}});
        return 1;
    }

private:
    static const size_t kProgressFrom = 10;  // symbols in a run that shows progress on a terminal
    const char *command_;
    const Options &o_;
    size_t scans_, done_ = 0, wanted_ = 0, delivered_ = 0;
    bool progress_, callsOk_ = true;
    std::vector<long long> delays_;
    json scans_json_ = json::array();
    json faults_ = json::array();  // the faults outside the scans
};

const char *ModeName(Mode m) {
    switch (m) {
    case Mode::Callback: return "callback given to JQImagerScanStart";
    case Mode::Message: return "window message to the application window (receive type 0)";
    case Mode::Keys: return "keystrokes into the focused field (receive type 1)";
    case Mode::Paste: return "clipboard paste into the focused field (receive type 2)";
    }
    return "";
}

const char *SoundTypeName(int type) {
    switch (type) {
    case 0: return "none";
    case 1: return "wave";
    case 2: return "LED pulse";
    case 3: return "LED pulse and wave";
    default: return "unknown";
    }
}

std::string CharName(BYTE c) {
    if (c == 0) return "0 (none)";
    if (c == 13) return "13 (Enter)";
    if (c == 9) return "9 (Tab)";
    if (c > 0x20 && c < 0x7F) return std::to_string(c) + " ('" + std::string(1, char(c)) + "')";
    return std::to_string(c);
}

// Applies the options (after Open, which resets the general settings) and prints what the
// library then holds.
bool ApplyOptions(const Options &o) {
    bool ok = true;
    auto check = [&](const char *call, int result) {
        if (result != JQIMAGER_OK) {
            Say("%s = %d\n", call, result);
            ok = false;
        }
    };
    if (o.mode != Mode::Callback)
        check("JQImagerSetReceiveType", JQImagerSetReceiveType(o.mode == Mode::Message ? 0 : o.mode == Mode::Keys ? 1 : 2));
    if (o.prefix1) check("JQImagerSetPrefix1", JQImagerSetPrefix1(*o.prefix1));
    if (o.prefix2) check("JQImagerSetPrefix2", JQImagerSetPrefix2(*o.prefix2));
    if (o.suffix1) check("JQImagerSetSuffix1", JQImagerSetSuffix1(*o.suffix1));
    if (o.suffix2) check("JQImagerSetSuffix2", JQImagerSetSuffix2(*o.suffix2));
    if (o.delayMs) check("JQImagerSetDelay", JQImagerSetDelay(4, *o.delayMs));
    if (o.goodSound) check("JQImagerSetSoundType(good)", JQImagerSetSoundType(1, *o.goodSound));
    if (o.badSound) check("JQImagerSetSoundType(bad)", JQImagerSetSoundType(0, *o.badSound));

    int receive = -1, preset = -1, customMs = 0, good = -1, bad = -1, timeoutMs = 0;
    BYTE p1 = 0, p2 = 0, s1 = 0, s2 = 0;
    JQImagerGetReceiveType(&receive);
    JQImagerGetPrefix1(&p1);
    JQImagerGetPrefix2(&p2);
    JQImagerGetSuffix1(&s1);
    JQImagerGetSuffix2(&s2);
    JQImagerGetDelay(&preset, &customMs);
    JQImagerGetSoundType(1, &good);
    JQImagerGetSoundType(0, &bad);
    JQImagerGetTimeOut(&timeoutMs);
    Say("Delivery: %s\n", ModeName(o.mode));
    Say("Library settings: receive type %d, decode timeout %d ms\n", receive, timeoutMs);
    Say("  prefix %s, %s; suffix %s, %s\n", CharName(p1).c_str(), CharName(p2).c_str(), CharName(s1).c_str(),
                CharName(s2).c_str());
    if (preset == 4)
        Say("  key delay %d ms (preset 4)\n", customMs);
    else
        Say("  key delay preset %d\n", preset);
    Say("  good-read feedback %d (%s), failed-read feedback %d (%s)\n", good, SoundTypeName(good), bad,
                SoundTypeName(bad));
    return ok;
}

// ---- suspend and wake-up ---------------------------------------------------------------------------

// The library is ready when a guarded call that changes nothing (the multi-decode read) succeeds.
bool LibraryReady() {
    BOOL on = FALSE;
    return JQImagerGetMultiscan(&on) == JQIMAGER_OK;
}

// Waits until the library is ready again after a suspend (bounded); false when it is not.
bool WaitForWakeUp() {
    if (LibraryReady()) return true;
    Say("Waiting for the device to wake up\n");
    return jqplat::WaitFor(LibraryReady, 5000);
}

// Suspends the system through the platform's power manager, shows that the library refuses a scan
// start, wakes the system up and shows the wake-up's driver traffic. False when the library did not
// follow.
bool PowerCycle(const Options &o) {
    jqemu::Engine &engine = jqemu::engine();
    Sleep(DWORD(*o.suspendAfterMs));
    const DWORD suspend = POWER_STATE_SUSPEND;
    DWORD result = SetSystemPowerState(TEXT("suspend"), suspend, POWER_FORCE);
    Say("\nSetSystemPowerState(\"suspend\", 0x%08X, POWER_FORCE) = %u\n", suspend, result);
    if (!jqplat::WaitFor([] { return !LibraryReady(); }, 3000)) {
        SayLine("  The library did not notice the suspend");
        return false;
    }
    Say("  Engine powered: %s, initialised: %s\n", engine.Powered() ? "yes" : "no",
                engine.Initialised() ? "yes" : "no");
    const UINT_PTR how = o.mode == Mode::Callback ? reinterpret_cast<UINT_PTR>(&OnDecode) : 0;
    Say("  JQImagerScanStart(%s) = %d while suspended\n", how ? "callback" : "0", JQImagerScanStart(how));

    Sleep(DWORD(o.resumeAfterMs.value_or(1000)));
    engine.ClearJournal();
    ForgetJournal();
    const DWORD wakeUp = 0x10000000; // the state a device wakes up into
    result = SetSystemPowerState(TEXT("on"), wakeUp, POWER_FORCE);
    Say("\nSetSystemPowerState(\"on\", 0x%08X, POWER_FORCE) = %u\n", wakeUp, result);
    // A guarded call made now waits for the library to handle the wake-up; its own read is the
    // last request then, and not the wake-up's.
    const bool ready = jqplat::WaitFor(LibraryReady, 3000);
    std::vector<jqemu::JournalEntry> traffic = engine.Journal();
    if (ready && !traffic.empty()) traffic.pop_back();
    SayLine("Driver requests of the wake-up:");
    // The initialisation packet in full; the restore of the settings after it, in one line.
    auto restore = std::find_if(traffic.begin(), traffic.end(),
                                [](const jqemu::JournalEntry &e) { return jqemu::IsParameterRequest(e.code); });
    PrintRequests(std::vector<jqemu::JournalEntry>(traffic.begin(), restore), true);
    const size_t restored = size_t(std::count_if(restore, traffic.end(), [](const jqemu::JournalEntry &e) {
        return jqemu::IsParameterRequest(e.code);
    }));
    if (restored == size_t(traffic.end() - restore)) {
        if (restored)
            Say("  then %zu parameter reads and writes: the settings the engine lost, written back\n", restored);
    } else {
        PrintRequests(std::vector<jqemu::JournalEntry>(restore, traffic.end()), false);
    }
    if (!ready || !engine.Initialised()) {
        SayLine("  The library did not initialise the engine again");
        return false;
    }
    SayLine("  The library is ready again");
    return true;
}

// ---- --wait: what comes through the control port --------------------------------------------------

std::atomic<bool> g_interrupted{false};
void OnInterrupt(int) { g_interrupted = true; }

// The driver key asks for the control port, unless JQ_EMULATOR_CONTROL says what it wants.
bool AskForControlPort() {
    if (std::getenv("JQ_EMULATOR_CONTROL") != nullptr) return true;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD one = 1;
    const bool ok = RegSetValueExW(key, TEXT("Control"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one),
                                   sizeof one) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool SameSymbols(const std::vector<jqemu::Symbol> &a, const std::vector<jqemu::Symbol> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const jqemu::Symbol &x, const jqemu::Symbol &y) {
        return x.codeType == y.codeType && x.data == y.data;
    });
}

// Scans whenever something is in view that a scan has not already failed to read; what the engine
// read is taken out of view, as a user moves on to the next item. Until interrupted, or --count
// symbols were delivered. False when the control port did not open.
bool ScanWhatComes(const Options &o, Scanner &scanner, RunReport &report) {
    jqemu::Engine &engine = jqemu::engine();
    std::optional<jqemu::control::PortInfo> port = jqemu::control::OpenPort();
    if (!port) {
        std::fprintf(stderr, "jqscan scan --wait: the emulator's control port did not open (JQ_EMULATOR_CONTROL=%s)\n",
                     std::getenv("JQ_EMULATOR_CONTROL") ? std::getenv("JQ_EMULATOR_CONTROL") : "");
        return false;
    }
    Say("\nControl port: http://127.0.0.1:%u/ (process %u, discovery file %s)\n", port->port, port->pid,
        port->file.c_str());
    Say("Waiting for symbols put in view: jqscan inject code128:HELLO, or the browser: jqscan panel --open\n");
    if (o.count)
        Say("(ends after %d delivered)\n", *o.count);
    else
        Say("(Ctrl-C ends)\n");
    std::fflush(stdout);
    std::signal(SIGINT, OnInterrupt);
    int delivered = 0, scans = 0;
    std::vector<jqemu::Symbol> unread;  // in view when a scan read nothing: waited on until it changes
    while (!g_interrupted && (!o.count || delivered < *o.count)) {
        std::vector<jqemu::Symbol> view;
        const bool changed = jqplat::WaitFor([&] {
            view = engine.Scene();
            return g_interrupted || (!view.empty() && !SameSymbols(view, unread));
        }, 250);
        if (!changed || g_interrupted) continue;
        std::string words;
        for (const jqemu::Symbol &s : view) words += " " + NameOf(s) + " " + Quote(s.data);
        Say("\nScan %d, in view:%s\n", ++scans, words.c_str());
        ScanOutcome outcome = scanner.Run(view, true);
        for (const Verdict &v : outcome.verdicts) {
            delivered += v.delivered;
            engine.RemoveSymbol(v.expected.codeType, v.expected.data);
        }
        unread = outcome.verdicts.empty() ? view : std::vector<jqemu::Symbol>();
        report.Add(outcome, "", false);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int RunTypes() {
    SayLine("Symbology names for SYMBOL (TYPE:TEXT); any other code type can be given as a number.");
    SayLine("GS1 symbologies take the element string the engine reports (\\x1D after a value of variable");
    SayLine("length); pictures: what --render draws and --image reads back in this build.");
    SayLine("  name                  code type  enable parameter  pictures");
    const bool draws = jqemu::Engine::DrawsSymbols();
    for (const jqemu::CodeTypeInfo &t : jqemu::CodeTypes()) {
        const char *pictures = !draws || !t.drawn ? "not drawn" : t.read ? "drawn and read" : "drawn, not read back";
        Say("  %-21s 0x%02X       %-17u %s\n", t.name, t.codeType, t.enableParameter, pictures);
    }
    return 0;
}

// The emulated engine activated and the application's window running; false, said on stderr,
// when either cannot be.
bool StartDevice(Desktop &desktop) {
    if (!ActivateEngine()) return false;
    if (!desktop.Start()) {
        std::fprintf(stderr, "jqscan: the application window could not be created\n");
        desktop.Stop();
        return false;
    }
    return true;
}

// "code128 "ABC" (code type 0x03)", and where it is in the view when it is placed.
std::string SymbolText(const jqemu::Symbol &s) {
    return NameOf(s) + " " + Quote(s.data) + " (code type 0x" + Hex(s.codeType, 2) + ")" + PlaceOf(s);
}

int RunScan(const std::vector<std::string> &args) {
    Options o;
    if (!ParseOptions(args, o)) return 2;
    SetReportQuiet(o.json);
    RunReport report("scan", o, o.multi ? 1 : o.items.size());

    Say("Device root: %s\n", jqplat::DeviceRoot().c_str());
    if (o.wait && !AskForControlPort()) return report.Abort("the driver key could not be written");
    Desktop desktop;
    if (!StartDevice(desktop)) return report.Abort("the emulated device could not be started");
    Say("Application window %p, focused field %p (multi-line EDIT)\n", (void *)desktop.App(), (void *)desktop.Field());

    const DWORD openedAt = GetTickCount();
    int opened = JQImagerOpen(desktop.App());
    Say("JQImagerOpen(application window) = %d\n", opened);
    if (opened != JQIMAGER_OK) {
        OpenOrReport(desktop.App());
        desktop.Stop();
        return report.Abort("JQImagerOpen = " + std::to_string(opened));
    }
    if (!ApplyOptions(o)) report.CallFailed();
    if (o.suspendAfterMs && !PowerCycle(o)) report.CallFailed();
    const std::vector<jqemu::FaultRecord> openFaults = NewFaults();
    PrintFaults(openFaults, openedAt);
    report.AddFaults(openFaults, openedAt);

    jqemu::Engine &engine = jqemu::engine();
    Scanner scanner(o, desktop);
    if (o.wait) {
        if (!ScanWhatComes(o, scanner, report)) report.CallFailed();
    } else if (o.multi) {
        std::vector<jqemu::Symbol> scene;
        for (const ScanItem &item : o.items) scene.insert(scene.end(), item.symbols.begin(), item.symbols.end());
        int n = int(scene.size());
        int set = JQImagerSetMultiscan(n);
        Say("\nMulti-decode: JQImagerSetMultiscan(%d) = %d\n", n, set);
        if (set != JQIMAGER_OK) report.CallFailed();
        SayLine("Scene:");
        for (size_t i = 0; i < scene.size(); ++i) {
            scene[i].appearAtMs = DWORD(5 + 20 * i);
            Say("  %s at +%u ms\n", SymbolText(scene[i]).c_str(), *scene[i].appearAtMs);
        }
        engine.SetScene(scene);
        report.Add(scanner.Run(scene), "", false);
    } else {
        for (size_t i = 0; i < o.items.size(); ++i) {
            const ScanItem &item = o.items[i];
            std::string from = item.source.empty() ? "" : " from " + item.source;
            if (item.symbols.empty()) {
                // Nothing is expected: the session times out as over an empty scene.
                Say("\nScan %zu: no barcode in the picture%s: the scene is empty\n", i + 1, from.c_str());
                engine.SetScene({});
                report.Add(scanner.Run({}), item.source, true);
                continue;
            }
            // Single decode reads one of the symbols in view: the one nearest the centre.
            const jqemu::Symbol &read = item.symbols[jqemu::ReadingOrder(item.symbols).front()];
            if (item.symbols.size() == 1) {
                Say("\nScan %zu: %s%s\n", i + 1, SymbolText(read).c_str(), from.c_str());
            } else {
                Say("\nScan %zu: %zu symbols in view%s\n", i + 1, item.symbols.size(), from.c_str());
                for (const jqemu::Symbol &s : item.symbols) Say("  %s\n", SymbolText(s).c_str());
                Say("  Single decode reads the one nearest the centre: %s %s\n", NameOf(read).c_str(),
                    Quote(read.data).c_str());
            }
            engine.SetScene(item.symbols);
            report.Add(scanner.Run({read}), item.source, false);
        }
    }
    engine.ClearScene();

    const DWORD closedAt = GetTickCount();
    int closed = JQImagerClose();
    Say("\nJQImagerClose() = %d\n", closed);
    if (closed != JQIMAGER_OK) report.CallFailed();
    const std::vector<jqemu::FaultRecord> lastFaults = NewFaults();
    PrintFaults(lastFaults, closedAt);
    report.AddFaults(lastFaults, closedAt);
    desktop.Stop();
    return report.Finish();
}

// ---- jqscan run SCENE ----------------------------------------------------------------------------

namespace {

// What the scene's events did, gathered from the player's threads and printed after each scan.
struct SceneEvents {
    std::mutex m;
    std::vector<std::string> lines;
};

const char *EventName(const jqemu::SceneEvent &e) {
    switch (e.kind) {
    case jqemu::SceneEvent::Flags: return "flags";
    case jqemu::SceneEvent::Suspend: return "suspend";
    case jqemu::SceneEvent::Resume: return "resume";
    case jqemu::SceneEvent::CameraOpen: return "camera open";
    case jqemu::SceneEvent::CameraClose: return "camera close";
    }
    return "";
}

// The scene's device events (suspend, resume, the camera application); its flags are the engine's
// fault records, shown with the scan they came in.
void OnSceneEvent(const jqemu::SceneEvent &e, const std::string &what, void *context) {
    if (e.kind == jqemu::SceneEvent::Flags) return;
    SceneEvents &events = *static_cast<SceneEvents *>(context);
    std::string line = "  Scene line " + std::to_string(e.line) + ": " + EventName(e) + " at +" +
                       std::to_string(e.atMs) + " ms: " + what;
    std::lock_guard<std::mutex> lock(events.m);
    events.lines.push_back(line);
}

void PrintSceneEvents(SceneEvents &events) {
    std::lock_guard<std::mutex> lock(events.m);
    for (const std::string &line : events.lines) SayLine(line.c_str());
    events.lines.clear();
}

void PrintScript(const jqemu::SceneScript &script) {
    for (const jqemu::SceneScript::BlankPicture &b : script.blankPictures)
        Say("  Scene line %zu: no barcode the engine reads in %s: nothing in view\n", b.line, b.file.c_str());
    for (const jqemu::SceneFault &f : script.faults) {
        const char *what = f.kind == jqemu::SceneFault::Request          ? "fails"
                           : f.kind == jqemu::SceneFault::Hang           ? "hangs"
                           : f.kind == jqemu::SceneFault::ParameterWrite ? "write refused"
                                                                         : "read refused";
        std::string target = f.kind == jqemu::SceneFault::ParameterWrite || f.kind == jqemu::SceneFault::ParameterRead
                                 ? "parameter " + std::to_string(f.target)
                                 : std::string(jqemu::RequestName(f.target));
        std::string count = f.plan.persistent ? "every time" : std::to_string(f.plan.times) + " time(s)";
        std::string release = f.plan.releaseAtMs ? ", released " + std::to_string(*f.plan.releaseAtMs) +
                                                       " ms into the session it hangs in"
                                                 : "";
        Say("  Scene line %zu: %s %s %s after %u passing%s\n", f.line, target.c_str(), what, count.c_str(),
            f.plan.passFirst, release.c_str());
    }
}

} // namespace

int RunScene(const std::vector<std::string> &args) {
    if (args.empty() || args.back().rfind("--", 0) == 0) {
        std::fprintf(stderr, "jqscan run: no SCENE file given (jqscan run [options] SCENE)\n");
        return 2;
    }
    const std::string path = args.back();
    Options o;
    if (!ParseOptions(std::vector<std::string>(args.begin(), args.end() - 1), o, false)) return 2;
    SetReportQuiet(o.json);
    std::string error;
    std::optional<jqemu::SceneScript> script = jqemu::LoadSceneFile(path, &error);
    if (!script) {
        std::fprintf(stderr, "jqscan run: %s\n", error.c_str());
        return 2;
    }
    if (script->symbols.empty()) {
        std::fprintf(stderr, "jqscan run: %s: no symbol in view (no 'symbol' line, no picture with a barcode), nothing to scan\n",
                     path.c_str());
        return 2;
    }

    Say("Device root: %s\n", jqplat::DeviceRoot().c_str());
    Say("Scene %s: %zu symbol(s), %zu fault(s), %zu event(s)\n", path.c_str(), script->symbols.size(),
                script->faults.size(), script->events.size());
    PrintScript(*script);
    RunReport report("run", o, script->symbols.size());
    Desktop desktop;
    if (!StartDevice(desktop)) return report.Abort("the emulated device could not be started");
    // The faults count the open's requests too, and the times run from here.
    SceneEvents events;
    jqemu::ScenePlayer player(*script);
    const DWORD openedAt = GetTickCount();
    player.Start(false, &OnSceneEvent, &events);

    int opened = JQImagerOpen(desktop.App());
    Say("JQImagerOpen(application window) = %d\n", opened);
    const std::vector<jqemu::FaultRecord> openFaults = NewFaults();
    PrintFaults(openFaults, openedAt);
    report.AddFaults(openFaults, openedAt);
    if (opened != JQIMAGER_OK) {
        OpenOrReport(desktop.App());
        player.Stop();
        desktop.Stop();
        return report.Abort("JQImagerOpen = " + std::to_string(opened));
    }
    if (!ApplyOptions(o)) report.CallFailed();

    jqemu::Engine &engine = jqemu::engine();
    Scanner scanner(o, desktop);
    for (size_t i = 0; i < script->symbols.size(); ++i) {
        // Each symbol alone in view, one scan each, in the order of the file.
        const jqemu::Symbol &s = script->symbols[i];
        const std::string timing = s.appearAtMs ? " at +" + std::to_string(*s.appearAtMs) + " ms" : "";
        Say("\nScan %zu: %s%s (scene line %zu)\n", i + 1, SymbolText(s).c_str(), timing.c_str(),
            script->symbolLines[i]);
        engine.SetScene({s});
        // A scan the device's sleep cut off is made again once it is awake, as a user presses
        // the trigger again: a start refused while suspended, or a session ended by the suspend.
        const size_t transitions = jqplat::PowerJournal().size();
        if (!LibraryReady()) WaitForWakeUp();
        ScanOutcome outcome = scanner.Run({s});
        if (outcome.delivered == 0 && jqplat::PowerJournal().size() != transitions && WaitForWakeUp()) {
            PrintSceneEvents(events);
            Say("Scan %zu again after the wake-up\n", i + 1);
            outcome = scanner.Run({s});
        }
        report.Add(outcome, path, false);
        PrintSceneEvents(events);
    }
    engine.ClearScene();
    player.Stop();
    PrintSceneEvents(events);
    engine.ClearFaults();

    const DWORD closedAt = GetTickCount();
    int closed = JQImagerClose();
    Say("\nJQImagerClose() = %d\n", closed);
    const std::vector<jqemu::FaultRecord> lastFaults = NewFaults();
    PrintFaults(lastFaults, closedAt);
    report.AddFaults(lastFaults, closedAt);
    if (closed != JQIMAGER_OK) report.CallFailed();
    desktop.Stop();
    return report.Finish();
}

} // namespace jqscan
