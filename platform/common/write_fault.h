// write_fault.h: the countdown behind jqplat::FailFileWritesAfter, shared by both platform layers —
// writes to files whose path ends with a suffix store 'remaining' more bytes, then fail with an
// error, once or for every write after.
#ifndef PLATFORM_COMMON_WRITE_FAULT_H
#define PLATFORM_COMMON_WRITE_FAULT_H

#include "platform/winapi.h"

namespace jqplat::detail {

template <typename String> struct WriteFault {
    bool armed = false;
    bool fired = false;
    bool persistent = false;
    String suffix;            // folded path suffix, as the caller folds paths; empty matches every file
    ULONGLONG remaining = 0;  // bytes still allowed before the fault fires
    DWORD error = 0;

    // How many of 'wanted' bytes a write to 'path' (folded like 'suffix') may store: *allowed.
    // Returns the error that ends the write, 0 for none. Call with the fault's lock held.
    DWORD Allowance(const String &path, DWORD wanted, DWORD *allowed) {
        *allowed = wanted;
        if (!armed) return 0;
        if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            return 0;
        if (fired) {
            *allowed = 0;
            return error;
        }
        if (wanted <= remaining) {
            remaining -= wanted;
            return 0;
        }
        *allowed = DWORD(remaining);
        remaining = 0;
        fired = true;
        if (!persistent) armed = false;
        return error;
    }
};

} // namespace jqplat::detail

#endif
