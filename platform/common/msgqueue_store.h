// msgqueue_store.h: what a CE point-to-point message queue holds and how its messages come and go,
// for both platform layers; each adds its handles, locking and waiting around it. Not thread-safe:
// the caller holds its queue lock.
#ifndef PLATFORM_COMMON_MSGQUEUE_STORE_H
#define PLATFORM_COMMON_MSGQUEUE_STORE_H

#include <string.h>

#include <deque>
#include <vector>

#include "platform/winapi.h"

namespace jqplat::detail {

struct QueueMessage {
    std::vector<BYTE> bytes;
    DWORD flags = 0;
};

struct QueueStore {
    DWORD flags = 0;
    DWORD maxMessages = 0; // 0: no limit
    DWORD maxMessage = 0;
    std::deque<QueueMessage> messages;
    bool hasAlert = false;
    QueueMessage alert;    // the one alert slot, read before the others
    DWORD highWater = 0;   // the most messages that waited at once
    WORD readers = 0;
    WORD writers = 0;

    explicit QueueStore(const MSGQUEUEOPTIONS &o) : flags(o.dwFlags), maxMessages(o.dwMaxMessages), maxMessage(o.cbMaxMessage) {}

    DWORD Count() const { return DWORD(messages.size()) + (hasAlert ? 1 : 0); }
    bool Empty() const { return Count() == 0; }
    bool Full() const { return maxMessages != 0 && messages.size() >= maxMessages; }
    // No end on the other side, and the queue was not made to tolerate that.
    bool Broken(bool forRead) const { return !(flags & MSGQUEUE_ALLOW_BROKEN) && (forRead ? writers : readers) == 0; }
    void Join(bool read) { ++(read ? readers : writers); }
    void Leave(bool read) { --(read ? readers : writers); }

    // Stores a message; false when it needs room and there is none. An alert needs no room: it
    // takes the one alert slot, replacing an unread alert.
    bool Push(QueueMessage m) {
        if (m.flags & MSGQUEUE_MSGALERT) {
            alert = std::move(m);
            hasAlert = true;
        } else {
            if (Full()) return false;
            messages.push_back(std::move(m));
        }
        if (Count() > highWater) highWater = Count();
        return true;
    }
    // Takes the next message (the alert first); the queue must not be empty.
    QueueMessage Pop() {
        QueueMessage m;
        if (hasAlert) {
            m = std::move(alert);
            hasAlert = false;
        } else {
            m = std::move(messages.front());
            messages.pop_front();
        }
        return m;
    }
    void Describe(MSGQUEUEINFO *info) const {
        info->dwFlags = flags;
        info->dwMaxMessages = maxMessages;
        info->cbMaxMessage = maxMessage;
        info->dwCurrentMessages = Count();
        info->dwMaxQueueMessages = highWater;
        info->wNumReaders = readers;
        info->wNumWriters = writers;
    }
};

// WriteMsgQueue's checks on what is to be written: 0 when it may go, else the error.
inline DWORD RefuseToWrite(const QueueStore &q, const void *data, DWORD size) {
    return size > q.maxMessage || (!data && size != 0) ? DWORD(ERROR_INSUFFICIENT_BUFFER) : 0;
}

// ReadMsgQueue's delivery of a message taken from the queue: one that does not fit the reader's
// buffer is gone all the same.
inline BOOL Deliver(const QueueMessage &m, LPVOID buffer, DWORD size, LPDWORD bytesRead, DWORD *flags) {
    if (m.bytes.size() > size || (!buffer && !m.bytes.empty())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!m.bytes.empty()) memcpy(buffer, m.bytes.data(), m.bytes.size());
    if (bytesRead) *bytesRead = DWORD(m.bytes.size());
    if (flags) *flags = m.flags;
    return TRUE;
}

// The options CreateMsgQueue takes; OpenMsgQueue only needs the size right.
inline bool ValidOptions(const MSGQUEUEOPTIONS *o, bool forCreate) {
    return o && o->dwSize == sizeof(MSGQUEUEOPTIONS) && (!forCreate || o->cbMaxMessage != 0);
}

} // namespace jqplat::detail

#endif
