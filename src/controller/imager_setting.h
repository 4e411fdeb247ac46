// imager_setting.h: the general settings record IMAGER_SETTING and the decode being delivered,
// DECODE_RESULT.
#ifndef CONTROLLER_IMAGER_SETTING_H
#define CONTROLLER_IMAGER_SETTING_H

#include "JQ_Barcode2D_SE4500.h"
#include "platform/winapi.h"

// Receive types (nReceiveType).
enum RECEIVE_TYPE {
    RECEIVE_MESSAGE = 0,
    RECEIVE_KEYSTROKES = 1,
    RECEIVE_PASTE = 2
};

// Feedback types (nSoundTypeGood, nSoundTypeBad); not FEEDBACK_..., which newer Windows headers use.
enum SOUND_TYPE {
    SOUND_TYPE_NONE = 0,
    SOUND_TYPE_WAVE = 1,
    SOUND_TYPE_PULSE = 2,
    SOUND_TYPE_PULSE_AND_WAVE = 3
};

typedef struct IMAGER_SETTING {
    BYTE cSuffix2;
    BYTE cSuffix1;
    BYTE cPrefix2;
    BYTE cPrefix1;
    INT nReceiveType;
    INT nTimeOut;       // milliseconds, written to the engine at open
    INT nSoundTypeGood;
    INT nSoundTypeBad;
    WCHAR szSoundPathGood[JQIMAGER_SOUND_PATH_UNITS];
    WCHAR szSoundPathBad[JQIMAGER_SOUND_PATH_UNITS];
    BYTE bReserved;
    INT nKeyDelay;      // milliseconds after each emulated keystroke
} IMAGER_SETTING;

C_ASSERT(sizeof(IMAGER_SETTING) == 2076);

typedef struct DECODE_RESULT {
    INT nSymbology;     // delivered symbology id
    WCHAR *pszText;     // the controller's text buffer (DECODE_TEXT_UNITS units)
    INT nLength;        // length in bytes of the raw decoded data
} DECODE_RESULT;

#define DECODE_TEXT_UNITS 4096

#endif
