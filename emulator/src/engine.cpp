// engine.cpp: the SDL0: engine — its state, the requests it answers, decode and imaging sessions on
// its timer thread, fault countdowns, the request journal, and the stream-driver entry points.
//
// Locking: one mutex guards all state. Nothing that can block or that takes the emulation's own
// locks (SetEvent, WaitForSingleObject, NotifyChange) runs while it is held: events to signal are
// collected in an outbox and signalled after unlocking. A request that hangs waits in
// WaitForSingleObject with no lock held, so TerminateThread of its caller leaves the engine usable.
// The camera's picture is rendered and encoded with the lock released too (camera.cpp), once per
// change of what it sees and format, and kept.
#include "emulator/sdl_emulator.h"
#include "camera.h"
#include "control_server.h"
#include "request_dump.h"
#include "scene_text.h"
#include "trace.h"

#include <algorithm>
#include <deque>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"

namespace jqemu {

namespace {

using Clock = std::chrono::steady_clock;

// A FaultPlan and how far its countdown has run.
struct Countdown {
    FaultPlan plan;
    Clock::time_point setAt = Clock::now();
    DWORD passed = 0;
    DWORD hits = 0;

    // Hits still to come; nothing: every matching request.
    std::optional<DWORD> Left() const {
        if (plan.persistent) return std::nullopt;
        return plan.times > hits ? plan.times - hits : 0;
    }

    // Called once per matching request: true when this one is hit.
    bool Strike() {
        // Letting requests pass comes before any hit, for persistent plans too. With passFirst 2
        // and times 1, four calls answer false, false, true, false; with persistent set, the third
        // call and those after it are hit. A call uses up a pass or a hit, so callers ask just
        // once for the request they are handling.
        if (passed < plan.passFirst) {
            ++passed;
            return false;
        }
        if (plan.persistent || hits < plan.times) {
            ++hits;
            return true;
        }
        return false;
    }
};

// What a request answers; filled under the lock, delivered after it.
struct Reply {
    BOOL ok = TRUE;
    DWORD error = 0;
    DWORD bytes = 0;
    std::string note;
    // READ_DECODE_DATA: the bytes written to the caller's buffer (there until the call returns).
    const BYTE *stored = nullptr;
    DWORD storedBytes = 0;
    std::optional<std::pair<const void *, DWORD>> frame;  // READ_IMAGE_DATA: the record's frame
};

// Leaves bytes at 0, so that a failed request reports no output through the caller's count.
Reply Failure(DWORD error, std::string note = std::string()) {
    Reply r;
    r.ok = FALSE;
    r.error = error;
    r.note = std::move(note);
    return r;
}

// Copies the record with memcpy because the caller's byte buffer need not be aligned for T. A
// longer buffer is accepted and its tail ignored. A null or short one leaves 'record' unset, so
// callers test the result before they touch a field.
template <typename T>
bool ReadRecord(const BYTE *in, DWORD len, T &record) {
    if (in == nullptr || len < sizeof(T)) return false;
    std::memcpy(&record, in, sizeof(T));
    return true;
}

// Writes the low byte first whatever the host's own order: 0x01020304 becomes 04 03 02 01. The
// caller has already checked that four bytes fit.
void PutDword(BYTE *out, DWORD value) {
    for (int i = 0; i < 4; ++i) out[i] = BYTE(value >> (8 * i));
}

// The reverse of PutDword for a value of n bytes: 34 12 with n = 2 gives 0x1234. n must not exceed
// 4, because shifting a DWORD by 32 bits or more is undefined.
DWORD GetLe(const BYTE *p, size_t n) {
    DWORD v = 0;
    for (size_t i = 0; i < n; ++i) v |= DWORD(p[i]) << (8 * i);
    return v;
}

std::string Hex(DWORD v) {
    // The longest text, 0x and eight digits with the terminator, takes 11 of the 16 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Longest id list or packet the journal copies; a larger count is refused as a bad record.
constexpr DWORD kMaxPayload = 1u << 20;

// The heap a journal entry holds, as the journal's byte cap counts it.
struct EntryHeap {
    size_t operator()(const JournalEntry &e) const {
        return jqplat::HeapBytes(e.input) + jqplat::HeapBytes(e.output) + jqplat::HeapBytes(e.payload) +
               jqplat::HeapBytes(e.note);
    }
};
struct FaultHeap {
    size_t operator()(const FaultRecord &f) const { return jqplat::HeapBytes(f.source); }
};
// The room each buffer of a journal entry gets when its place is new: the records of every request
// but the largest replies fit (24 bytes at most with 8-byte pointers). A place keeps buffers up to
// the size of the largest a request brings in use (a decode buffer's result); larger ones go as
// the place is taken again, so that a few large requests do not stay counted in every place.
constexpr size_t kEntryRoom = 32;
constexpr size_t kEntryRoomKept = SDL_DECODE_BUFFER_SIZE;

// One moment at which a symbol of the session becomes readable, counted in milliseconds from
// Session::start.
struct Appearance {
    DWORD atMs;
    size_t symbol;  // index into Session::symbols
};

struct Session {
    bool active = false;
    DWORD mode = SDL_SCAN_MODE_DECODE;
    Clock::time_point start;
    DWORD decodeMs = 0;
    bool multi = false;
    DWORD target = 0;    // multi-decode: complete after this many (0: after the last symbol)
    std::vector<Symbol> symbols;
    // Enabled appearances before the decode time, in time order and, at one time, in reading order.
    std::vector<Appearance> schedule;
    size_t next = 0;
    std::vector<bool> reported;  // multi-decode: by symbol, reported in this session
    size_t toReport = 0;         // multi-decode: symbols the schedule holds
    std::optional<size_t> queued;  // single decode of a queue: the scene index it looks at
    DWORD sceneGeneration = 0;
    // imaging (snapshot, video)
    Clock::duration interval{};
    DWORD frameLimit = 0;
    DWORD framesDue = 0;      // frame times passed so far
    DWORD framesWritten = 0;
    std::vector<ImagingFlags> flags;  // in time order
    size_t nextFlag = 0;
};

bool Imaging(DWORD mode) { return mode == SDL_SCAN_MODE_SNAPSHOT || mode == SDL_SCAN_MODE_VIDEO; }

constexpr double kDefaultFrameRate = 15.0;
constexpr size_t kFramesKept = 512;

} // namespace

struct Engine::Impl {
    mutable std::mutex m;

    DWORD scanner = Engine::kDefaultScannerHandle;
    std::map<DWORD, std::string> properties;
    std::map<DWORD, DWORD> parameters;

    bool connected = false;
    HANDLE hNonFrame = nullptr;
    HANDLE hFrameReady = nullptr;
    bool aimer = false;
    bool illumination = false;
    DWORD scanMode = SDL_SCAN_MODE_DECODE;
    // Only recorded, for DecodeBuffer(): READ_DECODE_DATA writes to the pointer in its own record.
    // The image buffer below is different, because WriteFrameLocked writes to it from the timer
    // thread, so its memory must stay valid as long as it is set.
    std::pair<const void *, DWORD> decodeBuffer{nullptr, 0};
    std::pair<const void *, DWORD> imageBuffer{nullptr, 0};
    std::vector<BYTE> lastCommand;
    DWORD openHandles = 0;
    bool powered = true;
    bool initialised = true;  // false from a power loss to the initialisation packet
    int powerHandler = 0;     // the power manager's handler id while a device instance exists

    DWORD pending = 0;
    jqplat::BoundedLog<FlagRaise, jqplat::NoHeap> raised;
    DWORD errorCode = 0;

    std::vector<DecodeResult> results;
    std::deque<DecodeResult> ledger; // see Engine::Ledger
    // Follows results.size() until SetDecodeCount sets it apart on purpose, so an index has to be
    // checked against both.
    DWORD decodeCount = 0;
    std::map<DWORD, ResultOverride> overrides;

    std::vector<Symbol> scene;
    DWORD sceneGeneration = 0;  // bumped when the scene is replaced, so that its queue starts again
    size_t queueNext = 0;       // the queue's symbol the next single decode reads (IsQueue)
    bool manual = false;
    Session session;
    DWORD sessionsStarted = 0;
    Clock::time_point lastSessionStart;  // of the latest session (while sessionsStarted > 0)
    std::optional<DWORD> lateResetMs;
    std::vector<Clock::time_point> lateResets;  // due times of pending late resets

    // the camera
    double frameRate = kDefaultFrameRate;
    std::vector<FrameFormat> frameFormats;
    camera::Look look;
    DWORD lookGeneration = 0;     // bumped whenever what the camera sees changes
    std::map<FrameFormat, std::vector<BYTE>> encoded;  // the current look's frames, by format
    std::optional<FrameFormat> renderWanted;  // the timer is to encode this format, unlocked
    std::optional<DWORD> framesPerSession;
    // When set, the size announced for a frame in place of its real length; WriteFrameLocked pads
    // or cuts the bytes to match.
    std::optional<DWORD> reportedFrameBytes;
    std::vector<ImagingFlags> imagingFlags;
    // While this is set, frames that fall due are dropped and do not overwrite the buffer. Handing
    // in an image buffer or starting an imaging session frees it; reading the frame's record does
    // not.
    std::optional<std::pair<const void *, DWORD>> heldFrame;  // the frame the client holds
    std::deque<Frame> frames;
    DWORD nextFrameSequence = 1;
    DWORD framesDropped = 0;

    std::map<DWORD, Countdown> requestFaults;
    std::map<DWORD, Countdown> writeFaults;
    std::map<DWORD, Countdown> readFaults;
    std::map<DWORD, Countdown> hangs;
    HANDLE release = nullptr;  // manual-reset; set once to free the requests hung on it
    std::map<HANDLE, int> hungOn;  // requests still hung on (or entering their wait on) each event
    std::vector<HANDLE> retired;   // release events set since, closed once nobody waits on them

    jqplat::BoundedLog<JournalEntry, EntryHeap> journal;
    jqplat::BoundedLog<FaultRecord, FaultHeap> faults;  // numbered with the journal's sequence
    size_t journalLimit = Engine::kDefaultJournalLimit;  // for the raised flags and faults too
    size_t journalBytes = Engine::kDefaultJournalBytes;  // each of them
    DWORD nextSequence = 1;
    DWORD journalEpoch = 0;  // bumped by every clear, so that a late request cannot complete a newer entry

    int devices = 0;  // SDL_Init minus SDL_Deinit
    std::thread timer;
    bool timerStop = false;
    std::condition_variable wake;

    std::vector<HANDLE> outbox;  // events to signal once the lock is released
    bool changed = false;        // NotifyChange once the lock is released

    Impl() {
        // Manual-reset, so one SetEvent frees all the requests waiting on it, including one that
        // is counted but has not entered its wait yet.
        release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Runs without the lock: no other thread can reach the object during its construction.
        PowerUpLocked();
    }

    // ---- helpers run with the lock held ----

    void PowerUpLocked() {
        scanner = Engine::kDefaultScannerHandle;
        properties.clear();
        for (DWORD n : PropertyNumbers()) properties[n] = *PropertyDefault(n);
        parameters.clear();
        for (const ParameterInfo &p : ParameterTable()) parameters[p.number] = p.defaultValue;
        connected = false;
        hNonFrame = hFrameReady = nullptr;
        aimer = illumination = false;
        scanMode = SDL_SCAN_MODE_DECODE;
        decodeBuffer = imageBuffer = {nullptr, 0};
        lastCommand.clear();
        powered = initialised = true;
        pending = 0;
        raised.Clear();
        errorCode = 0;
        results.clear();
        ledger.clear();
        decodeCount = 0;
        overrides.clear();
        scene.clear();
        ++sceneGeneration;
        queueNext = 0;
        manual = false;
        session = Session();
        sessionsStarted = 0;
        lateResetMs.reset();
        lateResets.clear();
        frameRate = kDefaultFrameRate;
        frameFormats = {FrameFormat::Jpeg};
        look = camera::Look();
        LookChangedLocked();
        framesPerSession.reset();
        reportedFrameBytes.reset();
        imagingFlags.clear();
        heldFrame.reset();
        ClearFaultsLocked();
        ClearJournalLocked();
    }

    // The system suspends: the engine loses what it holds; the driver keeps its side.
    void LosePowerLocked() {
        // Connection, event handles, buffers, pending flags, scene and fault plans stay. A running
        // session disappears without raising a flag, and decode sessions started from now on read
        // nothing until SEND_COMMAND brings the initialisation packet.
        for (const ParameterInfo &p : ParameterTable()) parameters[p.number] = p.defaultValue;
        session = Session();
        aimer = illumination = false;
        scanMode = SDL_SCAN_MODE_DECODE;
        results.clear();
        decodeCount = 0;
        lateResets.clear();
        powered = initialised = false;
        changed = true;
    }

    // Called by the power manager with the Impl as context. It takes the lock itself, so nobody
    // may add or remove the handler while holding it. Resuming restores only 'powered';
    // 'initialised' stays false.
    static void PowerChanged(bool suspend, void *context) {
        Impl &impl = *static_cast<Impl *>(context);
        std::unique_lock<std::mutex> lock(impl.m);
        if (suspend)
            impl.LosePowerLocked();
        else
            impl.powered = true;
        impl.changed = true;
        // The session and the late resets may just have gone, so the timer has to work out its
        // waiting time again.
        impl.wake.notify_all();
        impl.Flush(lock);
    }

    void ClearJournalLocked() {
        journal.Clear();
        faults.Clear();
        nextSequence = 1;
        ++journalEpoch;
        frames.clear();
        nextFrameSequence = 1;
        framesDropped = 0;
        changed = true;
    }

    camera::Look LookLocked() const {
        // The scene is merged in only here, which spares the setters from keeping look.symbols in
        // step. The result is a full copy that stays usable after the lock is released.
        camera::Look seen = look;
        seen.symbols = scene;
        return seen;
    }

    void LookChangedLocked() {
        // The new generation makes RenderWanted throw away a picture begun with the old look;
        // clearing 'encoded' does the same for finished ones. Any change to 'look' or 'scene' has
        // to come through here, or imaging sessions go on sending the old picture.
        ++lookGeneration;
        encoded.clear();
        renderWanted.reset();
    }

    // Forgets the plans together with their counts. Requests already hung stay hung, since only
    // their release event frees them.
    void ClearFaultsLocked() {
        requestFaults.clear();
        writeFaults.clear();
        readFaults.clear();
        hangs.clear();
    }

    void RaiseLocked(DWORD bits) {
        if (bits == 0) return;
        pending |= bits;
        raised.Add(JournalCapsLocked()) = FlagRaise{bits, GetTickCount()};
        if (hNonFrame != nullptr) outbox.push_back(hNonFrame);
        changed = true;
    }

    // A new fault record, numbered among the requests.
    FaultRecord &AddFaultLocked(FaultRecord::Kind kind, const std::string &source) {
        FaultRecord &f = faults.Add(JournalCapsLocked());
        f = FaultRecord();
        f.sequence = nextSequence++;
        f.tick = GetTickCount();
        f.time = Clock::now();
        f.kind = kind;
        f.source = source;
        changed = true;
        return f;
    }

    // Flags the engine raises because it was told to, not because of what it read.
    void RaiseInjectedLocked(DWORD bits, const std::string &source) {
        if (bits == 0) return;
        RaiseLocked(bits);
        AddFaultLocked(FaultRecord::FlagsRaised, source).bits = bits;
    }

    // A fault plan's hit on a request.
    void RecordHitLocked(FaultRecord::Kind kind, const Countdown &c, DWORD code, DWORD request, DWORD parameter = 0) {
        FaultRecord &f = AddFaultLocked(kind, c.plan.source);
        f.code = code;
        f.request = request;
        f.parameter = parameter;
        f.error = kind == FaultRecord::Hung ? 0 : c.plan.error;
        f.left = c.Left();
        if (kind == FaultRecord::Hung) f.releaseAtMs = c.plan.releaseAtMs;
    }

    // Closes the release events that were set and that no hung request uses any more, with the
    // lock released.
    void CloseRetired(std::unique_lock<std::mutex> &lock) {
        // Handles leave 'retired' while the lock is held, so two threads finishing together cannot
        // close the same one twice. Enter with the lock held; it is released on return.
        std::vector<HANDLE> closing;
        for (auto it = retired.begin(); it != retired.end();) {
            if (hungOn.count(*it) != 0) {
                ++it;
            } else {
                closing.push_back(*it);
                it = retired.erase(it);
            }
        }
        lock.unlock();
        for (HANDLE h : closing) CloseHandle(h);
    }

    // Sets a release event taken out of use, then closes it once no hung request still uses it.
    void Retire(HANDLE event) {
        // The event must already have been replaced in 'release', so that no new request can pick
        // it up. With nobody hung on it, it is closed right here; otherwise the last hung request
        // to leave closes it. Call without the lock.
        SetEvent(event);
        std::unique_lock<std::mutex> lock(m);
        retired.push_back(event);
        CloseRetired(lock);
    }

    // Signals what the locked section collected, with the lock released. The outbox keeps its
    // storage: a request or a raise allocates nothing for it.
    void Flush(std::unique_lock<std::mutex> &lock) {
        constexpr size_t kFew = 8;
        HANDLE few[kFew];
        std::vector<HANDLE> many;
        const size_t count = outbox.size();
        if (count <= kFew)
            std::copy(outbox.begin(), outbox.end(), few);
        else
            many = outbox;
        outbox.clear();
        bool notify = changed;
        changed = false;
        lock.unlock();
        for (size_t i = 0; i < count; ++i) SetEvent(count <= kFew ? few[i] : many[i]);
        if (notify) jqplat::NotifyChange();
    }

    void EnsureTimerLocked() {
        // Starts the thread if there is none. A running one is only woken, so that it sees a
        // session or late reset that may be due earlier than what it is waiting for. A new thread
        // blocks on the mutex until the caller releases it.
        if (!timer.joinable()) {
            timerStop = false;
            timer = std::thread([this] { TimerLoop(); });
        }
        wake.notify_all();
    }

    void StopTimer(std::unique_lock<std::mutex> &lock) {
        if (!timer.joinable()) return;
        timerStop = true;
        wake.notify_all();
        // The join needs the lock released, because TimerLoop must take it to see timerStop.
        // Moving the thread out leaves 'timer' empty, so a later EnsureTimerLocked starts a new
        // one. The timer thread must not come here itself, as it would be joining itself.
        std::thread t = std::move(timer);
        lock.unlock();
        t.join();
        lock.lock();
        timerStop = false;
    }

    void EndSessionLocked() {
        // Raises no flag: a stop by request ends silently, while the decode paths raise theirs
        // right after this call. Results and count stay readable until the next start.
        session.active = false;
        changed = true;
    }

    void StartSessionLocked(Clock::time_point now) {
        session = Session();
        session.active = true;
        session.mode = scanMode;
        session.start = now;
        ++sessionsStarted;
        lastSessionStart = now;
        results.clear();
        decodeCount = 0;
        changed = true;
        if (Imaging(scanMode)) {
            session.interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
            session.frameLimit = framesPerSession ? *framesPerSession
                                                  : (scanMode == SDL_SCAN_MODE_SNAPSHOT ? 1 : 0xFFFFFFFFu);
            session.flags = imagingFlags;
            std::stable_sort(session.flags.begin(), session.flags.end(),
                             [](const ImagingFlags &a, const ImagingFlags &b) { return a.atMs < b.atMs; });
            heldFrame.reset();  // the driver has the buffer back
            EnsureTimerLocked();
            return;
        }
        session.decodeMs = parameters[136] * 100;
        if (!initialised) {  // sees nothing: the session runs to its decode time
            EnsureTimerLocked();
            return;
        }
        session.multi = parameters[901] != 0;
        session.target = parameters[900];
        session.symbols = scene;
        session.sceneGeneration = sceneGeneration;
        // Single decode of a queue looks at one symbol of it; everything else sees the whole view.
        if (!session.multi && IsQueue(scene)) session.queued = queueNext % scene.size();
        std::vector<size_t> rank(scene.size());
        const std::vector<size_t> order = ReadingOrder(scene);
        for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
        session.reported.assign(scene.size(), false);
        for (size_t i = 0; i < session.symbols.size(); ++i) {
            if (session.queued && *session.queued != i) continue;
            const Symbol &s = session.symbols[i];
            std::optional<DWORD> gate = EnableParameterOf(s.codeType);
            if (gate && parameters[*gate] == 0) continue;  // switched off: never decoded
            bool seen = false;
            for (DWORD k = 0; k < s.appearances; ++k) {
                DWORD at = s.FirstAppearanceMs() + k * s.everyMs;
                if (at >= session.decodeMs) break;
                session.schedule.push_back({at, i});
                seen = true;
            }
            session.toReport += seen;
        }
        std::stable_sort(session.schedule.begin(), session.schedule.end(), [&](const Appearance &a, const Appearance &b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : rank[a.symbol] < rank[b.symbol];
        });
        EnsureTimerLocked();
    }

    void StoreResultLocked(const Symbol &s) {
        // Goes to two lists: 'results' lasts until the next session starts, while the ledger
        // carries on across sessions and drops its oldest entry beyond its capacity. The count is
        // taken from the list again, which overrides any value SetDecodeCount gave before.
        results.push_back({s.codeType, s.data, s.prefix});
        ledger.push_back(results.back());
        if (ledger.size() > Engine::kLedgerCapacity) ledger.pop_front();
        decodeCount = DWORD(results.size());
    }

    // Plays the session and the late resets up to 'now'.
    void AdvanceLocked(Clock::time_point now) {
        for (auto it = lateResets.begin(); it != lateResets.end();) {
            if (now >= *it) {
                RaiseInjectedLocked(SDL_DRV_EVENT_SCANNER_RESET, "late reset");
                it = lateResets.erase(it);
            } else {
                ++it;
            }
        }
        Session &s = session;
        if (s.active && Imaging(s.mode)) {
            AdvanceImagingLocked(now);
            return;
        }
        if (!s.active || s.mode != SDL_SCAN_MODE_DECODE || manual) return;
        DWORD elapsed = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now - s.start).count());
        while (s.next < s.schedule.size() && s.schedule[s.next].atMs <= elapsed) {
            const Appearance a = s.schedule[s.next++];
            const Symbol &sym = s.symbols[a.symbol];
            if (!s.multi) {
                // Single decode reads one symbol, the first to appear (the schedule is in reading
                // order at each time), and a queue moves on to its next.
                StoreResultLocked(sym);
                if (s.queued && s.sceneGeneration == sceneGeneration) queueNext = *s.queued + 1;
                EndSessionLocked();
                RaiseLocked(SDL_DRV_EVENT_DECODE_COMPLETE);
                return;
            }
            if (s.reported[a.symbol]) continue;  // each symbol once per session
            s.reported[a.symbol] = true;
            StoreResultLocked(sym);
            RaiseLocked(SDL_DRV_EVENT_MULTISCAN);
            const bool counted = s.target != 0 && decodeCount >= s.target;
            if (counted || decodeCount >= s.toReport) {
                EndSessionLocked();
                RaiseLocked(SDL_DRV_EVENT_DECODE_COMPLETE);
                return;
            }
        }
        if (elapsed >= s.decodeMs) {
            EndSessionLocked();
            RaiseLocked(decodeCount > 0 ? SDL_DRV_EVENT_DECODE_COMPLETE : SDL_DRV_EVENT_DECODE_TIMEOUT);
        }
    }

    // Raises the session's scripted flags and writes the frames that have fallen due. Stops at a
    // frame whose encoding is not made yet: the timer makes it unlocked and comes back.
    void AdvanceImagingLocked(Clock::time_point now) {
        Session &s = session;
        DWORD elapsed = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now - s.start).count());
        while (s.nextFlag < s.flags.size() && s.flags[s.nextFlag].atMs <= elapsed)
            RaiseInjectedLocked(s.flags[s.nextFlag++].bits, "imaging flags");
        while (s.framesWritten < s.frameLimit && now >= s.start + s.interval * (s.framesDue + 1)) {
            if (heldFrame || imageBuffer.first == nullptr) {
                ++s.framesDue;
                ++framesDropped;
                changed = true;
                continue;
            }
            FrameFormat format = frameFormats[std::min<size_t>(s.framesWritten, frameFormats.size() - 1)];
            auto made = encoded.find(format);
            if (made == encoded.end()) {
                renderWanted = format;
                return;
            }
            ++s.framesDue;
            WriteFrameLocked(format, made->second);
        }
    }

    void WriteFrameLocked(FrameFormat format, const std::vector<BYTE> &bytes) {
        // The caller has checked that the buffer is set and no frame is held.
        BYTE *buffer = static_cast<BYTE *>(const_cast<void *>(imageBuffer.first));
        const DWORD reported = reportedFrameBytes ? *reportedFrameBytes : DWORD(bytes.size());
        // A 3000-byte encoding in a 2000-byte buffer is cut to 2000 bytes but still announced as
        // 3000. With a reported size of 5000 and a buffer of 8000, the 3000 bytes are copied and
        // 2000 zeros follow. The buffer's own size bounds the writing in both cases.
        const DWORD written = std::min(reported, imageBuffer.second);
        const DWORD copied = std::min<DWORD>(written, DWORD(bytes.size()));
        if (copied > 0) std::memcpy(buffer, bytes.data(), copied);
        if (written > copied) std::memset(buffer + copied, 0, written - copied);
        ++session.framesWritten;
        // Keeps the announced size, which can be larger than the buffer.
        heldFrame = std::make_pair(imageBuffer.first, reported);
        // The record has its own copy of the bytes written, since the client may change the buffer
        // afterwards or have it filled again.
        frames.push_back(Frame{nextFrameSequence++, GetTickCount(), session.mode, format, imageBuffer.first, reported,
                               std::vector<BYTE>(buffer, buffer + written)});
        if (frames.size() > kFramesKept) frames.pop_front();
        if (hFrameReady != nullptr) outbox.push_back(hFrameReady);
        changed = true;
    }

    // Renders and encodes what the timer asked for, with the lock released.
    void RenderWanted(std::unique_lock<std::mutex> &lock) {
        FrameFormat format = *renderWanted;
        // Taken back before unlocking, so that a request made during the rendering is not lost.
        renderWanted.reset();
        camera::Look seen = LookLocked();
        // Read in the same locked section as the copy of the look, so the two belong together.
        DWORD generation = lookGeneration;
        lock.unlock();
        std::vector<BYTE> bytes = camera::Encode(camera::Render(seen), format);
        lock.lock();
        // If the look changed meanwhile, the bytes are dropped. The format is then still missing
        // from 'encoded', and the timer's next pass asks for it again with the new look.
        if (generation == lookGeneration) encoded[format] = std::move(bytes);
    }

    // Has to name each moment at which AdvanceLocked would do something; one left out would be
    // played only when another event happened to wake the timer. An empty answer means waiting
    // until notified.
    std::optional<Clock::time_point> NextDueLocked() const {
        std::optional<Clock::time_point> due;
        auto consider = [&due](Clock::time_point t) {
            if (!due || t < *due) due = t;
        };
        for (Clock::time_point t : lateResets) consider(t);
        const Session &s = session;
        if (s.active && Imaging(s.mode)) {
            if (s.nextFlag < s.flags.size()) consider(s.start + std::chrono::milliseconds(s.flags[s.nextFlag].atMs));
            if (s.framesWritten < s.frameLimit) consider(s.start + s.interval * (s.framesDue + 1));
        }
        if (s.active && s.mode == SDL_SCAN_MODE_DECODE && !manual) {
            DWORD at = s.decodeMs;
            // Schedule entries lie before the decode time, so the next one comes first as long as
            // there is one.
            if (s.next < s.schedule.size()) at = std::min(at, s.schedule[s.next].atMs);
            consider(s.start + std::chrono::milliseconds(at));
        }
        return due;
    }

    void TimerLoop() {
        std::unique_lock<std::mutex> lock(m);
        while (!timerStop) {
            // The lock is held through the loop except inside RenderWanted, Flush and the waits.
            // After each of these the state may have changed, so the loop starts over instead of
            // acting on what it saw before. That also makes a spurious wake-up harmless.
            AdvanceLocked(Clock::now());
            if (renderWanted) {
                RenderWanted(lock);
                // Goes round again so that the frame waiting for this encoding is written before
                // the timer sleeps.
                continue;
            }
            // Must be empty before the wait, or signals raised in this pass would stay queued
            // while the timer sleeps.
            if (!outbox.empty() || changed) {
                Flush(lock);
                lock.lock();
                continue;
            }
            std::optional<Clock::time_point> due = NextDueLocked();
            if (due)
                wake.wait_until(lock, *due);
            else
                wake.wait(lock);
        }
    }

    // ---- the journal ----

    jqplat::JournalCaps JournalCapsLocked() const { return jqplat::JournalCaps{journalLimit, journalBytes}; }

    DWORD BeginLocked(DWORD code, const BYTE *in, DWORD inLen, const BYTE *out, DWORD outLen, DWORD tick,
                      DWORD threadId, Clock::time_point at) {
        // Once the journal is full the new entry takes the oldest one's place, and its buffers.
        JournalEntry &e = journal.Add(JournalCapsLocked());
        {
            JournalEntry fresh;
            fresh.input.swap(e.input);
            fresh.output.swap(e.output);
            fresh.payload.swap(e.payload);
            fresh.note.swap(e.note);
            fresh.input.clear();
            fresh.output.clear();
            fresh.payload.clear();
            fresh.note.clear();
            // A new place gets room for the records of most requests at once, so that it does not
            // grow again for the next entry that takes it.
            for (std::vector<BYTE> *bytes : {&fresh.input, &fresh.output, &fresh.payload}) {
                if (bytes->capacity() > kEntryRoomKept) std::vector<BYTE>().swap(*bytes);
                if (bytes->capacity() < kEntryRoom) bytes->reserve(kEntryRoom);
            }
            e = std::move(fresh);
        }
        e.sequence = nextSequence++;
        e.tick = tick;
        e.time = at;
        e.threadId = threadId;
        e.code = code;
        if (in != nullptr) e.input.assign(in, in + inLen);
        // The bytes the record points to, copied now: the caller may reuse them after the call.
        switch (code) {
        case IOCTL_SDL_SET_PARAMETERS: {
            SDL_PARAM_WRITE_REQUEST r;
            if (ReadRecord(in, inLen, r) && r.pRecords != nullptr && r.dwByteCount <= kMaxPayload)
                e.payload.assign(r.pRecords, r.pRecords + r.dwByteCount);
            break;
        }
        case IOCTL_SDL_GET_PARAMETERS: {
            SDL_PARAM_READ_REQUEST r;
            if (ReadRecord(in, inLen, r) && r.pParamIds != nullptr && r.dwCount <= kMaxPayload / 4) {
                const BYTE *ids = reinterpret_cast<const BYTE *>(r.pParamIds);
                e.payload.assign(ids, ids + 4 * r.dwCount);
            }
            break;
        }
        case IOCTL_SDL_SEND_COMMAND: {
            SDL_COMMAND_REQUEST r;
            if (ReadRecord(in, inLen, r) && r.pPacket != nullptr && r.dwLength <= kMaxPayload)
                e.payload.assign(r.pPacket, r.pPacket + r.dwLength);
            break;
        }
        case IOCTL_SDL_SET_DECODE_BUFFER:
        case IOCTL_SDL_SET_IMAGE_BUFFER: {
            SDL_BUFFER_REQUEST r;
            if (ReadRecord(in, inLen, r)) {
                e.pointer = r.pBuffer;
                e.pointerSize = r.dwSize;
            }
            break;
        }
        case IOCTL_SDL_READ_DECODE_DATA: {
            SDL_DECODE_DATA r;
            if (ReadRecord(out, outLen, r)) {
                e.pointer = r.pData;
                e.pointerSize = r.dwSize;
            }
            break;
        }
        default:
            break;
        }
        changed = true;
        return e.sequence;
    }

    void CompleteLocked(DWORD sequence, const BYTE *out, DWORD outLen, const Reply &r) {
        // Gone when later requests pushed it out of a full journal meanwhile (a hung request).
        JournalEntry *it = journal.FindNewest([&](const JournalEntry &e) { return e.sequence == sequence; });
        if (it == nullptr) return;
        Complete(*it, out, outLen, r);
        changed = true;
    }

    static void Complete(JournalEntry &e, const BYTE *out, DWORD outLen, const Reply &r) {
        if (out != nullptr) e.output.assign(out, out + outLen);
        e.bytesReturned = r.bytes;
        e.result = r.ok;
        e.error = r.ok ? 0 : r.error;
        e.note = r.note;
        if (r.stored != nullptr) e.payload.assign(r.stored, r.stored + r.storedBytes);
        if (r.frame) {
            e.pointer = r.frame->first;
            e.pointerSize = r.frame->second;
        }
        e.completed = true;
    }

    // ---- the requests ----

    Reply DispatchLocked(DWORD sequence, DWORD code, const BYTE *in, DWORD inLen, BYTE *out, DWORD outLen) {
        auto fault = requestFaults.find(code);
        if (fault != requestFaults.end() && fault->second.Strike()) {
            RecordHitLocked(FaultRecord::RequestRefused, fault->second, code, sequence);
            return Failure(fault->second.plan.error, "fault injected");
        }

        if (code == IOCTL_SDL_GET_SCANNER) {
            if (out == nullptr || outLen < 4) return Failure(ERROR_INSUFFICIENT_BUFFER);
            PutDword(out, scanner);
            Reply r;
            r.bytes = 4;
            return r;
        }
        if (RequestName(code) == nullptr) return Failure(ERROR_INVALID_FUNCTION, "unknown request");
        DWORD handle = 0;
        if (in == nullptr || inLen < 4) return Failure(ERROR_INVALID_PARAMETER, "no scanner handle");
        std::memcpy(&handle, in, 4);
        if (scanner == SDL_NO_SCANNER) return Failure(ERROR_INVALID_PARAMETER, "no scanner");
        if (handle != scanner) return Failure(ERROR_INVALID_PARAMETER, "wrong scanner handle " + Hex(handle));

        switch (code) {
        case IOCTL_SDL_CLEAR_EVENT_FLAGS: {
            SDL_CLEAR_FLAGS_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            pending &= ~r.dwMask;
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_CONNECT: {
            SDL_CONNECT_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            connected = true;
            hNonFrame = r.hNonFrameEvent;
            hFrameReady = r.hFrameReadyEvent;
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_CONTROL_SCANNER: {
            SDL_CONTROL_REQUEST r;
            if (!ReadRecord(in, inLen, r) || r.dwState > 1) return Failure(ERROR_INVALID_PARAMETER);
            if (r.dwControl == SDL_CONTROL_AIMER)
                aimer = r.dwState != 0;
            else if (r.dwControl == SDL_CONTROL_ILLUMINATION)
                illumination = r.dwState != 0;
            else
                return Failure(ERROR_INVALID_PARAMETER, "unknown control " + std::to_string(r.dwControl));
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_DISCONNECT:
            connected = false;
            hNonFrame = hFrameReady = nullptr;
            if (session.active) EndSessionLocked();
            changed = true;
            return Reply();
        case IOCTL_SDL_GET_PARAMETERS:
            return GetParametersLocked(sequence, in, inLen, out, outLen);
        case IOCTL_SDL_GET_PROPERTIES: {
            SDL_PROPERTY_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            auto p = properties.find(r.dwProperty);
            if (p == properties.end())
                return Failure(ERROR_INVALID_PARAMETER, "unknown property " + std::to_string(r.dwProperty));
            if (out == nullptr || outLen < p->second.size()) return Failure(ERROR_INSUFFICIENT_BUFFER);
            std::memcpy(out, p->second.data(), p->second.size());
            Reply reply;
            reply.bytes = DWORD(p->second.size());
            return reply;
        }
        case IOCTL_SDL_READ_DECODE_DATA:
            return ReadDecodeDataLocked(sequence, out, outLen);
        case IOCTL_SDL_READ_ERROR_CODE:
            return DwordReply(out, outLen, errorCode);
        case IOCTL_SDL_READ_EVENT_FLAGS:
            return DwordReply(out, outLen, pending);
        case IOCTL_SDL_GET_DECODE_COUNT:
            return DwordReply(out, outLen, decodeCount);
        case IOCTL_SDL_READ_IMAGE_DATA: {
            if (out == nullptr || outLen < sizeof(SDL_IMAGE_DATA)) return Failure(ERROR_INSUFFICIENT_BUFFER);
            if (!heldFrame) return Failure(ERROR_NOT_READY, "no frame held");
            SDL_IMAGE_DATA record = {};
            record.pFrame = static_cast<BYTE *>(const_cast<void *>(heldFrame->first));
            record.dwFrameSize = heldFrame->second;
            std::memcpy(out, &record, sizeof record);
            Reply reply;
            reply.bytes = sizeof record;
            reply.frame = heldFrame;
            return reply;
        }
        case IOCTL_SDL_RESET_SCANNER:
            if (session.active) EndSessionLocked();
            aimer = illumination = false;
            changed = true;
            return Reply();
        case IOCTL_SDL_SEND_COMMAND: {
            SDL_COMMAND_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            if (r.dwConstant != SDL_COMMAND_CONSTANT)
                return Failure(ERROR_INVALID_PARAMETER, "fourth field " + std::to_string(r.dwConstant));
            if ((r.pPacket == nullptr && r.dwLength != 0) || r.dwLength > kMaxPayload)
                return Failure(ERROR_INVALID_PARAMETER, "bad packet");
            lastCommand.assign(r.pPacket, r.pPacket + r.dwLength);
            if (lastCommand == InitPacket()) initialised = true;
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_SET_DECODE_BUFFER:
        case IOCTL_SDL_SET_IMAGE_BUFFER: {
            SDL_BUFFER_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            (code == IOCTL_SDL_SET_DECODE_BUFFER ? decodeBuffer : imageBuffer) = {r.pBuffer, r.dwSize};
            // The image buffer handed (back) is the driver's again: the next frame may go there.
            if (code == IOCTL_SDL_SET_IMAGE_BUFFER) heldFrame.reset();
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_SET_PARAMETERS:
            return SetParametersLocked(sequence, in, inLen);
        case IOCTL_SDL_SET_SCAN_MODE: {
            SDL_SCAN_MODE_REQUEST r;
            if (!ReadRecord(in, inLen, r)) return Failure(ERROR_INVALID_PARAMETER);
            if (r.dwMode < SDL_SCAN_MODE_DECODE || r.dwMode > SDL_SCAN_MODE_VIDEO)
                return Failure(ERROR_INVALID_PARAMETER, "scan mode " + std::to_string(r.dwMode));
            scanMode = r.dwMode;
            changed = true;
            return Reply();
        }
        case IOCTL_SDL_START_SESSION: {
            StartSessionLocked(Clock::now());
            Reply r;
            if (!initialised && scanMode == SDL_SCAN_MODE_DECODE)
                r.note = "not initialised since the power came back: nothing is decoded";
            return r;
        }
        case IOCTL_SDL_STOP_SESSION:
            if (session.active) EndSessionLocked();
            if (lateResetMs) {
                lateResets.push_back(Clock::now() + std::chrono::milliseconds(*lateResetMs));
                EnsureTimerLocked();
            }
            return Reply();
        case IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES:
        case IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES:
            for (const ParameterInfo &p : ParameterTable())
                if (p.enable) parameters[p.number] = code == IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES ? 1 : 0;
            changed = true;
            return Reply();
        default:
            return Failure(ERROR_INVALID_FUNCTION, "unknown request");
        }
    }

    // The common answer for requests that return one DWORD; reading changes nothing in the engine.
    static Reply DwordReply(BYTE *out, DWORD outLen, DWORD value) {
        if (out == nullptr || outLen < 4) return Failure(ERROR_INSUFFICIENT_BUFFER);
        PutDword(out, value);
        Reply r;
        r.bytes = 4;
        return r;
    }

    Reply GetParametersLocked(DWORD sequence, const BYTE *in, DWORD inLen, BYTE *out, DWORD outLen) {
        SDL_PARAM_READ_REQUEST r;
        if (!ReadRecord(in, inLen, r) || (r.pParamIds == nullptr && r.dwCount != 0) || r.dwCount > kMaxPayload / 4)
            return Failure(ERROR_INVALID_PARAMETER, "bad id list");
        std::vector<BYTE> reply;
        for (DWORD i = 0; i < r.dwCount; ++i) {
            DWORD number = r.pParamIds[i];
            const ParameterInfo *info = FindParameter(number);
            if (info == nullptr) return Failure(ERROR_INVALID_PARAMETER, "unknown parameter " + std::to_string(number));
            auto refusal = readFaults.find(number);
            if (refusal != readFaults.end() && refusal->second.Strike()) {
                RecordHitLocked(FaultRecord::ReadRefused, refusal->second, IOCTL_SDL_GET_PARAMETERS, sequence, number);
                return Failure(refusal->second.plan.error, "read of parameter " + std::to_string(number) + " refused");
            }
            BYTE record[SDL_PARAM_RECORD_HEADER + 2];
            PutDword(record, number);
            record[4] = info->size;
            DWORD value = parameters[number];
            for (BYTE k = 0; k < info->size; ++k) record[SDL_PARAM_RECORD_HEADER + k] = BYTE(value >> (8 * k));
            reply.insert(reply.end(), record, record + SDL_PARAM_RECORD_HEADER + info->size);
        }
        if (reply.size() > outLen || (out == nullptr && !reply.empty())) return Failure(ERROR_INSUFFICIENT_BUFFER);
        if (!reply.empty()) std::memcpy(out, reply.data(), reply.size());
        Reply ok;
        ok.bytes = DWORD(reply.size());
        return ok;
    }

    Reply SetParametersLocked(DWORD sequence, const BYTE *in, DWORD inLen) {
        SDL_PARAM_WRITE_REQUEST r;
        if (!ReadRecord(in, inLen, r) || (r.pRecords == nullptr && r.dwByteCount != 0) || r.dwByteCount > kMaxPayload)
            return Failure(ERROR_INVALID_PARAMETER, "bad record list");
        // Check every record before writing any: the request is all or nothing.
        std::vector<std::pair<DWORD, DWORD>> writes;
        for (DWORD pos = 0; pos < r.dwByteCount;) {
            if (r.dwByteCount - pos < SDL_PARAM_RECORD_HEADER)
                return Failure(ERROR_INVALID_PARAMETER, "truncated record at byte " + std::to_string(pos));
            const BYTE *rec = r.pRecords + pos;
            DWORD number = GetLe(rec, 4);
            BYTE size = rec[4];
            const ParameterInfo *info = FindParameter(number);
            if (info == nullptr) return Failure(ERROR_INVALID_PARAMETER, "unknown parameter " + std::to_string(number));
            if (size != info->size)
                return Failure(ERROR_INVALID_PARAMETER, "parameter " + std::to_string(number) + " size " +
                                                            std::to_string(size) + ", table " +
                                                            std::to_string(info->size));
            if (r.dwByteCount - pos - SDL_PARAM_RECORD_HEADER < size)
                return Failure(ERROR_INVALID_PARAMETER, "truncated record at byte " + std::to_string(pos));
            writes.push_back({number, GetLe(rec + SDL_PARAM_RECORD_HEADER, size)});
            pos += SDL_PARAM_RECORD_HEADER + size;
        }
        for (const auto &w : writes) {
            auto refusal = writeFaults.find(w.first);
            if (refusal != writeFaults.end() && refusal->second.Strike()) {
                RecordHitLocked(FaultRecord::WriteRefused, refusal->second, IOCTL_SDL_SET_PARAMETERS, sequence, w.first);
                return Failure(refusal->second.plan.error, "write of parameter " + std::to_string(w.first) + " refused");
            }
        }
        for (const auto &w : writes) parameters[w.first] = w.second;
        changed = true;
        return Reply();
    }

    Reply ReadDecodeDataLocked(DWORD sequence, BYTE *out, DWORD outLen) {
        SDL_DECODE_DATA rec;
        if (!ReadRecord(out, outLen, rec)) return Failure(ERROR_INSUFFICIENT_BUFFER);
        Reply reply;
        DWORD index = rec.dwIndex;
        DWORD capacity = rec.dwSize;
        if (index >= decodeCount || index >= results.size()) {
            rec.lStatus = SDL_STAT_INVALIDARG;
            rec.dwSize = 0;
        } else {
            const DecodeResult &res = results[index];
            DWORD need = DWORD(2 + res.data.size());
            if (rec.pData == nullptr) {
                rec.lStatus = SDL_STAT_NOBUFFER;
                rec.dwSize = 0;
            } else if (need > capacity) {
                rec.lStatus = SDL_STAT_BUFFERTOOSMALL;
                rec.dwSize = need;
            } else {
                rec.pData[0] = res.codeType;
                rec.pData[1] = res.prefix;
                if (!res.data.empty()) std::memcpy(rec.pData + 2, res.data.data(), res.data.size());
                reply.stored = rec.pData;
                reply.storedBytes = need;
                rec.lStatus = SDL_STAT_SUCCESS;
                rec.dwSize = need;
            }
        }
        auto o = overrides.find(index);
        if (o != overrides.end()) {
            if (o->second.status) rec.lStatus = *o->second.status;
            if (o->second.size) rec.dwSize = *o->second.size;
            if (o->second.clearPointer) rec.pData = nullptr;
            FaultRecord &f = AddFaultLocked(FaultRecord::ResultAltered, std::string());
            f.code = IOCTL_SDL_READ_DECODE_DATA;
            f.request = sequence;
            f.parameter = index;
            f.altered = o->second;
        }
        std::memcpy(out, &rec, sizeof rec);
        reply.bytes = sizeof rec;
        return reply;
    }

    BOOL Request(DWORD code, PBYTE in, DWORD inLen, PBYTE out, DWORD outLen, PDWORD actual) {
        // Thread id and time before locking: they are platform calls.
        DWORD threadId = GetCurrentThreadId();
        DWORD tick = GetTickCount();
        Clock::time_point at = Clock::now();
        std::unique_lock<std::mutex> lock(m);
        DWORD sequence = BeginLocked(code, in, inLen, out, outLen, tick, threadId, at);
        DWORD epoch = journalEpoch;
        // The dump's own copy: a clear of the journal while the request hangs must not lose it.
        std::optional<JournalEntry> dumped;
        if (JournalDumpAsked())
            if (const JournalEntry *e = journal.FindNewest([&](const JournalEntry &x) { return x.sequence == sequence; }))
                dumped = *e;
        auto hang = hangs.find(code);
        if (hang != hangs.end() && hang->second.Strike()) {
            RecordHitLocked(FaultRecord::Hung, hang->second, code, sequence);
            // A release time counts from the start of the session the request hangs in.
            DWORD waitMs = INFINITE;
            if (hang->second.plan.releaseAtMs) {
                const Clock::time_point from = sessionsStarted > 0 ? lastSessionStart : hang->second.setAt;
                const auto due = from + std::chrono::milliseconds(*hang->second.plan.releaseAtMs);
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                waitMs = DWORD(std::max<long long>(0, left));
            }
            const Clock::time_point hungAt = Clock::now();
            const std::string source = hang->second.plan.source;
            // The release event is counted while this request may use it, also when the thread
            // is terminated inside the wait (the guard runs as the thread unwinds).
            struct HungRequest {
                Impl &impl;
                HANDLE event;
                ~HungRequest() {
                    std::unique_lock<std::mutex> relock(impl.m);
                    if (--impl.hungOn[event] == 0) impl.hungOn.erase(event);
                    impl.CloseRetired(relock);
                }
            };
            HANDLE event = release;
            ++hungOn[event];
            Flush(lock);  // the journal shows the request before it blocks
            {
                HungRequest hung{*this, event};
                WaitForSingleObject(event, waitMs);
            }
            lock.lock();
            if (epoch == journalEpoch) {
                FaultRecord &f = AddFaultLocked(FaultRecord::Released, source);
                f.code = code;
                f.request = sequence;
                f.heldMs = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hungAt).count());
            }
        }
        Reply reply = DispatchLocked(sequence, code, in, inLen, out, outLen);
        if (epoch == journalEpoch) CompleteLocked(sequence, out, outLen, reply);
        if (dumped) {
            Complete(*dumped, out, outLen, reply);
            DumpRequest(*dumped);
        }
        Flush(lock);
        if (actual != nullptr) *actual = reply.bytes;
        if (!reply.ok) SetLastError(reply.error);
        return reply.ok;
    }
};

// ---- the control API ----------------------------------------------------------------------------

namespace {
// Runs 'f' on the state with the lock held, then signals what it raised.
template <typename F>
auto Locked(Engine::Impl &impl, F f) {
    std::unique_lock<std::mutex> lock(impl.m);
    // A void result cannot be kept in a variable, hence two branches. Otherwise the result is
    // taken by value before the lock goes, so no reference into guarded state leaves here.
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        impl.Flush(lock);
    } else {
        auto result = f();
        impl.Flush(lock);
        return result;
    }
}
} // namespace

namespace {
Engine::Impl *g_impl = nullptr;  // the one engine's state, for the entry points
} // namespace

Engine::Engine() : impl_(new Impl) { g_impl = impl_; }
Engine::~Engine() { delete impl_; }

Engine &Engine::Instance() {
    static Engine *instance = new Engine;  // never destroyed: drivers may outlive static teardown
    return *instance;
}

static Engine::Impl &DriverState() {
    // The Engine constructor sets g_impl, so this call has to come before the pointer is read.
    engine();
    return *g_impl;
}

void Engine::Reset() {
    // Created before locking, since it is a platform call.
    HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE old = Locked(*impl_, [&] {
        // State and event change in one locked section: a request hangs either on the old event,
        // which Retire sets below, or on the fresh one under a plan made after the reset.
        impl_->PowerUpLocked();
        HANDLE previous = impl_->release;
        impl_->release = fresh;
        return previous;
    });
    // Requests hung on the old event run on.
    impl_->Retire(old);
}

void Engine::SetScannerHandle(DWORD handle) {
    Locked(*impl_, [&] { impl_->scanner = handle; impl_->changed = true; });
}
DWORD Engine::ScannerHandle() const {
    return Locked(*impl_, [&] { return impl_->scanner; });
}
bool Engine::SetProperty(DWORD number, std::string utf8) {
    return Locked(*impl_, [&] {
        auto p = impl_->properties.find(number);
        // Only numbers the engine already has can be changed; an unknown one adds nothing.
        if (p == impl_->properties.end()) return false;
        p->second = std::move(utf8);
        return true;
    });
}
std::optional<std::string> Engine::Property(DWORD number) const {
    return Locked(*impl_, [&]() -> std::optional<std::string> {
        auto p = impl_->properties.find(number);
        if (p == impl_->properties.end()) return std::nullopt;
        return p->second;
    });
}

std::optional<DWORD> Engine::Parameter(DWORD number) const {
    return Locked(*impl_, [&]() -> std::optional<DWORD> {
        auto p = impl_->parameters.find(number);
        if (p == impl_->parameters.end()) return std::nullopt;
        return p->second;
    });
}
bool Engine::SetParameter(DWORD number, DWORD value) {
    const ParameterInfo *info = FindParameter(number);
    // Refuses values the wire record could not carry: above 255 for a one-byte parameter, above
    // 65535 for two bytes.
    if (info == nullptr || (info->size == 1 && value > 0xFF) || (info->size == 2 && value > 0xFFFF)) return false;
    Locked(*impl_, [&] { impl_->parameters[number] = value; impl_->changed = true; });
    return true;
}

void Engine::SetScene(std::vector<Symbol> symbols) {
    Locked(*impl_, [&] {
        impl_->scene = std::move(symbols);
        ++impl_->sceneGeneration;
        impl_->queueNext = 0;
        impl_->LookChangedLocked();
    });
}
void Engine::AddSymbol(Symbol symbol) {
    Locked(*impl_, [&] {
        impl_->scene.push_back(std::move(symbol));
        impl_->LookChangedLocked();
    });
}
void Engine::ClearScene() {
    Locked(*impl_, [&] {
        impl_->scene.clear();
        ++impl_->sceneGeneration;
        impl_->queueNext = 0;
        impl_->LookChangedLocked();
    });
}
std::vector<Symbol> Engine::Scene() const { return Locked(*impl_, [&] { return impl_->scene; }); }
size_t Engine::QueueNext() const {
    return Locked(*impl_, [&] { return impl_->scene.empty() ? 0 : impl_->queueNext % impl_->scene.size(); });
}
bool Engine::RemoveSymbol(BYTE codeType, const std::vector<BYTE> &data) {
    return Locked(*impl_, [&] {
        auto it = std::find_if(impl_->scene.begin(), impl_->scene.end(),
                               [&](const Symbol &s) { return s.codeType == codeType && s.data == data; });
        if (it == impl_->scene.end()) return false;
        impl_->scene.erase(it);
        impl_->LookChangedLocked();
        return true;
    });
}
void Engine::SetManualSessions(bool manual) {
    Locked(*impl_, [&] {
        impl_->manual = manual;
        impl_->wake.notify_all();
    });
}

bool Engine::Connected() const { return Locked(*impl_, [&] { return impl_->connected; }); }
HANDLE Engine::NonFrameEvent() const { return Locked(*impl_, [&] { return impl_->hNonFrame; }); }
HANDLE Engine::FrameReadyEvent() const { return Locked(*impl_, [&] { return impl_->hFrameReady; }); }
bool Engine::Aimer() const { return Locked(*impl_, [&] { return impl_->aimer; }); }
bool Engine::Illumination() const { return Locked(*impl_, [&] { return impl_->illumination; }); }
DWORD Engine::ScanMode() const { return Locked(*impl_, [&] { return impl_->scanMode; }); }
bool Engine::SessionActive() const { return Locked(*impl_, [&] { return impl_->session.active; }); }
DWORD Engine::SessionsStarted() const { return Locked(*impl_, [&] { return impl_->sessionsStarted; }); }
std::pair<const void *, DWORD> Engine::DecodeBuffer() const {
    return Locked(*impl_, [&] { return impl_->decodeBuffer; });
}
std::pair<const void *, DWORD> Engine::ImageBuffer() const {
    return Locked(*impl_, [&] { return impl_->imageBuffer; });
}
std::vector<BYTE> Engine::LastCommand() const { return Locked(*impl_, [&] { return impl_->lastCommand; }); }
DWORD Engine::OpenHandles() const { return Locked(*impl_, [&] { return impl_->openHandles; }); }
bool Engine::Powered() const { return Locked(*impl_, [&] { return impl_->powered; }); }
bool Engine::Initialised() const { return Locked(*impl_, [&] { return impl_->initialised; }); }

void Engine::RaiseFlags(DWORD bits, std::string source) {
    Locked(*impl_, [&] { impl_->RaiseInjectedLocked(bits, source); });
}
DWORD Engine::PendingFlags() const { return Locked(*impl_, [&] { return impl_->pending; }); }
std::vector<FlagRaise> Engine::RaisedFlags() const { return Locked(*impl_, [&] { return impl_->raised.Snapshot(); }); }
void Engine::SetResults(std::vector<DecodeResult> results) {
    Locked(*impl_, [&] {
        impl_->results = std::move(results);
        impl_->decodeCount = DWORD(impl_->results.size());
    });
}
std::vector<DecodeResult> Engine::Results() const { return Locked(*impl_, [&] { return impl_->results; }); }
std::vector<DecodeResult> Engine::Ledger() const {
    return Locked(*impl_, [&] { return std::vector<DecodeResult>(impl_->ledger.begin(), impl_->ledger.end()); });
}
void Engine::ClearLedger() {
    Locked(*impl_, [&] { impl_->ledger.clear(); });
}
void Engine::SetDecodeCount(DWORD count) {
    Locked(*impl_, [&] { impl_->decodeCount = count; });
}
void Engine::OverrideResult(DWORD index, ResultOverride how) {
    Locked(*impl_, [&] { impl_->overrides[index] = how; });
}
void Engine::SetErrorCode(DWORD code) {
    Locked(*impl_, [&] { impl_->errorCode = code; });
}
void Engine::SetLateReset(std::optional<DWORD> afterMs) {
    Locked(*impl_, [&] {
        impl_->lateResetMs = afterMs;
        if (!afterMs) impl_->lateResets.clear();
    });
}

bool Engine::SetFrameRate(double framesPerSecond) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(framesPerSecond > 0.0 && framesPerSecond <= 1000.0)) return false;
    // A running session keeps the interval it started with.
    Locked(*impl_, [&] { impl_->frameRate = framesPerSecond; });
    return true;
}
double Engine::FrameRate() const { return Locked(*impl_, [&] { return impl_->frameRate; }); }
void Engine::SetFrameFormats(std::vector<FrameFormat> formats) {
    if (formats.empty()) formats = {FrameFormat::Jpeg};
    Locked(*impl_, [&] { impl_->frameFormats = std::move(formats); });
}
void Engine::SetCameraSize(LONG width, LONG height, bool colour) {
    Locked(*impl_, [&] {
        // At least one pixel each way, so the canvas is not empty and no negative size reaches its
        // allocation.
        impl_->look.width = std::max<LONG>(1, width);
        impl_->look.height = std::max<LONG>(1, height);
        impl_->look.colour = colour;
        impl_->LookChangedLocked();
    });
}
bool Engine::SetCameraImage(const std::string &hostPath) {
    std::optional<Picture> picture = camera::LoadRgb(hostPath);  // a file read: not under the lock
    // On failure the picture used so far stays in place.
    if (!picture) return false;
    Locked(*impl_, [&] {
        impl_->look.standIn = std::move(picture);
        impl_->LookChangedLocked();
    });
    return true;
}
void Engine::ClearCameraImage() {
    Locked(*impl_, [&] {
        impl_->look.standIn.reset();
        impl_->LookChangedLocked();
    });
}
void Engine::SetFramesPerSession(std::optional<DWORD> frames) {
    Locked(*impl_, [&] { impl_->framesPerSession = frames; });
}
void Engine::SetReportedFrameBytes(std::optional<DWORD> bytes) {
    Locked(*impl_, [&] { impl_->reportedFrameBytes = bytes; });
}
void Engine::SetImagingFlags(std::vector<ImagingFlags> raises) {
    Locked(*impl_, [&] { impl_->imagingFlags = std::move(raises); });
}
Picture Engine::CameraPicture() const {
    // Only the copy is made under the lock. The drawing happens outside it, so requests and the
    // timer are not held up.
    camera::Look seen = Locked(*impl_, [&] { return impl_->LookLocked(); });
    return camera::Render(seen);
}
std::vector<BYTE> Engine::EncodeFrame(FrameFormat format) const {
    // Renders afresh on each call, without using or filling the encodings kept for imaging
    // sessions.
    return camera::Encode(CameraPicture(), format);
}
std::vector<Frame> Engine::Frames() const {
    return Locked(*impl_, [&] { return std::vector<Frame>(impl_->frames.begin(), impl_->frames.end()); });
}
DWORD Engine::FramesDropped() const { return Locked(*impl_, [&] { return impl_->framesDropped; }); }
bool Engine::DrawsSymbols() { return camera::DrawsSymbols(); }

const char *FrameFormatName(FrameFormat format) {
    switch (format) {
    case FrameFormat::Jpeg: return "jpeg";
    case FrameFormat::Bmp: return "bmp";
    case FrameFormat::TiffBigEndian: return "tiff-be";
    case FrameFormat::TiffLittleEndian: return "tiff-le";
    case FrameFormat::Garbage: return "garbage";
    }
    return "?";
}
std::optional<FrameFormat> FrameFormatByName(std::string_view name) {
    // Compares against FrameFormatName, so the two directions cannot disagree. A new format has to
    // be added to this list as well as to the switch above.
    for (FrameFormat f : {FrameFormat::Jpeg, FrameFormat::Bmp, FrameFormat::TiffBigEndian,
                          FrameFormat::TiffLittleEndian, FrameFormat::Garbage})
        if (name == FrameFormatName(f)) return f;
    return std::nullopt;
}

void Engine::FailRequest(DWORD code, FaultPlan plan) {
    // A new plan for the same code replaces the old one and starts counting from zero.
    Locked(*impl_, [&] { impl_->requestFaults[code] = Countdown{plan}; });
}
void Engine::RefuseParameterWrite(DWORD number, FaultPlan plan) {
    Locked(*impl_, [&] { impl_->writeFaults[number] = Countdown{plan}; });
}
void Engine::RefuseParameterRead(DWORD number, FaultPlan plan) {
    Locked(*impl_, [&] { impl_->readFaults[number] = Countdown{plan}; });
}
void Engine::HangRequest(DWORD code, FaultPlan plan) {
    // Once released, a hung request is answered in the normal way, including any failure planned
    // for the same code.
    Locked(*impl_, [&] { impl_->hangs[code] = Countdown{plan}; });
}
void Engine::ReleaseHungRequests() {
    HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE old = Locked(*impl_, [&] {
        // Plans and event go in one step: later requests find no plan to hang on, and those
        // already hung are counted on the old event, which is set below.
        impl_->hangs.clear();
        HANDLE previous = impl_->release;
        impl_->release = fresh;
        return previous;
    });
    impl_->Retire(old);
}
void Engine::ClearFaults() {
    Locked(*impl_, [&] { impl_->ClearFaultsLocked(); });
}

std::vector<JournalEntry> Engine::Journal() const { return Locked(*impl_, [&] { return impl_->journal.Snapshot(); }); }
void Engine::SetJournalLimit(size_t entries) {
    Locked(*impl_, [&] { impl_->journalLimit = entries; });
}
size_t Engine::JournalLimit() const { return Locked(*impl_, [&] { return impl_->journalLimit; }); }
void Engine::SetJournalByteLimit(size_t bytes) {
    Locked(*impl_, [&] { impl_->journalBytes = bytes; });
}
size_t Engine::JournalByteLimit() const { return Locked(*impl_, [&] { return impl_->journalBytes; }); }
size_t Engine::JournalsByteBound() const {
    return Locked(*impl_, [&] {
        if (impl_->journalBytes == jqplat::kKeepEveryRecord || impl_->journalLimit == jqplat::kKeepEveryRecord)
            return size_t(0);
        // Each log: its byte cap, and the bare places of its entry cap.
        return 3 * impl_->journalBytes +
               impl_->journalLimit * (sizeof(JournalEntry) + sizeof(FlagRaise) + sizeof(FaultRecord));
    });
}
std::vector<JournalEntry> Engine::JournalOf(DWORD code) const {
    return Locked(*impl_, [&] {
        std::vector<JournalEntry> entries;
        impl_->journal.ForEach([&](const JournalEntry &e) {
            if (e.code == code) entries.push_back(e);
        });
        return entries;
    });
}
std::vector<JournalEntry> Engine::JournalAfter(DWORD sequence) const {
    return Locked(*impl_, [&] {
        std::vector<JournalEntry> entries;
        impl_->journal.ForEach([&](const JournalEntry &e) {
            if (e.sequence > sequence) entries.push_back(e);
        });
        return entries;
    });
}
std::vector<FaultRecord> Engine::Faults() const { return Locked(*impl_, [&] { return impl_->faults.Snapshot(); }); }
std::vector<FaultRecord> Engine::FaultsAfter(DWORD sequence) const {
    return Locked(*impl_, [&] {
        std::vector<FaultRecord> records;
        impl_->faults.ForEach([&](const FaultRecord &f) {
            if (f.sequence > sequence) records.push_back(f);
        });
        return records;
    });
}
Engine::Records Engine::RecordsAfter(DWORD sequence) const {
    return Locked(*impl_, [&] {
        Records records;
        impl_->journal.ForEach([&](const JournalEntry &e) {
            if (e.sequence > sequence) records.requests.push_back(e);
        });
        impl_->faults.ForEach([&](const FaultRecord &f) {
            if (f.sequence > sequence) records.faults.push_back(f);
        });
        return records;
    });
}
bool Engine::WaitForRequest(DWORD code, size_t times, DWORD timeoutMs) const {
    return jqplat::WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(impl_->m);
            size_t seen = 0;
            impl_->journal.ForEach([&](const JournalEntry &e) { seen += e.code == code; });
            return seen >= times;
        },
        timeoutMs);
}
void Engine::ClearJournal() {
    Locked(*impl_, [&] { impl_->ClearJournalLocked(); });
}

} // namespace jqemu

// ---- the stream-driver entry points ---------------------------------------------------------------
// The device and open contexts are the engine's address: there is one engine per process, and any
// number of opens share it, as the device's single driver instance does.

extern "C" {

JQEMU_API DWORD_PTR SDL_Init(LPCWSTR pContext, LPCVOID lpvBusContext) {
    jqemu::Engine::Impl &impl = jqemu::DriverState();
    bool first;
    {
        std::lock_guard<std::mutex> lock(impl.m);
        first = impl.devices++ == 0;
    }
    // The device hears the system's power from its first instance on, as a driver does. Not
    // under the engine's lock: the power manager may be calling the handler that takes it.
    if (first) {
        int id = jqplat::AddPowerHandler(jqemu::Engine::Impl::PowerChanged, &impl);
        std::lock_guard<std::mutex> lock(impl.m);
        impl.powerHandler = id;
        // The timer runs from the activation to the deactivation, not from the first timed event
        // on: an application that opens and closes the device then finds the process's threads
        // and handles as they were. (Stopping it at the last close would join a thread where the
        // library may close the device under the loader lock.)
        impl.EnsureTimerLocked();
    }
    if (first) jqemu::StartTraceIfAsked();
    if (!jqemu::SetUpSceneAtInit(pContext)) {
        SDL_Deinit(reinterpret_cast<DWORD_PTR>(&impl));
        return 0;
    }
    jqemu::CameraFromDriverKey(pContext, jqemu::engine());
    jqemu::control::OpenControlPortAtInit(pContext);
    return reinterpret_cast<DWORD_PTR>(&impl);
}

JQEMU_API BOOL SDL_Deinit(DWORD_PTR hDeviceContext) {
    jqemu::Engine::Impl &impl = jqemu::DriverState();
    std::unique_lock<std::mutex> lock(impl.m);
    if (hDeviceContext != reinterpret_cast<DWORD_PTR>(&impl) || impl.devices == 0) return FALSE;
    if (--impl.devices != 0) return TRUE;
    // The module may be unloaded next: no thread of it may be left running, and the power manager
    // must not call into it any more.
    impl.StopTimer(lock);
    int id = impl.powerHandler;
    impl.powerHandler = 0;
    lock.unlock();
    if (id != 0) jqplat::RemovePowerHandler(id);
    jqemu::EndSceneAtDeinit();
    jqemu::StopTrace();
    jqemu::control::CloseControlPortAtDeinit();
    return TRUE;
}

JQEMU_API DWORD_PTR SDL_Open(DWORD_PTR hDeviceContext, DWORD AccessCode, DWORD ShareMode) {
    jqemu::Engine::Impl &impl = jqemu::DriverState();
    std::lock_guard<std::mutex> lock(impl.m);
    // Access and share modes are not looked at: each open succeeds and only raises the count.
    ++impl.openHandles;
    return reinterpret_cast<DWORD_PTR>(&impl);
}

JQEMU_API BOOL SDL_Close(DWORD_PTR hOpenContext) {
    jqemu::Engine::Impl &impl = jqemu::DriverState();
    {
        std::lock_guard<std::mutex> lock(impl.m);
        if (impl.openHandles == 0) return FALSE;
        --impl.openHandles;
    }
    // An application that closes the driver may end its process next: the trace is written up
    // to here now.
    jqemu::FlushTrace();
    return TRUE;
}

JQEMU_API BOOL SDL_IOControl(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn, PBYTE pBufOut,
                             DWORD dwLenOut, PDWORD pdwActualOut) {
    jqemu::Engine::Impl &impl = jqemu::DriverState();
    // Refused before the journal, so such a call leaves no entry.
    if (hOpenContext != reinterpret_cast<DWORD_PTR>(&impl)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The callers come through a C interface, which an exception must not cross.
    try {
        return impl.Request(dwCode, pBufIn, dwLenIn, pBufOut, dwLenOut, pdwActualOut);
    } catch (const std::exception &) {
        // Only std exceptions (allocation): the forced unwind of TerminateThread must pass through.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

} // extern "C"
