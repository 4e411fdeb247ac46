// scene_file.cpp: scene files — reading them line by line, and playing them on the engine.
#include "emulator/scene_file.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/images.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "device_events.h"
#include "scene_text.h"

namespace jqemu {

namespace {

// ---- reading ------------------------------------------------------------------------------------

std::string Lower(std::string text) {
    // The cast is needed because tolower is defined for unsigned char values and EOF, and a UTF-8
    // byte such as 0xC3 is negative where char is signed.
    for (char &c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

// Characters that show as nothing or as a blank (a byte order mark, a no-break space, a zero-width
// space): an error message names them, so that the word it quotes reads as it is.
bool Invisible(unsigned long c) {
    // U+2028 to U+202F takes in line separators and direction marks, which would break or reorder
    // the message itself; the visible punctuation from U+2010 to U+2027 is left out.
    return c == 0xA0 || c == 0xAD || c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x2064) || c == 0x3000 || c == 0xFEFF;
}

// The text with control characters and bytes that are no UTF-8 as \xNN, invisible characters as
// \u{XXXX}.
std::string Visible(const std::string &text) {
    std::string out;
    char escape[16];
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = n != 0 && i + n <= text.size();
        unsigned long code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; valid && k < n; ++k) {
            const unsigned char next = text[i + k];
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid || (n == 1 && (c < 0x20 || c == 0x7F))) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            // A bad byte is passed alone, not with the length it announced, so that a good
            // character after a cut-off sequence survives: E2 41 gives \xE2 and then A.
            ++i;
        } else if (Invisible(code)) {
            std::snprintf(escape, sizeof escape, "\\u{%04lX}", code);
            out += escape;
            i += n;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// A line's words; a word in double quotes keeps its blanks. \" and \\ stand for themselves inside
// quotes; every other backslash is left for the data's own escapes (\xNN).
bool SplitWords(const std::string &line, std::vector<std::string> &words, std::string &why) {
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace((unsigned char)line[i])) {
            ++i;
            continue;
        }
        // A '#' starts a comment where a word could start; inside a word it is data, so AB#1 stays
        // whole.
        if (line[i] == '#') break;
        std::string word;
        // Quotes count at the start of a word. The closing quote ends the word even with no blank
        // after it, so "AB"CD is two words.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    // An escaped quote is reduced here, but an escaped backslash stays doubled for
                    // DataBytes to reduce. If one backslash were passed on, the quoted data \\x41
                    // would become the byte 0x41 there instead of a backslash and x41.
                    word += line[i + 1] == '"' ? "\"" : "\\\\";
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) {
                why = "expected a closing '\"'";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace((unsigned char)line[i])) word += line[i++];
        }
        // Quotes with nothing between them still give a word, so empty data can be told from
        // missing data.
        words.push_back(word);
    }
    return true;
}

// A cursor over one line's words. The readers look at a word with Peek or Raw, check it, and step
// past it once it is good, so that Expected, called on a bad word, still finds it at next_ and can
// quote it. Peek lowers the case for keywords; Raw keeps it for data and file names. The words are
// held by reference and must outlive the reader.
class LineReader {
public:
    LineReader(const std::vector<std::string> &words) : words_(words) {}

    bool AtEnd() const { return next_ >= words_.size(); }
    std::string Peek() const { return Lower(Raw()); }
    std::string Raw() const { return AtEnd() ? std::string() : words_[next_]; }
    std::string Take() { return AtEnd() ? std::string() : words_[next_++]; }

    // Records what was expected at the current word; always false.
    bool Expected(const std::string &what) {
        expected_ = what;
        found_ = AtEnd() ? "the end of the line" : "'" + Visible(words_[next_]) + "'";
        return false;
    }
    // Records what was expected and what was found instead, not a word; always false.
    bool Expected(const std::string &what, const std::string &found) {
        expected_ = what;
        found_ = found;
        return false;
    }
    std::string Why() const { return "expected " + expected_ + ", found " + found_; }

    // A number from 'least' to 'most'; with 'millis', "50ms" is 50.
    bool Number(const std::string &what, DWORD &value, bool millis = false, DWORD least = 0,
                DWORD most = 0xFFFFFFFFu) {
        std::string word = Peek();
        if (millis && word.size() > 2 && word.compare(word.size() - 2, 2, "ms") == 0) word.resize(word.size() - 2);
        char *stop = nullptr;
        // Base 0 reads 0x08 as hexadecimal and 010 as octal 8. A number too big for 64 bits comes
        // back as the largest one and then fails the 'most' check.
        unsigned long long n = word.empty() ? 0 : std::strtoull(word.c_str(), &stop, 0);
        // The test for an empty word comes first because stop is still null then. The '-' is
        // refused by hand, since strtoull would wrap a negative number round to a large one. On
        // failure neither 'value' nor the position has changed.
        if (word.empty() || *stop != '\0' || word[0] == '-' || n < least || n > most) return Expected(what);
        value = DWORD(n);
        ++next_;
        return true;
    }

    // A keyword followed by its number: "at 50".
    bool KeywordNumber(const char *keyword, const std::string &what, DWORD &value, bool millis = false,
                       DWORD least = 0) {
        // The caller has already seen the keyword with Peek. Stepping over it first makes a
        // failure in Number quote the word behind it: 'at soon' is reported as found 'soon'.
        ++next_;
        return Number(what + " after '" + keyword + "'", value, millis, least);
    }
    // Reads into a plain number first, so that a failure leaves the optional as it was.
    bool KeywordNumber(const char *keyword, const std::string &what, std::optional<DWORD> &value, bool millis = false) {
        DWORD number = 0;
        if (!KeywordNumber(keyword, what, number, millis)) return false;
        value = number;
        return true;
    }

private:
    const std::vector<std::string> &words_;
    size_t next_ = 0;
    std::string expected_, found_;
};

// The countdown words after a fault's target: [after N] [times N | always] [error N].
bool ReadPlan(LineReader &in, FaultPlan &plan, bool withError) {
    // Remembers that 'times' was read, so that a second 'times' or a later 'always' is refused;
    // plan.persistent does the same for 'always'. 'after' and 'error' may be repeated, and the
    // last one counts.
    bool counted = false;
    while (!in.AtEnd()) {
        std::string word = in.Peek();
        if ((word == "times" || word == "always") && (counted || plan.persistent))
            return in.Expected("one of 'times' and 'always'");
        if (word == "after") {
            if (!in.KeywordNumber("after", "a number of requests to let through", plan.passFirst)) return false;
        } else if (word == "times") {
            if (!in.KeywordNumber("times", "a number of requests to hit from 1", plan.times, false, 1)) return false;
            counted = true;
        } else if (word == "always") {
            in.Take();
            plan.persistent = true;
        } else if (word == "error" && withError) {
            if (!in.KeywordNumber("error", "a Win32 error number from 1", plan.error, false, 1)) return false;
        } else {
            return in.Expected(withError ? "'after', 'times', 'always' or 'error'" : "'after', 'times' or 'always'");
        }
    }
    return true;
}

std::optional<std::vector<BYTE>> DataBytes(const std::string &text) {
    std::vector<BYTE> data;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            data.push_back('\\');
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x') {
            // In \x41 the second digit is at i + 3, so a text that ends before that index lacks a
            // digit. The size is tested first to keep the digit tests inside the text.
            if (i + 3 >= text.size() || !std::isxdigit((unsigned char)text[i + 2]) ||
                !std::isxdigit((unsigned char)text[i + 3]))
                return std::nullopt;
            data.push_back(BYTE(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16)));
            i += 3;
        } else {
            data.push_back(BYTE(text[i]));
        }
    }
    return data;
}

// The words after a symbol's data or picture: [at MS] [repeat N] [every MS].
bool ReadAppearance(LineReader &in, Symbol &symbol) {
    // The words may come in any order, so 'every' is checked against the count after the loop:
    // 'every 50 repeat 3' passes and 'repeat 1 every 50' does not. 'repeated' just picks the
    // wording of the error.
    bool every = false, repeated = false;
    while (!in.AtEnd()) {
        std::string word = in.Peek();
        if (word == "at") {
            if (!in.KeywordNumber("at", "milliseconds", symbol.appearAtMs, true)) return false;
        } else if (word == "repeat") {
            if (!in.KeywordNumber("repeat", "a number of appearances from 1", symbol.appearances, false, 1)) return false;
            repeated = true;
        } else if (word == "every") {
            if (!in.KeywordNumber("every", "milliseconds", symbol.everyMs, true)) return false;
            every = true;
        } else {
            return in.Expected("'at', 'repeat' or 'every'");
        }
    }
    if (every && symbol.appearances < 2)
        return in.Expected("'repeat' 2 or more with 'every'", repeated ? "one appearance" : "no 'repeat'");
    return true;
}

// image FILE ...: the picture is decoded now, into every symbol in it, placed where it is in the
// picture; one without a barcode puts nothing in the scene. A relative FILE is taken from the
// scene file's folder.
bool ReadImage(LineReader &in, SceneScript &script, size_t line, const std::string &sceneName) {
    if (in.AtEnd()) return in.Expected("a picture file (PNG, JPEG or BMP) after 'image'");
    std::filesystem::path file = std::filesystem::u8path(in.Raw());
    // For the scene demo/a.txt, the word b.png becomes demo/b.png. A scene name without a folder
    // has an empty parent path, so the picture is then looked for in the working directory.
    if (file.is_relative()) file = std::filesystem::u8path(sceneName).parent_path() / file;
    std::vector<Symbol> decoded;
    std::string why;
    // The file name is still the current word here and is taken afterwards, so that a decoding
    // failure quotes it.
    if (!DecodeImageFile(file.u8string(), decoded, &why)) return in.Expected("a picture the emulator can decode: " + why);
    const std::string name = in.Take();
    // The timing is read into a symbol of its own and copied field by field below, which keeps the
    // type, data and place that came from the decoder.
    Symbol timing;
    if (!ReadAppearance(in, timing)) return false;
    if (decoded.empty()) script.blankPictures.push_back({line, name});
    for (Symbol &s : decoded) {
        s.appearAtMs = timing.appearAtMs;
        s.appearances = timing.appearances;
        s.everyMs = timing.everyMs;
        script.symbols.push_back(s);
        // Grows in step with symbols, here and in ReadSymbol, so that symbolLines[i] is the line
        // of symbols[i]; a picture with three barcodes enters its line three times.
        script.symbolLines.push_back(line);
    }
    return true;
}

// Adds the symbol once the type, the data and the timing words have all been read, so a refused
// line leaves the script as it was.
bool ReadSymbol(LineReader &in, SceneScript &script, size_t line) {
    std::optional<Symbol> typed = SymbolOfType(in.Raw());
    if (!typed) return in.Expected("a symbology name or a code type (0 to 0xFF) after 'symbol'");
    in.Take();
    Symbol symbol = *typed;
    if (in.AtEnd()) return in.Expected("the symbol's data");
    std::optional<std::vector<BYTE>> data = DataBytes(in.Raw());
    if (!data) return in.Expected("\\xNN with two hex digits in the data");
    in.Take();
    symbol.data = *data;
    if (!ReadAppearance(in, symbol)) return false;
    script.symbols.push_back(symbol);
    script.symbolLines.push_back(line);
    return true;
}

// Reads the 'at MS' that ends release, suspend, resume and camera lines, and refuses a word after
// it. Expected returns false, so the last statement is true exactly at the end of the line.
bool ReadAt(LineReader &in, SceneEvent &event, const char *what) {
    if (in.Peek() != "at") return in.Expected(std::string("'at' after '") + what + "'");
    if (!in.KeywordNumber("at", "milliseconds", event.atMs, true)) return false;
    return in.AtEnd() || in.Expected("the end of the line");
}

// ReadLine checks the keyword against this list and treats what none of its branches handles as a
// camera line, so a kind added here needs a branch of its own there.
const std::vector<std::string> kLineKinds = {"symbol", "image", "flags", "fail", "refuse", "hang",
                                             "release", "suspend", "resume", "camera"};

// What a 'release' line says, applied to the hang lines once the whole file is read.
struct Release {
    // Lines are numbered from 1, so 0 means that no 'release' line has been read.
    size_t line = 0;
    DWORD atMs = 0;
};

// Turns one line into symbols, an event or a fault of the script. A 'release' is set aside
// instead, because it may stand above the hang lines it applies to. On false the reason is in the
// reader's Why.
bool ReadLine(LineReader &in, SceneScript &script, size_t line, const std::string &sceneName, Release &release) {
    std::string keyword = in.Peek();
    if (std::find(kLineKinds.begin(), kLineKinds.end(), keyword) == kLineKinds.end())
        return in.Expected("'symbol', 'image', 'flags', 'fail', 'refuse', 'hang', 'release', 'suspend', 'resume' or 'camera'");
    in.Take();
    SceneEvent event;
    event.line = line;
    if (keyword == "symbol") return ReadSymbol(in, script, line);
    if (keyword == "image") return ReadImage(in, script, line, sceneName);
    if (keyword == "flags") {
        event.kind = SceneEvent::Flags;
        // Without the word 'session' the flags belong to the first session after Start. Their 'at'
        // counts from that session, not from the start of the scene.
        event.session = 1;
        if (!in.Number("event flag bits after 'flags' (0x08)", event.bits, false, 1)) return false;
        while (!in.AtEnd()) {
            std::string word = in.Peek();
            if (word == "at") {
                if (!in.KeywordNumber("at", "milliseconds", event.atMs, true)) return false;
            } else if (word == "session") {
                if (!in.KeywordNumber("session", "a session number from 1", event.session, false, 1)) return false;
            } else {
                return in.Expected("'at' or 'session'");
            }
        }
        script.events.push_back(event);
        return true;
    }
    if (keyword == "fail" || keyword == "hang") {
        SceneFault fault;
        fault.line = line;
        fault.kind = keyword == "fail" ? SceneFault::Request : SceneFault::Hang;
        std::optional<DWORD> code = RequestByName(in.Peek());
        if (!code) return in.Expected("a request name after '" + keyword + "' (START_SESSION)");
        in.Take();
        fault.target = *code;
        // 'error' is accepted for 'fail' and refused for 'hang'.
        if (!ReadPlan(in, fault.plan, fault.kind == SceneFault::Request)) return false;
        script.faults.push_back(fault);
        return true;
    }
    if (keyword == "refuse") {
        SceneFault fault;
        fault.line = line;
        std::string direction = in.Peek();
        if (direction != "write" && direction != "read") return in.Expected("'write' or 'read' after 'refuse'");
        in.Take();
        fault.kind = direction == "write" ? SceneFault::ParameterWrite : SceneFault::ParameterRead;
        if (!in.Number("a parameter number", fault.target)) return false;
        if (!ReadPlan(in, fault.plan, true)) return false;
        script.faults.push_back(fault);
        return true;
    }
    if (keyword == "release") {
        if (release.line != 0)
            return in.Expected("one 'release' line", "a second one (the first is line " + std::to_string(release.line) + ")");
        if (!ReadAt(in, event, "release")) return false;
        release.line = line;
        release.atMs = event.atMs;
        return true;
    }
    if (keyword == "suspend" || keyword == "resume") {
        event.kind = keyword == "suspend" ? SceneEvent::Suspend : SceneEvent::Resume;
        if (!ReadAt(in, event, keyword.c_str())) return false;
        script.events.push_back(event);
        return true;
    }
    // camera
    std::string what = in.Peek();
    if (what != "open" && what != "close") return in.Expected("'open' or 'close' after 'camera'");
    in.Take();
    event.kind = what == "open" ? SceneEvent::CameraOpen : SceneEvent::CameraClose;
    if (!ReadAt(in, event, ("camera " + what).c_str())) return false;
    script.events.push_back(event);
    return true;
}

} // namespace

// Reads a scene from memory and stops at the first bad line, reported as name:line: reason. The
// name also gives the folder for relative picture files, so it has to be the scene's path if those
// are to be found beside it.
std::optional<SceneScript> ParseSceneFile(std::string_view text, const std::string &name, std::string *error) {
    SceneScript script;
    Release release;
    auto fail = [&](size_t line, const std::string &why) {
        if (error) *error = name + ":" + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    // A byte order mark is how some editors start a UTF-8 file.
    const std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    std::istringstream lines{std::string(text)};
    std::string line;
    // Blank and comment lines are skipped but still counted, so that the reported numbers match
    // the file.
    for (size_t number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::string why;
        bool ok = SplitWords(line, words, why);
        if (ok && words.empty()) continue;
        if (ok) {
            LineReader in(words);
            ok = ReadLine(in, script, number, name, release);
            if (!ok) why = in.Why();
        }
        if (!ok) return fail(number, why);
    }
    if (release.line != 0) {
        bool hangs = false;
        // Done after the last line so that the release reaches hang lines above and below it; one
        // time serves them all.
        for (SceneFault &f : script.faults) {
            if (f.kind != SceneFault::Hang) continue;
            f.plan.releaseAtMs = release.atMs;
            hangs = true;
        }
        if (!hangs) return fail(release.line, "expected a 'hang' line for 'release' to free, found none");
    }
    return script;
}

std::optional<SceneScript> LoadSceneFile(const std::string &path, std::string *error) {
    // Binary mode hands over the bytes unchanged, and ParseSceneFile takes off carriage returns
    // itself. An empty file gives an empty script, not an error.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseSceneFile(text.str(), path, error);
}

// ---- playing ------------------------------------------------------------------------------------

namespace {
// How the engine's fault records name a line of the scene.
std::string SourceOf(size_t line) { return "scene line " + std::to_string(line); }
} // namespace

ScenePlayer::ScenePlayer(SceneScript script) : script_(std::move(script)) {}

// Destroying a thread that is still joinable ends the process, and the threads use this object, so
// they must be joined before its members go.
ScenePlayer::~ScenePlayer() { Stop(); }

// Sets the faults, then the symbols if asked, and last starts one thread for each event. onEvent
// is called on those threads, so calls may overlap, and the context must stay valid until Stop
// returns.
void ScenePlayer::Start(bool setSymbols, EventReport onEvent, void *context) {
    Engine &e = engine();
    onEvent_ = onEvent;
    context_ = context;
    stop_ = false;
    started_ = true;
    for (const SceneFault &f : script_.faults) {
        FaultPlan plan = f.plan;
        plan.source = SourceOf(f.line);
        switch (f.kind) {
        case SceneFault::Request: e.FailRequest(f.target, plan); break;
        case SceneFault::ParameterWrite: e.RefuseParameterWrite(f.target, plan); break;
        case SceneFault::ParameterRead: e.RefuseParameterRead(f.target, plan); break;
        case SceneFault::Hang: e.HangRequest(f.target, plan); break;
        }
    }
    if (setSymbols) e.SetScene(script_.symbols);
    // Read before the threads start, which makes session numbers relative to this call: with 4
    // sessions already started, session 1 is the engine's fifth.
    sessionsBefore_ = e.SessionsStarted();
    // One tick shared by the events, so that a slow thread start does not shift them against each
    // other.
    const DWORD startTick = GetTickCount();
    for (const SceneEvent &event : script_.events)
        threads_.emplace_back([this, event, startTick] { Play(event, startTick); });
}

// Ends the waits and joins the threads. It may be called again, as the destructor does, but not
// from onEvent, which runs on one of the threads joined here.
void ScenePlayer::Stop() {
    {
        // Set under the mutex so that a thread in WaitUntilTick cannot test stop_, miss the
        // notification and then wait out its time. The lock is given up before the joins because
        // the threads need it to see stop_.
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    stopped_.notify_all();
    bool hung = std::any_of(script_.faults.begin(), script_.faults.end(),
                            [](const SceneFault &f) { return f.kind == SceneFault::Hang; });
    // Needs both a hang line in this script and a Start since the last Stop, so a player without
    // hangs leaves the engine's hung requests alone.
    if (hung && started_) engine().ReleaseHungRequests();
    started_ = false;
    for (std::thread &t : threads_) t.join();
    threads_.clear();
}

// Returns true once the tick is reached and false if Stop comes first.
bool ScenePlayer::WaitUntilTick(DWORD tick) {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        if (stop_) return false;
        // The signed difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is
        // 32 ms. This holds for waits below 2^31 ms, about 24 days.
        LONG left = LONG(tick - GetTickCount());
        if (left <= 0) return true;
        // A wait can end early, by the notification or for no reason, so the loop tests stop_ and
        // the time again.
        stopped_.wait_for(lock, std::chrono::milliseconds(left));
    }
}

// Carries out one event on its own thread: finds the tick to count from, waits, acts and reports.
// If Stop comes during a wait, there is neither action nor report.
void ScenePlayer::Play(const SceneEvent &event, DWORD startTick) {
    Engine &e = engine();
    DWORD from = startTick;
    if (event.kind == SceneEvent::Flags) {
        // The session's start as the engine counts it; waited for in short bounds so that Stop
        // ends the wait.
        const DWORD target = sessionsBefore_ + event.session;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) return;
            }
            // The bound brings the loop back to the stop_ test; without it, a session that never
            // starts would leave Stop waiting in join.
            if (jqplat::WaitFor([&] { return e.SessionsStarted() >= target; }, 50)) break;
        }
        from = GetTickCount();
    }
    if (!WaitUntilTick(from + event.atMs)) return;

    std::string what;
    switch (event.kind) {
    case SceneEvent::Flags:
        e.RaiseFlags(event.bits, SourceOf(event.line));
        what = "flags raised";
        break;
    case SceneEvent::Suspend: what = SuspendDevice(); break;
    case SceneEvent::Resume: what = ResumeDevice(); break;
    case SceneEvent::CameraOpen: what = AnnounceCamera(true); break;
    case SceneEvent::CameraClose: what = AnnounceCamera(false); break;
    }
    if (onEvent_) onEvent_(event, what, context_);
}

} // namespace jqemu

// ---- the scene of a driver initialised from its key -------------------------------------------

namespace jqemu {

namespace {

std::mutex g_initSceneLock;
// Made by SetUpSceneAtInit, deleted by EndSceneAtDeinit, and used under g_initSceneLock. As a
// plain pointer it is not destroyed at process exit, so no threads are joined then.
ScenePlayer *g_initScene = nullptr;  // the scene file played since SDL_Init, if any

// Tells a file name from scene text by trying to open it. SetUpSceneAtInit asks this first, so a
// value that opens as a file is not parsed as text.
bool IsHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return !path.empty() && in.good();
}

void ReportSceneError(const std::string &message) {
    std::string line = "jqemulator: " + message + "\n";
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(jqplat::FromUtf8(line).c_str()));
    std::fputs(line.c_str(), stderr);
}

} // namespace

// The driver key's Scene value comes first, as a file if it opens and otherwise as scene text;
// JQ_EMULATOR_SCENE is looked at when the key has no such value. A bad scene is reported and gives
// false. With neither source the result is true and the engine's scene stays as it is.
bool SetUpSceneAtInit(LPCWSTR keyPath) {
    std::optional<std::string> value = SceneValueOfDriverKey(keyPath);
    std::string file;
    if (value && !IsHostFile(*value)) {
        std::optional<std::vector<Symbol>> symbols = ParseScene(*value);
        if (!symbols) {
            ReportSceneError("the driver key's Scene value is not a scene: \"" + *value + "\"");
            return false;
        }
        // Scene text holds symbols but no events or faults, so it needs no player.
        engine().SetScene(std::move(*symbols));
        return true;
    }
    if (value) {
        file = *value;
    } else if (const char *named = std::getenv("JQ_EMULATOR_SCENE")) {
        file = named;
    }
    if (file.empty()) return true;
    std::string error;
    std::optional<SceneScript> script = LoadSceneFile(file, &error);
    if (!script) {
        ReportSceneError(error);
        return false;
    }
    std::lock_guard<std::mutex> lock(g_initSceneLock);
    // With a player already there, the new script is dropped and the first one goes on, although
    // the file has been read by then and a bad one has already failed the call.
    if (g_initScene == nullptr) {
        g_initScene = new ScenePlayer(std::move(*script));
        g_initScene->Start(true);
    }
    return true;
}

// Deleting the player stops it and joins its threads. The lock is held meanwhile, so a
// SetUpSceneAtInit on another thread cannot start a new player before the old one is gone. Without
// a player, delete does nothing.
void EndSceneAtDeinit() {
    std::lock_guard<std::mutex> lock(g_initSceneLock);
    delete g_initScene;
    g_initScene = nullptr;
}

} // namespace jqemu
