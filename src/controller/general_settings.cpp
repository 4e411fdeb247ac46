// general_settings.cpp: the rules of the general settings — receive type, prefix and suffix
// characters, the key delay, the feedback sound types and paths. The exports only convert their
// arguments and call these; the values live in m_Setting, written under m_csSetting so that a
// delivery's copy of them (TakeDeliverySettings) is whole.
#include "controller/se4500_sw.h"

#include "util/wide_text.h"

// Key delay presets of JQImagerSetDelay / JQImagerGetDelay: {preset, milliseconds}; preset
// KEY_DELAY_CUSTOM takes the custom value.
struct KEY_DELAY_PRESET {
    int nPreset;
    int nMilliseconds;
};
static const KEY_DELAY_PRESET s_KeyDelayPresets[] = {{0, 0}, {1, 100}, {2, 10}, {3, 1}};
static const int KEY_DELAY_CUSTOM = 4;
static const int KEY_DELAY_MAX_MS = 1000;

static const int SELECT_GOOD = 1;
static const int SELECT_BAD = 0;

static BYTE IMAGER_SETTING::*AffixField(int nAffix)
{
    switch (nAffix) {
    case AFFIX_PREFIX1:
        return &IMAGER_SETTING::cPrefix1;
    case AFFIX_PREFIX2:
        return &IMAGER_SETTING::cPrefix2;
    case AFFIX_SUFFIX1:
        return &IMAGER_SETTING::cSuffix1;
    default:
        return &IMAGER_SETTING::cSuffix2;
    }
}

// The field of a good (1) or failed (0) read; NULL for another selector, which changes nothing.
static INT IMAGER_SETTING::*SoundTypeField(int nSelect)
{
    if (nSelect == SELECT_GOOD)
        return &IMAGER_SETTING::nSoundTypeGood;
    if (nSelect == SELECT_BAD)
        return &IMAGER_SETTING::nSoundTypeBad;
    return NULL;
}

typedef WCHAR (IMAGER_SETTING::*SOUND_PATH_FIELD)[JQIMAGER_SOUND_PATH_UNITS];

static SOUND_PATH_FIELD SoundPathField(int nSelect)
{
    if (nSelect == SELECT_GOOD)
        return &IMAGER_SETTING::szSoundPathGood;
    if (nSelect == SELECT_BAD)
        return &IMAGER_SETTING::szSoundPathBad;
    return NULL;
}

BOOL CSE4500_SW::SetReceiveType(int nType)
{
    // Any other value would drop every decode without a word.
    if (nType != RECEIVE_MESSAGE && nType != RECEIVE_KEYSTROKES && nType != RECEIVE_PASTE)
        return FALSE;
    SetSettingNumber(&IMAGER_SETTING::nReceiveType, nType);
    return TRUE;
}

int CSE4500_SW::GetReceiveType() const
{
    return m_Setting.nReceiveType;
}

void CSE4500_SW::SetAffix(int nAffix, BYTE c)
{
    SetSettingCharacter(AffixField(nAffix), c);
}

BYTE CSE4500_SW::GetAffix(int nAffix) const
{
    return m_Setting.*AffixField(nAffix);
}

void CSE4500_SW::SetKeyDelay(int nPreset, int nCustomMs)
{
    // An unknown preset, or a custom value out of range (even with another preset), changes nothing.
    if (nCustomMs < 0 || nCustomMs > KEY_DELAY_MAX_MS)
        return;
    if (nPreset == KEY_DELAY_CUSTOM) {
        SetSettingNumber(&IMAGER_SETTING::nKeyDelay, nCustomMs);
        return;
    }
    for (size_t i = 0; i < sizeof(s_KeyDelayPresets) / sizeof(s_KeyDelayPresets[0]); ++i) {
        if (s_KeyDelayPresets[i].nPreset == nPreset) {
            SetSettingNumber(&IMAGER_SETTING::nKeyDelay, s_KeyDelayPresets[i].nMilliseconds);
            return;
        }
    }
}

void CSE4500_SW::GetKeyDelay(int *pnPreset, int *pnCustomMs) const
{
    // A custom value equal to a preset's reads as that preset, and the custom value is left as it was.
    int nDelay = m_Setting.nKeyDelay;
    for (size_t i = 0; i < sizeof(s_KeyDelayPresets) / sizeof(s_KeyDelayPresets[0]); ++i) {
        if (s_KeyDelayPresets[i].nMilliseconds == nDelay) {
            *pnPreset = s_KeyDelayPresets[i].nPreset;
            return;
        }
    }
    *pnPreset = KEY_DELAY_CUSTOM;
    *pnCustomMs = nDelay;
}

void CSE4500_SW::SetSoundType(int nSelect, int nType)
{
    INT IMAGER_SETTING::*pField = SoundTypeField(nSelect);
    if (pField != NULL)
        SetSettingNumber(pField, nType);
}

void CSE4500_SW::GetSoundType(int nSelect, int *pnType) const
{
    INT IMAGER_SETTING::*pField = SoundTypeField(nSelect);
    if (pField != NULL)
        *pnType = m_Setting.*pField;
}

BOOL CSE4500_SW::SetSoundPath(int nSelect, LPCWSTR pszPath)
{
    SOUND_PATH_FIELD pField = SoundPathField(nSelect);
    if (pField == NULL)
        return TRUE;
    // A path that does not fit the field is refused, not cut: a cut path names another file.
    if (WideLengthBounded(pszPath, JQIMAGER_SOUND_PATH_UNITS) >= JQIMAGER_SOUND_PATH_UNITS)
        return FALSE;
    SetSettingPath(pField, pszPath);
    return TRUE;
}

void CSE4500_SW::GetSoundPath(int nSelect, LPWSTR pszPath) const
{
    SOUND_PATH_FIELD pField = SoundPathField(nSelect);
    if (pField != NULL)
        WideCopy(pszPath, JQIMAGER_SOUND_PATH_UNITS, m_Setting.*pField);
}
