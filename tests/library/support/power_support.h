// power_support.h: helpers of the power tests — a transition through the platform's power manager,
// the camera application's "BarcodeCheck" flag, and the monitor's debug lines.
#ifndef TESTS_LIBRARY_SUPPORT_POWER_SUPPORT_H
#define TESTS_LIBRARY_SUPPORT_POWER_SUPPORT_H

#include <optional>
#include <string>
#include <string_view>

#include "support/library_fixture.h"

namespace jqtest {

inline constexpr LPCWSTR kCameraKey = TEXT("VRAE\\Camera");
inline constexpr LPCWSTR kBarcodeCheck = TEXT("BarcodeCheck");

inline const std::u16string kSuspendLine = u"======================[APP] PWM : POWER_STATE_SUSPEND\r\n";
inline const std::u16string kUnattendedLine = u"======================[APP] PWM : POWER_STATE_UNATTENDED\r\n";
// The wake-up's line once the engine is initialised again.
inline const std::u16string kInitialisedLine = u"======================[APP] WAKE Up...... init.....\r\n";
// The wake-up's line when the engine refused its initialisation every time.
inline const std::u16string kInitialiseFailedLine = u"======================[APP] WAKE Up...... init FAIL\r\n";
inline const std::u16string kWakeUpLine = u"======================[APP] PWM : POWER_STATE_IDLE..............\r\n";

// How many lines of the debug output are exactly 'text'.
inline size_t LinesEqualTo(std::u16string_view text) {
    size_t n = 0;
    for (const auto &line : jqplat::DebugOutput()) n += line.text == text;
    return n;
}

// SetSystemPowerState(name, flags, POWER_FORCE), which broadcasts the transition.
inline void Transition(LPCWSTR name, DWORD flags) {
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetSystemPowerState(name, flags, POWER_FORCE));
}

// "BarcodeCheck" under HKLM\VRAE\Camera when it is a 4-byte REG_DWORD.
inline std::optional<DWORD> BarcodeCheck() {
    std::optional<RegValue> v = GetReg(kCameraKey, kBarcodeCheck);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
    return Le32(v->data, 0);
}

} // namespace jqtest

#endif
