// sdl_status.cpp: status names, from the protocol's status table.
#include "engine/sdl/sdl_status.h"

#include "engine/sdl/sdl_protocol.h"
#include "util/wide_text.h"

// Pairs each status code of the protocol's table with its name. A lookup scans the pairs in table
// order, copies the first match into the caller's buffer, and falls back to the code as a number.
struct SDL_STATUS_NAME {
    LONG lStatus;
    LPCWSTR pszName;
};

static const SDL_STATUS_NAME s_StatusNames[] = {
#define SDL_STATUS_NAME_ROW_(name, code) {(code), TEXT(#name)},
    SDL_STATUS_TABLE(SDL_STATUS_NAME_ROW_)
#undef SDL_STATUS_NAME_ROW_
};

LPCWSTR GetStatusText(LONG lStatus, WCHAR szText[SDL_STATUS_TEXT_UNITS])
{
    for (size_t i = 0; i < sizeof(s_StatusNames) / sizeof(s_StatusNames[0]); ++i) {
        if (s_StatusNames[i].lStatus == lStatus) {
            WideCopy(szText, SDL_STATUS_TEXT_UNITS, s_StatusNames[i].pszName);
            return szText;
        }
    }
    _snwprintf(szText, SDL_STATUS_TEXT_UNITS - 1, TEXT("ERROR [%d]"), (int)lStatus);
    // _snwprintf adds no terminator when the text fills its count, so the last unit is set by
    // hand.
    szText[SDL_STATUS_TEXT_UNITS - 1] = 0;
    return szText;
}
