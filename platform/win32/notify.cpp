// notify.cpp: notification LEDs (journal only: a desktop has none) and sounds (journaled, then played).
//
// Five LEDs, as in the Linux emulation. Unlike Linux, PlaySoundW really plays on the desktop and
// answers what the desktop answered (FALSE for a missing file in SND_SYNC mode, as a device would).
#include "internal.h"

#include <vector>

namespace jqplat::detail {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
BoundedLog<LedEvent, JournalHeap> g_leds;
BoundedLog<SoundEvent, JournalHeap> g_sounds;
// Each LED keeps the settings last given to it, journal cleared or not, as on a device.
NLED_SETTINGS_INFO g_current[JQ_CE_LED_COUNT] = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0},
                                                 {3, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0}};

void Clear() {
    Hold hold(g_lock);
    g_leds.Clear();
    g_sounds.Clear();
}

struct Register {
    Register() { RegisterJournalClearer(Clear); }
} g_register;

} // namespace
} // namespace jqplat::detail

using namespace jqplat;
using namespace jqplat::detail;

JQ_EXPORT std::vector<jqplat::LedEvent> jqplat::LedJournal() {
    Hold hold(g_lock);
    return g_leds.Snapshot();
}

JQ_EXPORT std::vector<jqplat::SoundEvent> jqplat::SoundJournal() {
    Hold hold(g_lock);
    return g_sounds.Snapshot();
}

extern "C" {

BOOL WINAPI NLedGetDeviceInfo(UINT nInfoId, void *pOutput) {
    if (!pOutput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (nInfoId) {
    case NLED_COUNT_INFO_ID:
        static_cast<NLED_COUNT_INFO *>(pOutput)->cLeds = JQ_CE_LED_COUNT;
        return TRUE;
    case NLED_SETTINGS_INFO_ID: {
        NLED_SETTINGS_INFO *info = static_cast<NLED_SETTINGS_INFO *>(pOutput);
        if (info->LedNum >= JQ_CE_LED_COUNT) break;
        Hold hold(g_lock);
        *info = g_current[info->LedNum];
        return TRUE;
    }
    // NLED_SUPPORTS_INFO_ID is answered by neither emulation.
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI NLedSetDevice(UINT nDeviceId, void *pInput) {
    if (nDeviceId != NLED_SETTINGS_INFO_ID || !pInput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const NLED_SETTINGS_INFO *info = static_cast<const NLED_SETTINGS_INFO *>(pInput);
    if (info->LedNum >= JQ_CE_LED_COUNT || info->OffOnBlink < 0 || info->OffOnBlink > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Hold hold(g_lock);
        g_current[info->LedNum] = *info;
        g_leds.Add(CurrentJournalCaps()) = LedEvent{*info, GetTickCount()};
    }
    JournalChanged();
    return TRUE;
}

BOOL WINAPI JqCePlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    std::u16string sound;
    bool nullName = pszSound == NULL;
    if ((fdwSound & SND_MEMORY) == 0 && pszSound) sound = U16(pszSound);
    {
        Hold hold(g_lock);
        g_sounds.Add(CurrentJournalCaps()) = SoundEvent{sound, nullName, hmod, fdwSound, GetTickCount()};
    }
    JournalChanged();
    // A CE file name is a path on the device: the desktop plays the file under the device root.
    if (pszSound && (fdwSound & SND_FILENAME)) {
        MappedPath m = MapPath(pszSound);
        if (m.isCePath && !m.ok) return FALSE;
        return PlaySoundW(m.isCePath ? m.host.c_str() : pszSound, hmod, fdwSound);
    }
    return PlaySoundW(pszSound, hmod, fdwSound);
}

} // extern "C"
