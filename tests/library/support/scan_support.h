// scan_support.h: helpers of the scanning tests — a recording application callback, scripted decode
// sessions on the emulator, key events in a comparable form, and an application window on the
// emulated desktop that pumps its messages.
#ifndef TESTS_LIBRARY_SUPPORT_SCAN_SUPPORT_H
#define TESTS_LIBRARY_SUPPORT_SCAN_SUPPORT_H

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "controller/imager_app.h"
#include "support/library_fixture.h"

namespace jqtest {

using Clock = std::chrono::steady_clock;

inline long long MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The smallest step of GetTickCount, which stamps the emulation's journals: 1 ms in the emulation;
// on desktop Windows (and Wine) the count moves in system clock ticks of about 16 ms, so a gap
// between two stamps can read up to one step shorter than the time that passed.
DWORD TickStep();

// ---- key events ---------------------------------------------------------------------------------

struct Key {
    BYTE vk;
    BYTE scan;
    DWORD flags;
};
inline bool operator==(const Key &a, const Key &b) { return a.vk == b.vk && a.scan == b.scan && a.flags == b.flags; }
std::ostream &operator<<(std::ostream &out, const Key &key);
// The key journal as {vk, scan, flags}.
std::vector<Key> TypedKeys();

// ---- the application's decode callback ----------------------------------------------------------

struct DecodeCall {
    int symbology;
    std::u16string text;
    int length;
    DWORD threadId;
    Clock::time_point entered;
    Clock::time_point left;
};

// Records every call of the callback whose address JQImagerScanStart takes. A hook, when set, runs
// inside the callback after the call has been recorded, with the call's number (0, 1, ...).
class DecodeRecorder {
public:
    static DecodeRecorder &Get();
    static UINT_PTR Address();

    void Reset();
    void SetHook(std::function<void(size_t)> hook);
    std::vector<DecodeCall> Calls() const;
    size_t Count() const;
    bool WaitForCount(size_t count, DWORD timeoutMs) const;
    // Calls that are still inside the callback.
    int Inside() const;

private:
    static int JQIMAGER_CALL Callback(int nSymbology, const WCHAR *pszText, int nLength);
    mutable std::mutex mutex_;
    std::vector<DecodeCall> calls_;
    std::function<void(size_t)> hook_;
    int inside_ = 0;
};

// A failed read made audible, so that a call of the result routine with 0 shows in the sound
// journal as "\Nand\bad.wav"; and how many times it was heard.
void HearFailedReads();
size_t FailedReadSounds();

// ---- scripted results -----------------------------------------------------------------------------

jqemu::DecodeResult Result(BYTE codeType, std::string_view data);
jqemu::DecodeResult Result(BYTE codeType, const Bytes &data);

// The fixture of the scanning tests: the engine is open, sessions are manual (the test raises the
// flags and sets the results), and the recorder is empty.
class ScanTest : public LibraryTest {
protected:
    DecodeRecorder &decodes = DecodeRecorder::Get();

    void SetUp() override;
    void TearDown() override;

    static CSE4500_SW *Controller() { return ImagerApp().Controller(); }
    static bool Decoding();
    static bool WorkerRunning();

    // JQImagerScanStart(callback) == 1 and the worker's session has started.
    ::testing::AssertionResult StartScan(UINT_PTR callback);
    // Waits until a new session has started (after a start or a restart), counted from 'before'.
    bool WaitForSession(DWORD before, DWORD timeoutMs = 3000);
    // Waits until no decode cycle runs and its worker has ended.
    bool WaitScanEnded(DWORD timeoutMs = 3000);
    // One whole decode: start, the results as the session's, 0x40, and the cycle's end.
    ::testing::AssertionResult DecodeOnce(std::vector<jqemu::DecodeResult> results, UINT_PTR callback);
    // Indices of the READ_DECODE_DATA requests since the journal was cleared, in order.
    std::vector<DWORD> ReadIndices() const;
    // The texts the callback received, in order.
    std::vector<std::u16string> Texts() const;
};

// ---- the application's window -------------------------------------------------------------------

// A foreground top-level window with an ES_MULTILINE "EDIT" child that has the focus, owned by a
// thread that pumps messages (TranslateMessage and DispatchMessage) until destruction.
class EditWindow {
public:
    EditWindow();
    ~EditWindow();
    bool Ready() const { return edit_ != NULL; }
    HWND Edit() const { return edit_; }
    std::u16string Text() const;
    bool WaitForText(const std::u16string &text, DWORD timeoutMs) const;
    // Every WM_CHAR the EDIT has received, in order, also those it keeps no character for (an EDIT
    // drops control characters from its text).
    std::u16string Characters() const;

private:
    void Run();
    mutable std::mutex mutex_;
    std::u16string characters_;
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND frame_ = NULL;
    HWND edit_ = NULL;
    HANDLE ready_ = NULL;
};

// A top-level window of the calling thread (for posted messages; nothing is pumped).
HWND CreateFrameWindow();

} // namespace jqtest

#endif
