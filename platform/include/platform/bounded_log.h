// bounded_log.h: the container behind the emulation's journals — records in arrival order, the
// oldest given up once a cap is reached, so that a long-running application does not grow. A
// journal is capped in records and in bytes: its records' own size and the heap their text and
// buffers hold (counted by the Heap functor it is declared with), and the heap that slots given up
// keep for reuse.
//
// Storage is reused: a new record takes the slot of one given up (to the record cap, or by Clear),
// contents and buffers with their capacity, so that a journal that has once been as long as it is
// now allocates nothing more. What the byte cap gives up is freed, the spare slots' heap first.
// The newest record is counted when the next one comes, so that a caller fills the slot Add
// returns in place. So a log holds at most its byte cap, its newest record, and the bare slots it
// has had in use at most at once (no more than the record cap).
// Not thread-safe: its owner locks. C++17, for the emulation and the emulator (not for src/).
#ifndef PLATFORM_BOUNDED_LOG_H
#define PLATFORM_BOUNDED_LOG_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace jqplat {

// A journal cap that keeps every record (or every byte).
constexpr size_t kKeepEveryRecord = 0;

// What a journal may keep: its newest records, at most 'records' of them in at most 'bytes' bytes.
struct JournalCaps {
    size_t records;
    size_t bytes;
};

// The heap a member holds beyond the record that has it.
template <class C, class Tr, class A> size_t HeapBytes(const std::basic_string<C, Tr, A> &s) {
    static const size_t inlineCapacity = std::basic_string<C, Tr, A>().capacity();
    return s.capacity() > inlineCapacity ? (s.capacity() + 1) * sizeof(C) : 0;
}
template <class E, class A> size_t HeapBytes(const std::vector<E, A> &v) { return v.capacity() * sizeof(E); }

// The Heap functor of records that hold nothing beyond their own size.
struct NoHeap {
    template <class T> size_t operator()(const T &) const { return 0; }
};

template <class T, class Heap> class BoundedLog {
public:
    // The slot for a new, newest record, under 'caps': possibly a slot given up before, with its
    // contents: the caller overwrites every field.
    T &Add(const JournalCaps &caps) {
        Settle();
        while (caps.records != kKeepEveryRecord && count_ > 0 && count_ >= caps.records) GiveUpOldest(false);
        if (caps.bytes != kKeepEveryRecord) FitBytes(caps.bytes);
        if (count_ == slots_.size()) Grow(caps.records);
        size_t at = (head_ + count_) % slots_.size();
        ++count_;
        newest_ = at;
        unsettled_ = true;
        return slots_[at];
    }
    size_t Size() const { return count_; }
    // Records given up to the caps since the last Clear.
    size_t Dropped() const { return dropped_; }
    // What the byte cap counts: the records, and the heap of every record and spare slot.
    size_t Bytes() {
        Settle();
        return count_ * sizeof(T) + heap_;
    }
    // Gives up every record; their storage stays for the next ones.
    void Clear() {
        Settle();
        count_ = 0;
        dropped_ = 0;
    }
    // Oldest first.
    template <class F> void ForEach(F f) const {
        for (size_t i = 0; i < count_; ++i) f(slots_[(head_ + i) % slots_.size()]);
    }
    std::vector<T> Snapshot() const {
        std::vector<T> out;
        out.reserve(count_);
        ForEach([&](const T &item) { out.push_back(item); });
        return out;
    }
    // The newest record that 'match' accepts, or nullptr; the caller may change it (it is counted
    // again with the next Add).
    template <class F> T *FindNewest(F match) {
        for (size_t i = count_; i-- > 0;) {
            size_t at = (head_ + i) % slots_.size();
            if (match(slots_[at])) {
                Settle();
                changed_ = at;
                return &slots_[at];
            }
        }
        return nullptr;
    }

private:
    size_t HeapOf(size_t at) const { return Heap()(slots_[at]); }
    void Recount(size_t at) {
        size_t now = HeapOf(at);
        heap_ = heap_ - counted_[at] + now;
        counted_[at] = now;
    }
    void Settle() {
        if (unsettled_) Recount(newest_);
        if (changed_ != kNone) Recount(changed_);
        unsettled_ = false;
        changed_ = kNone;
    }
    void Free(size_t at) {
        // Moved out, so that its buffers go (an assignment would keep them, with their capacity).
        {
            T gone(std::move(slots_[at]));
            (void)gone;
        }
        slots_[at] = T();
        Recount(at);
    }
    void GiveUpOldest(bool free) {
        if (free) Free(head_);
        head_ = (head_ + 1) % slots_.size();
        --count_;
        ++dropped_;
    }
    // Spare slots' storage goes first, then the oldest records, down to 'bytes' (the newest record
    // stays whatever its size).
    void FitBytes(size_t bytes) {
        if (Bytes() <= bytes) return;
        for (size_t i = count_; i < slots_.size(); ++i) {
            size_t at = (head_ + i) % slots_.size();
            if (counted_[at] != 0) Free(at);
        }
        while (count_ > 1 && Bytes() > bytes) GiveUpOldest(true);
    }
    // One more slot, where the next record goes: after the newest, before the oldest. The slots
    // grow in steps that stay within the record cap.
    void Grow(size_t records) {
        if (slots_.size() == slots_.capacity()) {
            size_t want = slots_.empty() ? 16 : 2 * slots_.size();
            if (records != kKeepEveryRecord) want = std::min(want, std::max(records, slots_.size() + 1));
            slots_.reserve(want);
            counted_.reserve(want);
        }
        if (head_ == 0) {
            slots_.emplace_back();
            counted_.push_back(0);
        } else {
            slots_.insert(slots_.begin() + std::ptrdiff_t(head_), T());
            counted_.insert(counted_.begin() + std::ptrdiff_t(head_), 0);
            ++head_;
        }
    }

    static constexpr size_t kNone = size_t(-1);
    std::vector<T> slots_;
    std::vector<size_t> counted_; // each slot's heap as last counted
    size_t head_ = 0;             // the oldest record
    size_t count_ = 0;
    size_t heap_ = 0;             // the sum of counted_
    size_t dropped_ = 0;
    size_t newest_ = 0;
    bool unsettled_ = false;      // the newest record has not been counted since Add
    size_t changed_ = kNone;      // a record FindNewest handed out, to count again
};

} // namespace jqplat

#endif
