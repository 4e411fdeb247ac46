// medium.cpp: what a power cut leaves of the device root's files.
//
// The host files are the cache's view: every call reads and writes them as it always does. Beside
// them this file keeps, while tracking is on, what the medium itself holds: the content of each
// file touched (read from the host before its first change) and the file each touched name leads
// to, plus the list of changes still only in the cache, oldest first. A flush moves changes from
// the list onto the medium: FlushFileBuffers those of the file's data and its own creation (as
// Windows' file systems write a flushed file's directory entry with it), a folder flush those of
// the names in that folder. A cut applies the first 'keep' changes of the list (the cache wrote
// out in order up to the moment of the cut), forgets the rest and writes the host files back to
// what the medium holds. Folders are not modelled: creating one reaches the medium at once.
#include "medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace jqplat::detail::medium {

namespace {

struct Change {
    enum Kind { kWrite, kTruncate, kLink, kUnlink, kMove } kind;
    explicit Change(Kind k) : kind(k) {}
    size_t node = 0;       // the file's data (write, truncate), or the file a name leads to (link, move)
    uint64_t offset = 0;   // write: where; truncate: the new size
    std::string bytes;     // write
    std::string name, to;  // link, unlink: the name; move: from 'name' to 'to'
};

struct Medium {
    std::mutex mutex;
    bool tracking = false;
    std::vector<std::string> contents;                    // by node: the file's content on the medium
    std::map<std::pair<dev_t, ino_t>, size_t> nodes;      // host files touched -> their node
    std::map<std::string, std::optional<size_t>> names;   // host paths touched -> the node there, on the medium
    std::vector<Change> cache;                            // changes not on the medium yet, oldest first
};

Medium &State() {
    // Never destroyed: see ProcessWide state in internal.h.
    static Medium *medium = new Medium;
    return *medium;
}

std::string FolderOf(const std::string &path) { return path.substr(0, path.find_last_of('/')); }

std::string ReadAll(int fd) {
    std::string content;
    char buffer[4096];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(buffer, size_t(n));
        at += n;
    }
    return content;
}

// With the mutex held: the node of the file open as 'fd', its content read now when it is new to
// the medium (a descriptor opened for writing only is read through a read-only one of its own).
size_t NodeOf(Medium &m, const std::string &host, int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return size_t(-1);
    auto key = std::make_pair(st.st_dev, st.st_ino);
    auto found = m.nodes.find(key);
    if (found != m.nodes.end()) return found->second;
    std::string content;
    int reader = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
        content = ReadAll(reader);
        close(reader);
    }
    size_t node = m.contents.size();
    m.contents.push_back(std::move(content));
    m.nodes[key] = node;
    // A file first met through its data lies on the medium under the name it was opened by.
    m.names.emplace(host, node);
    return node;
}

// With the mutex held: the node of the file at 'host' now, or none.
std::optional<size_t> NodeAt(Medium &m, const std::string &host) {
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<size_t> node;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) node = NodeOf(m, host, fd);
    close(fd);
    return node;
}

void Apply(Medium &m, const Change &c) {
    switch (c.kind) {
    case Change::kWrite: {
        std::string &content = m.contents[c.node];
        if (content.size() < c.offset + c.bytes.size()) content.resize(size_t(c.offset + c.bytes.size()));
        content.replace(size_t(c.offset), c.bytes.size(), c.bytes);
        break;
    }
    case Change::kTruncate: m.contents[c.node].resize(size_t(c.offset)); break;
    case Change::kLink: m.names[c.name] = c.node; break;
    case Change::kUnlink: m.names[c.name] = std::nullopt; break;
    case Change::kMove:
        m.names[c.to] = c.node;
        m.names[c.name] = std::nullopt;
        break;
    }
}

// With the mutex held: moves the changes 'which' picks from the cache onto the medium, in order.
template <class Pick> void Flush(Medium &m, Pick which) {
    std::vector<Change> kept;
    for (Change &c : m.cache) {
        if (which(c)) Apply(m, c);
        else kept.push_back(std::move(c));
    }
    m.cache = std::move(kept);
}

void Forget(Medium &m) {
    m.contents.clear();
    m.nodes.clear();
    m.names.clear();
    m.cache.clear();
}

void WriteWhole(const std::string &host, const std::string &content) {
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    for (size_t done = 0; done < content.size();) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

} // namespace

void BeforeName(const std::string &host) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.tracking && !m.names.count(host)) m.names[host] = NodeAt(m, host);
}

void BeforeData(const std::string &host, int fd) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.tracking) NodeOf(m, host, fd);
}

void Created(const std::string &host, int fd) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    Change c(Change::kLink);
    c.node = NodeOf(m, host, fd);
    c.name = host;
    m.cache.push_back(std::move(c));
}

void Wrote(const std::string &host, int fd, uint64_t offset, const void *bytes, size_t count) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking || count == 0) return;
    Change c(Change::kWrite);
    c.node = NodeOf(m, host, fd);
    c.offset = offset;
    c.bytes.assign(static_cast<const char *>(bytes), count);
    m.cache.push_back(std::move(c));
}

void Truncated(const std::string &host, int fd, uint64_t size) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    Change c(Change::kTruncate);
    c.node = NodeOf(m, host, fd);
    c.offset = size;
    m.cache.push_back(std::move(c));
}

void Deleted(const std::string &host, dev_t goneDev, ino_t goneIno) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    // Its inode number may be given to a new file from now on.
    m.nodes.erase(std::make_pair(goneDev, goneIno));
    Change c(Change::kUnlink);
    c.name = host;
    m.cache.push_back(std::move(c));
}

void Moved(const std::string &from, const std::string &to, bool replaced, dev_t goneDev, ino_t goneIno) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    std::optional<size_t> node = NodeAt(m, to);
    if (replaced) m.nodes.erase(std::make_pair(goneDev, goneIno));
    if (!node) return;
    Change c(Change::kMove);
    c.node = *node;
    c.name = from;
    c.to = to;
    m.cache.push_back(std::move(c));
}

void FlushedFile(const std::string &host, int fd) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    const size_t node = NodeOf(m, host, fd);
    Flush(m, [node](const Change &c) {
        return c.node == node && (c.kind == Change::kWrite || c.kind == Change::kTruncate || c.kind == Change::kLink);
    });
}

void FlushedFolder(const std::string &hostFolder) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tracking) return;
    Flush(m, [&](const Change &c) {
        switch (c.kind) {
        case Change::kLink:
        case Change::kUnlink: return FolderOf(c.name) == hostFolder;
        case Change::kMove: return FolderOf(c.name) == hostFolder || FolderOf(c.to) == hostFolder;
        default: return false;
        }
    });
}

void Track(bool on) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.tracking = on;
    Forget(m);
}

size_t CachedChanges() {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.cache.size();
}

void Cut(size_t keep) {
    Medium &m = State();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (size_t i = 0; i < keep && i < m.cache.size(); ++i) Apply(m, m.cache[i]);
    m.cache.clear();
    for (const auto &[host, node] : m.names) unlink(host.c_str());
    for (const auto &[host, node] : m.names)
        if (node) WriteWhole(host, m.contents[*node]);
    Forget(m);
}

} // namespace jqplat::detail::medium
