// notify.cpp: notification LEDs and PlaySoundW of the Linux emulation, kept as journals (see notify.h).
//
// The emulated device has five notification LEDs; each keeps the settings last given to it, which
// NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID) answers as on a device. PlaySoundW always succeeds:
// nothing is played, so a missing file cannot fail it even in SND_SYNC mode, where a device would
// answer FALSE. With SND_MEMORY the "name" is a wave image in memory; it is not read, and the
// journal shows an empty name.
#include <mutex>

#include "desktop_journal.h"
#include "platform/emulation.h"

namespace {

struct LedTag;
struct SoundTag;
using LedLog = jqplat::detail::Journal<jqplat::LedEvent, LedTag>;
using SoundLog = jqplat::detail::Journal<jqplat::SoundEvent, SoundTag>;

constexpr UINT kLedCount = 5;

struct Leds {
    std::mutex mutex;
    NLED_SETTINGS_INFO current[kLedCount] = {};
};

Leds &TheLeds() {
    static auto *leds = [] {
        auto *l = new Leds; // leaked: may be reached while the process ends
        for (UINT i = 0; i < kLedCount; ++i)
            l->current[i].LedNum = i;
        return l;
    }();
    return *leds;
}

} // namespace

std::vector<jqplat::LedEvent> jqplat::LedJournal() { return LedLog::Snapshot(); }
std::vector<jqplat::SoundEvent> jqplat::SoundJournal() { return SoundLog::Snapshot(); }

PLATFORM_API BOOL WINAPI NLedGetDeviceInfo(UINT nInfoId, void *pOutput) {
    if (!pOutput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nInfoId == NLED_COUNT_INFO_ID) {
        static_cast<NLED_COUNT_INFO *>(pOutput)->cLeds = kLedCount;
        return TRUE;
    }
    if (nInfoId == NLED_SETTINGS_INFO_ID) {
        auto *info = static_cast<NLED_SETTINGS_INFO *>(pOutput);
        if (info->LedNum >= kLedCount) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Leds &leds = TheLeds();
        std::lock_guard<std::mutex> hold(leds.mutex);
        *info = leds.current[info->LedNum];
        return TRUE;
    }
    // NLED_SUPPORTS_INFO_ID's record is not part of this emulation.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

PLATFORM_API BOOL WINAPI NLedSetDevice(UINT nDeviceId, void *pInput) {
    const auto *info = static_cast<const NLED_SETTINGS_INFO *>(pInput);
    if (nDeviceId != NLED_SETTINGS_INFO_ID || !info || info->LedNum >= kLedCount || info->OffOnBlink < 0 ||
        info->OffOnBlink > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Leds &leds = TheLeds();
        std::lock_guard<std::mutex> hold(leds.mutex);
        leds.current[info->LedNum] = *info;
    }
    LedLog::Append(jqplat::LedEvent{*info, jqplat::detail::TickCount()});
    return TRUE;
}

PLATFORM_API BOOL WINAPI PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    jqplat::SoundEvent event;
    event.nullName = pszSound == nullptr;
    if (pszSound && !(fdwSound & SND_MEMORY))
        event.sound = jqplat::detail::Wide(pszSound);
    event.module = hmod;
    event.flags = fdwSound;
    event.time = jqplat::detail::TickCount();
    SoundLog::Append(std::move(event));
    return TRUE;
}
