// journal_heap.h: the journals of platform/emulation.h, one for each kind of record below, and the
// heap each kind holds beyond its own size, as their byte caps count it (platform/bounded_log.h).
// Both platform layers keep their journals with it.
#ifndef PLATFORM_COMMON_JOURNAL_HEAP_H
#define PLATFORM_COMMON_JOURNAL_HEAP_H

#include <algorithm>

#include "platform/bounded_log.h"
#include "platform/emulation.h"

namespace jqplat::detail {

struct JournalHeap {
    size_t operator()(const DebugLine &r) const { return HeapBytes(r.text); }
    size_t operator()(const ClipboardData &r) const { return HeapBytes(r.text); }
    size_t operator()(const SoundEvent &r) const { return HeapBytes(r.sound); }
    size_t operator()(const PowerBroadcast &r) const { return HeapBytes(r.state); }
    size_t operator()(const KeyEvent &) const { return 0; }
    size_t operator()(const PostedMessage &) const { return 0; }
    size_t operator()(const LedEvent &) const { return 0; }
    size_t operator()(const ComCall &) const { return 0; }
};

constexpr size_t kJournalCount = 8;
constexpr size_t kLargestJournalRecord =
    std::max({sizeof(DebugLine), sizeof(ClipboardData), sizeof(SoundEvent), sizeof(PowerBroadcast), sizeof(KeyEvent),
              sizeof(PostedMessage), sizeof(LedEvent), sizeof(ComCall)});

// What the journals hold at most at the caps, beside their newest records: each its byte cap and
// the bare slots of its record cap.
inline size_t JournalsBound(const JournalCaps &caps) {
    if (caps.bytes == kKeepEveryRecord || caps.records == kKeepEveryRecord) return 0;
    return kJournalCount * (caps.bytes + caps.records * kLargestJournalRecord);
}

} // namespace jqplat::detail

#endif
