// internal.h: what the areas of the Linux emulation share among themselves (not installed, not for
// src/, tests or tools).
//
// Termination model: threads made by CreateThread run with POSIX cancellation disabled. Every
// blocking point of the emulation (waits, Sleep, GetMessageW, a driver that blocks) goes through
// BlockingWait, which enables deferred cancellation only around the condition wait and releases the
// mutex through a cleanup handler, so that TerminateThread (pthread_cancel) ends a blocked thread at
// once and leaves no lock of the emulation held. Code that holds an emulation mutex and does not
// block never runs with cancellation enabled.
#ifndef PLATFORM_POSIX_INTERNAL_H
#define PLATFORM_POSIX_INTERNAL_H

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/winapi.h"
#include "platform/posix/faults.h"
#include "../common/layer.h"

namespace jqplat::detail {

// Waits on 'cond' with 'mutex' locked by the caller until ready(arg) is true or timeoutMs has
// passed (INFINITE: no limit). Returns ready(arg)'s last value. The mutex is held again on return.
// A cancellation (TerminateThread) while waiting unlocks the mutex and unwinds the thread; one
// already requested ends the thread at entry even when ready(arg) holds. Any condition variable
// works (timeouts are measured on CLOCK_MONOTONIC whatever clock the variable was made with).
bool BlockingWait(pthread_mutex_t *mutex, pthread_cond_t *cond, DWORD timeoutMs, bool (*ready)(void *),
                  void *arg);


// Milliseconds since the emulated device started, as GetTickCount answers.
DWORD TickCount();

// Makes the folders a Windows CE device has from its first boot under a device root (host
// folder): the paths an application uses unchanged ("\\Temp\\shot.jpg") then work on a new root too.
void MakeDeviceFolders(const std::string &root);

// UTF-16 helpers for the emulation's own use.
std::u16string Wide(const WCHAR *text);         // NULL gives an empty string
std::u16string Wide(const WCHAR *text, size_t n);

// ProcessWide state: the tables, maps and journals of the emulated core OS are made on first use and
// never destroyed (function-local statics holding a pointer from new). On a device coredll outlives
// every module of the process; here the C++ runtime runs static destructors at exit while the
// library's workers, a driver's threads or an object's last release may still reach them.

// ---- the kernel part's own shared pieces (handles, waits, threads, modules, devices) -----------

// A value space for handles of one kind: values are tag<<24 | serial*4, never 0, never
// INVALID_HANDLE_VALUE, not small integers, and not reused until the 4M values of the tag wrap, so
// that a stale handle is refused instead of reaching a newer object. Lookups copy the shared_ptr
// out, so no table lock is held while an object is used or destroyed.
template <class T> class HandleTable {
  public:
    explicit HandleTable(uint32_t tag) : base_(uintptr_t(tag) << 24) {}

    uintptr_t Insert(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (;;) {
            next_ = (next_ + 1) & 0x3FFFFFu;
            if (next_ == 0) continue;
            uintptr_t value = base_ | (uintptr_t(next_) << 2);
            if (objects_.emplace(value, object).second) return value;
        }
    }
    std::shared_ptr<T> Find(uintptr_t value) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(value);
        return it == objects_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Remove(uintptr_t value) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(value);
        if (it == objects_.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }
    size_t Size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return objects_.size();
    }
    template <class F> void ForEach(F f) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto &entry : objects_) f(entry.first, entry.second);
    }

  private:
    uintptr_t base_;
    mutable std::mutex mutex_;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> objects_;
    uint32_t next_ = 0;
};

enum class ObjectKind { Event, Thread, File, Device, MsgQueue };

// Everything CloseHandle accepts. Destruction (when the last handle closes and no call still uses
// the object) releases what the object holds: a file descriptor, a driver open context.
struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    // CloseHandle took one of the object's handles away, while calls may still hold the object.
    virtual void HandleClosed() {}
    const ObjectKind kind;
};

HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// NULL when the handle is not open; the current-thread pseudo handle resolves to the thread.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T> std::shared_ptr<T> LookupHandleOf(HANDLE handle, ObjectKind kind) {
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

// Objects the waits accept. Their state and waiter lists are guarded by the one kernel lock, so a
// wait on several objects sees a consistent picture and a signal hands itself to exactly the
// waiters it releases (lowest index first for a waiter, first come first served among waiters).
struct Waiter;
struct Waitable : KernelObject {
    Waitable(ObjectKind k, bool manual) : KernelObject(k), manualReset(manual) {}
    bool manualReset;
    bool signalled = false;                     // guarded by the kernel section
    std::vector<std::pair<Waiter *, DWORD>> waiters; // guarded by the kernel section: (waiter, its index)
};

// The kernel lock, held for the scope of a KernelSection. A waiter released inside the section is
// woken when the section ends, after the lock is let go, so that the thread it wakes does not run
// into the lock its waker still holds (one futex hand-off on the critical path, not two).
class KernelSection {
  public:
    KernelSection();
    ~KernelSection();
    KernelSection(const KernelSection &) = delete;
    KernelSection &operator=(const KernelSection &) = delete;
    // Called by the releases inside the section: 'waiter' is woken when the section ends.
    void Wake(Waiter *waiter);

  private:
    // A signal releases one waiter, or every waiter of a manual-reset event; beyond these few, a
    // waiter is woken at once, with the lock still held (correct, only slower for it).
    static constexpr int kDeferred = 8;
    Waiter *deferred_[kDeferred];
    int deferredCount_ = 0;
};
// The event wait a thread is blocked in, so that TerminateThread can end it: such a wait sleeps
// with cancellation off and is released like a signal would release it, with the index
// kTerminatedWait; the thread then acts on the cancellation in its own code. Guarded by the section.
struct WaitSlot {
    Waiter *waiter = nullptr;
};
constexpr long kTerminatedWait = -2;
// The calling thread's slot; NULL for threads that TerminateThread cannot end (not made by
// CreateThread).
WaitSlot *CurrentWaitSlot();
// Releases the wait in 'slot', if one is under way and not yet released, as a termination.
void EndWaitForTermination(WaitSlot *slot);

// Inside a section: sets the object (manual: stays set and releases all waiters; auto: releases one
// waiter, else stays set until a wait consumes it).
void SignalLocked(Waitable *object, KernelSection &section);
// Inside a section: releases current waiters as PulseEvent does and leaves the object reset.
void PulseLocked(Waitable *object, KernelSection &section);

// The current thread's object (made on first use for threads CreateThread did not start).
std::shared_ptr<KernelObject> CurrentThreadObject();

// Opens a module by its Windows name through the module search (emulation.h); NULL when not found.
// 'hostPath' receives the file that was loaded.
void *OpenModuleFile(const std::u16string &name, std::string *hostPath);

// CreateFileW for a device name ("SDL0:"-style names, IsDeviceName of the shared device manager):
// the driver's Open, or INVALID_HANDLE_VALUE with the error set.
HANDLE OpenDeviceHandle(const WCHAR *name, DWORD access, DWORD share);

// The fail-Nth hook (platform/posix/faults.h): true when this call is the one chosen to fail; the
// call then sets the real failure's last error and returns its failure result. Expanded at the top
// of the exported call itself, so that the return address is its caller's.
bool FailThisCallFrom(unsigned family, const char *function, const void *caller);
#define FAIL_THIS_CALL(family) \
    ::jqplat::detail::FailThisCallFrom(::jqplat::family, __func__, __builtin_return_address(0))
void CountThread(int delta);
void CountLocalBlock(int delta);

// ASCII and Latin-1 / Cyrillic case folding for names the emulation compares case-insensitively.
char16_t FoldCase(char16_t c);
std::u16string FoldCase(std::u16string_view text);

} // namespace jqplat::detail

#endif
