// scripted_driver.cpp: the scripted "SDL0:" driver of the fuzz targets.
#include "support/scripted_driver.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "support/fuzz_device.h"

namespace jqtest {
namespace {

// The mutex guards all the fields, since library threads send requests while the fuzz thread loads
// scripts and waits. The reader points into the script vector, so the two must be replaced
// together.
struct Driver {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> script;
    InputReader reader{nullptr, 0};
    bool sessionStopped = false;
    std::chrono::steady_clock::time_point lastRequest = std::chrono::steady_clock::now();
    HANDLE nonFrame = INVALID_HANDLE_VALUE;
    HANDLE frameReady = INVALID_HANDLE_VALUE;
    // Zero means that no open is connected; nextOpen starts at 1 so that no real open has that
    // number.
    DWORD_PTR connectedOpen = 0;
    DWORD_PTR nextOpen = 1;

    bool Exhausted() const { return reader.RestSize() == 0; }
    uint8_t U8() { return reader.U8(); }
    uint16_t U16() { return reader.U16(); }
    uint32_t U32() { return reader.U32(); }
    // Copies up to 'want' script bytes to 'to' (at most 'room' of them); the rest of the
    // 'want' bytes are read and dropped, so that the script's framing does not depend on the room.
    size_t Take(size_t want, BYTE *to, size_t room) {
        // With want 5 and room 3, five script bytes are consumed, three are stored and 3 is
        // returned.
        size_t written = 0;
        for (size_t i = 0; i < want; ++i) {
            uint8_t b = U8();
            if (to != nullptr && written < room) to[written++] = b;
        }
        return written;
    }
};

Driver &TheDriver() {
    static Driver *driver = new Driver; // outlives every library thread that may still call in
    return *driver;
}

void Signal(HANDLE event) {
    if (event != INVALID_HANDLE_VALUE && event != NULL) SetEvent(event);
}

// The quiet engine's answer once the script is used up. Returns the byte count written.
DWORD QuietAnswer(Driver &d, DWORD code, const BYTE *in, DWORD inLength, BYTE *out, DWORD outLength) {
    // Writes nothing and reports 0 bytes when the output cannot hold the whole value.
    auto put32 = [&](DWORD value) -> DWORD {
        if (out == nullptr || outLength < sizeof(value)) return 0;
        std::memcpy(out, &value, sizeof(value));
        return sizeof(value);
    };
    switch (code) {
    case IOCTL_SDL_GET_SCANNER:
        return put32(1);
    case IOCTL_SDL_READ_EVENT_FLAGS:
        return put32(SDL_DRV_EVENT_DECODE_TIMEOUT);
    case IOCTL_SDL_GET_DECODE_COUNT:
        return put32(0);
    case IOCTL_SDL_GET_PARAMETERS: {
        SDL_PARAM_READ_REQUEST request;
        if (in == nullptr || inLength < sizeof(request) || out == nullptr || outLength < 6) return 0;
        std::memcpy(&request, in, sizeof(request));
        // Only the first requested id is answered; an empty request is answered as number 0.
        DWORD number = request.pParamIds != nullptr && request.dwCount > 0 ? request.pParamIds[0] : 0;
        std::memcpy(out, &number, sizeof(number));
        out[4] = 1;
        out[5] = 0;
        return 6;
    }
    case IOCTL_SDL_GET_PROPERTIES:
        if (out != nullptr && outLength > 0) out[0] = 0;
        return out != nullptr && outLength > 0 ? 1 : 0;
    case IOCTL_SDL_READ_DECODE_DATA:
        if (out != nullptr && outLength >= sizeof(SDL_DECODE_DATA)) {
            SDL_DECODE_DATA record;
            // The record is both input and output: it is copied from the caller's buffer first, so
            // that its pData pointer survives the write back.
            std::memcpy(&record, out, sizeof(record));
            record.lStatus = SDL_STAT_INVALIDARG;
            record.dwSize = 0;
            std::memcpy(out, &record, sizeof(record));
            return sizeof(record);
        }
        return 0;
    // Signals the event so that a client waiting on it goes on to read the flags, which the quiet
    // engine answers with a decode timeout.
    case IOCTL_SDL_START_SESSION:
    case IOCTL_SDL_STOP_SESSION:
    case IOCTL_SDL_CLEAR_EVENT_FLAGS:
        Signal(d.nonFrame);
        return 0;
    default:
        return 0;
    }
}

// A scripted answer to a request with an output buffer. Returns the byte count written.
DWORD ScriptedAnswer(Driver &d, uint8_t control, DWORD code, const BYTE *in, DWORD inLength, BYTE *out,
                     DWORD outLength) {
    if (code == IOCTL_SDL_READ_DECODE_DATA) {
        // The fixed fields are read before the output is checked, so that the request uses up the
        // same script bytes whether or not its buffer is large enough.
        LONG status = LONG(d.U32());
        DWORD size = d.U32();
        uint16_t n = d.U16();
        if (out == nullptr || outLength < sizeof(SDL_DECODE_DATA)) {
            d.Take(n, nullptr, 0);
            return 0;
        }
        SDL_DECODE_DATA record;
        std::memcpy(&record, out, sizeof(record));
        // Must run before dwSize is overwritten below: here it is still the caller's capacity and
        // bounds the copy. The scripted size is independent of n, so a record may carry ten bytes
        // and claim 0xFFFFFFFF.
        d.Take(n, record.pData, record.pData != nullptr ? record.dwSize : 0);
        record.lStatus = status;
        record.dwSize = size;
        if (control & kNullData) record.pData = nullptr;
        std::memcpy(out, &record, sizeof(record));
        return sizeof(record);
    }
    // Every other answer (image records included, until the library reads frames).
    size_t written = 0;
    // Puts the requested number in front, so that the script bytes land behind a matching id: with
    // a 6-byte buffer, four bytes of number and up to two from the script.
    if (code == IOCTL_SDL_GET_PARAMETERS && (control & kEchoParameter)) {
        SDL_PARAM_READ_REQUEST request;
        if (in != nullptr && inLength >= sizeof(request) && out != nullptr && outLength >= 4) {
            std::memcpy(&request, in, sizeof(request));
            DWORD number = request.pParamIds != nullptr && request.dwCount > 0 ? request.pParamIds[0] : 0;
            std::memcpy(out, &number, sizeof(number));
            written = 4;
        }
    }
    uint8_t n = d.U8();
    written += d.Take(n, out != nullptr ? out + written : nullptr, out != nullptr ? outLength - written : 0);
    return DWORD(written);
}

// A stream driver's Init reports success with a nonzero context.
DWORD_PTR Init(LPCWSTR, LPCVOID) { return 1; }
BOOL Deinit(DWORD_PTR) { return TRUE; }

DWORD_PTR Open(DWORD_PTR, DWORD, DWORD) {
    Driver &d = TheDriver();
    std::lock_guard<std::mutex> lock(d.mutex);
    // A fresh number for each open lets Close tell whether the open going away is the one that
    // connected the events.
    return d.nextOpen++;
}

BOOL Close(DWORD_PTR open) {
    Driver &d = TheDriver();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The events belong to the client that connected them: it may close them once it has let go.
    if (open == d.connectedOpen) {
        d.nonFrame = d.frameReady = INVALID_HANDLE_VALUE;
        d.connectedOpen = 0;
    }
    return TRUE;
}

BOOL IOControl(DWORD_PTR open, DWORD code, PBYTE in, DWORD inLength, PBYTE out, DWORD outLength, PDWORD actual) {
    Driver &d = TheDriver();
    std::unique_lock<std::mutex> lock(d.mutex);
    // The events are stored before the answer is worked out, so the connect's own control byte can
    // already signal them. They are kept even when the script then refuses the request.
    if (code == IOCTL_SDL_CONNECT && in != nullptr && inLength >= sizeof(SDL_CONNECT_REQUEST)) {
        SDL_CONNECT_REQUEST request;
        std::memcpy(&request, in, sizeof(request));
        d.nonFrame = request.hNonFrameEvent;
        d.frameReady = request.hFrameReadyEvent;
        d.connectedOpen = open;
    } else if (code == IOCTL_SDL_DISCONNECT) {
        d.nonFrame = d.frameReady = INVALID_HANDLE_VALUE;
        d.connectedOpen = 0;
    }

    DWORD written = 0;
    BOOL ok = TRUE;
    // Tested before the control byte is read. A request that starts on the last script byte still
    // gets a scripted answer, its missing fields read as zero.
    if (d.Exhausted()) {
        written = QuietAnswer(d, code, in, inLength, out, outLength);
    } else {
        uint8_t control = d.U8();
        // A refusal uses up only the control byte, yet its signal bits below still take effect.
        if (control & kRefuse) {
            ok = FALSE;
        } else {
            if (out != nullptr && outLength > 0) written = ScriptedAnswer(d, control, code, in, inLength, out, outLength);
            // Replaces the true count with the script's next four bytes, which may be more than
            // was written or than the buffer holds.
            if (control & kCountFromScript) written = d.U32();
        }
        if (control & kSignalNonFrame) Signal(d.nonFrame);
        if (control & kSignalFrameReady) Signal(d.frameReady);
    }
    if (code == IOCTL_SDL_STOP_SESSION) d.sessionStopped = true;
    d.lastRequest = std::chrono::steady_clock::now();
    if (ok && actual != nullptr) *actual = written;
    // Worked out under the lock, because both fields are shared. The notification follows the
    // unlock, so that the woken waiter does not block on the mutex at once.
    bool notify = d.sessionStopped || d.Exhausted();
    lock.unlock();
    if (notify) d.changed.notify_all();
    // Set last, so that the unlocking and notifying above cannot change the error code the caller
    // reads.
    if (!ok) SetLastError(ERROR_INVALID_FUNCTION);
    return ok;
}

} // namespace

bool RegisterScriptedDriver() {
    static const jqplat::StreamDriver kDriver = {Init, Deinit, Open, Close, IOControl};
    // The static runs the registration once per process; later calls return the first result.
    static const bool registered = jqplat::RegisterStreamDriver(u"SDL", 0, kDriver, u"") != NULL;
    return registered;
}

void LoadScript(const uint8_t *data, size_t size) {
    Driver &d = TheDriver();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Copied because the fuzzer's buffer is valid only during its call. The assignment may move
    // the storage, so the reader is rebuilt right after it. Connected events and open numbers
    // carry over.
    d.script.assign(data, data + size);
    d.reader = InputReader(d.script.data(), d.script.size());
    d.sessionStopped = false;
}

bool WaitForScanToSettle(DWORD timeoutMs) {
    using namespace std::chrono;
    Driver &d = TheDriver();
    std::unique_lock<std::mutex> lock(d.mutex);
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    // The quiet time counts from here at the earliest, so a pause before the wait does not end it
    // at once.
    d.lastRequest = steady_clock::now();
    bool settled = false;
    while (!settled && steady_clock::now() < deadline) {
        settled = d.sessionStopped || d.Exhausted() || steady_clock::now() - d.lastRequest >= milliseconds(kQuietMs);
        // Waiting releases the mutex, so that requests can come in. The 1 ms bound is needed
        // because the quiet time runs out without any notification.
        if (!settled) d.changed.wait_for(lock, milliseconds(1));
    }
    // Used up by this wait, so that the next one does not end on the same stop. A result of false
    // means the deadline passed first.
    d.sessionStopped = false;
    return settled;
}

} // namespace jqtest
