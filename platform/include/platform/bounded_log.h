// bounded_log.h: the container behind the emulation's journals — records in arrival order, the
// oldest given up once a limit is reached, so that a long-running application does not grow. Once
// full, a new record takes the storage of the oldest one (its buffers keep their capacity), so that
// a journal that has reached its limit allocates nothing more. Not thread-safe: its owner locks.
// C++17, for the emulation and the emulator (not for src/).
#ifndef PLATFORM_BOUNDED_LOG_H
#define PLATFORM_BOUNDED_LOG_H

#include <cstddef>
#include <utility>
#include <vector>

namespace jqplat {

// A journal limit that keeps every record.
constexpr size_t kKeepEveryRecord = 0;

template <class T>
class BoundedLog {
public:
    // The slot for a new, newest record, under 'limit' (kKeepEveryRecord: none). When the log is
    // full this is the oldest record's storage, contents and all: the caller overwrites it.
    T &Add(size_t limit) {
        if (limit != kKeepEveryRecord && items_.size() > limit) Trim(limit);
        if (limit == kKeepEveryRecord || items_.size() < limit) {
            if (head_ != 0) Unwrap();
            items_.emplace_back();
            return items_.back();
        }
        T &slot = items_[head_];
        head_ = (head_ + 1) % items_.size();
        ++dropped_;
        return slot;
    }
    size_t Size() const { return items_.size(); }
    // Records given up to the limit since the last Clear.
    size_t Dropped() const { return dropped_; }
    void Clear() {
        items_.clear();
        head_ = 0;
        dropped_ = 0;
    }
    // Oldest first.
    template <class F>
    void ForEach(F f) const {
        for (size_t i = 0; i < items_.size(); ++i) f(items_[(head_ + i) % items_.size()]);
    }
    std::vector<T> Snapshot() const {
        std::vector<T> out;
        out.reserve(items_.size());
        ForEach([&](const T &item) { out.push_back(item); });
        return out;
    }
    // The newest record that 'match' accepts, or nullptr.
    template <class F>
    T *FindNewest(F match) {
        for (size_t i = items_.size(); i-- > 0;) {
            T &item = items_[(head_ + i) % items_.size()];
            if (match(item)) return &item;
        }
        return nullptr;
    }

private:
    // In arrival order from index 0 again.
    void Unwrap() {
        std::vector<T> ordered;
        ordered.reserve(items_.size() + 1);
        for (size_t i = 0; i < items_.size(); ++i) ordered.push_back(std::move(items_[(head_ + i) % items_.size()]));
        items_.swap(ordered);
        head_ = 0;
    }
    void Trim(size_t limit) {
        Unwrap();
        size_t excess = items_.size() - limit;
        items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(excess));
        dropped_ += excess;
    }

    std::vector<T> items_;
    size_t head_ = 0; // the oldest record once the log has wrapped
    size_t dropped_ = 0;
};

} // namespace jqplat

#endif
