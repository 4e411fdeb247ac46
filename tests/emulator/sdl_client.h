// sdl_client.h: the emulator tests' side of "SDL0:" — a fixture that opens the device and connects
// the way the library does, and small helpers that send requests as raw bytes and give back what
// the driver answered.
#ifndef TESTS_EMULATOR_SDL_CLIENT_H
#define TESTS_EMULATOR_SDL_CLIENT_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emulator/sdl_emulator.h"
// The protocol header lives with the library's sources, which this program's build does not put on
// the include path (it gets the emulator's and the platform's folders only).
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace jqtest {

using Bytes = std::vector<BYTE>;

// What one DeviceIoControl call gave back.
struct Answer {
    BOOL ok;
    DWORD error;   // GetLastError after a failure (0xDEADBEEF if the driver did not set it)
    DWORD bytes;   // bytes returned
    Bytes out;     // the whole output buffer after the call (unwritten bytes stay 0xCC)
};

inline Answer Call(HANDLE device, DWORD code, const void *in, DWORD inLen, DWORD outLen) {
    Answer a{};
    a.out.assign(outLen, 0xCC);
    DWORD bytes = 0xDEADBEEF;
    SetLastError(0xDEADBEEF);
    a.ok = DeviceIoControl(device, code, const_cast<void *>(in), inLen, outLen ? a.out.data() : nullptr, outLen,
                           &bytes, nullptr);
    a.error = a.ok ? 0 : GetLastError();
    a.bytes = bytes;
    return a;
}

inline DWORD Le32(const Bytes &b, size_t at = 0) {
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

// One packed parameter record as the library writes it.
inline Bytes Record(DWORD number, BYTE size, DWORD value) {
    Bytes r{BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24), size};
    for (BYTE i = 0; i < size; ++i) r.push_back(BYTE(value >> (8 * i)));
    return r;
}

// Opens "SDL0:" (registered in-process unless a test activates it otherwise) and connects with an
// auto-reset non-frame event, as the library does at attach.
// A client of an "SDL0:" that is already there (activated through the registry): opened and
// connected with a non-frame event of its own; closed when it goes.
struct ConnectedClient {
    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE nonFrame = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD scanner = jqemu::Engine::kDefaultScannerHandle;

    ConnectedClient() {
        device = CreateFileW(TEXT("SDL0:"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SDL_CONNECT_REQUEST connect{scanner, nonFrame, nullptr};
        connected = device != INVALID_HANDLE_VALUE &&
                    DeviceIoControl(device, IOCTL_SDL_CONNECT, &connect, sizeof(connect), nullptr, 0, nullptr, nullptr);
    }
    ~ConnectedClient() {
        if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
        CloseHandle(nonFrame);
    }
    BOOL StartSession() {
        return DeviceIoControl(device, IOCTL_SDL_START_SESSION, &scanner, sizeof(scanner), nullptr, 0, nullptr, nullptr);
    }
    bool connected = false;
};

class EngineTest : public ::testing::Test {
protected:
    jqemu::Engine &engine = jqemu::engine();
    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE nonFrame = nullptr;
    HANDLE frameReady = nullptr;
    DWORD scanner = jqemu::Engine::kDefaultScannerHandle;

    void SetUp() override {
        engine.Reset();
        ASSERT_NE(engine.RegisterInProcess(), nullptr);
        device = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(device, INVALID_HANDLE_VALUE) << "error " << GetLastError();
        nonFrame = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        frameReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        SDL_CONNECT_REQUEST connect{scanner, nonFrame, frameReady};
        ASSERT_TRUE(Request(IOCTL_SDL_CONNECT, connect).ok);
    }

    void TearDown() override {
        engine.ReleaseHungRequests();
        if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
        engine.Deactivate();
        CloseHandle(nonFrame);
        CloseHandle(frameReady);
    }

    template <typename T>
    Answer Request(DWORD code, const T &record, DWORD outLen = 0) {
        return Call(device, code, &record, sizeof record, outLen);
    }
    // A request whose input is the scanner handle alone.
    Answer Plain(DWORD code, DWORD outLen = 0) { return Request(code, scanner, outLen); }
    DWORD ReadDword(DWORD code) {
        Answer a = Plain(code, 4);
        EXPECT_TRUE(a.ok) << jqemu::RequestName(code) << " error " << a.error;
        EXPECT_EQ(a.bytes, 4u);
        return Le32(a.out);
    }
    Answer SetParameters(const Bytes &records) {
        SDL_PARAM_WRITE_REQUEST r{scanner, const_cast<BYTE *>(records.data()), DWORD(records.size())};
        return Request(IOCTL_SDL_SET_PARAMETERS, r);
    }
    Answer GetParameter(DWORD id, DWORD outLen = 8) {
        SDL_PARAM_READ_REQUEST r{scanner, &id, 1};
        return Request(IOCTL_SDL_GET_PARAMETERS, r, outLen);
    }
    void Write(DWORD number, BYTE size, DWORD value) {
        Answer a = SetParameters(Record(number, size, value));
        ASSERT_TRUE(a.ok) << "parameter " << number << " error " << a.error;
    }

    // What READ_DECODE_DATA stored for one index, with the caller's buffer.
    struct Decoded {
        Answer answer;
        SDL_DECODE_DATA record;
        Bytes data;  // the caller's buffer after the call
    };
    Decoded ReadDecode(DWORD index, DWORD capacity = SDL_DECODE_BUFFER_SIZE, bool withBuffer = true) {
        Decoded d{};
        d.data.assign(capacity, 0xCC);
        // The record is in/out, in the output buffer.
        SDL_DECODE_DATA rec{SDL_STAT_SUCCESS, withBuffer ? d.data.data() : nullptr, capacity, index};
        Answer a{};
        SetLastError(0xDEADBEEF);
        DWORD bytes = 0;
        a.ok = DeviceIoControl(device, IOCTL_SDL_READ_DECODE_DATA, &scanner, sizeof scanner, &rec, sizeof rec,
                               &bytes, nullptr);
        a.error = a.ok ? 0 : GetLastError();
        a.bytes = bytes;
        a.out.assign(reinterpret_cast<BYTE *>(&rec), reinterpret_cast<BYTE *>(&rec) + sizeof rec);
        d.answer = a;
        d.record = rec;
        return d;
    }

    // Waits on the non-frame event and reads and clears flags, as the library's thread does,
    // until one of 'until' has been seen or timeoutMs passes. Returns every bit seen.
    DWORD AwaitFlags(DWORD until, DWORD timeoutMs) {
        DWORD seen = 0;
        DWORD start = GetTickCount();
        while ((seen & until) == 0) {
            DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs) break;
            if (WaitForSingleObject(nonFrame, timeoutMs - spent) != WAIT_OBJECT_0) break;
            DWORD flags = ReadDword(IOCTL_SDL_READ_EVENT_FLAGS);
            SDL_CLEAR_FLAGS_REQUEST clear{scanner, flags};
            EXPECT_TRUE(Request(IOCTL_SDL_CLEAR_EVENT_FLAGS, clear).ok);
            seen |= flags;
        }
        return seen;
    }

    std::vector<DWORD> RaisedBits() {
        std::vector<DWORD> bits;
        for (const jqemu::FlagRaise &f : engine.RaisedFlags()) bits.push_back(f.bits);
        return bits;
    }
};

} // namespace jqtest

#endif
