// codepage_tables.h: the layout of the generated code-page data (codepage_tables.cpp) that codepage.cpp reads.
#ifndef PLATFORM_POSIX_CODEPAGE_TABLES_H
#define PLATFORM_POSIX_CODEPAGE_TABLES_H

#include <stddef.h>

namespace jqplat::detail {

// Bytes 0x00..0x7F are ASCII on every page kept here; only the upper half needs data.
struct SingleBytePage {
    unsigned codePage;
    const char16_t *high; // 128 values for bytes 0x80..0xFF, every byte assigned
};

// Cells are lead 0x81..0xFE by trail 0x40..0xFE, packed as described in tools/gen_codepages.py.
struct DoubleBytePage {
    unsigned codePage;
    const char16_t *singles;   // 128 values for bytes 0x80..0xFF; 0 for a lead byte or an unassigned byte
    const char *cells;         // the packed cell stream
    const char16_t *preferred; // pairs {character, code} where the encoder's choice is not the lowest code
    size_t preferredCount;
};

inline constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x40, kTrailLast = 0xFE;
inline constexpr unsigned kTrailCount = kTrailLast - kTrailFirst + 1;
inline constexpr unsigned kCellCount = (kLeadLast - kLeadFirst + 1) * kTrailCount;

extern const SingleBytePage kSingleBytePages[];
extern const size_t kSingleBytePageCount;
extern const DoubleBytePage kDoubleBytePages[];
extern const size_t kDoubleBytePageCount;

} // namespace jqplat::detail

#endif
