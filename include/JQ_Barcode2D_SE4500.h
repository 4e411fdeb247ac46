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

/* The window message of receive type 0: wParam = symbology id, lParam = const WCHAR* text. */
#define WM_IMAGER_DECODE (0x0400 + 100)

/* ---- session ----------------------------------------------------------------------------------- */
JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd);
JQIMAGER_API int JQIMAGER_CALL JQImagerClose(void);

#ifdef __cplusplus
}
#endif

#endif
