// journal_text.h: the engine's journal as text — each request decoded the way a person reads the
// driver traffic (its name, the records it carried, what it answered). jqscan prints it; anything
// that shows a running application's traffic uses the same words.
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
// Whether the request reads or writes engine parameters (the settings synchronisation is made of
// long runs of them).
JQEMU_API bool IsParameterRequest(DWORD code);

// The driver's event flags by name: "decode complete, multi-decode result (0x240)".
JQEMU_API std::string FlagNames(DWORD bits);
// A virtual key as a keyboard labels it ("Shift", "A", "Enter", "key 0x7B").
JQEMU_API std::string KeyName(BYTE vk);
// PlaySoundW's flags by name ("SND_FILENAME | SND_ASYNC").
JQEMU_API std::string SoundFlagNames(DWORD flags);

} // namespace jqemu

#endif
