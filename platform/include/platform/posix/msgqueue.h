/* msgqueue.h: the point-to-point message queues of the Linux emulation (coredll's msgqueue part).
 *
 * As documented for Windows CE: a queue has read ends and write ends (CreateMsgQueue's
 * bReadAccess); a named queue is shared by every end made with its name, an unnamed one is reached
 * through OpenMsgQueue. Queue ends are kernel handles: the waits accept them (a read end is
 * signalled while a message waits, a write end while there is room) and CloseHandle releases them
 * as CloseMsgQueue does. A read that finds no message and no writer fails with
 * ERROR_PIPE_NOT_CONNECTED unless the queue allows it to be broken; a read already waiting is not
 * released when the last writer leaves, only by a message, its time-out or the closing of its own
 * handle (it then fails with ERROR_INVALID_HANDLE). A message larger than the reader's buffer is
 * removed and the read fails with ERROR_INSUFFICIENT_BUFFER. Queues are shared inside the process.
 */
#ifndef PLATFORM_POSIX_MSGQUEUE_H
#define PLATFORM_POSIX_MSGQUEUE_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

PLATFORM_BEGIN_C

PLATFORM_API HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions);
/* hSrcProc: the process that owns hMsgQ; queues live in this process, so it is not consulted. */
PLATFORM_API HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions);
PLATFORM_API BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize,
                                      LPDWORD lpNumberOfBytesRead, DWORD dwTimeout, DWORD *pdwFlags);
PLATFORM_API BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout,
                                       DWORD dwFlags);
PLATFORM_API BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo);
PLATFORM_API BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ);

PLATFORM_END_C

#endif
