// medium.h: the device root's files as a medium behind a write cache, for simulated power cuts
// (platform/posix/faults.h says what a test sees of it). file.cpp reports every change it makes to
// a file under the root; each call here does nothing unless tracking is on.
#ifndef PLATFORM_POSIX_MEDIUM_H
#define PLATFORM_POSIX_MEDIUM_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace jqplat::detail::medium {

// 'host' is the host path of a file under the device root, 'fd' a descriptor open on it. The
// Before calls come before the host call that changes the file or the name, so that what the
// medium holds there is read before the change; the others after the change, with what it did.
void BeforeName(const std::string &host);
void BeforeData(const std::string &host, int fd);
void Created(const std::string &host, int fd);
void Wrote(const std::string &host, int fd, uint64_t offset, const void *bytes, size_t count);
void Truncated(const std::string &host, int fd, uint64_t size);
// 'gone': the file the name held, now unlinked (its device and inode numbers).
void Deleted(const std::string &host, dev_t goneDev, ino_t goneIno);
// 'replaced': whether the move replaced another file at 'to' (then its numbers).
void Moved(const std::string &from, const std::string &to, bool replaced, dev_t goneDev, ino_t goneIno);
void FlushedFile(const std::string &host, int fd);
void FlushedFolder(const std::string &hostFolder);

void Track(bool on);
size_t CachedChanges();
// Drops the cache but its first 'keep' changes and makes the host files what the medium holds.
void Cut(size_t keep);

} // namespace jqplat::detail::medium

#endif
