// trace.cpp: the trace of JQ_TRACE (trace.h). A thread of this module follows the engine's journal
// and the emulation's journals and writes their new records, merged in time order, each time one of
// them has grown; the library's log reaches it through the emulation's log sink. Nothing of it runs
// unless JQ_TRACE names where to write.
#include "trace.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/journal_text.h"
#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"

namespace jqemu {
namespace {

constexpr long kFileLimit = 4L << 20;  // then FILE becomes FILE.1 and a new FILE begins
constexpr DWORD kPollMs = 50;          // the longest a record waits to be written while things happen
constexpr DWORD kIdleMs = 1000;        // the longest between two looks when nothing happens
constexpr DWORD kHungMs = 1000;        // a request unanswered this long is written as such
constexpr size_t kLogLimit = 4096;     // log messages kept between two writes; older ones are counted

struct Line {
    DWORD tick;
    std::string text;
};

// The new records of a journal that keeps its newest ones: those after the last record taken, found
// again from the end; when it is gone (the journal was cleared), every record is new.
template <class T>
class Cursor {
public:
    template <class Same>
    std::vector<T> Take(const std::vector<T> &all, Same same) {
        size_t from = 0;
        if (seen_) {
            size_t i = all.size();
            while (i > 0 && !same(all[i - 1], last_)) --i;
            from = i;
        }
        if (from < all.size()) {
            last_ = all.back();
            seen_ = true;
        }
        return std::vector<T>(all.begin() + long(from), all.end());
    }

private:
    T last_{};
    bool seen_ = false;
};

std::string Quote(const std::u16string &text) { return "\"" + jqplat::ToUtf8(text) + "\""; }

std::string Pointer(const void *p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

class Trace {
public:
    // Where JQ_TRACE says; false when it says nothing or the file cannot be made.
    bool Open() {
        const char *where = std::getenv("JQ_TRACE");
        if (where == nullptr || *where == '\0') return false;
        if (std::strcmp(where, "-") == 0) {
            out_ = stderr;
        } else {
            path_ = where;
            out_ = std::fopen(path_.c_str(), "w");
            if (out_ == nullptr) {
                std::fprintf(stderr, "JQ_TRACE: cannot write %s\n", where);
                return false;
            }
        }
        start_ = GetTickCount();
        Write("trace of process " + std::to_string(GetCurrentProcessId()) + " (JQ_TRACE), times from its start\n");
        return true;
    }

    void Start() {
        std::lock_guard<std::mutex> lock(threadMutex_);
        if (thread_.joinable()) return;
        stop_.store(false);
        jqplat::SetLogSink(&Trace::Log);
        thread_ = std::thread([this] { Run(); });
    }

    // Ends the thread and writes what is left. At the process's exit on Windows the thread is gone
    // already, possibly in the middle of a write: then only what can be written at once is.
    void Stop(bool atExit) {
        jqplat::SetLogSink(nullptr);
        {
            std::lock_guard<std::mutex> lock(threadMutex_);
            stop_.store(true);
            jqplat::NotifyChange();
#if defined(_WIN32)
            if (atExit && thread_.joinable()) thread_.detach();
#endif
            if (thread_.joinable()) thread_.join();
        }
        Drain(atExit);
    }

    // Writes every record that arrived since the last time. Only one drain at a time.
    void Drain(bool mayGiveUp = false) {
        std::unique_lock<std::mutex> lock(drainMutex_, std::defer_lock);
        if (mayGiveUp) {
            if (!lock.try_lock()) return;
        } else {
            lock.lock();
        }
        std::vector<Line> lines;
        TakeRequests(lines);
        TakeFlags(lines);
        TakeFaults(lines);
        TakeLog(lines);
        TakeDesktop(lines);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line &a, const Line &b) { return LONG(a.tick - b.tick) < 0; });
        for (const Line &l : lines) {
            char at[32];
            std::snprintf(at, sizeof at, "+%6ld ms  ", long(LONG(l.tick - start_)));
            Write(at + l.text + "\n");
        }
        if (!lines.empty()) std::fflush(out_);
    }

    static Trace *Get() {
        // Never destroyed: the log sink and the exit handler may run while statics are torn down.
        static Trace *trace = new Trace;
        return trace;
    }

private:
    static void WINAPI Log(LPCWSTR line) {
        Trace *t = Get();
        std::u16string text(reinterpret_cast<const char16_t *>(line));
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
        std::lock_guard<std::mutex> lock(t->logMutex_);
        if (t->log_.size() >= kLogLimit) {
            t->log_.pop_front();
            ++t->logDropped_;
        }
        t->log_.push_back(Line{GetTickCount(), "library   " + jqplat::ToUtf8(text)});
        // Not NotifyChange: the sink may be called where a wait on the journals' signal would not
        // be welcome; the thread looks at least every kIdleMs.
    }

    void Run() {
        while (!stop_.load()) {
            // Wakes when any journal grows (or at the idle bound), then gathers for kPollMs, so that
            // a burst of requests is written in one go.
            bool first = true;
            jqplat::WaitFor([&] {
                if (first) {
                    first = false;
                    return stop_.load();
                }
                return true;
            }, kIdleMs);
            if (stop_.load()) break;
            jqplat::WaitFor([&] { return stop_.load(); }, kPollMs);
            Drain();
        }
    }

    void Write(const std::string &text) {
        std::fputs(text.c_str(), out_);
        if (path_.empty()) return;
        written_ += long(text.size());
        if (written_ < kFileLimit) return;
        // Bounded: the newest 4 MiB in FILE, the 4 MiB before them in FILE.1.
        std::fclose(out_);
        const std::string older = path_ + ".1";
        std::remove(older.c_str());
        std::rename(path_.c_str(), older.c_str());
        out_ = std::fopen(path_.c_str(), "w");
        if (out_ == nullptr) out_ = stderr, path_.clear();
        written_ = 0;
    }

    // The engine's requests: those after the last one written. Sequences start again at 1 when the
    // journal is cleared (jqscan clears it between its steps), which shows as the last entry
    // written no longer being where it was: then every entry is new. Entries cleared before this
    // thread saw them are not written.
    void TakeRequests(std::vector<Line> &lines) {
        Engine &engine = jqemu::engine();
        std::vector<JournalEntry> entries = engine.JournalAfter(sequence_ > 0 ? sequence_ - 1 : 0);
        if (sequence_ > 0) {
            const bool same = !entries.empty() && entries.front().sequence == sequence_ &&
                              entries.front().time == lastTime_;
            if (same) {
                entries.erase(entries.begin());
            } else if (entries.empty() || entries.front().sequence <= sequence_) {
                // Nothing new, or a journal cleared since: only the whole journal tells.
                entries = engine.JournalAfter(0);
                if (!entries.empty() && entries.back().sequence == sequence_ && entries.back().time == lastTime_)
                    entries.clear();
            }
            // Otherwise the first entry is past the one after sequence_: those between were given up
            // to the journal's limit between two looks, and the rest follow.
        }
        for (const JournalEntry &e : entries) {
            if (!e.completed && LONG(GetTickCount() - e.tick) < LONG(kHungMs)) break;  // on the next look
            std::string text = jqemu::DescribeRequest(e);
            if (!e.completed) text += "  (no answer after " + std::to_string(kHungMs) + " ms)";
            for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 13) text.insert(at + 1, 13, ' ');
            char number[24];
            std::snprintf(number, sizeof number, "driver #%-4u ", e.sequence);
            lines.push_back(Line{e.tick, number + text});
            sequence_ = e.sequence;
            lastTime_ = e.time;
        }
    }

    void TakeFlags(std::vector<Line> &lines) {
        for (const FlagRaise &f : flags_.Take(jqemu::engine().RaisedFlags(), [](const FlagRaise &a, const FlagRaise &b) {
                 return a.tick == b.tick && a.bits == b.bits;
             }))
            lines.push_back(Line{f.tick, "engine    raises " + jqemu::DescribeFlags(f.bits)});
    }

    // What the engine injected, in the words jqscan shows them with.
    void TakeFaults(std::vector<Line> &lines) {
        for (const FaultRecord &f : faults_.Take(jqemu::engine().Faults(), [](const FaultRecord &a, const FaultRecord &b) {
                 return a.sequence == b.sequence && a.time == b.time;
             }))
            lines.push_back(Line{f.tick, "fault     " + jqemu::DescribeFault(f)});
    }

    void TakeLog(std::vector<Line> &lines) {
        std::lock_guard<std::mutex> lock(logMutex_);
        if (logDropped_) {
            lines.push_back(Line{log_.empty() ? GetTickCount() : log_.front().tick,
                                 "library   (" + std::to_string(logDropped_) + " earlier messages dropped)"});
            logDropped_ = 0;
        }
        lines.insert(lines.end(), log_.begin(), log_.end());
        log_.clear();
    }

    void TakeDesktop(std::vector<Line> &lines) {
        for (const jqplat::DebugLine &d : debug_.Take(jqplat::DebugOutput(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.threadId == b.threadId && a.text == b.text;
             })) {
            std::u16string text = d.text;
            while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
            lines.push_back(Line{d.time, "debug     " + jqplat::ToUtf8(text)});
        }
        for (const jqplat::PostedMessage &p : posted_.Take(jqplat::PostedMessages(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
                        a.hwnd == b.hwnd;
             })) {
            std::string text = "message   " + std::to_string(p.message) +
                               (p.message == WM_IMAGER_DECODE ? " (WM_IMAGER_DECODE, symbology " + std::to_string(p.wParam) + ")"
                                                              : " wParam " + std::to_string(p.wParam)) +
                               (p.posted ? " posted to " : " could not be posted to ") +
                               (p.hwnd ? "window " + Pointer(p.hwnd) : "thread " + std::to_string(p.toThreadId));
            lines.push_back(Line{p.time, text});
        }
        // Keystrokes: the events of one look on one line each, a press after another.
        std::vector<jqplat::KeyEvent> keys = keys_.Take(jqplat::KeyJournal(), [](const auto &a, const auto &b) {
            return a.time == b.time && a.vk == b.vk && a.flags == b.flags && a.character == b.character &&
                   a.threadId == b.threadId && a.fromPostKeybdMessage == b.fromPostKeybdMessage;
        });
        for (size_t i = 0; i < keys.size();) {
            std::string text = "keys      ";
            size_t n = 0;
            const DWORD tick = keys[i].time;
            for (; i < keys.size() && n < 32; ++i, ++n) {
                const jqplat::KeyEvent &k = keys[i];
                if (n) text += ", ";
                if (k.fromPostKeybdMessage) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", unsigned(k.character));
                    text += std::string(code) + ((k.flags & KeyStateDownFlag) ? " down" : " up");
                } else {
                    text += jqemu::KeyName(k.vk) + ((k.flags & KEYEVENTF_KEYUP) ? " up" : " down");
                }
            }
            lines.push_back(Line{tick, text});
        }
        for (const jqplat::ClipboardData &c : clipboard_.Take(jqplat::ClipboardJournal(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.format == b.format && a.text == b.text;
             }))
            lines.push_back(Line{c.time, "clipboard set to " + Quote(c.text) + " (format " + std::to_string(c.format) + ")"});
        for (const jqplat::LedEvent &l : leds_.Take(jqplat::LedJournal(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.settings.LedNum == b.settings.LedNum &&
                        a.settings.OffOnBlink == b.settings.OffOnBlink;
             }))
            lines.push_back(Line{l.time, "feedback  LED " + std::to_string(l.settings.LedNum) +
                                             (l.settings.OffOnBlink == 0   ? " off"
                                              : l.settings.OffOnBlink == 2 ? " blinks"
                                                                           : " on")});
        for (const jqplat::PowerBroadcast &p : power_.Take(jqplat::PowerJournal(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.message == b.message && a.state == b.state;
             }))
        {
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%08X", unsigned(p.flags));
            lines.push_back(Line{p.time, p.message == PBT_RESUME ? std::string("power     resume")
                                                                 : "power     transition to \"" + jqplat::ToUtf8(p.state) +
                                                                       "\" (flags " + flags + ")"});
        }
        for (const jqplat::SoundEvent &s : sounds_.Take(jqplat::SoundJournal(), [](const auto &a, const auto &b) {
                 return a.time == b.time && a.sound == b.sound && a.flags == b.flags;
             }))
            lines.push_back(Line{s.time, "feedback  sound " + (s.nullName ? std::string("NULL") : Quote(s.sound)) + " (" +
                                             jqemu::SoundFlagNames(s.flags) + ")"});
    }

    std::FILE *out_ = nullptr;
    Cursor<jqplat::PowerBroadcast> power_;
    std::string path_;  // empty: standard error
    long written_ = 0;
    DWORD start_ = 0;

    std::mutex threadMutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    std::mutex drainMutex_;  // the cursors and the output
    DWORD sequence_ = 0;
    std::chrono::steady_clock::time_point lastTime_{};
    Cursor<FlagRaise> flags_;
    Cursor<FaultRecord> faults_;
    Cursor<jqplat::DebugLine> debug_;
    Cursor<jqplat::PostedMessage> posted_;
    Cursor<jqplat::KeyEvent> keys_;
    Cursor<jqplat::ClipboardData> clipboard_;
    Cursor<jqplat::LedEvent> leds_;
    Cursor<jqplat::SoundEvent> sounds_;

    std::mutex logMutex_;
    std::deque<Line> log_;
    size_t logDropped_ = 0;
};

std::once_flag g_opened;
std::atomic<bool> g_tracing{false};

void AtExit() {
    if (g_tracing.exchange(false)) Trace::Get()->Stop(true);
}

} // namespace

void StartTraceIfAsked() {
    std::call_once(g_opened, [] {
        if (!Trace::Get()->Open()) return;
        g_tracing.store(true);
        std::atexit(AtExit);
    });
    if (g_tracing.load()) Trace::Get()->Start();
}

void StopTrace() {
    if (g_tracing.load()) Trace::Get()->Stop(false);
}

void FlushTrace() {
    if (g_tracing.load()) Trace::Get()->Drain();
}

} // namespace jqemu
