// journal_text.cpp: the journal's requests as text (emulator/journal_text.h).
#include "emulator/journal_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/sdl/sdl_protocol.h"

namespace jqemu {
namespace {

std::string Hex(DWORD value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%0*X", digits, value);
    return buffer;
}

DWORD Le32(const std::vector<BYTE> &b, size_t at) {
    if (b.size() < at + 4) return 0;
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

// Packed parameter records (number, size, value) as "number = value" items.
std::string ParameterRecords(const std::vector<BYTE> &b) {
    std::string text;
    size_t at = 0;
    while (at + SDL_PARAM_RECORD_HEADER <= b.size()) {
        DWORD number = Le32(b, at);
        BYTE size = b[at + 4];
        if (size == 0 || size > 4 || at + SDL_PARAM_RECORD_HEADER + size > b.size()) break;
        DWORD value = 0;
        for (BYTE k = 0; k < size; ++k) value |= DWORD(b[at + SDL_PARAM_RECORD_HEADER + k]) << (8 * k);
        text += (text.empty() ? "" : ", ") + std::to_string(number) + " = " + std::to_string(value);
        at += SDL_PARAM_RECORD_HEADER + size;
    }
    return text;
}

} // namespace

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

std::string DescribeRequest(const jqemu::JournalEntry &e) {
    std::ostringstream s;
    const char *name = jqemu::RequestName(e.code);
    s << (name ? name : "request 0x" + Hex(e.code, 6));
    switch (e.code) {
    case IOCTL_SDL_GET_SCANNER:
        if (e.result) s << "  -> scanner 0x" << Hex(Le32(e.output, 0), 8);
        break;
    case IOCTL_SDL_CONNECT: {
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
        std::vector<BYTE> reply(e.output.begin(), e.output.begin() + std::min<size_t>(e.bytesReturned, e.output.size()));
        s << "  parameter " << Le32(e.payload, 0) << " -> " << HexBytes(reply);
        std::string records = ParameterRecords(reply);
        if (!records.empty()) s << "  (" << records << ")";
        break;
    }
    default:
        if (!e.input.empty()) s << "  in " << HexBytes(e.input);
        break;
    }
    if (!e.result) s << "  FAILED (error " << e.error << (e.note.empty() ? "" : ", " + e.note) << ")";
    return s.str();
}

} // namespace jqemu
