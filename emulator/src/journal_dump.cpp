// journal_dump.cpp: the dump of JQ_JOURNAL_DUMP (emulator/journal_dump.h). One file per process,
// opened at its first line and written line by line, so that a process that is killed keeps what it
// had sent.
#include "request_dump.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"

namespace jqemu {
namespace {

// One field of a driver record: where it is, its width, and whether it holds data, a pointer or a
// handle.
struct Field {
    size_t offset;
    size_t size;
    char kind;  // 'd' data, 'p' pointer, 'h' handle
};

// A record's fields in order; the bytes between them are padding at 64 bits, which nobody writes.
struct Layout {
    size_t size = 0;
    std::vector<Field> fields;
};

#define JQ_FIELD(record, field, kind) Field{offsetof(record, field), sizeof(record::field), kind}
#define JQ_DATA(record, field) JQ_FIELD(record, field, 'd')

// The records requests carry in (out = false) and return (out = true).
struct RecordRow {
    DWORD code;
    bool out;
    Layout layout;
};

const std::vector<RecordRow> &Records() {
    const Layout buffer = {sizeof(SDL_BUFFER_REQUEST), {JQ_DATA(SDL_BUFFER_REQUEST, dwScanner),
                                                        JQ_FIELD(SDL_BUFFER_REQUEST, pBuffer, 'p'),
                                                        JQ_DATA(SDL_BUFFER_REQUEST, dwSize)}};
    static const std::vector<RecordRow> rows = {
        {IOCTL_SDL_CLEAR_EVENT_FLAGS, false, {sizeof(SDL_CLEAR_FLAGS_REQUEST), {JQ_DATA(SDL_CLEAR_FLAGS_REQUEST, dwScanner),
                                                                               JQ_DATA(SDL_CLEAR_FLAGS_REQUEST, dwMask)}}},
        {IOCTL_SDL_CONNECT, false, {sizeof(SDL_CONNECT_REQUEST), {JQ_DATA(SDL_CONNECT_REQUEST, dwScanner),
                                                                  JQ_FIELD(SDL_CONNECT_REQUEST, hNonFrameEvent, 'h'),
                                                                  JQ_FIELD(SDL_CONNECT_REQUEST, hFrameReadyEvent, 'h')}}},
        {IOCTL_SDL_CONTROL_SCANNER, false, {sizeof(SDL_CONTROL_REQUEST), {JQ_DATA(SDL_CONTROL_REQUEST, dwScanner),
                                                                          JQ_DATA(SDL_CONTROL_REQUEST, dwControl),
                                                                          JQ_DATA(SDL_CONTROL_REQUEST, dwState)}}},
        {IOCTL_SDL_SET_SCAN_MODE, false, {sizeof(SDL_SCAN_MODE_REQUEST), {JQ_DATA(SDL_SCAN_MODE_REQUEST, dwScanner),
                                                                          JQ_DATA(SDL_SCAN_MODE_REQUEST, dwMode)}}},
        {IOCTL_SDL_GET_PROPERTIES, false, {sizeof(SDL_PROPERTY_REQUEST), {JQ_DATA(SDL_PROPERTY_REQUEST, dwScanner),
                                                                          JQ_DATA(SDL_PROPERTY_REQUEST, dwProperty)}}},
        {IOCTL_SDL_SET_DECODE_BUFFER, false, buffer},
        {IOCTL_SDL_SET_IMAGE_BUFFER, false, buffer},
        {IOCTL_SDL_GET_PARAMETERS, false, {sizeof(SDL_PARAM_READ_REQUEST), {JQ_DATA(SDL_PARAM_READ_REQUEST, dwScanner),
                                                                            JQ_FIELD(SDL_PARAM_READ_REQUEST, pParamIds, 'p'),
                                                                            JQ_DATA(SDL_PARAM_READ_REQUEST, dwCount)}}},
        {IOCTL_SDL_SET_PARAMETERS, false, {sizeof(SDL_PARAM_WRITE_REQUEST), {JQ_DATA(SDL_PARAM_WRITE_REQUEST, dwScanner),
                                                                             JQ_FIELD(SDL_PARAM_WRITE_REQUEST, pRecords, 'p'),
                                                                             JQ_DATA(SDL_PARAM_WRITE_REQUEST, dwByteCount)}}},
        {IOCTL_SDL_SEND_COMMAND, false, {sizeof(SDL_COMMAND_REQUEST), {JQ_DATA(SDL_COMMAND_REQUEST, dwScanner),
                                                                       JQ_FIELD(SDL_COMMAND_REQUEST, pPacket, 'p'),
                                                                       JQ_DATA(SDL_COMMAND_REQUEST, dwLength),
                                                                       JQ_DATA(SDL_COMMAND_REQUEST, dwConstant)}}},
        {IOCTL_SDL_READ_DECODE_DATA, true, {sizeof(SDL_DECODE_DATA), {JQ_DATA(SDL_DECODE_DATA, lStatus),
                                                                      JQ_FIELD(SDL_DECODE_DATA, pData, 'p'),
                                                                      JQ_DATA(SDL_DECODE_DATA, dwSize),
                                                                      JQ_DATA(SDL_DECODE_DATA, dwIndex)}}},
        {IOCTL_SDL_READ_IMAGE_DATA, true, {sizeof(SDL_IMAGE_DATA), {JQ_FIELD(SDL_IMAGE_DATA, pFrame, 'p'),
                                                                    JQ_DATA(SDL_IMAGE_DATA, dwReserved4),
                                                                    JQ_DATA(SDL_IMAGE_DATA, dwReserved8),
                                                                    JQ_DATA(SDL_IMAGE_DATA, dwFrameSize),
                                                                    JQ_DATA(SDL_IMAGE_DATA, dwReserved16),
                                                                    JQ_DATA(SDL_IMAGE_DATA, dwReserved20)}}},
    };
    return rows;
}

// The record of a request's input or output, or an empty layout for one whose bytes are all data
// (written as they are).
Layout RecordOf(DWORD code, bool out) {
    for (const RecordRow &row : Records())
        if (row.code == code && row.out == out) return row.layout;
    return Layout();
}

#undef JQ_DATA
#undef JQ_FIELD

void AppendHex(std::string &line, const BYTE *bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    line += ' ';
    for (size_t i = 0; i < count; ++i) {
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 15];
    }
}

// The bytes in hex, field by field when they are the record's whole size (its padding left out,
// each pointer and handle as one tagged value), else as they are.
void AppendRecord(std::string &line, const std::vector<BYTE> &bytes, const Layout &layout) {
    if (bytes.empty()) return;
    if (layout.fields.empty() || bytes.size() != layout.size) {
        AppendHex(line, bytes.data(), bytes.size());
        return;
    }
    for (const Field &f : layout.fields) {
        if (f.kind == 'd') {
            AppendHex(line, bytes.data() + f.offset, f.size);
            continue;
        }
        unsigned long long value = 0;
        std::memcpy(&value, bytes.data() + f.offset, std::min(f.size, sizeof value));  // little-endian hosts
        char text[40];
        std::snprintf(text, sizeof text, " {%c:%llx}", f.kind, value);
        line += text;
    }
}

std::string CommandLine() {
#ifdef _WIN32
    return GetCommandLineA();
#else
    std::string all;
    if (std::FILE *f = std::fopen("/proc/self/cmdline", "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) all.append(buffer, n);
        std::fclose(f);
    }
    while (!all.empty() && all.back() == '\0') all.pop_back();
    for (char &c : all)
        if (c == '\0') c = ' ';
    return all;
#endif
}

std::string ProgramName(const std::string &commandLine) {
    std::string first = commandLine.substr(0, commandLine.find(' '));
    if (!first.empty() && first.front() == '"') first = commandLine.substr(1, commandLine.find('"', 1) - 1);
    const size_t slash = first.find_last_of("/\\");
    std::string name = slash == std::string::npos ? first : first.substr(slash + 1);
    return name.empty() ? "process" : name;
}

class Dump {
public:
    static Dump &Get() {
        // Never destroyed: requests may still return while statics are torn down.
        static Dump *dump = new Dump;
        return *dump;
    }

    bool Asked() const { return !folder_.empty(); }

    void Write(const std::string &line) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!Open()) return;
        std::fputs(line.c_str(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
    }

private:
    Dump() {
        const char *folder = std::getenv("JQ_JOURNAL_DUMP");
        if (folder != nullptr) folder_ = folder;
        // As the process started: a test program names its own cases to the programs it starts.
        const char *test = std::getenv("JQ_JOURNAL_TEST");
        if (test != nullptr) startedBy_ = test;
    }

    bool Open() {
        if (out_ != nullptr) return true;
        if (failed_ || folder_.empty()) return false;
        const std::string commandLine = CommandLine();
        const std::string path =
            folder_ + "/" + ProgramName(commandLine) + "." + std::to_string(GetCurrentProcessId()) + ".journal";
        out_ = std::fopen(path.c_str(), "w");
        if (out_ == nullptr) {
            failed_ = true;
            std::fprintf(stderr, "JQ_JOURNAL_DUMP: cannot write %s\n", path.c_str());
            return false;
        }
        std::fprintf(out_, "process %s\n", commandLine.c_str());
        // The case of the test program that started this one, when one did.
        if (!startedBy_.empty()) std::fprintf(out_, "started by %s\n", startedBy_.c_str());
        return true;
    }

    std::string folder_;
    std::string startedBy_;
    std::mutex mutex_;
    std::FILE *out_ = nullptr;
    bool failed_ = false;
};

} // namespace

bool JournalDumpAsked() { return Dump::Get().Asked(); }

void MarkJournalDump(const std::string &text) {
    if (Dump::Get().Asked()) Dump::Get().Write("mark " + text);
}

void DumpRequest(const JournalEntry &e) {
    Dump &dump = Dump::Get();
    if (!dump.Asked()) return;
    const char *name = RequestName(e.code);
    std::string line = "request ";
    if (name != nullptr) {
        line += name;
    } else {
        char code[24];
        std::snprintf(code, sizeof code, "0x%lX", static_cast<unsigned long>(e.code));
        line += code;
    }
    line += " in";
    AppendRecord(line, e.input, RecordOf(e.code, false));
    if (!e.payload.empty()) {
        line += " points to";
        AppendHex(line, e.payload.data(), e.payload.size());
    }
    char outcome[48];
    if (e.result)
        std::snprintf(outcome, sizeof outcome, " -> ok, %lu bytes", static_cast<unsigned long>(e.bytesReturned));
    else
        std::snprintf(outcome, sizeof outcome, " -> failed, error %lu", static_cast<unsigned long>(e.error));
    line += outcome;
    // The bytes the engine returned; the rest of the caller's buffer is the caller's.
    const size_t returned = std::min<size_t>(e.bytesReturned, e.output.size());
    if (returned > 0) {
        line += ":";
        AppendRecord(line, std::vector<BYTE>(e.output.begin(), e.output.begin() + long(returned)),
                     RecordOf(e.code, true));
    }
    if (!e.note.empty()) line += " (" + e.note + ")";
    dump.Write(line);
}

} // namespace jqemu
