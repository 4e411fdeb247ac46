// emulation.h: what the Linux emulation shows of itself to tests, the emulator and jqscan (C++17).
//
// src/ never includes this header. It gives the places where a person would look on a device —
// debug output, keystrokes typed, the clipboard, posted messages, LEDs, sounds, power broadcasts —
// as journals, counts of the process's handles and threads, faults to inject, and
// the set-up a device has before any program runs: its file system root, the path of the main
// program, stream drivers registered in-process. Every journal append wakes WaitFor, so that tests
// wait for what they expect with a bound instead of sleeping.
#ifndef PLATFORM_EMULATION_H
#define PLATFORM_EMULATION_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bounded_log.h"
#include "platform/winapi.h"

// The emulation library is built with hidden visibility; everything declared here is exported.
#pragma GCC visibility push(default)
namespace jqplat {

// ---- text -------------------------------------------------------------------------------------
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// ---- device file system -------------------------------------------------------------------------
// The host folder that stands for the device's root "\". Taken from JQ_DEVICE_ROOT at first use,
// else $XDG_DATA_HOME/jq_device (or ~/.local/share/jq_device); created when missing.
std::string DeviceRoot();
void SetDeviceRoot(const std::string &hostFolder);
// The host path of a Windows CE path ("\Nand\x" and "Nand\x" both give <root>/Nand/x), or nothing
// when the path would leave the root (".." segments, a drive letter, a host path).
std::optional<std::string> HostPath(std::u16string_view cePath);
// The Windows CE path that GetModuleFileNameW(NULL, ...) answers. Default "\Program Files\<name>.exe"
// where <name> is the host executable's name; its folder is created under the root when needed.
void SetMainModulePath(std::u16string_view cePath);
std::u16string MainModulePath();

// ---- device manager -----------------------------------------------------------------------------
// Host folders searched for a driver module named by a "Dll" registry value ("x.dll" is looked up
// as x.dll, libx.so and x.so), before the folder of the running executable and of this library.
void AddModuleSearchFolder(const std::string &hostFolder);

struct StreamDriver {
    PFN_STREAM_INIT Init;
    PFN_STREAM_DEINIT Deinit;
    PFN_STREAM_OPEN Open;
    PFN_STREAM_CLOSE Close;
    PFN_STREAM_IOCONTROL IOControl;
};
// Registers a driver living in this process as "<prefix><index>:" and calls its Init with
// 'context'; the handle is what DeactivateDevice takes. NULL when that device name is taken.
HANDLE RegisterStreamDriver(std::u16string_view prefix, DWORD index, const StreamDriver &driver,
                            std::u16string_view context);

// The emulation carries a loopback stream driver: module "jqplatform.dll", prefix "LBK", so that a
// registry key { Dll = "jqplatform.dll", Prefix = "LBK" } activates through the whole module path.
// Its IOControl codes: Echo copies the input to the output; InitContext answers the context string
// Init received (UTF-16, terminated); BusContext the lpvParam pointer Init received; LiveDevices
// the number of loopback devices initialised and not yet deinitialised (a LONG). Too small an
// output buffer fails with ERROR_INSUFFICIENT_BUFFER and the needed size in *pdwActualOut.
constexpr DWORD kLoopbackEcho = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x900, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kLoopbackInitContext = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kLoopbackBusContext = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x902, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kLoopbackLiveDevices = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x903, METHOD_BUFFERED, FILE_ANY_ACCESS);

// ---- time -------------------------------------------------------------------------------------
// Caps every later Sleep at 'maxMs' (INFINITE, the default: no cap). For harnesses that run the
// library's fixed pauses (the attach settle time, LED on-times, key delays) thousands of times and
// care about what it does around them, not about how long it pauses; waits keep their timeouts.
// Linux emulation only: on desktop Windows Sleep is the system's own.
void LimitSleep(DWORD maxMs);

// ---- faults -------------------------------------------------------------------------------------
// Makes file writes fail part-way, as a full or failing medium does. Writes to files whose Windows
// CE path ends with 'cePathSuffix' (compared case-insensitively, '/' read as '\'; empty: every
// file) go through until 'bytesAllowed' more bytes are stored; the write that crosses the limit
// stores only the bytes up to it, reports them in *lpNumberOfBytesWritten and fails with 'error'
// (e.g. ERROR_DISK_FULL). Once: the rule then disarms. Persistent: every later write to a matching
// file fails at once with nothing stored, until ClearFileFaults. A new call replaces the rule.
void FailFileWritesAfter(std::u16string_view cePathSuffix, DWORD bytesAllowed, DWORD error,
                         bool persistent = false);
void ClearFileFaults();
// Makes thread creation fail, as on a device out of memory: after 'creationsAllowed' more
// successful CreateThread calls, the next one returns NULL with 'error'; the rule then disarms.
// A new call replaces the rule; ClearThreadFaults removes it.
void FailThreadCreationAfter(DWORD creationsAllowed, DWORD error = ERROR_NOT_ENOUGH_MEMORY);
void ClearThreadFaults();

// ---- power ----------------------------------------------------------------------------------------
// The system power state is driven with the platform's own SetSystemPowerState; these show what
// the power manager did. Drivers living in this process hear suspend and resume through a
// handler, as the device manager's PowerDown / PowerUp reach a stream driver: called with true
// when the system enters a state with POWER_STATE_SUSPEND (after the applications were notified),
// with false when it leaves it (before they are). A handler must not call SetSystemPowerState;
// RemovePowerHandler waits for a call in progress.
using PowerHandler = void (*)(bool suspend, void *context);
int AddPowerHandler(PowerHandler handler, void *context);
void RemovePowerHandler(int id);

struct PowerBroadcast {
    DWORD message;        // PBT_TRANSITION or PBT_RESUME
    DWORD flags;          // the state's POWER_STATE_... flags (0 for PBT_RESUME)
    std::u16string state; // the state's name (empty for PBT_RESUME)
    DWORD queues;         // how many registered queues took the message
    DWORD time;
};
std::vector<PowerBroadcast> PowerJournal();
// Registrations made by RequestPowerNotifications and not yet stopped.
size_t PowerRegistrations();

// ---- process counts ------------------------------------------------------------------------------
// The process's open kernel handles and running threads, for leak checks that compare the counts
// after some work with those before it. Everything in the process counts (test framework, host
// runtime), so only differences mean something; a thread that has just ended may still count for
// a moment.
// Kernel handles (events, threads, files, devices) open in the process now, as GetProcessHandleCount
// answers on desktop Windows (where Wine answers 0, the handle values are probed one by one).
size_t OpenHandleCount();
struct ProcessCounts {
    DWORD handles; // OpenHandleCount()
    DWORD threads;
};
ProcessCounts CountProcessObjects();
// Waits until neither count is above 'limit' (a baseline taken before some work), for at most
// timeoutMs; 'last' receives the counts last seen. "At most": a thread of earlier work may end
// meanwhile, and a leak shows as a count above the baseline.
bool WaitForCountsAtMost(const ProcessCounts &limit, DWORD timeoutMs, ProcessCounts *last = nullptr);

// ---- journals -----------------------------------------------------------------------------------
struct DebugLine {
    DWORD time;       // GetTickCount at the call
    DWORD threadId;
    std::u16string text;
};
struct KeyEvent {
    BYTE vk;
    BYTE scan;
    DWORD flags;          // keybd_event: its flags; PostKeybdMessage: the call's KeyStateFlags
    ULONG_PTR extraInfo;
    DWORD time;
    DWORD threadId;
    // PostKeybdMessage, one entry per character: the character and its shift state (vk is the
    // call's VKey, scan 0).
    bool fromPostKeybdMessage = false;
    char16_t character = 0;
    UINT shiftState = 0;
};
struct PostedMessage {
    HWND hwnd;        // NULL: posted to the thread queue of toThreadId
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    DWORD fromThreadId;
    DWORD toThreadId; // 0 when the window did not exist
    BOOL posted;      // the result PostMessageW returned
};
struct ClipboardData {
    UINT format;
    std::u16string text; // CF_UNICODETEXT content up to its terminator
    DWORD time;
};
struct LedEvent {
    NLED_SETTINGS_INFO settings;
    DWORD time;
};
struct SoundEvent {
    std::u16string sound;   // empty for a NULL name
    bool nullName;
    HMODULE module;
    DWORD flags;
    DWORD time;
};

// A COM call of any thread: CoInitializeEx (with its model flags), CoUninitialize, CoCreateInstance
// (with the class asked for).
struct ComCall {
    enum Kind { Initialize, Uninitialize, CreateInstance } kind;
    DWORD threadId;
    HRESULT result;   // S_OK for CoUninitialize
    DWORD coInit;     // Initialize: the dwCoInit argument
    CLSID clsid;      // CreateInstance: the class
    DWORD time;
};

std::vector<DebugLine> DebugOutput();
std::vector<KeyEvent> KeyJournal();
std::vector<PostedMessage> PostedMessages();
std::vector<ClipboardData> ClipboardJournal();
std::vector<LedEvent> LedJournal();
std::vector<SoundEvent> SoundJournal();
std::vector<ComCall> ComJournal();
void ClearJournals(); // every journal above, the power journal included
// Each journal keeps its newest records only, at most JournalLimit() of them in at most
// JournalByteLimit() bytes (the records with the text they hold; kKeepEveryRecord: no cap of that
// kind), so that a long-running application does not grow: together the journals hold at most
// JournalsByteBound() (each beside its newest record). The defaults hold far more than any one
// test reads. A test that needs every record of a longer run sets larger caps, and puts them back.
constexpr size_t kDefaultJournalLimit = 20000;
constexpr size_t kDefaultJournalBytes = size_t(2) << 20;
void SetJournalLimit(size_t records);
size_t JournalLimit();
void SetJournalByteLimit(size_t bytes);
size_t JournalByteLimit();
JournalCaps CurrentJournalCaps(); // JournalLimit() and JournalByteLimit()
size_t JournalsByteBound();       // 0 while a cap is kKeepEveryRecord

// The receiver of the library's diagnostic log (DllLog, in its emulated builds): every message, as
// it is logged, on the logging thread; nullptr: none (the default), and DllLog formats nothing.
// The receiver must not log and must return quickly. Installed by the trace (JQ_TRACE).
void SetLogSink(PFN_JQ_LOG_SINK sink);

// ---- what windows show ---------------------------------------------------------------------------
struct Pixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> rgb;  // top-down rows of width x 3 bytes: red, green, blue

    const BYTE *At(LONG x, LONG y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};
// A window's client area as it shows now: on Linux the window's framebuffer
// (platform/posix/framebuffer.h), on Windows what GDI reads back from its device context (a
// window must be shown and uncovered for that). Nothing for a window that does not exist.
std::optional<Pixels> WindowPixels(HWND hwnd);
// Writes pixels as a PNG file at a host path (UTF-8); false when the file cannot be written.
bool SavePng(const Pixels &pixels, const std::string &hostPath);

// Successful CoInitializeEx calls (S_OK or S_FALSE) minus CoUninitialize calls on a thread so far:
// 0 when the thread's COM is balanced (or never used).
LONG ComInitDepth(DWORD threadId);

#ifndef _WIN32
// Blocks of the local heap (LocalAlloc, GlobalAlloc) allocated and not yet freed, in the process.
LONG LocalHeapBlocks();
#endif

// Waits until pred() holds, re-checking after every journal append (and every 'pollMs' at most),
// for at most timeoutMs. Returns pred()'s last value.
bool WaitFor(const std::function<bool()> &pred, DWORD timeoutMs, DWORD pollMs = 20);
// Call after changing state that WaitFor callers watch outside the journals.
void NotifyChange();

// ---- resets between tests -----------------------------------------------------------------------
void ResetRegistry();
void ResetDesktop(); // destroys every window, empties queues, the clipboard and the key state

} // namespace jqplat
#pragma GCC visibility pop

#endif
