/* JQ_Barcode2D_SE4500.h: the interface of the JQ_Barcode2D_SE4500 barcode-reader library.
 *
 * Usable from C (C99) and C++. Every function has C linkage, an undecorated name and the platform's
 * standard calling convention, and returns a signed 32-bit status: JQIMAGER_OK (1) for success,
 * JQIMAGER_FAIL (-1) for failure, or one of the specific codes below.
 *
 * Calling order: JQImagerOpen first (it resets the general settings to their defaults), then any
 * other call, JQImagerClose last. Setting calls also work while closed; calls that need the engine
 * fail while closed. Decodes are delivered on the library's own decode thread.
 */
#ifndef JQ_BARCODE2D_SE4500_H
#define JQ_BARCODE2D_SE4500_H

#if defined(_WIN32) || defined(_WIN32_WCE)
#include <windows.h>
#else
#include "platform/posix/wintypes.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(JQIMAGER_BUILDING_LIBRARY) && !defined(_WIN32)
#define JQIMAGER_API __attribute__((visibility("default")))
#elif defined(_WIN32) && !defined(JQIMAGER_BUILDING_LIBRARY)
#define JQIMAGER_API __declspec(dllimport)
#else
#define JQIMAGER_API
#endif
#define JQIMAGER_CALL WINAPI

/* ---- return codes ---------------------------------------------------------------------------- */
#define JQIMAGER_OK 1                 /* success */
#define JQIMAGER_FAIL (-1)            /* not open, refused by the engine, or not started */
#define JQIMAGER_PREVIEW_RUNNING (-5) /* a preview is running */
#define JQIMAGER_NOT_OPEN (-7)        /* not open (preview and capture calls) */
#define JQIMAGER_NOT_SUPPORTED (-13)  /* not supported (the OCR setup calls) */
#define JQIMAGER_NO_DRIVER (-50)      /* JQImagerOpen: the driver device "SDL0:" cannot be opened */
#define JQIMAGER_NO_ENGINE (-51)      /* JQImagerOpen: the driver reports no scan engine */
#define JQIMAGER_ATTACH_FAILED (-52)  /* JQImagerOpen: attaching to the scan engine failed */
#define JQIMAGER_CAPTURE_BUSY (-54)   /* a still capture is in progress */

/* ---- records --------------------------------------------------------------------------------- */

/* Engine identity, filled by JQImagerGetVersion (1288 bytes). The texts are the engine's
 * properties 2, 1, 7 and 6, without leading and trailing white space. */
typedef struct IMAGER_VERSION_INFO {
    WCHAR szProperty2[128];     /* offset 0 */
    WCHAR szProperty1[128];     /* offset 256 */
    WCHAR szProperty7[256];     /* offset 512 */
    WCHAR szProperty6[128];     /* offset 1024 */
    DWORD dwScannerHandleLow;   /* offset 1280: low 16 bits of the scanner handle */
    DWORD dwScannerHandleHigh;  /* offset 1284: high 16 bits of the scanner handle */
} IMAGER_VERSION_INFO;

#define JQIMAGER_ENABLE_SLOTS 42
#define JQIMAGER_DETAIL_SLOTS 69

/* The enable block: one on (1) / off (0) engine parameter per symbology (168 bytes). */
typedef struct ModuleSetting {
    INT nSlot[JQIMAGER_ENABLE_SLOTS];
} ModuleSetting;

/* The detail block: symbology options and general decode options (276 bytes). */
typedef struct ModuleDetailSetting {
    INT nSlot[JQIMAGER_DETAIL_SLOTS];
} ModuleDetailSetting;

/* Delivery callback given to JQImagerScanStart: symbology id, the decoded text (UTF-16,
 * zero-terminated, valid until the next decode) and the length in bytes of the raw data. It runs
 * on the library's decode thread; its result is ignored. */
typedef int(JQIMAGER_CALL *JQIMAGER_DECODE_CALLBACK)(int nSymbology, const WCHAR *pszText, int nLength);

#define JQIMAGER_SOUND_PATH_UNITS 512

/* The window message of receive type 0: wParam = symbology id, lParam = const WCHAR* text (UTF-16,
 * zero-terminated). The text belongs to the library; the application does not free it. Every
 * decode posts a text of its own, which stays valid until JQIMAGER_DECODE_TEXTS_KEPT later decodes
 * have been posted (and while the library is loaded): an application whose queue may hold more
 * decode messages than that copies the text when it takes the message. */
#define WM_IMAGER_DECODE (0x0400 + 100)
#define JQIMAGER_DECODE_TEXTS_KEPT 16

/* ---- session ----------------------------------------------------------------------------------- */
/* Attaches the engine and resets the general settings to their defaults; a non-null window
 * replaces the message window. JQIMAGER_OK, or JQIMAGER_NO_DRIVER / _NO_ENGINE / _ATTACH_FAILED.
 * While already open: JQIMAGER_OK and nothing changes but the window. */
JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd);
/* Ends a running scan, detaches the engine. Always JQIMAGER_OK; harmless when closed. */
JQIMAGER_API int JQIMAGER_CALL JQImagerClose(void);

/* ---- scanning and output ------------------------------------------------------------------------ */
/* Starts one scan. uCallback 0 or 1: deliver by receive type; any other value: the address of a
 * JQIMAGER_DECODE_CALLBACK. JQIMAGER_FAIL when closed or a scan is already running. */
JQIMAGER_API int JQIMAGER_CALL JQImagerScanStart(UINT_PTR uCallback);
/* JQIMAGER_OK when a running scan was told to stop. */
JQIMAGER_API int JQIMAGER_CALL JQImagerScanStop(void);
/* The window that receives WM_IMAGER_DECODE in receive type 0. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetWindow(HWND hWnd);
/* 0 window message, 1 keystrokes into the focused window, 2 clipboard paste; any other value is
 * refused with JQIMAGER_FAIL and the previous receive type kept. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetReceiveType(int nType);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetReceiveType(int *pnType);
/* Prefix and suffix characters framing keystroke and paste output (low 8 bits used; 0 = none).
 * A first character of 0x10, 0x11 or 0x12 (Shift, Ctrl, Alt) sends a key chord with the second. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix1(int nChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix2(int nChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix1(int nChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix2(int nChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix1(BYTE *pcChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix2(BYTE *pcChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix1(BYTE *pcChar);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix2(BYTE *pcChar);
/* Pause after each keystroke: preset 0 none, 1 100 ms, 2 10 ms, 3 1 ms, 4 nCustomMs (0 to 1000;
 * outside that range the call changes nothing). */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetDelay(int nPreset, int nCustomMs);
/* Writes the preset; the custom value only for preset 4. */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetDelay(int *pnPreset, int *pnCustomMs);

/* ---- feedback ------------------------------------------------------------------------------------ */
/* nSelect 1: after a good read, 0: after a failed read. nType 0 none, 1 wave file, 2 LED pulse,
 * 3 pulse and wave. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundType(int nSelect, int nType);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundType(int nSelect, int *pnType);
/* Wave file of the outcome; a path of JQIMAGER_SOUND_PATH_UNITS units or more (or NULL) is refused
 * with JQIMAGER_FAIL and the previous path kept. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundPath(int nSelect, LPCWSTR pszPath);
/* pszPath: at least JQIMAGER_SOUND_PATH_UNITS units. */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundPath(int nSelect, LPWSTR pszPath);

/* ---- engine controls (JQIMAGER_FAIL while closed) ---------------------------------------------- */
/* Stores the decode timeout; while open also writes it to the engine, in steps of 100 ms
 * (truncated), within what the engine's parameter holds (0 to 25599 ms on an SE4500): a value
 * outside it, or one the engine refuses, gives JQIMAGER_FAIL and the previous timeout stays.
 * While closed the value is only stored: JQIMAGER_OK. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetTimeOut(int nMilliseconds);
/* While open writes the engine's decode timeout (500 to 9900 ms, or -1 when the engine reports
 * another value); while closed the stored one. JQIMAGER_OK (JQIMAGER_FAIL only for NULL). */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetTimeOut(int *pnMilliseconds);
/* Time within which the same symbol is not reported twice in multi-decode, in steps of 100 ms. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSameSymbolTimeout(int nMilliseconds);
/* Writes 500 to 9900 ms, or -1 (and returns JQIMAGER_FAIL) for any other engine value. */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSameSymbolTimeout(int *pnMilliseconds);
/* Aimer / illumination on (non-zero) or off. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetAimer(int bOn);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetLight(int bOn);
/* n = 0: single decode; n != 0: multi-decode of up to n symbols per session. JQIMAGER_FAIL when
 * any of the engine's three parameters refused its value. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetMultiscan(int n);
/* Writes 1 when multi-decode is on, 0 when off. */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetMultiscan(int *pbOn);
/* Fills the engine identity record; JQIMAGER_FAIL when a part of it could not be read (the parts
 * that were read are filled). */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetVersion(IMAGER_VERSION_INFO *pInfo);

/* ---- symbology enable block ------------------------------------------------------------------------ */
/* Writes the 42 enable values to the engine, reads them back and stores what the engine took.
 * JQIMAGER_FAIL when closed, when a value does not fit its parameter (nothing is then written),
 * when the engine refused a value or reads one back different, or when the block could not be
 * stored (the engine then goes back to the stored block). */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleEnable(ModuleSetting setting);
/* The stored block; without one, the engine's values (then stored). Works while closed when a
 * stored block exists. */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSymboleEnable(ModuleSetting *pSetting);
/* Every symbology on / off, in the engine and in the stored enable block; when the block cannot be
 * stored, JQIMAGER_FAIL and the engine goes back to the stored block. */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllEnable(void);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllDisable(void);

/* ---- symbology setup groups -------------------------------------------------------------------------
 * Get: reads the group's engine parameters (engine only; JQIMAGER_FAIL while closed, for a NULL
 * address, or when a value cannot be read, whose address then holds -1). Set: checks that every
 * value fits the size the engine keeps its parameter in (0 to 255 or 0 to 65535; nothing is
 * written otherwise), writes them one at a time, stopping at the first refusal, and stores the
 * values the engine took; JQIMAGER_FAIL for any refusal, or when the stored blocks cannot be
 * written (the engine then goes back to the stored values). */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCA(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCA(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCE(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE1(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCE1(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN8(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN13(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN13(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandEAN(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupBooklandEAN(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEANJANSupplementals(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEANJANSupplementals(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEANJANSupplementalRedundancy(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEANJANSupplementalRedundancy(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCTransmitCheckDigit(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCTransmitCheckDigit(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCPreamble(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCPreamble(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEToUPCA(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEToUPCA(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8JAN8Extend(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN8JAN8Extend(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandISBNFormat(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupBooklandISBNFormat(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUCCCouponExtendedCode(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUCCCouponExtendedCode(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCouponReport(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCouponReport(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupISSNEAN(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupISSNEAN(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode128(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupGS1_128(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupGS1_128(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupISBT128(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupISBT128(int nValue1, int nValue2, int nValue3, int nValue4);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupTriopticCode39Enable(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupTriopticCode39Enable(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode39(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6, int *pnValue7, int *pnValue8);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode39(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6, int nValue7, int nValue8);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode93(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode93(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode11(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode11(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupITF(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupITF(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupDTF(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupDTF(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCodabar(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCodabar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMSI(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMSI(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupChinese2Of5(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupChinese2Of5(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupKorean3Of5(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupKorean3Of5(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMatrix2Of5(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMatrix2Of5(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupInverse1D(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupInverse1D(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPostnet(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPostnet(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPlanet(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPlanet(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUKPostnet(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUKPostnet(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupJapanPostal(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupJapanPostal(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupAustraliaPostal(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupAustraliaPostal(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupNetherlandsKIX(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupNetherlandsKIX(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPS4CB(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPS4CB(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPUFICSPostal(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPUFICSPostal(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupGS1Databar(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupGS1Databar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupComposite(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupComposite(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupPDF417(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupPDF417(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroPDF417(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMicroPDF417(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128Emulation(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode128Emulation(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupDataMatrix(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupDataMatrix(int nValue1, int nValue2, int nValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMaxicode(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMaxicode(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupQRCode(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupQRCode(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroQR(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMicroQR(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupAztec(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupAztec(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCommonOptions(int *pnValue1, int *pnValue2, int *pnValue3);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCommonOptions(int nValue1, int nValue2, int nValue3);

/* ---- OCR groups: not supported, always JQIMAGER_NOT_SUPPORTED -------------------------------------- */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_A(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_A(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_B(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_B(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_MICR_E13B(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_MICR_E13B(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_USCurrency(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_USCurrency(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Orientation(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Orientation(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Lines(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Lines(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Characters(int *pnValue1, int *pnValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Characters(int nValue1, int nValue2);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_SecurityLevel(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_SecurityLevel(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_QuietZone(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_QuietZone(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_BrightIllumination(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_BrightIllumination(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Template(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Template(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitModulus(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitModulus(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitMultiplier(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitMultiplier(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitValidation(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitValidation(int nValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_InverseOCR(int *pnValue1);
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_InverseOCR(int nValue1);

#ifdef __cplusplus
}
#endif

#endif
