// faults.h: failing the Nth platform call, for the Linux emulation's fail-Nth loops (C++17).
//
// A test chooses families of calls and a number n; the emulation counts the calls of those
// families made from one module's code (the library's, say, so that the emulator's and the test's
// own calls go through) and fails the nth of them, once, as the real call fails: its failure
// result and the last error a real failure gives. A loop runs a piece of work for n = 1, 2, ...
// until a run ends without the failure injected, and checks each run ends cleanly.
//
// Only the Linux emulation can do this: on desktop Windows the library calls the real system.
#ifndef PLATFORM_POSIX_FAULTS_H
#define PLATFORM_POSIX_FAULTS_H

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)
namespace jqplat {

// The families FailNthCall counts, with the failure each gives.
enum CallFamily : unsigned {
    kCallEventCreate = 1u << 0,  // CreateEventW: NULL, ERROR_NOT_ENOUGH_MEMORY
    kCallThreadCreate = 1u << 1, // CreateThread: NULL, ERROR_NOT_ENOUGH_MEMORY
    kCallWait = 1u << 2,         // WaitForSingleObject, WaitForMultipleObjects: WAIT_FAILED, ERROR_INVALID_HANDLE
    kCallDeviceIo = 1u << 3,     // DeviceIoControl: FALSE, ERROR_GEN_FAILURE
    kCallFileCreate = 1u << 4,   // CreateFileW (files and devices): INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED
    kCallFileRead = 1u << 5,     // ReadFile: FALSE, ERROR_READ_FAULT, nothing read
    kCallFileWrite = 1u << 6,    // WriteFile: FALSE, ERROR_DISK_FULL, nothing written
    kCallFileFlush = 1u << 7,    // FlushFileBuffers: FALSE, ERROR_WRITE_FAULT
    kCallFileMove = 1u << 8,     // MoveFileExW, MoveFileW, DeleteFileW: FALSE, ERROR_ACCESS_DENIED
    kCallRegistry = 1u << 9,     // RegOpenKeyExW, RegCreateKeyExW, RegQueryValueExW, RegSetValueExW: ERROR_ACCESS_DENIED
    kCallClipboard = 1u << 10,   // OpenClipboard, EmptyClipboard: FALSE; SetClipboardData: NULL; ERROR_ACCESS_DENIED
    kCallLocalHeap = 1u << 11,   // LocalAlloc: NULL, ERROR_NOT_ENOUGH_MEMORY
    kCallAll = (1u << 12) - 1,
};

// Counts, from now on, the calls of 'families' whose caller's code lies in a loaded module whose
// file name contains 'module' (empty: every caller), and fails the nth (1-based) — or, with
// 'andLater', the nth and every one after it, as when the power is cut at that call. Replaces any
// earlier rule and restarts the count.
void FailNthCall(unsigned families, unsigned long n, std::string_view module = {}, bool andLater = false);
struct CallFaultReport {
    unsigned long counted = 0; // calls of the families counted since FailNthCall
    bool injected = false;     // the nth call came and was failed
    unsigned long failed = 0;  // calls failed (1, or more with 'andLater')
    unsigned family = 0;       // the family of that call
    std::string function;      // and its name
    std::map<std::string, unsigned long> byFunction; // the counted calls by function name
};
CallFaultReport CallFaults();
void ClearCallFaults();

// ---- power cuts ------------------------------------------------------------------------------------
// The device root's files as a medium behind a write cache, as the crash tests of embedded
// databases model a disk. While tracking is on, what a file call changes is at first only in the
// cache (every call reads the cache, as on a device): a file's data (writes, truncation) until
// FlushFileBuffers of that file, which also stores the file's own creation; a name created, deleted
// or moved until its folder is flushed, which MoveFileExW with MOVEFILE_WRITE_THROUGH does for the
// folders of both names. Folders themselves reach the medium at once.
// CutPower is the power cut: the medium keeps what was flushed and the first 'keep' changes still
// in the cache, in the order they were made (the cache was writing out when the power went), and
// loses the rest; the files under the root become what the medium holds, and tracking goes on from
// there. It does nothing and answers false while any file is open (a cut ends the programs that
// hold them). Turning tracking on or off forgets the cache without a cut.
void TrackUnflushedWrites(bool on);
// Changes in the cache now: CutPower(UnflushedChanges()) loses nothing.
size_t UnflushedChanges();
bool CutPower(size_t keep = 0);

// Threads started by CreateThread whose routine has not ended.
size_t LiveThreadCount();
// LocalAlloc blocks not yet given back to LocalFree.
size_t LocalBlockCount();

} // namespace jqplat
#pragma GCC visibility pop

#endif
