// sdl_status.h: the text of an SDL status code, for diagnostics.
#ifndef ENGINE_SDL_SDL_STATUS_H
#define ENGINE_SDL_SDL_STATUS_H

#include "platform/winapi.h"

#define SDL_STATUS_TEXT_UNITS 32

// The status's name ("SDL_STAT_TIMEOUT"), or "ERROR [code]" for a code the protocol does not name.
// Writes into szText and returns it.
LPCWSTR GetStatusText(LONG lStatus, WCHAR szText[SDL_STATUS_TEXT_UNITS]);

#endif
