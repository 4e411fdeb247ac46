// desktop_internal.h: the state of the emulated desktop (windows, message queues, key state) shared by
// window.cpp, message.cpp, input.cpp, edit.cpp and clipboard.cpp.
//
// Locking: one mutex guards the whole desktop. It is never held while a window procedure runs (a
// procedure may call anything, send to other threads and block), nor while a journal is appended
// (a WaitFor predicate may read windows). It may be held while calling the kernel's event calls,
// which never call back into the desktop.
#ifndef PLATFORM_POSIX_DESKTOP_INTERNAL_H
#define PLATFORM_POSIX_DESKTOP_INTERNAL_H

#include <pthread.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "platform/winapi.h"

namespace jqplat::detail::desk {

using KeyState = std::array<BYTE, 256>; // per virtual key: 0x80 down, 0x01 toggled

constexpr DWORD kErrorInvalidThreadId = 1444;
constexpr DWORD kErrorNotEnoughQuota = 1816;
constexpr DWORD kErrorCannotFindWndClass = 1407;
constexpr DWORD kErrorTlwWithWsChild = 1406;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr size_t kPostedQuota = 10000; // posted messages a queue holds, as on Windows

struct Queue;

// A SendMessageW to another thread's window, or a notification that no one waits for.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<Queue> sender; // null for a notification
    bool done = false;
    LRESULT result = 0;
};

struct QueuedMessage {
    MSG msg;
    std::shared_ptr<const KeyState> keys; // keyboard input: the key state right after this key
};

// A thread's message queue, made the first time the thread needs one.
struct Queue {
    explicit Queue(DWORD id);
    ~Queue();
    Queue(const Queue &) = delete;
    Queue &operator=(const Queue &) = delete;

    DWORD threadId;
    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input; // keyboard input, read after posted messages as on Windows
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    bool dead = false;        // the thread has ended
    bool readInput = false;   // the thread has read keyboard input: GetKeyState answers 'keys'
    KeyState keys{};
    HANDLE wakeEvent = NULL;  // manual-reset event for MsgWaitForMultipleObjects, made on first use
    pthread_cond_t cond;      // signalled on every change a waiter of this thread may care about
};

// What a window's client area shows (framebuffer.cpp): top-down rows of blue, green, red and an
// unused byte, black at first, as large as the client area.
struct Framebuffer {
    std::mutex mutex;        // guards the pixels and the count; taken without the desktop lock
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> bgrx;
    DWORD draws = 0;         // drawing operations so far
};

struct Window {
    HWND handle = NULL;
    std::u16string className;
    WNDPROC proc = nullptr;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = NULL;
    std::vector<HWND> children;
    DWORD ownerThread = 0;
    LONG width = 0;
    LONG height = 0;
    HMENU menu = NULL;       // a child's control id
    HWND lastFocus = NULL;   // top-level: the descendant that had the focus when it was last active
    bool destroying = false;
    std::shared_ptr<Framebuffer> framebuffer; // made at the first GetDC or read
};

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = NULL;
    UINT style = 0;
};

struct Desktop {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    std::map<HWND, Window> windows;
    std::vector<HWND> topLevels; // Z order, topmost first
    std::vector<WindowClass> classes;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    HWND foreground = NULL;
    HWND focus = NULL;
    KeyState asyncKeys{};
    uintptr_t nextHandle = 0x00010010;
    ATOM nextAtom = 0xC000;
    std::map<HDC, HWND> dcs;               // device contexts handed out and not released (NULL: screen)
    uintptr_t nextDc = 0;
    std::shared_ptr<Framebuffer> screen;   // what GetDC(NULL) draws into
};

Desktop &Desk();

// Holds the desktop mutex. Forget() is for a forced unwind that has already released it.
class Lock {
public:
    Lock() { pthread_mutex_lock(&Desk().mutex); }
    ~Lock() {
        if (held_)
            pthread_mutex_unlock(&Desk().mutex);
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    void Unlock() {
        pthread_mutex_unlock(&Desk().mutex);
        held_ = false;
    }
    void Relock() {
        pthread_mutex_lock(&Desk().mutex);
        held_ = true;
    }
    void Forget() { held_ = false; }

private:
    bool held_ = true;
};

// BlockingWait on the desktop mutex, cancellable by TerminateThread.
bool Wait(Lock &lock, pthread_cond_t *cond, DWORD timeoutMs, bool (*ready)(void *), void *arg);

// ---- under the lock -----------------------------------------------------------------------------
Window *Find(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
Queue &CurrentQueue();                  // makes the calling thread's queue on first use
std::shared_ptr<Queue> QueueOf(DWORD threadId);
void Wake(Queue &queue);                // signals the queue's waiters and its wake event
// The window that keyboard input goes to: the focus window when it lies in the foreground window,
// else the foreground window itself; NULL without a foreground window.
HWND KeyboardTarget();

// ---- without the lock ---------------------------------------------------------------------------
// Sends to a window: a direct call on its own thread, else through its thread's queue, waiting.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// As Send, but without waiting when the window belongs to another thread.
void Notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Parts of ResetDesktop and of a thread's end, each taking its own lock.
void ResetMessages();   // with the desktop lock held
void ResetDeviceContexts(); // with the desktop lock held

// The framebuffer a device context draws into, sized to its window's client area; null for a
// device context that is not handed out or whose window is gone. Takes the desktop lock.
std::shared_ptr<Framebuffer> FramebufferOfDc(HDC hdc);
void ResetKeys();       // with the desktop lock held
void ResetClipboard();
void ReleaseClipboard(DWORD threadId);

} // namespace jqplat::detail::desk

#endif
