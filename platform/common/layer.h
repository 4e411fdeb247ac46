// layer.h: what each platform layer (posix, win32) gives the sources they share — the journal
// hooks — and how those sources mark what jqplatform exports: on Linux the declarations' default
// visibility does it (platform/emulation.h), the Windows DLL needs the marking on the definitions.
#ifndef PLATFORM_COMMON_LAYER_H
#define PLATFORM_COMMON_LAYER_H

#if defined(_WIN32)
#define JQ_COMMON_EXPORT __declspec(dllexport)
#else
#define JQ_COMMON_EXPORT
#endif

namespace jqplat::detail {

// Every journal append calls this; it wakes jqplat::WaitFor.
void JournalChanged();

// Registers a function that ClearJournals calls (each area clears its own journals).
void RegisterJournalClearer(void (*clear)());

} // namespace jqplat::detail

#endif
