// fuzz_device.h: the emulated device a fuzz target runs on — a private file-system root, removed
// when the process ends, and a fresh start before every input: empty files, registry, desktop and
// journals, and the library closed.
#ifndef TESTS_FUZZ_SUPPORT_FUZZ_DEVICE_H
#define TESTS_FUZZ_SUPPORT_FUZZ_DEVICE_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winapi.h"

namespace jqtest {

// Once per process: the device root, the main program's path, and Sleep capped at 1 ms (the
// library's fixed pauses would otherwise be most of every run).
void SetUpDevice();
// Before every input.
void FreshDevice();

// Writes a file of the emulated device (its folders created); makes the folder a file would go to.
void WriteDeviceFile(const std::u16string &cePath, const uint8_t *data, size_t size);
void MakeParentFolder(const std::u16string &cePath);

// Reads a little-endian field of the input, front to back; bytes past the end read as zero.
class InputReader {
public:
    InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    std::vector<uint8_t> Bytes(size_t n);
    const uint8_t *Rest() const { return data_ + (at_ < size_ ? at_ : size_); }
    size_t RestSize() const { return at_ < size_ ? size_ - at_ : 0; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// Stops the run with a message when an invariant the library promises does not hold.
[[noreturn]] void Broken(const char *what);

} // namespace jqtest

#endif
