/**
 * @file JQ_Barcode2D_SE4500.h
 * @brief The interface of the JQ_Barcode2D_SE4500 barcode-reader library.
 *
 * Usable from C (C99) and C++. Every function has C linkage, an undecorated name and the platform's
 * standard calling convention, and returns a signed 32-bit status: #JQIMAGER_OK (1) for success,
 * #JQIMAGER_FAIL (-1) for failure, or one of the specific codes below.
 *
 * Calling order: JQImagerOpen() first (it resets the general settings to their defaults), then any
 * other call, JQImagerClose() last. Setting calls also work while closed; calls that need the
 * engine fail while closed.
 *
 * Threads: every function runs on the thread that calls it; the library does not serialise calls
 * against each other, so make configuration calls from one thread at a time. Decodes are delivered on the library's own decode
 * thread (the callback of JQImagerScanStart(), keystrokes, the clipboard) or posted from it (the
 * window message), and good-read and failed-read feedback is given by short-lived threads of the
 * library.
 *
 * Files and registry: the symbology settings are kept in two files, "BarcodeSE4500Enable.dat"
 * (the #ModuleSetting block) and "BarcodeSE4500DetailSetting.dat" (the #ModuleDetailSetting block),
 * in the storage folder: the "BarcodePath" value under "HKEY_LOCAL_MACHINE\Quillmark\Barcode"
 * when its "UseLocalSetting" is 1, else the folder of the program. A file is replaced whole
 * (written as "<name>.new", then moved over it). The general settings (receive type, prefix, suffix, key
 * delay, timeout, feedback) live in memory only. Loading the library writes the driver's debug
 * settings under "HKEY_LOCAL_MACHINE\Software\Motorola Scanner\Software Decode".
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
/** How the library's functions are exported (building it) or imported (using it). */
#define JQIMAGER_API
#endif
/** The calling convention of every function and of the delivery callback: WINAPI. */
#define JQIMAGER_CALL WINAPI

/**
 * @defgroup codes Return codes
 * @{
 */
#define JQIMAGER_OK 1                 /**< success */
#define JQIMAGER_FAIL (-1)            /**< not open, refused by the engine, or not started */
#define JQIMAGER_PREVIEW_RUNNING (-5) /**< a preview is running */
#define JQIMAGER_NOT_OPEN (-7)        /**< not open (preview and capture calls) */
#define JQIMAGER_NOT_SUPPORTED (-13)  /**< not supported (the OCR setup calls) */
#define JQIMAGER_NO_DRIVER (-50)      /**< JQImagerOpen(): the driver device "SDL0:" cannot be opened */
#define JQIMAGER_NO_ENGINE (-51)      /**< JQImagerOpen(): the driver reports no scan engine */
#define JQIMAGER_ATTACH_FAILED (-52)  /**< JQImagerOpen(): attaching to the scan engine failed */
#define JQIMAGER_CAPTURE_BUSY (-54)   /**< a still capture is in progress */
/** @} */

/**
 * @defgroup records Records and delivery
 * @{
 */

/** Engine identity, filled by JQImagerGetVersion() (1288 bytes). The texts are the engine's
 * properties 2, 1, 7 and 6, without leading and trailing white space. */
typedef struct IMAGER_VERSION_INFO {
    WCHAR szProperty2[128];     /**< offset 0: engine property 2 */
    WCHAR szProperty1[128];     /**< offset 256: engine property 1 */
    WCHAR szProperty7[256];     /**< offset 512: engine property 7 */
    WCHAR szProperty6[128];     /**< offset 1024: engine property 6 */
    DWORD dwScannerHandleLow;   /**< offset 1280: low 16 bits of the scanner handle */
    DWORD dwScannerHandleHigh;  /**< offset 1284: high 16 bits of the scanner handle */
} IMAGER_VERSION_INFO;

/** Slots of the enable block #ModuleSetting. */
#define JQIMAGER_ENABLE_SLOTS 42
/** Slots of the detail block #ModuleDetailSetting. */
#define JQIMAGER_DETAIL_SLOTS 69

/** The enable block: one on (1) / off (0) engine parameter per symbology (168 bytes), as stored in
 * "BarcodeSE4500Enable.dat". The setup calls name the slot behind each of their values. */
typedef struct ModuleSetting {
    INT nSlot[JQIMAGER_ENABLE_SLOTS]; /**< the engine parameters' values, slot by slot */
} ModuleSetting;

/** The detail block: symbology options and general decode options (276 bytes), as stored in
 * "BarcodeSE4500DetailSetting.dat". */
typedef struct ModuleDetailSetting {
    INT nSlot[JQIMAGER_DETAIL_SLOTS]; /**< the engine parameters' values, slot by slot */
} ModuleDetailSetting;

/** Delivery callback given to JQImagerScanStart(): symbology id, the decoded text (UTF-16,
 * zero-terminated, valid until the next decode) and the length in bytes of the raw data. It runs
 * on the library's decode thread; its result is ignored. It may call JQImagerClose(): the scan
 * then ends when the callback returns. */
typedef int(JQIMAGER_CALL *JQIMAGER_DECODE_CALLBACK)(int nSymbology, const WCHAR *pszText, int nLength);

/** Capacity in UTF-16 units, terminator included, of a wave file path (JQImagerSetSoundPath()). */
#define JQIMAGER_SOUND_PATH_UNITS 512

/** The window message of receive type 0: wParam = symbology id, lParam = const WCHAR* text (UTF-16,
 * zero-terminated). The text belongs to the library; the application does not free it. Every
 * decode posts a text of its own, which stays valid until #JQIMAGER_DECODE_TEXTS_KEPT later decodes
 * have been posted (and while the library is loaded): an application whose queue may hold more
 * decode messages than that copies the text when it takes the message. */
#define WM_IMAGER_DECODE (0x0400 + 100)
/** How many decode texts of #WM_IMAGER_DECODE stay valid. */
#define JQIMAGER_DECODE_TEXTS_KEPT 16

/** @} */

/**
 * @defgroup session Session
 * @{
 */

/**
 * Attaches the scan engine through the driver "SDL0:" and makes it ready: the general settings go
 * back to their defaults (receive type 0, no prefix, suffix Enter, decode timeout 3000 ms, wave
 * file
 * after a good read, nothing after a failed one, no key delay), the stored symbology settings are
 * pushed to the engine, and the decode timeout is written. While already open, nothing changes but
 * the message window: the running session keeps its settings and its scan.
 *
 * @param hWnd  window that receives #WM_IMAGER_DECODE in receive type 0; NULL keeps the current one.
 * @retval JQIMAGER_OK             opened, or already open.
 * @retval JQIMAGER_NO_DRIVER      the driver device "SDL0:" cannot be opened.
 * @retval JQIMAGER_NO_ENGINE      the driver reports no scan engine.
 * @retval JQIMAGER_ATTACH_FAILED  attaching to the scan engine failed.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Reads the storage folder's registry values. Without a readable settings file it reads the
 *   engine's values and writes them as the file; a stored value the engine refuses is stored as
 *   the engine has it.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd);
/**
 * Ends a running scan and detaches the engine (powered off). Harmless when closed. Once it has
 * returned on another thread, no delivery callback runs any more.
 *
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's; it may be called from inside the delivery callback.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerClose(void);

/** @} */

/**
 * @defgroup scanning Scanning and output
 * @{
 */

/**
 * Starts one scan: the engine decodes until it reads a symbol (or, in multi-decode, the symbols
 * asked for) or its decode timeout passes. Each decode is delivered by receive type or to the
 * callback, then the good-read feedback is given.
 *
 * A start while a scan runs is refused, but uCallback has already replaced the running scan's
 * delivery: its further decodes go to the callback (or receive type) passed last. So a callback
 * passed to any start, refused or not, must stay valid until the running scan has ended. A start
 * made once the running scan has delivered its last result (from the handler of its
 * #WM_IMAGER_DECODE, or on another thread after its callback) waits the moments that scan takes to
 * end and starts the new one; made from inside the callback it is refused.
 *
 * @param uCallback  0 or 1: deliver by receive type (JQImagerSetReceiveType()); any other value:
 *                   the address of a #JQIMAGER_DECODE_CALLBACK.
 * @retval JQIMAGER_OK    the scan started.
 * @retval JQIMAGER_FAIL  not open, a scan is already running, a preview runs or a still capture is
 *                        in progress (JQImagerPreviewStart(), JQImagerCaptureImage()), or the
 *                        decode thread could not be started.
 * @par Thread
 *   The caller's; the scan runs on the library's decode thread, which calls the callback.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerScanStart(UINT_PTR uCallback);
/**
 * Stops a running scan; the failed-read feedback is given. The scan always ends, even when the
 * engine refuses the stop request.
 *
 * @retval JQIMAGER_OK    a running scan was told to stop.
 * @retval JQIMAGER_FAIL  not open, no scan was running, or the engine refused the stop request.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerScanStop(void);
/**
 * Sets the window that receives #WM_IMAGER_DECODE in receive type 0.
 *
 * @param hWnd  the window; with NULL the messages reach no window of the application (they are
 *              posted to the decode thread, which does not read them).
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's; the message is posted from the decode thread.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetWindow(HWND hWnd);
/**
 * Chooses how decodes of a scan started without a callback reach the application.
 *
 * @param nType  0: #WM_IMAGER_DECODE to the window; 1: prefix, the text as keystrokes and suffix
 *               into the focused window; 2: prefix, the text pasted from the clipboard (Ctrl+V)
 *               and suffix.
 * @retval JQIMAGER_OK    stored (until the next JQImagerOpen()).
 * @retval JQIMAGER_FAIL  another value; the previous receive type stays.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Receive type 2 replaces the clipboard's text with each decode.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetReceiveType(int nType);
/**
 * Reads the receive type.
 *
 * @param pnType  receives 0, 1 or 2.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pnType is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetReceiveType(int *pnType);
/**
 * Sets the first prefix character of keystroke and paste output.
 *
 * Prefix and suffix characters frame the text in receive types 1 and 2: prefix 1, prefix 2, the
 * text, suffix 1, suffix 2; 0 is none. A first character of 0x10, 0x11 or 0x12 (Shift, Ctrl,
 * Alt) sends a key chord with the second. They are reset by JQImagerOpen().
 *
 * @param nChar  the character; only its low 8 bits are used.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix1(int nChar);
/**
 * Sets the second prefix character (see JQImagerSetPrefix1()).
 *
 * @param nChar  the character; only its low 8 bits are used.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetPrefix2(int nChar);
/**
 * Sets the first suffix character (see JQImagerSetPrefix1()).
 *
 * @param nChar  the character; only its low 8 bits are used.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix1(int nChar);
/**
 * Sets the second suffix character (see JQImagerSetPrefix1()); Enter (13) after JQImagerOpen().
 *
 * @param nChar  the character; only its low 8 bits are used.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSuffix2(int nChar);
/**
 * Reads the first prefix character.
 *
 * @param pcChar  receives the character (0: none).
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pcChar is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix1(BYTE *pcChar);
/**
 * Reads the second prefix character.
 *
 * @param pcChar  receives the character (0: none).
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pcChar is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetPrefix2(BYTE *pcChar);
/**
 * Reads the first suffix character.
 *
 * @param pcChar  receives the character (0: none).
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pcChar is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix1(BYTE *pcChar);
/**
 * Reads the second suffix character.
 *
 * @param pcChar  receives the character (0: none).
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pcChar is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSuffix2(BYTE *pcChar);
/**
 * Sets the pause after each keystroke of receive type 1.
 *
 * @param nPreset    0 none, 1 100 ms, 2 10 ms, 3 1 ms, 4 nCustomMs; another preset changes nothing.
 * @param nCustomMs  the pause of preset 4, 0 to 1000 ms; outside that range the call changes
 *                   nothing, whatever the preset.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetDelay(int nPreset, int nCustomMs);
/**
 * Reads the key delay back as a preset.
 *
 * @param pnPreset    receives 0 to 4 (a custom pause of 0, 1, 10 or 100 ms reads as its preset).
 * @param pnCustomMs  receives the pause for preset 4; not written for the other presets.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  an address is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetDelay(int *pnPreset, int *pnCustomMs);

/** @} */

/**
 * @defgroup feedback Feedback
 * What the terminal does after a good read (a decode delivered) and after a failed read (a scan
 * stopped by JQImagerScanStop()): play a wave file asynchronously, pulse notification LED 0, or
 * both. The settings are reset by JQImagerOpen() (wave file after a good read, nothing after a
 * failed one, good-read file "\Nand\VRAEApp\VR_BarcodeTray\JQ_Barcode.wav").
 * @{
 */

/**
 * Sets the feedback of one outcome.
 *
 * @param nSelect  1: after a good read; 0: after a failed read; another value changes nothing.
 * @param nType    0 none, 1 wave file, 2 LED pulse, 3 pulse and wave.
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's; the feedback itself is given by short-lived threads of the library.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundType(int nSelect, int nType);
/**
 * Reads the feedback of one outcome.
 *
 * @param nSelect  1: after a good read; 0: after a failed read; another value writes nothing.
 * @param pnType   receives 0 to 3 (see JQImagerSetSoundType()).
 * @retval JQIMAGER_OK    written (or nothing to write).
 * @retval JQIMAGER_FAIL  pnType is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundType(int nSelect, int *pnType);
/**
 * Sets the wave file of one outcome.
 *
 * @param nSelect  1: after a good read; 0: after a failed read; another value changes nothing.
 * @param pszPath  the file's path (UTF-16), shorter than #JQIMAGER_SOUND_PATH_UNITS units.
 * @retval JQIMAGER_OK    stored (or nothing to store).
 * @retval JQIMAGER_FAIL  pszPath is NULL, or of #JQIMAGER_SOUND_PATH_UNITS units or more (a cut
 *                        path would name another file); the previous path stays.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSoundPath(int nSelect, LPCWSTR pszPath);
/**
 * Reads the wave file of one outcome.
 *
 * @param nSelect  1: after a good read; 0: after a failed read; another value writes nothing.
 * @param pszPath  receives the path; at least #JQIMAGER_SOUND_PATH_UNITS units.
 * @retval JQIMAGER_OK    written (or nothing to write).
 * @retval JQIMAGER_FAIL  pszPath is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSoundPath(int nSelect, LPWSTR pszPath);

/** @} */

/**
 * @defgroup engine Engine controls
 * Engine parameters that the library writes for the application. They live in the engine only:
 * nothing is stored in a file, and the engine keeps them until it is reset or powered off.
 * Every call but JQImagerSetTimeOut() and JQImagerGetTimeOut() returns #JQIMAGER_FAIL while
 * closed, without engine traffic.
 * @{
 */

/**
 * Sets the decode timeout: how long a scan looks for a symbol. While open it is written to the
 * engine (parameter 136, in steps of 100 ms, truncated) within what that parameter holds: 0 to
 * 25599 ms on the SE4500, which keeps it in one byte. While closed the value is only kept:
 * JQImagerOpen() puts the default of 3000 ms back and writes that.
 *
 * @param nMilliseconds  the timeout in milliseconds.
 * @retval JQIMAGER_OK    written (open) or kept (closed, unchecked).
 * @retval JQIMAGER_FAIL  negative, too large for the parameter, or refused by the engine; the
 *                        previous timeout stays.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetTimeOut(int nMilliseconds);
/**
 * Reads the decode timeout: while open from the engine, while closed the kept value.
 *
 * @param pnMilliseconds  receives 500 to 9900 ms, or -1 when the engine reports a value outside
 *                        that range or cannot be read.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  pnMilliseconds is NULL.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetTimeOut(int *pnMilliseconds);
/**
 * Sets the time within which multi-decode does not report the same symbol twice (parameter 137,
 * in steps of 100 ms, truncated).
 *
 * @param nMilliseconds  the time in milliseconds, 0 up to what the parameter holds.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  not open, negative, too large, or refused by the engine.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSameSymbolTimeout(int nMilliseconds);
/**
 * Reads the same-symbol time of multi-decode from the engine.
 *
 * @param pnMilliseconds  receives 500 to 9900 ms, or -1 for any other engine value or a failed
 *                        read; untouched while closed.
 * @retval JQIMAGER_OK    a value from 500 to 9900 ms was written.
 * @retval JQIMAGER_FAIL  not open, NULL, a failed read, or another engine value.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSameSymbolTimeout(int *pnMilliseconds);
/**
 * Switches the engine's aimer on or off.
 *
 * @param bOn  non-zero: on; 0: off.
 * @retval JQIMAGER_OK    done.
 * @retval JQIMAGER_FAIL  not open, or refused by the engine.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetAimer(int bOn);
/**
 * Switches the engine's illumination on or off.
 *
 * @param bOn  non-zero: on; 0: off.
 * @retval JQIMAGER_OK    done.
 * @retval JQIMAGER_FAIL  not open, or refused by the engine.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetLight(int bOn);
/**
 * Chooses single or multi-decode: engine parameters 900 = n, 901 = (n != 0), 902 = 8 (on) or 1
 * (off), written in this order, all three whatever one of them answers.
 *
 * @param n  0: single decode; otherwise multi-decode of up to n symbols per scan, each delivered
 *           as it is read.
 * @retval JQIMAGER_OK    all three written.
 * @retval JQIMAGER_FAIL  not open, or the engine refused any of them.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetMultiscan(int n);
/**
 * Reads whether multi-decode is on (engine parameter 900).
 *
 * @param pbOn  receives 1 when on, 0 when off; untouched on failure.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  not open, NULL, or a failed read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetMultiscan(int *pbOn);
/**
 * Fills the engine identity record from the engine's properties and scanner handle.
 *
 * @param pInfo  receives the record; a property that cannot be read leaves its field as it was.
 * @retval JQIMAGER_OK    every part was read.
 * @retval JQIMAGER_FAIL  not open, NULL, or a part could not be read (the parts that were read are
 *                        filled).
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetVersion(IMAGER_VERSION_INFO *pInfo);

/** @} */

/**
 * @defgroup imaging Preview and still capture
 * The engine's camera: a live preview drawn into a window of the application, and single still
 * images written to files. A preview, a capture and a scan exclude one another.
 * @{
 */

/** Size in bytes of the preview settings record #JQIMAGER_PREVIEW_SETTINGS. */
#define JQIMAGER_PREVIEW_SETTINGS_SIZE 544

/** The preview settings record of JQImagerPreviewStart() (544 bytes). The library copies it and
 * hands it back to the engine when it restarts a preview after a wake-up; it does not interpret
 * it, so its layout is the application's. */
typedef struct JQIMAGER_PREVIEW_SETTINGS {
    BYTE bData[JQIMAGER_PREVIEW_SETTINGS_SIZE]; /**< the settings, as the application lays them out */
} JQIMAGER_PREVIEW_SETTINGS;

/**
 * Sets the window preview frames are drawn into, each scaled down to fit its client area and
 * centred. Each frame uses the window set at that moment.
 *
 * @param hWnd  the window; NULL keeps the previous one.
 * @return Always #JQIMAGER_OK (while closed nothing is kept).
 * @par Thread
 *   The caller's; frames are drawn by the library's preview thread.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewSetCameraHandle(HWND hWnd);
/**
 * Starts the live preview into the window of JQImagerPreviewSetCameraHandle(). The preview ends by
 * itself after 3 s without a frame or event from the engine, and still counts as running until
 * JQImagerPreviewStop().
 *
 * @param pSettings  a #JQIMAGER_PREVIEW_SETTINGS record (#JQIMAGER_PREVIEW_SETTINGS_SIZE bytes),
 *                   copied by the library; NULL for zeros.
 * @retval JQIMAGER_OK               the preview started.
 * @retval JQIMAGER_PREVIEW_RUNNING  a preview already runs.
 * @retval JQIMAGER_CAPTURE_BUSY     a still capture is in progress.
 * @retval JQIMAGER_NOT_OPEN         not open.
 * @retval JQIMAGER_FAIL             a scan runs, or the preview could not be started.
 * @par Thread
 *   The caller's; the frames are read and drawn by the library's preview thread.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewStart(const void *pSettings);
/**
 * Stops the preview. The preview thread ends by itself; the next preview, capture or scan waits
 * for it.
 *
 * @retval JQIMAGER_OK            the preview was told to stop.
 * @retval JQIMAGER_FAIL          no preview runs.
 * @retval JQIMAGER_CAPTURE_BUSY  a still capture is in progress.
 * @retval JQIMAGER_NOT_OPEN      not open.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewStop(void);
/**
 * Takes one still image and writes the engine's bytes unchanged to a file, when they are a JPEG,
 * BMP or big-endian TIFF picture. Blocks the caller until the file is written or the capture
 * fails.
 *
 * @param pszPath  the file to write (UTF-16).
 * @retval JQIMAGER_OK               the whole file is written.
 * @retval JQIMAGER_FAIL             an empty path (the engine is not touched), a scan runs, no such
 *                                   picture came within 3 s, the engine would not start, or the
 *                                   file could not be created or written whole (no file is left).
 * @retval JQIMAGER_PREVIEW_RUNNING  a preview runs.
 * @retval JQIMAGER_NOT_OPEN         not open.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Creates or replaces pszPath.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerCaptureImage(LPCWSTR pszPath);

/** @} */

/**
 * @defgroup enable Symbology enable block
 * The 42 on/off parameters of #ModuleSetting, in the engine and in "BarcodeSE4500Enable.dat". A
 * value must fit the size the engine keeps its parameter in (0 to 255 for one byte, 0 to 65535 for
 * two); the engine keeps what it accepted, and only accepted values are stored. When the file
 * cannot be written (a full disk), the call returns #JQIMAGER_FAIL and the engine goes back to the
 * stored values.
 * @{
 */

/**
 * Writes the 42 enable values to the engine, reads them back and stores what the engine took.
 *
 * @param setting  the whole block.
 * @retval JQIMAGER_OK    written, read back equal, and stored.
 * @retval JQIMAGER_FAIL  closed; a value does not fit its parameter (nothing is written); the
 *                        engine refused a value or reads one back different; or the block could
 *                        not be stored.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleEnable(ModuleSetting setting);
/**
 * Reads the enable block: the stored one, or without a readable file the engine's (then stored).
 * Works while closed when a stored block exists.
 *
 * @param pSetting  receives the block.
 * @retval JQIMAGER_OK    written.
 * @retval JQIMAGER_FAIL  NULL, or no stored block and the engine closed or unable to report it.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Writes "BarcodeSE4500Enable.dat" when it was missing and the engine reported the block.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSymboleEnable(ModuleSetting *pSetting);
/**
 * Switches every symbology on, in the engine and in the stored enable block (every slot 1).
 *
 * @retval JQIMAGER_OK    done and stored.
 * @retval JQIMAGER_FAIL  closed, refused by the engine, or the block could not be stored (the
 *                        engine then goes back to the stored block).
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllEnable(void);
/**
 * Switches every symbology off, in the engine and in the stored enable block (every slot 0).
 *
 * @retval JQIMAGER_OK    done and stored.
 * @retval JQIMAGER_FAIL  closed, refused by the engine, or the block could not be stored (the
 *                        engine then goes back to the stored block).
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllDisable(void);

/** @} */

/**
 * @defgroup setup Symbology setup groups
 * Each group's engine parameters, one argument per parameter in the order listed; what a value
 * means is the engine's (its parameter number is given).
 *
 * A Get call reads the engine only: #JQIMAGER_FAIL while closed (nothing written), for a NULL
 * address, or when a value cannot be read, whose address then holds -1 (the values after it are
 * not read).
 *
 * A Set call first checks that every value fits the size the engine keeps its parameter in (0 to
 * 255 or 0 to 65535; nothing is written otherwise), writes the values one at a time, stopping at
 * the first refusal, and stores the values the engine took in their slots of the stored blocks
 * (E: #ModuleSetting in "BarcodeSE4500Enable.dat", D: #ModuleDetailSetting in
 * "BarcodeSE4500DetailSetting.dat"); the other slots keep their stored values. A stored block that
 * cannot be read is first filled from the engine. #JQIMAGER_FAIL while closed, for a value that
 * does not fit, for any refusal, or when a block cannot be read or written (the engine then goes
 * back to the stored values).
 *
 * Every call runs on the caller's thread.
 * @{
 */

/**
 * Reads the UPCA group from the engine: parameter 1.
 *
 * @param pnValue1  receives parameter 1 (slot E3).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCA(int *pnValue1);
/**
 * Writes the UPCA group to the engine (parameter 1) and stores the values it took.
 *
 * @param nValue1  parameter 1 (slot E3).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCA(int nValue1);
/**
 * Reads the UPCE group from the engine: parameter 2.
 *
 * @param pnValue1  receives parameter 2 (slot E4).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE(int *pnValue1);
/**
 * Writes the UPCE group to the engine (parameter 2) and stores the values it took.
 *
 * @param nValue1  parameter 2 (slot E4).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCE(int nValue1);
/**
 * Reads the UPCE1 group from the engine: parameter 12.
 *
 * @param pnValue1  receives parameter 12 (slot E5).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE1(int *pnValue1);
/**
 * Writes the UPCE1 group to the engine (parameter 12) and stores the values it took.
 *
 * @param nValue1  parameter 12 (slot E5).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCE1(int nValue1);
/**
 * Reads the EAN8 group from the engine: parameter 4.
 *
 * @param pnValue1  receives parameter 4 (slot E1).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8(int *pnValue1);
/**
 * Writes the EAN8 group to the engine (parameter 4) and stores the values it took.
 *
 * @param nValue1  parameter 4 (slot E1).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN8(int nValue1);
/**
 * Reads the EAN13 group from the engine: parameter 3.
 *
 * @param pnValue1  receives parameter 3 (slot E2).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN13(int *pnValue1);
/**
 * Writes the EAN13 group to the engine (parameter 3) and stores the values it took.
 *
 * @param nValue1  parameter 3 (slot E2).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN13(int nValue1);
/**
 * Reads the BooklandEAN group from the engine: parameter 83.
 *
 * @param pnValue1  receives parameter 83 (slot E0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandEAN(int *pnValue1);
/**
 * Writes the BooklandEAN group to the engine (parameter 83) and stores the values it took.
 *
 * @param nValue1  parameter 83 (slot E0).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupBooklandEAN(int nValue1);
/**
 * Reads the UPCEANJANSupplementals group from the engine: parameter 16.
 *
 * @param pnValue1  receives parameter 16 (slot D0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEANJANSupplementals(int *pnValue1);
/**
 * Writes the UPCEANJANSupplementals group to the engine (parameter 16) and stores the values it
 * took.
 *
 * @param nValue1  parameter 16 (slot D0).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEANJANSupplementals(int nValue1);
/**
 * Reads the UPCEANJANSupplementalRedundancy group from the engine: parameter 80.
 *
 * @param pnValue1  receives parameter 80 (slot D1).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEANJANSupplementalRedundancy(int *pnValue1);
/**
 * Writes the UPCEANJANSupplementalRedundancy group to the engine (parameter 80) and stores the
 * values it took.
 *
 * @param nValue1  parameter 80 (slot D1).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEANJANSupplementalRedundancy(int nValue1);
/**
 * Reads the UPCTransmitCheckDigit group from the engine: parameters 40, 41, 42.
 *
 * Every value is read; one that cannot be read holds -1 and the call returns #JQIMAGER_FAIL.
 *
 * @param pnValue1  receives parameter 40 (slot D2).
 * @param pnValue2  receives parameter 41 (slot D3).
 * @param pnValue3  receives parameter 42 (slot D4).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCTransmitCheckDigit(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the UPCTransmitCheckDigit group to the engine (parameters 40, 41, 42) and stores the
 * values it took.
 *
 * Only value 1 stops the call when refused; the later values are all tried, and the call returns
 * #JQIMAGER_FAIL when any was refused; the stored block keeps the values the engine took.
 *
 * @param nValue1  parameter 40 (slot D2).
 * @param nValue2  parameter 41 (slot D3).
 * @param nValue3  parameter 42 (slot D4).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCTransmitCheckDigit(int nValue1, int nValue2, int nValue3);
/**
 * Reads the UPCPreamble group from the engine: parameters 34, 35, 36.
 *
 * Every value is read; one that cannot be read holds -1 and the call returns #JQIMAGER_FAIL.
 *
 * @param pnValue1  receives parameter 34 (slot D5).
 * @param pnValue2  receives parameter 35 (slot D6).
 * @param pnValue3  receives parameter 36 (slot D7).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCPreamble(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the UPCPreamble group to the engine (parameters 34, 35, 36) and stores the values it took.
 *
 * Only value 1 stops the call when refused; the later values are all tried, and the call returns
 * #JQIMAGER_FAIL when any was refused; the stored block keeps the values the engine took.
 *
 * @param nValue1  parameter 34 (slot D5).
 * @param nValue2  parameter 35 (slot D6).
 * @param nValue3  parameter 36 (slot D7).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCPreamble(int nValue1, int nValue2, int nValue3);
/**
 * Reads the UPCEToUPCA group from the engine: parameters 37, 38.
 *
 * Every value is read; one that cannot be read holds -1 and the call returns #JQIMAGER_FAIL.
 *
 * @param pnValue1  receives parameter 37 (slot D8).
 * @param pnValue2  receives parameter 38 (slot D9).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCEToUPCA(int *pnValue1, int *pnValue2);
/**
 * Writes the UPCEToUPCA group to the engine (parameters 37, 38) and stores the values it took.
 *
 * Only value 1 stops the call when refused; the later values are all tried, and the call returns
 * #JQIMAGER_FAIL when any was refused; the stored block keeps the values the engine took.
 *
 * @param nValue1  parameter 37 (slot D8).
 * @param nValue2  parameter 38 (slot D9).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPCEToUPCA(int nValue1, int nValue2);
/**
 * Reads the EAN8JAN8Extend group from the engine: parameter 39.
 *
 * @param pnValue1  receives parameter 39 (slot D10).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8JAN8Extend(int *pnValue1);
/**
 * Writes the EAN8JAN8Extend group to the engine (parameter 39) and stores the values it took.
 *
 * @param nValue1  parameter 39 (slot D10).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupEAN8JAN8Extend(int nValue1);
/**
 * Reads the BooklandISBNFormat group from the engine: parameter 576.
 *
 * @param pnValue1  receives parameter 576 (slot D11).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandISBNFormat(int *pnValue1);
/**
 * Writes the BooklandISBNFormat group to the engine (parameter 576) and stores the values it took.
 *
 * @param nValue1  parameter 576 (slot D11).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupBooklandISBNFormat(int nValue1);
/**
 * Reads the UCCCouponExtendedCode group from the engine: parameter 85.
 *
 * @param pnValue1  receives parameter 85 (slot D12).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUCCCouponExtendedCode(int *pnValue1);
/**
 * Writes the UCCCouponExtendedCode group to the engine (parameter 85) and stores the values it
 * took.
 *
 * @param nValue1  parameter 85 (slot D12).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUCCCouponExtendedCode(int nValue1);
/**
 * Reads the CouponReport group from the engine: parameter 730.
 *
 * @param pnValue1  receives parameter 730 (slot D13).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCouponReport(int *pnValue1);
/**
 * Writes the CouponReport group to the engine (parameter 730) and stores the values it took.
 *
 * @param nValue1  parameter 730 (slot D13).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCouponReport(int nValue1);
/**
 * Reads the ISSNEAN group from the engine: parameter 617.
 *
 * @param pnValue1  receives parameter 617 (slot D14).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupISSNEAN(int *pnValue1);
/**
 * Writes the ISSNEAN group to the engine (parameter 617) and stores the values it took.
 *
 * @param nValue1  parameter 617 (slot D14).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupISSNEAN(int nValue1);
/**
 * Reads the Code128 group from the engine: parameters 8, 209, 210.
 *
 * @param pnValue1  receives parameter 8 (slot E6).
 * @param pnValue2  receives parameter 209 (slot D15).
 * @param pnValue3  receives parameter 210 (slot D16).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the Code128 group to the engine (parameters 8, 209, 210) and stores the values it took.
 *
 * @param nValue1  parameter 8 (slot E6).
 * @param nValue2  parameter 209 (slot D15).
 * @param nValue3  parameter 210 (slot D16).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode128(int nValue1, int nValue2, int nValue3);
/**
 * Reads the GS1_128 group from the engine: parameter 14.
 *
 * @param pnValue1  receives parameter 14 (slot E7).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupGS1_128(int *pnValue1);
/**
 * Writes the GS1_128 group to the engine (parameter 14) and stores the values it took.
 *
 * @param nValue1  parameter 14 (slot E7).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupGS1_128(int nValue1);
/**
 * Reads the ISBT128 group from the engine: parameters 84, 577, 578, 223.
 *
 * @param pnValue1  receives parameter 84 (slot E8).
 * @param pnValue2  receives parameter 577 (slot D17).
 * @param pnValue3  receives parameter 578 (slot D18).
 * @param pnValue4  receives parameter 223 (slot D19).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupISBT128(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4);
/**
 * Writes the ISBT128 group to the engine (parameters 84, 577, 578, 223) and stores the values it
 * took.
 *
 * @param nValue1  parameter 84 (slot E8).
 * @param nValue2  parameter 577 (slot D17).
 * @param nValue3  parameter 578 (slot D18).
 * @param nValue4  parameter 223 (slot D19).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupISBT128(int nValue1, int nValue2, int nValue3, int nValue4);
/**
 * Reads the TriopticCode39Enable group from the engine: parameter 13.
 *
 * @param pnValue1  receives parameter 13 (slot E10).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupTriopticCode39Enable(int *pnValue1);
/**
 * Writes the TriopticCode39Enable group to the engine (parameter 13) and stores the values it took.
 *
 * @param nValue1  parameter 13 (slot E10).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupTriopticCode39Enable(int nValue1);
/**
 * Reads the Code39 group from the engine: parameters 0, 18, 19, 86, 231, 48, 43, 17.
 *
 * The engine is reached in the order of values 1, 4, 5, 2, 3, 6, 7, 8 (parameters 0, 86, 231, 18,
 * 19, 48, 43, 17), which decides what a call that stops at a failure has transferred.
 *
 * @param pnValue1  receives parameter 0 (slot E9).
 * @param pnValue2  receives parameter 18 (slot D20).
 * @param pnValue3  receives parameter 19 (slot D21).
 * @param pnValue4  receives parameter 86 (slot D22).
 * @param pnValue5  receives parameter 231 (slot D23).
 * @param pnValue6  receives parameter 48 (slot D24).
 * @param pnValue7  receives parameter 43 (slot D25).
 * @param pnValue8  receives parameter 17 (slot D26).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode39(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6, int *pnValue7, int *pnValue8);
/**
 * Writes the Code39 group to the engine (parameters 0, 18, 19, 86, 231, 48, 43, 17) and stores
 * the values it took.
 *
 * The engine is reached in the order of values 1, 4, 5, 2, 3, 6, 7, 8 (parameters 0, 86, 231, 18,
 * 19, 48, 43, 17), which decides what a call that stops at a failure has transferred.
 *
 * @param nValue1  parameter 0 (slot E9).
 * @param nValue2  parameter 18 (slot D20).
 * @param nValue3  parameter 19 (slot D21).
 * @param nValue4  parameter 86 (slot D22).
 * @param nValue5  parameter 231 (slot D23).
 * @param nValue6  parameter 48 (slot D24).
 * @param nValue7  parameter 43 (slot D25).
 * @param nValue8  parameter 17 (slot D26).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode39(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6, int nValue7, int nValue8);
/**
 * Reads the Code93 group from the engine: parameters 9, 26, 27.
 *
 * @param pnValue1  receives parameter 9 (slot E13).
 * @param pnValue2  receives parameter 26 (slot D31).
 * @param pnValue3  receives parameter 27 (slot D32).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode93(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the Code93 group to the engine (parameters 9, 26, 27) and stores the values it took.
 *
 * @param nValue1  parameter 9 (slot E13).
 * @param nValue2  parameter 26 (slot D31).
 * @param nValue3  parameter 27 (slot D32).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode93(int nValue1, int nValue2, int nValue3);
/**
 * Reads the Code11 group from the engine: parameters 10, 28, 29, 52, 47.
 *
 * @param pnValue1  receives parameter 10 (slot E12).
 * @param pnValue2  receives parameter 28 (slot D27).
 * @param pnValue3  receives parameter 29 (slot D28).
 * @param pnValue4  receives parameter 52 (slot D29).
 * @param pnValue5  receives parameter 47 (slot D30).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode11(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
/**
 * Writes the Code11 group to the engine (parameters 10, 28, 29, 52, 47) and stores the values it
 * took.
 *
 * @param nValue1  parameter 10 (slot E12).
 * @param nValue2  parameter 28 (slot D27).
 * @param nValue3  parameter 29 (slot D28).
 * @param nValue4  parameter 52 (slot D29).
 * @param nValue5  parameter 47 (slot D30).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode11(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
/**
 * Reads the ITF group from the engine: parameters 6, 22, 23, 49, 44, 82.
 *
 * @param pnValue1  receives parameter 6 (slot E16).
 * @param pnValue2  receives parameter 22 (slot D39).
 * @param pnValue3  receives parameter 23 (slot D40).
 * @param pnValue4  receives parameter 49 (slot D41).
 * @param pnValue5  receives parameter 44 (slot D42).
 * @param pnValue6  receives parameter 82 (slot D43).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupITF(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
/**
 * Writes the ITF group to the engine (parameters 6, 22, 23, 49, 44, 82) and stores the values it
 * took.
 *
 * @param nValue1  parameter 6 (slot E16).
 * @param nValue2  parameter 22 (slot D39).
 * @param nValue3  parameter 23 (slot D40).
 * @param nValue4  parameter 49 (slot D41).
 * @param nValue5  parameter 44 (slot D42).
 * @param nValue6  parameter 82 (slot D43).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupITF(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
/**
 * Reads the DTF group from the engine: parameters 5, 20, 21.
 *
 * @param pnValue1  receives parameter 5 (slot E15).
 * @param pnValue2  receives parameter 20 (slot D37).
 * @param pnValue3  receives parameter 21 (slot D38).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupDTF(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the DTF group to the engine (parameters 5, 20, 21) and stores the values it took.
 *
 * @param nValue1  parameter 5 (slot E15).
 * @param nValue2  parameter 20 (slot D37).
 * @param nValue3  parameter 21 (slot D38).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupDTF(int nValue1, int nValue2, int nValue3);
/**
 * Reads the Codabar group from the engine: parameters 7, 24, 25, 54, 55.
 *
 * @param pnValue1  receives parameter 7 (slot E14).
 * @param pnValue2  receives parameter 24 (slot D33).
 * @param pnValue3  receives parameter 25 (slot D34).
 * @param pnValue4  receives parameter 54 (slot D35).
 * @param pnValue5  receives parameter 55 (slot D36).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCodabar(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
/**
 * Writes the Codabar group to the engine (parameters 7, 24, 25, 54, 55) and stores the values it
 * took.
 *
 * @param nValue1  parameter 7 (slot E14).
 * @param nValue2  parameter 24 (slot D33).
 * @param nValue3  parameter 25 (slot D34).
 * @param nValue4  parameter 54 (slot D35).
 * @param nValue5  parameter 55 (slot D36).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCodabar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
/**
 * Reads the MSI group from the engine: parameters 11, 30, 31, 50, 46, 51.
 *
 * @param pnValue1  receives parameter 11 (slot E19).
 * @param pnValue2  receives parameter 30 (slot D49).
 * @param pnValue3  receives parameter 31 (slot D50).
 * @param pnValue4  receives parameter 50 (slot D51).
 * @param pnValue5  receives parameter 46 (slot D52).
 * @param pnValue6  receives parameter 51 (slot D53).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMSI(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
/**
 * Writes the MSI group to the engine (parameters 11, 30, 31, 50, 46, 51) and stores the values
 * it took.
 *
 * @param nValue1  parameter 11 (slot E19).
 * @param nValue2  parameter 30 (slot D49).
 * @param nValue3  parameter 31 (slot D50).
 * @param nValue4  parameter 50 (slot D51).
 * @param nValue5  parameter 46 (slot D52).
 * @param nValue6  parameter 51 (slot D53).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMSI(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
/**
 * Reads the Chinese2Of5 group from the engine: parameter 408.
 *
 * @param pnValue1  receives parameter 408 (slot E11).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupChinese2Of5(int *pnValue1);
/**
 * Writes the Chinese2Of5 group to the engine (parameter 408) and stores the values it took.
 *
 * @param nValue1  parameter 408 (slot E11).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupChinese2Of5(int nValue1);
/**
 * Reads the Korean3Of5 group from the engine: parameter 581.
 *
 * @param pnValue1  receives parameter 581 (slot E17).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupKorean3Of5(int *pnValue1);
/**
 * Writes the Korean3Of5 group to the engine (parameter 581) and stores the values it took.
 *
 * @param nValue1  parameter 581 (slot E17).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupKorean3Of5(int nValue1);
/**
 * Reads the Matrix2Of5 group from the engine: parameters 618, 619, 620, 621, 622, 623.
 *
 * @param pnValue1  receives parameter 618 (slot E18).
 * @param pnValue2  receives parameter 619 (slot D44).
 * @param pnValue3  receives parameter 620 (slot D45).
 * @param pnValue4  receives parameter 621 (slot D46).
 * @param pnValue5  receives parameter 622 (slot D47).
 * @param pnValue6  receives parameter 623 (slot D48).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMatrix2Of5(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5, int *pnValue6);
/**
 * Writes the Matrix2Of5 group to the engine (parameters 618, 619, 620, 621, 622, 623) and stores
 * the values it took.
 *
 * @param nValue1  parameter 618 (slot E18).
 * @param nValue2  parameter 619 (slot D44).
 * @param nValue3  parameter 620 (slot D45).
 * @param nValue4  parameter 621 (slot D46).
 * @param nValue5  parameter 622 (slot D47).
 * @param nValue6  parameter 623 (slot D48).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMatrix2Of5(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5, int nValue6);
/**
 * Reads the Inverse1D group from the engine: parameter 586.
 *
 * @param pnValue1  receives parameter 586 (slot D54).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupInverse1D(int *pnValue1);
/**
 * Writes the Inverse1D group to the engine (parameter 586) and stores the values it took.
 *
 * @param nValue1  parameter 586 (slot D54).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupInverse1D(int nValue1);
/**
 * Reads the USPostnet group from the engine: parameters 89, 95.
 *
 * @param pnValue1  receives parameter 89 (slot E26).
 * @param pnValue2  receives parameter 95 (slot D57).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPostnet(int *pnValue1, int *pnValue2);
/**
 * Writes the USPostnet group to the engine (parameters 89, 95) and stores the values it took.
 *
 * @param nValue1  parameter 89 (slot E26).
 * @param nValue2  parameter 95 (slot D57).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPostnet(int nValue1, int nValue2);
/**
 * Reads the USPlanet group from the engine: parameter 90.
 *
 * @param pnValue1  receives parameter 90 (slot E25).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPlanet(int *pnValue1);
/**
 * Writes the USPlanet group to the engine (parameter 90) and stores the values it took.
 *
 * @param nValue1  parameter 90 (slot E25).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPlanet(int nValue1);
/**
 * Reads the UKPostnet group from the engine: parameters 91, 96.
 *
 * @param pnValue1  receives parameter 91 (slot E23).
 * @param pnValue2  receives parameter 96 (slot D56).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUKPostnet(int *pnValue1, int *pnValue2);
/**
 * Writes the UKPostnet group to the engine (parameters 91, 96) and stores the values it took.
 *
 * @param nValue1  parameter 91 (slot E23).
 * @param nValue2  parameter 96 (slot D56).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUKPostnet(int nValue1, int nValue2);
/**
 * Reads the JapanPostal group from the engine: parameter 290.
 *
 * @param pnValue1  receives parameter 290 (slot E21).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupJapanPostal(int *pnValue1);
/**
 * Writes the JapanPostal group to the engine (parameter 290) and stores the values it took.
 *
 * @param nValue1  parameter 290 (slot E21).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupJapanPostal(int nValue1);
/**
 * Reads the AustraliaPostal group from the engine: parameters 291, 718.
 *
 * @param pnValue1  receives parameter 291 (slot E20).
 * @param pnValue2  receives parameter 718 (slot D55).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupAustraliaPostal(int *pnValue1, int *pnValue2);
/**
 * Writes the AustraliaPostal group to the engine (parameters 291, 718) and stores the values it
 * took.
 *
 * @param nValue1  parameter 291 (slot E20).
 * @param nValue2  parameter 718 (slot D55).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupAustraliaPostal(int nValue1, int nValue2);
/**
 * Reads the NetherlandsKIX group from the engine: parameter 326.
 *
 * @param pnValue1  receives parameter 326 (slot E22).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupNetherlandsKIX(int *pnValue1);
/**
 * Writes the NetherlandsKIX group to the engine (parameter 326) and stores the values it took.
 *
 * @param nValue1  parameter 326 (slot E22).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupNetherlandsKIX(int nValue1);
/**
 * Reads the USPS4CB group from the engine: parameter 592.
 *
 * @param pnValue1  receives parameter 592 (slot E27).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPS4CB(int *pnValue1);
/**
 * Writes the USPS4CB group to the engine (parameter 592) and stores the values it took.
 *
 * @param nValue1  parameter 592 (slot E27).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUSPS4CB(int nValue1);
/**
 * Reads the UPUFICSPostal group from the engine: parameter 611.
 *
 * @param pnValue1  receives parameter 611 (slot E24).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPUFICSPostal(int *pnValue1);
/**
 * Writes the UPUFICSPostal group to the engine (parameter 611) and stores the values it took.
 *
 * @param nValue1  parameter 611 (slot E24).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupUPUFICSPostal(int nValue1);
/**
 * Reads the GS1Databar group from the engine: parameters 338, 339, 728, 340, 397.
 *
 * @param pnValue1  receives parameter 338 (slot E28).
 * @param pnValue2  receives parameter 339 (slot E30).
 * @param pnValue3  receives parameter 728 (slot D58).
 * @param pnValue4  receives parameter 340 (slot E29).
 * @param pnValue5  receives parameter 397 (slot D59).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupGS1Databar(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
/**
 * Writes the GS1Databar group to the engine (parameters 338, 339, 728, 340, 397) and stores the
 * values it took.
 *
 * @param nValue1  parameter 338 (slot E28).
 * @param nValue2  parameter 339 (slot E30).
 * @param nValue3  parameter 728 (slot D58).
 * @param nValue4  parameter 340 (slot E29).
 * @param nValue5  parameter 397 (slot D59).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupGS1Databar(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
/**
 * Reads the Composite group from the engine: parameters 341, 342, 371, 344, 427.
 *
 * @param pnValue1  receives parameter 341 (slot E32).
 * @param pnValue2  receives parameter 342 (slot E31).
 * @param pnValue3  receives parameter 371 (slot E33).
 * @param pnValue4  receives parameter 344 (slot D60).
 * @param pnValue5  receives parameter 427 (slot D61).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupComposite(int *pnValue1, int *pnValue2, int *pnValue3, int *pnValue4, int *pnValue5);
/**
 * Writes the Composite group to the engine (parameters 341, 342, 371, 344, 427) and stores the
 * values it took.
 *
 * @param nValue1  parameter 341 (slot E32).
 * @param nValue2  parameter 342 (slot E31).
 * @param nValue3  parameter 371 (slot E33).
 * @param nValue4  parameter 344 (slot D60).
 * @param nValue5  parameter 427 (slot D61).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupComposite(int nValue1, int nValue2, int nValue3, int nValue4, int nValue5);
/**
 * Reads the PDF417 group from the engine: parameter 15.
 *
 * @param pnValue1  receives parameter 15 (slot E40).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupPDF417(int *pnValue1);
/**
 * Writes the PDF417 group to the engine (parameter 15) and stores the values it took.
 *
 * @param nValue1  parameter 15 (slot E40).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupPDF417(int nValue1);
/**
 * Reads the MicroPDF417 group from the engine: parameter 227.
 *
 * @param pnValue1  receives parameter 227 (slot E38).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroPDF417(int *pnValue1);
/**
 * Writes the MicroPDF417 group to the engine (parameter 227) and stores the values it took.
 *
 * @param nValue1  parameter 227 (slot E38).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMicroPDF417(int nValue1);
/**
 * Reads the Code128Emulation group from the engine: parameter 123.
 *
 * @param pnValue1  receives parameter 123 (slot E35).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128Emulation(int *pnValue1);
/**
 * Writes the Code128Emulation group to the engine (parameter 123) and stores the values it took.
 *
 * @param nValue1  parameter 123 (slot E35).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCode128Emulation(int nValue1);
/**
 * Reads the DataMatrix group from the engine: parameters 292, 588, 537.
 *
 * @param pnValue1  receives parameter 292 (slot E36).
 * @param pnValue2  receives parameter 588 (slot D63).
 * @param pnValue3  receives parameter 537 (slot D64).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupDataMatrix(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the DataMatrix group to the engine (parameters 292, 588, 537) and stores the values it
 * took.
 *
 * @param nValue1  parameter 292 (slot E36).
 * @param nValue2  parameter 588 (slot D63).
 * @param nValue3  parameter 537 (slot D64).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupDataMatrix(int nValue1, int nValue2, int nValue3);
/**
 * Reads the Maxicode group from the engine: parameter 294.
 *
 * @param pnValue1  receives parameter 294 (slot E37).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMaxicode(int *pnValue1);
/**
 * Writes the Maxicode group to the engine (parameter 294) and stores the values it took.
 *
 * @param nValue1  parameter 294 (slot E37).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMaxicode(int nValue1);
/**
 * Reads the QRCode group from the engine: parameters 293, 587.
 *
 * @param pnValue1  receives parameter 293 (slot E41).
 * @param pnValue2  receives parameter 587 (slot D65).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupQRCode(int *pnValue1, int *pnValue2);
/**
 * Writes the QRCode group to the engine (parameters 293, 587) and stores the values it took.
 *
 * @param nValue1  parameter 293 (slot E41).
 * @param nValue2  parameter 587 (slot D65).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupQRCode(int nValue1, int nValue2);
/**
 * Reads the MicroQR group from the engine: parameter 573.
 *
 * @param pnValue1  receives parameter 573 (slot E39).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroQR(int *pnValue1);
/**
 * Writes the MicroQR group to the engine (parameter 573) and stores the values it took.
 *
 * @param nValue1  parameter 573 (slot E39).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupMicroQR(int nValue1);
/**
 * Reads the Aztec group from the engine: parameters 574, 589.
 *
 * @param pnValue1  receives parameter 574 (slot E34).
 * @param pnValue2  receives parameter 589 (slot D62).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupAztec(int *pnValue1, int *pnValue2);
/**
 * Writes the Aztec group to the engine (parameters 574, 589) and stores the values it took.
 *
 * @param nValue1  parameter 574 (slot E34).
 * @param nValue2  parameter 589 (slot D62).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat" and "BarcodeSE4500Enable.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupAztec(int nValue1, int nValue2);
/**
 * Reads the CommonOptions group from the engine: parameters 78, 77, 381.
 *
 * @param pnValue1  receives parameter 78 (slot D66).
 * @param pnValue2  receives parameter 77 (slot D67).
 * @param pnValue3  receives parameter 381 (slot D68).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCommonOptions(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the CommonOptions group to the engine (parameters 78, 77, 381) and stores the values it
 * took.
 *
 * @param nValue1  parameter 78 (slot D66).
 * @param nValue2  parameter 77 (slot D67).
 * @param nValue3  parameter 381 (slot D68).
 * @retval JQIMAGER_OK    every value was written and stored.
 * @retval JQIMAGER_FAIL  closed, a value that does not fit, a refusal, or a stored block that could
 *                        not be read or written.
 * @par Thread
 *   The caller's.
 * @par Files and registry
 *   Replaces "BarcodeSE4500DetailSetting.dat".
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupCommonOptions(int nValue1, int nValue2, int nValue3);

/** @} */

/**
 * @defgroup ocr OCR setup groups
 * Present for OCR engines; this library does not support OCR. Every call ignores its arguments,
 * touches nothing and returns #JQIMAGER_NOT_SUPPORTED, open or closed, on the caller's thread.
 * @{
 */

/**
 * Reads the OCR_A group: not supported.
 *
 * @param pnValue1  ignored.
 * @param pnValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_A(int *pnValue1, int *pnValue2);
/**
 * Sets the OCR_A group: not supported.
 *
 * @param nValue1  ignored.
 * @param nValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_A(int nValue1, int nValue2);
/**
 * Reads the OCR_B group: not supported.
 *
 * @param pnValue1  ignored.
 * @param pnValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_B(int *pnValue1, int *pnValue2);
/**
 * Sets the OCR_B group: not supported.
 *
 * @param nValue1  ignored.
 * @param nValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_B(int nValue1, int nValue2);
/**
 * Reads the OCR_MICR_E13B group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_MICR_E13B(int *pnValue1);
/**
 * Sets the OCR_MICR_E13B group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_MICR_E13B(int nValue1);
/**
 * Reads the OCR_USCurrency group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_USCurrency(int *pnValue1);
/**
 * Sets the OCR_USCurrency group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_USCurrency(int nValue1);
/**
 * Reads the OCR_Orientation group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Orientation(int *pnValue1);
/**
 * Sets the OCR_Orientation group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Orientation(int nValue1);
/**
 * Reads the OCR_Lines group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Lines(int *pnValue1);
/**
 * Sets the OCR_Lines group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Lines(int nValue1);
/**
 * Reads the OCR_Characters group: not supported.
 *
 * @param pnValue1  ignored.
 * @param pnValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Characters(int *pnValue1, int *pnValue2);
/**
 * Sets the OCR_Characters group: not supported.
 *
 * @param nValue1  ignored.
 * @param nValue2  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Characters(int nValue1, int nValue2);
/**
 * Reads the OCR_SecurityLevel group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_SecurityLevel(int *pnValue1);
/**
 * Sets the OCR_SecurityLevel group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_SecurityLevel(int nValue1);
/**
 * Reads the OCR_QuietZone group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_QuietZone(int *pnValue1);
/**
 * Sets the OCR_QuietZone group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_QuietZone(int nValue1);
/**
 * Reads the OCR_BrightIllumination group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_BrightIllumination(int *pnValue1);
/**
 * Sets the OCR_BrightIllumination group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_BrightIllumination(int nValue1);
/**
 * Reads the OCR_Template group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_Template(int *pnValue1);
/**
 * Sets the OCR_Template group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_Template(int nValue1);
/**
 * Reads the OCR_CheckDigitModulus group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitModulus(int *pnValue1);
/**
 * Sets the OCR_CheckDigitModulus group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitModulus(int nValue1);
/**
 * Reads the OCR_CheckDigitMultiplier group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitMultiplier(int *pnValue1);
/**
 * Sets the OCR_CheckDigitMultiplier group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitMultiplier(int nValue1);
/**
 * Reads the OCR_CheckDigitValidation group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_CheckDigitValidation(int *pnValue1);
/**
 * Sets the OCR_CheckDigitValidation group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_CheckDigitValidation(int nValue1);
/**
 * Reads the OCR_InverseOCR group: not supported.
 *
 * @param pnValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupOCR_InverseOCR(int *pnValue1);
/**
 * Sets the OCR_InverseOCR group: not supported.
 *
 * @param nValue1  ignored.
 * @return Always #JQIMAGER_NOT_SUPPORTED.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetupOCR_InverseOCR(int nValue1);

/** @} */

#ifdef __cplusplus
}
#endif

#endif
