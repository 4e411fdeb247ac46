// journal_text.cpp: the journal's requests as text (emulator/journal_text.h).
#include "emulator/journal_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/sdl/sdl_protocol.h"

namespace jqemu {
namespace {

// The width is a minimum, filled with leading zeros: 0x1A at 6 digits gives "00001A", while a
// wider value keeps all its digits. A DWORD needs at most 8, so the buffer holds any width up to
// 15.
std::string Hex(DWORD value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%0*X", digits, value);
    return buffer;
}

// Fewer than four bytes from the offset give 0, which callers can't tell from a stored zero. The
// lowest byte comes first: 2C 01 00 00 is 300.
DWORD Le32(const std::vector<BYTE> &b, size_t at) {
    if (b.size() < at + 4) return 0;
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

// Packed parameter records (number, size, value) as "number = value" items.
std::string ParameterRecords(const std::vector<BYTE> &b) {
    std::string text;
    size_t at = 0;
    // Stops at the first record that is malformed or cut short and keeps the items already read,
    // so the text may cover just the front of the bytes. The header has to include the size byte
    // at offset 4, since this test is what bounds that read.
    while (at + SDL_PARAM_RECORD_HEADER <= b.size()) {
        DWORD number = Le32(b, at);
        BYTE size = b[at + 4];
        // A size of 0 or above 4 can't be a DWORD's value, and a fifth byte would be shifted by 32
        // bits, which is undefined.
        if (size == 0 || size > 4 || at + SDL_PARAM_RECORD_HEADER + size > b.size()) break;
        DWORD value = 0;
        for (BYTE k = 0; k < size; ++k) value |= DWORD(b[at + SDL_PARAM_RECORD_HEADER + k]) << (8 * k);
        text += (text.empty() ? "" : ", ") + std::to_string(number) + " = " + std::to_string(value);
        at += SDL_PARAM_RECORD_HEADER + size;
    }
    return text;
}

// A request's name as a scene file writes it: "START_SESSION".
std::string ShortName(DWORD code) {
    const char *name = RequestName(code);
    if (name == nullptr) return "request 0x" + Hex(code, 6);
    const std::string full(name), prefix("IOCTL_SDL_");
    return full.compare(0, prefix.size(), prefix) == 0 ? full.substr(prefix.size()) : full;
}

// The test is for a count being present, so a count of zero still reads "(0 left)".
std::string Left(const std::optional<DWORD> &left) {
    return left ? " (" + std::to_string(*left) + " left)" : " (every time)";
}

} // namespace

// Names follow the table's order, whatever the order of the bits. A bit without a name shows up in
// the hex number alone, and no bits at all give "flags (0x000)".
std::string DescribeFlags(DWORD bits) {
    struct Row {
        DWORD bit;
        const char *name;
    };
    static const Row kFlags[] = {
        {SDL_DRV_EVENT_DECODE_COMPLETE, "decode complete"}, {SDL_DRV_EVENT_DECODE_TIMEOUT, "decode timeout"},
        {SDL_DRV_EVENT_MULTISCAN, "multi-decode result"},   {SDL_DRV_EVENT_SCANNER_RESET, "scanner reset"},
        {SDL_DRV_EVENT_ENGINE_RESET, "engine reset"},       {SDL_DRV_EVENT_INTERNAL_ERROR, "internal error"},
        {SDL_DRV_EVENT_FATAL_ERROR, "fatal error"},
    };
    std::string names;
    for (const Row &r : kFlags)
        if (bits & r.bit) names += (names.empty() ? "" : ", ") + std::string(r.name);
    return (names.empty() ? "flags" : names) + " (0x" + Hex(bits, 3) + ")";
}

const char *FaultKindName(FaultRecord::Kind kind) {
    switch (kind) {
    case FaultRecord::RequestRefused: return "request-refused";
    case FaultRecord::WriteRefused: return "write-refused";
    case FaultRecord::ReadRefused: return "read-refused";
    case FaultRecord::Hung: return "hung";
    case FaultRecord::Released: return "released";
    case FaultRecord::FlagsRaised: return "flags-raised";
    case FaultRecord::ResultAltered: return "result-altered";
    }
    // Reached just for a value that has no case above. With no default in the switch, compilers
    // that check enum switches can point out a kind added without a name.
    return "fault";
}

// The kind decides which fields are read and what they mean: the parameter field is a parameter's
// number for a refused read or write, but a result's number for an altered result.
std::string DescribeFault(const FaultRecord &f) {
    std::string text;
    switch (f.kind) {
    case FaultRecord::RequestRefused:
        text = ShortName(f.code) + " refused" + Left(f.left);
        break;
    case FaultRecord::WriteRefused:
    case FaultRecord::ReadRefused:
        text = std::string(f.kind == FaultRecord::WriteRefused ? "write" : "read") + " of parameter " +
               std::to_string(f.parameter) + " refused" + Left(f.left);
        break;
    case FaultRecord::Hung:
        text = ShortName(f.code) + " hangs until " +
               (f.releaseAtMs ? std::to_string(*f.releaseAtMs) + " ms into its session" : std::string("released")) +
               Left(f.left);
        break;
    case FaultRecord::Released:
        text = ShortName(f.code) + " released after " + std::to_string(f.heldMs) + " ms";
        break;
    case FaultRecord::FlagsRaised:
        text = "flags raised: " + DescribeFlags(f.bits);
        break;
    case FaultRecord::ResultAltered: {
        std::string stored;
        // Each part is present only if it was altered, and a comma goes before it once something
        // precedes it: status 5 with the pointer cleared gives "status 5, no data pointer".
        if (f.altered.status) stored += "status " + std::to_string(*f.altered.status);
        if (f.altered.size) stored += (stored.empty() ? "" : ", ") + ("size " + std::to_string(*f.altered.size));
        if (f.altered.clearPointer) stored += (stored.empty() ? "" : ", ") + std::string("no data pointer");
        text = ShortName(f.code) + " of result " + std::to_string(f.parameter) + " stored " +
               (stored.empty() ? std::string("the truth") : stored);
        break;
    }
    }
    return f.source.empty() ? text : f.source + ": " + text;
}

// An empty list becomes "-", so the text after "payload" or "->" is never blank.
std::string HexBytes(const std::vector<BYTE> &bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) text += ' ';
        text += Hex(bytes[i], 2);
    }
    return text.empty() ? "-" : text;
}

bool IsParameterRequest(DWORD code) {
    return code == IOCTL_SDL_GET_PARAMETERS || code == IOCTL_SDL_SET_PARAMETERS;
}

// The switch adds what matters for each request, and the failure is appended after it, so a failed
// request still shows what it was sent. The text can run to two lines when parameters are set.
std::string DescribeRequest(const jqemu::JournalEntry &e) {
    std::ostringstream s;
    const char *name = jqemu::RequestName(e.code);
    s << (name ? name : "request 0x" + Hex(e.code, 6));
    switch (e.code) {
    case IOCTL_SDL_GET_SCANNER:
        if (e.result) s << "  -> scanner 0x" << Hex(Le32(e.output, 0), 8);
        break;
    case IOCTL_SDL_CONNECT: {
        // Starts zeroed, so an input shorter than the record prints zeros. The copy avoids reading
        // the record through a byte pointer that may not be aligned for it.
        SDL_CONNECT_REQUEST r{};
        if (e.input.size() >= sizeof(r)) std::memcpy(&r, e.input.data(), sizeof(r));
        s << "  scanner 0x" << Hex(r.dwScanner, 8) << ", non-frame event " << r.hNonFrameEvent
          << ", frame-ready event " << r.hFrameReadyEvent;
        break;
    }
    case IOCTL_SDL_SET_PARAMETERS: {
        s << "  payload " << HexBytes(e.payload);
        std::string records = ParameterRecords(e.payload);
        if (!records.empty()) s << "\n                   = " << records;
        break;
    }
    case IOCTL_SDL_SEND_COMMAND:
        s << "  payload " << HexBytes(e.payload);
        break;
    case IOCTL_SDL_GET_PARAMETERS: {
        // The reply is just the bytes returned, not the whole output buffer; the limit keeps the
        // end iterator inside the recorded output if the count is larger.
        std::vector<BYTE> reply(e.output.begin(), e.output.begin() + std::min<size_t>(e.bytesReturned, e.output.size()));
        // The number comes from the first four payload bytes alone, while the decoded records list
        // each parameter found in the reply.
        s << "  parameter " << Le32(e.payload, 0) << " -> " << HexBytes(reply);
        std::string records = ParameterRecords(reply);
        if (!records.empty()) s << "  (" << records << ")";
        break;
    }
    default:
        if (!e.input.empty()) s << "  in " << HexBytes(e.input);
        break;
    }
    // The note is shown for failures only; the dump's DumpRequest writes it for successful
    // requests too.
    if (!e.result) s << "  FAILED (error " << e.error << (e.note.empty() ? "" : ", " + e.note) << ")";
    return s.str();
}

std::string KeyName(BYTE vk) {
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so 0x41 is "A".
    // Lower-case codes belong to other keys: 0x61 is a numeric keypad key and ends up as "key
    // 0x61".
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
    switch (vk) {
    case VK_SHIFT: return "Shift";
    case VK_CONTROL: return "Ctrl";
    case VK_MENU: return "Alt";
    case VK_RETURN: return "Enter";
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_SPACE: return "Space";
    case VK_ESCAPE: return "Esc";
    // From here on the keys are punctuation, named by their unshifted character on a US keyboard;
    // other layouts may put different characters on the same codes.
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return "key 0x" + Hex(vk, 2);
    }
}

std::string SoundFlagNames(DWORD flags) {
    std::string names;
    auto add = [&](DWORD bit, const char *name) {
        if (flags & bit) names += (names.empty() ? "" : " | ") + std::string(name);
    };
    add(SND_FILENAME, "SND_FILENAME");
    add(SND_ALIAS, "SND_ALIAS");
    add(SND_ASYNC, "SND_ASYNC");
    add(SND_NODEFAULT, "SND_NODEFAULT");
    add(SND_MEMORY, "SND_MEMORY");
    add(SND_LOOP, "SND_LOOP");
    add(SND_NOSTOP, "SND_NOSTOP");
    // SND_SYNC is zero and can't be tested as a bit, so it stands for no listed flag being set.
    // Flags outside the list are left out of the text.
    return names.empty() ? "SND_SYNC" : names;
}

} // namespace jqemu
