// journal_text.h: the engine's journal as text — each request decoded the way a person reads the
// driver traffic (its name, the records it carried, what it answered), and each fault the engine
// injected. jqscan prints it; anything that shows a running application's traffic uses the same
// words.
#ifndef EMULATOR_JOURNAL_TEXT_H
#define EMULATOR_JOURNAL_TEXT_H

#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

// "0A 1B" for the bytes, "-" for none.
JQEMU_API std::string HexBytes(const std::vector<BYTE> &bytes);
// One request: "IOCTL_SDL_GET_PARAMETERS  parameter 136 -> ..." ("request 0x...." for an unknown
// code), with "FAILED (error N, why)" when the engine refused it. Parameter writes add a second
// line of "number = value" items.
JQEMU_API std::string DescribeRequest(const JournalEntry &entry);
// Event flag bits by name: "fatal error (0x008)", "decode complete, multi-decode result (0x240)".
JQEMU_API std::string DescribeFlags(DWORD bits);
// One fault record as it fired, after who injected it: "scene line 7: START_SESSION refused (2
// left)", "READ_DECODE_DATA hangs until released (0 left)", "flags raised: fatal error (0x008)".
JQEMU_API std::string DescribeFault(const FaultRecord &record);
// The kind of a fault record as one word for machine-readable output: "request-refused",
// "write-refused", "read-refused", "hung", "released", "flags-raised", "result-altered".
JQEMU_API const char *FaultKindName(FaultRecord::Kind kind);
// Whether the request reads or writes engine parameters (the settings synchronisation is made of
// long runs of them).
JQEMU_API bool IsParameterRequest(DWORD code);

// A virtual key as a keyboard labels it ("Shift", "A", "Enter", "key 0x7B").
JQEMU_API std::string KeyName(BYTE vk);
// PlaySoundW's flags by name ("SND_FILENAME | SND_ASYNC").
JQEMU_API std::string SoundFlagNames(DWORD flags);

} // namespace jqemu

#endif
