/* msgqueue.h: the point-to-point message queues of the Linux emulation (coredll's msgqueue part);
 * the calls are declared in platform/ce_only.h.
 *
 * As documented for Windows CE: a queue has read ends and write ends (CreateMsgQueue's
 * bReadAccess); a named queue is shared by every end made with its name, an unnamed one is reached
 * through OpenMsgQueue. Queue ends are kernel handles: the waits accept them (a read end is
 * signalled while a message waits, a write end while there is room) and CloseHandle releases them
 * as CloseMsgQueue does. A read that finds no message and no writer fails with
 * ERROR_PIPE_NOT_CONNECTED unless the queue allows it to be broken; a read already waiting is not
 * released when the last writer leaves, only by a message, its time-out or the closing of its own
 * handle (it then fails with ERROR_INVALID_HANDLE). A message larger than the reader's buffer is
 * removed and the read fails with ERROR_INSUFFICIENT_BUFFER. Queues are shared inside the process
 * (OpenMsgQueue does not consult hSrcProc).
 */
#ifndef PLATFORM_POSIX_MSGQUEUE_H
#define PLATFORM_POSIX_MSGQUEUE_H

#include "platform/posix/wintypes.h"
#include "platform/ce_only.h"

#endif
