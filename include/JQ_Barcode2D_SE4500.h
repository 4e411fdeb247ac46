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
 * when its "UseLocalSetting" is 1, else the folder of the program (a "BarcodePath" that does not
 * fit 255 UTF-16 units, terminator included, is ignored; so is the program's folder when the
 * program's whole path does not fit 255 units). A file is replaced whole (written as "<name>.new",
 * then moved over it), so that a write that fails or loses power keeps the previous block; a file
 * shorter than its block counts as missing. The general settings (receive type, prefix, suffix, key
 * delay, timeout, feedback) live in memory only. Loading the library writes the driver's debug
 * settings under "HKEY_LOCAL_MACHINE\Software\Motorola Scanner\Software Decode".
 */
/**
 * @mainpage JQ_Barcode2D_SE4500
 *
 * A barcode-reader library for Windows Mobile / Windows CE handhelds with a built-in SE4500 2D
 * imager. An application opens the engine, starts a scan and receives each barcode by callback,
 * window message, typed keystrokes or clipboard paste; it sets timeouts, aimer, light, multi-decode
 * and feedback, and reads and changes the engine's symbology parameters, which the library keeps in
 * two settings files. The library reaches the engine only through the driver "SDL0:". The whole
 * interface is this header: flat C functions, grouped in the pages listed under Modules.
 *
 * @par Calling order
 * JQImagerOpen() first: it attaches the engine, resets the general settings (receive type, prefix,
 * suffix, key delay, decode timeout, feedback) to their defaults and pushes the stored symbology
 * settings to the engine. Then the settings, then scans (JQImagerScanStart(), one at a time), the
 * preview or still captures. JQImagerClose() last, or before handing the engine to another program.
 * Setting calls also work while closed (and are reset by the next open); calls that need the engine
 * fail while closed, without engine traffic.
 *
 * @par Threads
 * Every function runs on the thread that calls it; the library does not serialise calls against
 * each other, so make configuration calls from one thread at a time. JQImagerScanStop() and
 * JQImagerClose() may come from any thread, JQImagerClose() even from inside the delivery callback.
 * JQImagerOpen() and JQImagerClose() run one at a time, whatever the threads (see JQImagerOpen()).
 * The library runs threads of its own: the decode thread of a scan (it calls the delivery callback,
 * types the keystrokes, pastes, and posts the window message), the preview thread while a preview
 * runs, the power and camera threads while open, and short-lived feedback threads.
 *
 * @par Delivery modes
 * A scan started with a callback (JQImagerScanStart() with the callback's address) delivers every
 * decode of that scan to it, on the decode thread. A scan started with 0 or 1 delivers by the
 * receive type of JQImagerSetReceiveType(): 0 posts #WM_IMAGER_DECODE (wParam the symbology id of
 * @ref symbologies, lParam the text) to the window of JQImagerOpen() or JQImagerSetWindow(); 1 types
 * prefix, text and suffix into the focused window; 2 pastes the text from the clipboard between
 * prefix and suffix. The text is UTF-16, converted from the engine's bytes through the code page
 * "CodePage" (REG_DWORD under "HKEY_LOCAL_MACHINE\VRAE\JQ_BarcodeAPI"; UTF-8 when absent, or when it
 * is not a 32-bit number naming an installed code page).
 *
 * @par Return codes
 * Every function returns a signed 32-bit status:
 * | Code | Name | Meaning |
 * |---:|---|---|
 * | 1 | #JQIMAGER_OK | success |
 * | -1 | #JQIMAGER_FAIL | not open, refused by the engine, a bad argument, or not started |
 * | -5 | #JQIMAGER_PREVIEW_RUNNING | a preview is running |
 * | -7 | #JQIMAGER_NOT_OPEN | not open (preview and capture calls) |
 * | -13 | #JQIMAGER_NOT_SUPPORTED | not supported (the OCR setup calls) |
 * | -50 | #JQIMAGER_NO_DRIVER | JQImagerOpen(): the driver device "SDL0:" cannot be opened |
 * | -51 | #JQIMAGER_NO_ENGINE | JQImagerOpen(): the driver reports no scan engine |
 * | -52 | #JQIMAGER_ATTACH_FAILED | JQImagerOpen(): attaching to the scan engine failed |
 * | -54 | #JQIMAGER_CAPTURE_BUSY | a still capture is in progress |
 *
 * Every call that writes its answer through a pointer returns #JQIMAGER_FAIL for a NULL pointer and
 * touches nothing.
 *
 * @par Names kept as they are
 * Log texts, registry and file names and the library's own names keep the spellings they have
 * always had ("DECORDING", "POSTMESSAE", ...) on purpose: applications and tools match them.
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
 * The statuses the functions return; the main page has them in one table. Each function's page
 * names the codes it returns and when.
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
 * The records the functions take and fill, laid out byte for byte as the device's library has them
 * (the sizes are fixed: 1288, 168, 276 and 544 bytes), the delivery callback, and the window message
 * of receive type 0.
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
 * @defgroup symbologies Symbology ids
 * The symbology id a decode is delivered with (the first argument of the delivery callback, the
 * wParam of #WM_IMAGER_DECODE), one per code type the engine reports. A code type the library does
 * not know is delivered as 0.
 * @{
 */
#define JQIMAGER_SYMBOLOGY_AUSTRALIA_POSTAL 1    /**< Australia Post (engine code type 0x23) */
#define JQIMAGER_SYMBOLOGY_AZTEC 2               /**< Aztec (engine code type 0x2D) */
#define JQIMAGER_SYMBOLOGY_CHINESE2OF5 5         /**< Chinese 2 of 5 (engine code type 0x72) */
#define JQIMAGER_SYMBOLOGY_CODABAR 6             /**< Codabar (engine code type 0x02) */
#define JQIMAGER_SYMBOLOGY_CODE11 8              /**< Code 11 (engine code type 0x0C) */
#define JQIMAGER_SYMBOLOGY_CODE128 9             /**< Code 128 (engine code type 0x03) */
#define JQIMAGER_SYMBOLOGY_CODE16K 10            /**< Code 16K (engine code type 0x12) */
#define JQIMAGER_SYMBOLOGY_CODE32 11             /**< Code 32 (engine code type 0x20) */
#define JQIMAGER_SYMBOLOGY_CODE39 12             /**< Code 39 (engine code type 0x01) */
#define JQIMAGER_SYMBOLOGY_CODE49 13             /**< Code 49 (engine code type 0x0D) */
#define JQIMAGER_SYMBOLOGY_CODE93 14             /**< Code 93 (engine code type 0x07) */
#define JQIMAGER_SYMBOLOGY_COUPON 16             /**< UPC/EAN coupon code (engine code type 0x17) */
#define JQIMAGER_SYMBOLOGY_DATAMATRIX 17         /**< Data Matrix (engine code type 0x1B) */
#define JQIMAGER_SYMBOLOGY_NETHERLANDS_KIX 18    /**< Netherlands KIX Code (engine code type 0x24) */
#define JQIMAGER_SYMBOLOGY_EAN8 19               /**< EAN-8 (engine code type 0x0A) */
#define JQIMAGER_SYMBOLOGY_EAN13 20              /**< EAN-13 (engine code type 0x0B) */
#define JQIMAGER_SYMBOLOGY_IATA2OF5 21           /**< IATA 2 of 5 (engine code type 0x05) */
#define JQIMAGER_SYMBOLOGY_I2OF5 22              /**< Interleaved 2 of 5 (engine code type 0x06) */
#define JQIMAGER_SYMBOLOGY_JAPAN_POSTAL 24       /**< Japan Postal (engine code type 0x22) */
#define JQIMAGER_SYMBOLOGY_KOREAN3OF5 25         /**< Korean 3 of 5 (engine code type 0x73) */
#define JQIMAGER_SYMBOLOGY_MAXICODE 26           /**< MaxiCode (engine code type 0x25) */
#define JQIMAGER_SYMBOLOGY_MICROPDF417 28        /**< MicroPDF417 (engine code type 0x1A) */
#define JQIMAGER_SYMBOLOGY_MSI 29                /**< MSI (engine code type 0x0E) */
#define JQIMAGER_SYMBOLOGY_PDF417 32             /**< PDF417 (engine code type 0x11) */
#define JQIMAGER_SYMBOLOGY_US_PLANET 33          /**< US Planet (engine code type 0x1F) */
#define JQIMAGER_SYMBOLOGY_QRCODE 37             /**< QR Code (engine code type 0x1C) */
#define JQIMAGER_SYMBOLOGY_TLC39 41              /**< TLC-39 (engine code type 0x5A) */
#define JQIMAGER_SYMBOLOGY_UPCA 43               /**< UPC-A (engine code type 0x08) */
#define JQIMAGER_SYMBOLOGY_UPCE1 45              /**< UPC-E1 (engine code type 0x10) */
#define JQIMAGER_SYMBOLOGY_USPS_4CB 46           /**< USPS 4CB (Intelligent Mail) (engine code type 0x34) */
#define JQIMAGER_SYMBOLOGY_GS1_128 49            /**< GS1-128 (UCC/EAN-128) (engine code type 0x0F) */
#define JQIMAGER_SYMBOLOGY_MATRIX2OF5 52         /**< Matrix 2 of 5 (engine code type 0x39) */
#define JQIMAGER_SYMBOLOGY_UPCE 53               /**< UPC-E (engine code type 0x09) */
#define JQIMAGER_SYMBOLOGY_HANXIN 56             /**< Han Xin (engine code type 0xB7) */
#define JQIMAGER_SYMBOLOGY_D2OF5 59              /**< Discrete 2 of 5 (engine code type 0x04) */
#define JQIMAGER_SYMBOLOGY_CODE39_FULL_ASCII 60  /**< Code 39 Full ASCII (engine code type 0x13) */
#define JQIMAGER_SYMBOLOGY_UPCD 61               /**< UPC-D (engine code type 0x14) */
#define JQIMAGER_SYMBOLOGY_TRIOPTIC_CODE39 62    /**< Trioptic Code 39 (engine code type 0x15) */
#define JQIMAGER_SYMBOLOGY_BOOKLAND_EAN 63       /**< Bookland EAN (engine code type 0x16) */
#define JQIMAGER_SYMBOLOGY_NW7 64                /**< NW-7 (engine code type 0x18) */
#define JQIMAGER_SYMBOLOGY_ISBT128 65            /**< ISBT 128 (engine code type 0x19) */
#define JQIMAGER_SYMBOLOGY_MICROPDF417_CCA 66    /**< MicroPDF417 CCA (engine code type 0x1D) */
#define JQIMAGER_SYMBOLOGY_US_POSTNET 67         /**< US Postnet (engine code type 0x1E) */
#define JQIMAGER_SYMBOLOGY_ISBT128_CONCATENATED 68 /**< ISBT 128 concatenated (engine code type 0x21) */
#define JQIMAGER_SYMBOLOGY_CANADA_POSTAL 69      /**< Canadian postal code (engine code type 0x26) */
#define JQIMAGER_SYMBOLOGY_UK_POSTAL 70          /**< UK Postal (engine code type 0x27) */
#define JQIMAGER_SYMBOLOGY_MACRO_PDF417 71       /**< Macro PDF417 (engine code type 0x28) */
#define JQIMAGER_SYMBOLOGY_MACRO_QRCODE 72       /**< Macro QR Code (engine code type 0x29) */
#define JQIMAGER_SYMBOLOGY_MICROQR 73            /**< MicroQR (engine code type 0x2C) */
#define JQIMAGER_SYMBOLOGY_AZTEC_RUNE 74         /**< Aztec Rune (engine code type 0x2E) */
#define JQIMAGER_SYMBOLOGY_GS1_DATABAR 75        /**< GS1 DataBar (RSS-14) (engine code type 0x30) */
#define JQIMAGER_SYMBOLOGY_GS1_DATABAR_LIMITED 76 /**< GS1 DataBar Limited (engine code type 0x31) */
#define JQIMAGER_SYMBOLOGY_GS1_DATABAR_EXPANDED 77 /**< GS1 DataBar Expanded (engine code type 0x32) */
#define JQIMAGER_SYMBOLOGY_UPU_FICS_POSTAL 78    /**< UPU FICS Postal (engine code type 0x35) */
#define JQIMAGER_SYMBOLOGY_ISSN_EAN 79           /**< ISSN EAN (engine code type 0x36) */
#define JQIMAGER_SYMBOLOGY_SCANLET 80            /**< Scanlet Webcode (engine code type 0x37) */
#define JQIMAGER_SYMBOLOGY_CUECODE 81            /**< CueCode (engine code type 0x38) */
#define JQIMAGER_SYMBOLOGY_UPCA_2 82             /**< UPC-A with a 2-digit supplemental (engine code type 0x48) */
#define JQIMAGER_SYMBOLOGY_UPCE_2 83             /**< UPC-E with a 2-digit supplemental (engine code type 0x49) */
#define JQIMAGER_SYMBOLOGY_EAN8_2 84             /**< EAN-8 with a 2-digit supplemental (engine code type 0x4A) */
#define JQIMAGER_SYMBOLOGY_EAN13_2 85            /**< EAN-13 with a 2-digit supplemental (engine code type 0x4B) */
#define JQIMAGER_SYMBOLOGY_UPCE1_2 86            /**< UPC-E1 with a 2-digit supplemental (engine code type 0x50) */
#define JQIMAGER_SYMBOLOGY_CCA_GS1_128 87        /**< composite CC-A with GS1-128 (engine code type 0x51) */
#define JQIMAGER_SYMBOLOGY_CCA_EAN13 88          /**< composite CC-A with EAN-13 (engine code type 0x52) */
#define JQIMAGER_SYMBOLOGY_CCA_EAN8 89           /**< composite CC-A with EAN-8 (engine code type 0x53) */
#define JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR_EXPANDED 90 /**< composite CC-A with GS1 DataBar Expanded (engine code type 0x54) */
#define JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR_LIMITED 91 /**< composite CC-A with GS1 DataBar Limited (engine code type 0x55) */
#define JQIMAGER_SYMBOLOGY_CCA_GS1_DATABAR 92    /**< composite CC-A with GS1 DataBar (engine code type 0x56) */
#define JQIMAGER_SYMBOLOGY_CCA_UPCA 93           /**< composite CC-A with UPC-A (engine code type 0x57) */
#define JQIMAGER_SYMBOLOGY_CCA_UPCE 94           /**< composite CC-A with UPC-E (engine code type 0x58) */
#define JQIMAGER_SYMBOLOGY_CCC_GS1_128 95        /**< composite CC-C with GS1-128 (engine code type 0x59) */
#define JQIMAGER_SYMBOLOGY_CCB_GS1_128 96        /**< composite CC-B with GS1-128 (engine code type 0x61) */
#define JQIMAGER_SYMBOLOGY_CCB_EAN13 97          /**< composite CC-B with EAN-13 (engine code type 0x62) */
#define JQIMAGER_SYMBOLOGY_CCB_EAN8 98           /**< composite CC-B with EAN-8 (engine code type 0x63) */
#define JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR_EXPANDED 99 /**< composite CC-B with GS1 DataBar Expanded (engine code type 0x64) */
#define JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR_LIMITED 100 /**< composite CC-B with GS1 DataBar Limited (engine code type 0x65) */
#define JQIMAGER_SYMBOLOGY_CCB_GS1_DATABAR 101   /**< composite CC-B with GS1 DataBar (engine code type 0x66) */
#define JQIMAGER_SYMBOLOGY_CCB_UPCA 102          /**< composite CC-B with UPC-A (engine code type 0x67) */
#define JQIMAGER_SYMBOLOGY_CCB_UPCE 103          /**< composite CC-B with UPC-E (engine code type 0x68) */
#define JQIMAGER_SYMBOLOGY_SIGNATURE 104         /**< signature capture (engine code type 0x69) */
#define JQIMAGER_SYMBOLOGY_UPCA_5 105            /**< UPC-A with a 5-digit supplemental (engine code type 0x88) */
#define JQIMAGER_SYMBOLOGY_UPCE_5 106            /**< UPC-E with a 5-digit supplemental (engine code type 0x89) */
#define JQIMAGER_SYMBOLOGY_EAN8_5 107            /**< EAN-8 with a 5-digit supplemental (engine code type 0x8A) */
#define JQIMAGER_SYMBOLOGY_EAN13_5 108           /**< EAN-13 with a 5-digit supplemental (engine code type 0x8B) */
#define JQIMAGER_SYMBOLOGY_UPCE1_5 109           /**< UPC-E1 with a 5-digit supplemental (engine code type 0x90) */
#define JQIMAGER_SYMBOLOGY_MACRO_MICROPDF417 110 /**< Macro MicroPDF417 (engine code type 0x9A) */
#define JQIMAGER_SYMBOLOGY_GS1_DATABAR_COUPON 111 /**< GS1 DataBar coupon (engine code type 0xB4) */
/** @} */

/**
 * @defgroup slots Slots of the enable and detail blocks
 * The slot of each engine parameter in #ModuleSetting (JQIMAGER_ENABLE_..., 0 to 41: the
 * symbology on (1) or off (0)) and in #ModuleDetailSetting (JQIMAGER_DETAIL_..., 0 to 68: the
 * symbologies' options and the general decode options), with the engine parameter behind it. The
 * values a parameter takes are the engine's. Each setup call names the slot of each of its values.
 * @{
 */
#define JQIMAGER_ENABLE_BOOKLAND_EAN 0           /**< parameter 83: Bookland EAN */
#define JQIMAGER_ENABLE_EAN8 1                   /**< parameter 4: EAN-8 */
#define JQIMAGER_ENABLE_EAN13 2                  /**< parameter 3: EAN-13 */
#define JQIMAGER_ENABLE_UPCA 3                   /**< parameter 1: UPC-A */
#define JQIMAGER_ENABLE_UPCE 4                   /**< parameter 2: UPC-E */
#define JQIMAGER_ENABLE_UPCE1 5                  /**< parameter 12: UPC-E1 */
#define JQIMAGER_ENABLE_CODE128 6                /**< parameter 8: Code 128 */
#define JQIMAGER_ENABLE_GS1_128 7                /**< parameter 14: GS1-128 */
#define JQIMAGER_ENABLE_ISBT128 8                /**< parameter 84: ISBT 128 */
#define JQIMAGER_ENABLE_CODE39 9                 /**< parameter 0: Code 39 */
#define JQIMAGER_ENABLE_TRIOPTIC_CODE39 10       /**< parameter 13: Trioptic Code 39 */
#define JQIMAGER_ENABLE_CHINESE2OF5 11           /**< parameter 408: Chinese 2 of 5 */
#define JQIMAGER_ENABLE_CODE11 12                /**< parameter 10: Code 11 */
#define JQIMAGER_ENABLE_CODE93 13                /**< parameter 9: Code 93 */
#define JQIMAGER_ENABLE_CODABAR 14               /**< parameter 7: Codabar */
#define JQIMAGER_ENABLE_D2OF5 15                 /**< parameter 5: Discrete 2 of 5 */
#define JQIMAGER_ENABLE_I2OF5 16                 /**< parameter 6: Interleaved 2 of 5 */
#define JQIMAGER_ENABLE_KOREAN3OF5 17            /**< parameter 581: Korean 3 of 5 */
#define JQIMAGER_ENABLE_MATRIX2OF5 18            /**< parameter 618: Matrix 2 of 5 */
#define JQIMAGER_ENABLE_MSI 19                   /**< parameter 11: MSI */
#define JQIMAGER_ENABLE_AUSTRALIA_POSTAL 20      /**< parameter 291: Australia Post */
#define JQIMAGER_ENABLE_JAPAN_POSTAL 21          /**< parameter 290: Japan Postal */
#define JQIMAGER_ENABLE_NETHERLANDS_KIX 22       /**< parameter 326: Netherlands KIX Code */
#define JQIMAGER_ENABLE_UK_POSTAL 23             /**< parameter 91: UK Postal */
#define JQIMAGER_ENABLE_UPU_FICS_POSTAL 24       /**< parameter 611: UPU FICS Postal */
#define JQIMAGER_ENABLE_US_PLANET 25             /**< parameter 90: US Planet */
#define JQIMAGER_ENABLE_US_POSTNET 26            /**< parameter 89: US Postnet */
#define JQIMAGER_ENABLE_USPS_4CB 27              /**< parameter 592: USPS 4CB */
#define JQIMAGER_ENABLE_GS1_DATABAR 28           /**< parameter 338: GS1 DataBar */
#define JQIMAGER_ENABLE_GS1_DATABAR_EXPANDED 29  /**< parameter 340: GS1 DataBar Expanded */
#define JQIMAGER_ENABLE_GS1_DATABAR_LIMITED 30   /**< parameter 339: GS1 DataBar Limited */
#define JQIMAGER_ENABLE_COMPOSITE_CCAB 31        /**< parameter 342: composite CC-A/B */
#define JQIMAGER_ENABLE_COMPOSITE_CCC 32         /**< parameter 341: composite CC-C */
#define JQIMAGER_ENABLE_COMPOSITE_TLC39 33       /**< parameter 371: TLC-39 */
#define JQIMAGER_ENABLE_AZTEC 34                 /**< parameter 574: Aztec */
#define JQIMAGER_ENABLE_CODE128_EMULATION 35     /**< parameter 123: Code 128 emulation */
#define JQIMAGER_ENABLE_DATAMATRIX 36            /**< parameter 292: Data Matrix */
#define JQIMAGER_ENABLE_MAXICODE 37              /**< parameter 294: MaxiCode */
#define JQIMAGER_ENABLE_MICROPDF417 38           /**< parameter 227: MicroPDF417 */
#define JQIMAGER_ENABLE_MICROQR 39               /**< parameter 573: MicroQR */
#define JQIMAGER_ENABLE_PDF417 40                /**< parameter 15: PDF417 */
#define JQIMAGER_ENABLE_QRCODE 41                /**< parameter 293: QR Code */
#define JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTALS 0   /**< parameter 16: decoding of UPC/EAN supplementals */
#define JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTAL_REDUNDANCY 1 /**< parameter 80: UPC/EAN supplemental redundancy */
#define JQIMAGER_DETAIL_UPCA_CHECK_DIGIT 2       /**< parameter 40: transmit the UPC-A check digit */
#define JQIMAGER_DETAIL_UPCE_CHECK_DIGIT 3       /**< parameter 41: transmit the UPC-E check digit */
#define JQIMAGER_DETAIL_UPCE1_CHECK_DIGIT 4      /**< parameter 42: transmit the UPC-E1 check digit */
#define JQIMAGER_DETAIL_UPCA_PREAMBLE 5          /**< parameter 34: UPC-A preamble */
#define JQIMAGER_DETAIL_UPCE_PREAMBLE 6          /**< parameter 35: UPC-E preamble */
#define JQIMAGER_DETAIL_UPCE1_PREAMBLE 7         /**< parameter 36: UPC-E1 preamble */
#define JQIMAGER_DETAIL_UPCE_TO_UPCA 8           /**< parameter 37: convert UPC-E to UPC-A */
#define JQIMAGER_DETAIL_UPCE1_TO_UPCA 9          /**< parameter 38: convert UPC-E1 to UPC-A */
#define JQIMAGER_DETAIL_EAN8_ZERO_EXTEND 10      /**< parameter 39: EAN-8 zero extend */
#define JQIMAGER_DETAIL_BOOKLAND_ISBN_FORMAT 11  /**< parameter 576: Bookland ISBN format */
#define JQIMAGER_DETAIL_UCC_COUPON_EXTENDED 12   /**< parameter 85: UCC coupon extended code */
#define JQIMAGER_DETAIL_COUPON_REPORT 13         /**< parameter 730: coupon report */
#define JQIMAGER_DETAIL_ISSN_EAN 14              /**< parameter 617: ISSN EAN */
#define JQIMAGER_DETAIL_CODE128_LENGTH1 15       /**< parameter 209: Code 128 length 1 */
#define JQIMAGER_DETAIL_CODE128_LENGTH2 16       /**< parameter 210: Code 128 length 2 */
#define JQIMAGER_DETAIL_ISBT128_CONCATENATION 17 /**< parameter 577: ISBT 128 concatenation */
#define JQIMAGER_DETAIL_ISBT128_CHECK_TABLE 18   /**< parameter 578: check the ISBT 128 table */
#define JQIMAGER_DETAIL_ISBT128_CONCATENATION_REDUNDANCY 19 /**< parameter 223: ISBT 128 concatenation redundancy */
#define JQIMAGER_DETAIL_CODE39_LENGTH1 20        /**< parameter 18: Code 39 length 1 */
#define JQIMAGER_DETAIL_CODE39_LENGTH2 21        /**< parameter 19: Code 39 length 2 */
#define JQIMAGER_DETAIL_CODE39_TO_CODE32 22      /**< parameter 86: convert Code 39 to Code 32 */
#define JQIMAGER_DETAIL_CODE32_PREFIX 23         /**< parameter 231: Code 32 prefix */
#define JQIMAGER_DETAIL_CODE39_CHECK_DIGIT 24    /**< parameter 48: Code 39 check digit verification */
#define JQIMAGER_DETAIL_CODE39_TRANSMIT_CHECK_DIGIT 25 /**< parameter 43: transmit the Code 39 check digit */
#define JQIMAGER_DETAIL_CODE39_FULL_ASCII 26     /**< parameter 17: Code 39 Full ASCII conversion */
#define JQIMAGER_DETAIL_CODE11_LENGTH1 27        /**< parameter 28: Code 11 length 1 */
#define JQIMAGER_DETAIL_CODE11_LENGTH2 28        /**< parameter 29: Code 11 length 2 */
#define JQIMAGER_DETAIL_CODE11_CHECK_DIGIT 29    /**< parameter 52: Code 11 check digit verification */
#define JQIMAGER_DETAIL_CODE11_TRANSMIT_CHECK_DIGIT 30 /**< parameter 47: transmit the Code 11 check digits */
#define JQIMAGER_DETAIL_CODE93_LENGTH1 31        /**< parameter 26: Code 93 length 1 */
#define JQIMAGER_DETAIL_CODE93_LENGTH2 32        /**< parameter 27: Code 93 length 2 */
#define JQIMAGER_DETAIL_CODABAR_LENGTH1 33       /**< parameter 24: Codabar length 1 */
#define JQIMAGER_DETAIL_CODABAR_LENGTH2 34       /**< parameter 25: Codabar length 2 */
#define JQIMAGER_DETAIL_CODABAR_CLSI 35          /**< parameter 54: Codabar CLSI editing */
#define JQIMAGER_DETAIL_CODABAR_NOTIS 36         /**< parameter 55: Codabar NOTIS editing */
#define JQIMAGER_DETAIL_D2OF5_LENGTH1 37         /**< parameter 20: Discrete 2 of 5 length 1 */
#define JQIMAGER_DETAIL_D2OF5_LENGTH2 38         /**< parameter 21: Discrete 2 of 5 length 2 */
#define JQIMAGER_DETAIL_I2OF5_LENGTH1 39         /**< parameter 22: Interleaved 2 of 5 length 1 */
#define JQIMAGER_DETAIL_I2OF5_LENGTH2 40         /**< parameter 23: Interleaved 2 of 5 length 2 */
#define JQIMAGER_DETAIL_I2OF5_CHECK_DIGIT 41     /**< parameter 49: Interleaved 2 of 5 check digit verification */
#define JQIMAGER_DETAIL_I2OF5_TRANSMIT_CHECK_DIGIT 42 /**< parameter 44: transmit the Interleaved 2 of 5 check digit */
#define JQIMAGER_DETAIL_I2OF5_TO_EAN13 43        /**< parameter 82: convert Interleaved 2 of 5 to EAN-13 */
#define JQIMAGER_DETAIL_MATRIX2OF5_LENGTH1 44    /**< parameter 619: Matrix 2 of 5 length 1 */
#define JQIMAGER_DETAIL_MATRIX2OF5_LENGTH2 45    /**< parameter 620: Matrix 2 of 5 length 2 */
#define JQIMAGER_DETAIL_MATRIX2OF5_REDUNDANCY 46 /**< parameter 621: Matrix 2 of 5 redundancy */
#define JQIMAGER_DETAIL_MATRIX2OF5_CHECK_DIGIT 47 /**< parameter 622: Matrix 2 of 5 check digit verification */
#define JQIMAGER_DETAIL_MATRIX2OF5_TRANSMIT_CHECK_DIGIT 48 /**< parameter 623: transmit the Matrix 2 of 5 check digit */
#define JQIMAGER_DETAIL_MSI_LENGTH1 49           /**< parameter 30: MSI length 1 */
#define JQIMAGER_DETAIL_MSI_LENGTH2 50           /**< parameter 31: MSI length 2 */
#define JQIMAGER_DETAIL_MSI_CHECK_DIGITS 51      /**< parameter 50: MSI check digits (one or two) */
#define JQIMAGER_DETAIL_MSI_TRANSMIT_CHECK_DIGIT 52 /**< parameter 46: transmit the MSI check digits */
#define JQIMAGER_DETAIL_MSI_CHECK_DIGIT_ALGORITHM 53 /**< parameter 51: MSI check digit algorithm */
#define JQIMAGER_DETAIL_INVERSE_1D 54            /**< parameter 586: inverse 1D symbols */
#define JQIMAGER_DETAIL_AUSTRALIA_POSTAL_FORMAT 55 /**< parameter 718: Australia Post format */
#define JQIMAGER_DETAIL_UK_POSTAL_CHECK_DIGIT 56 /**< parameter 96: transmit the UK Postal check digit */
#define JQIMAGER_DETAIL_US_POSTAL_CHECK_DIGIT 57 /**< parameter 95: transmit the US Postnet and Planet check digit */
#define JQIMAGER_DETAIL_GS1_DATABAR_LIMITED_SECURITY 58 /**< parameter 728: GS1 DataBar Limited security level */
#define JQIMAGER_DETAIL_GS1_DATABAR_TO_UPCEAN 59 /**< parameter 397: convert GS1 DataBar to UPC/EAN */
#define JQIMAGER_DETAIL_COMPOSITE_UPC_MODE 60    /**< parameter 344: UPC composite mode */
#define JQIMAGER_DETAIL_COMPOSITE_BEEP_MODE 61   /**< parameter 427: composite beep mode */
#define JQIMAGER_DETAIL_AZTEC_INVERSE 62         /**< parameter 589: inverse Aztec */
#define JQIMAGER_DETAIL_DATAMATRIX_INVERSE 63    /**< parameter 588: inverse Data Matrix */
#define JQIMAGER_DETAIL_DATAMATRIX_MIRROR 64     /**< parameter 537: mirrored Data Matrix */
#define JQIMAGER_DETAIL_QRCODE_INVERSE 65        /**< parameter 587: inverse QR Code */
#define JQIMAGER_DETAIL_SECURITY_LEVEL 66        /**< parameter 78: security level of linear code types */
#define JQIMAGER_DETAIL_BIDIRECTIONAL_REDUNDANCY 67 /**< parameter 77: bi-directional redundancy */
#define JQIMAGER_DETAIL_INTERCHARACTER_GAP 68    /**< parameter 381: intercharacter gap size */
/** @} */

/**
 * @defgroup session Session
 * Attaching and detaching the engine, and what the open library follows meanwhile.
 *
 * Suspend and wake-up: while open, the library listens for the system's power notifications. From
 * a suspend to the wake-up every call that needs the engine returns its failure code
 * (JQImagerScanStart() #JQIMAGER_FAIL, the preview and capture calls #JQIMAGER_NOT_OPEN). On the
 * wake-up the library sends the engine its initialisation packet (three tries in all), then writes
 * back what the engine lost and the session had set: both settings blocks as JQImagerOpen() pushes
 * them (a slot the engine refuses is stored as the engine has it), the decode timeout, and the
 * multi-decode count, aimer, illumination and same-symbol timeout when the application set them
 * since JQImagerOpen(). Only then is it ready again; all of it runs under the lock that the scan
 * and settings calls take, so none of them comes in between. An engine that refuses the packet all
 * three times leaves the library not ready (a preview it had stopped stays stopped):
 * JQImagerScanStart() then returns #JQIMAGER_FAIL after trying the packet (and the restore) again
 * itself, and starts the scan once the engine takes it.
 *
 * A scan running when the wake-up is handled (started before the suspend, or after the system woke
 * but before the library heard of it) is not ended: once the engine is initialised and restored,
 * the scan gets a new session, its decode time counted anew, and delivers what the engine then
 * reads, also a symbol the engine had reported but lost with its power before the library could
 * read it (a multi-decode scan that had delivered a symbol before the suspend ends with what it
 * delivered: a new session would read that again). Only a refused initialisation ends it, as
 * JQImagerScanStop() does. A call that needs the engine, made after the system woke but before the
 * library has handled the wake-up (on a device this is the only way to find it not ready), waits
 * for that handling, at most 5 s, and then proceeds (or fails as while suspended, when no wake-up
 * came). A wake-up without a suspend before it changes nothing: a running scan or preview goes on.
 * The same wake-up announced again within 0.5 s is handled once; a suspend right after a wake-up
 * is handled at once.
 *
 * With a preview running, the wake-up stops the preview after 1 s, initialises and restores the
 * engine 0.5 s later and starts the preview again at once with the same settings (a scan or
 * preview call meanwhile waits for it, and then finds the preview running).
 *
 * The camera application: while open, "BarcodeCheck" (under "HKEY_LOCAL_MACHINE\VRAE\Camera",
 * when that key exists) is 1, telling the camera application that the barcode engine is in use; it
 * is 0 after every JQImagerClose(), and as soon as the camera application sends an announcement
 * other than open (0) or close (1) on "_EVENT_CAMERA_COMMAND_".
 * @{
 */

/**
 * Attaches the scan engine through the driver "SDL0:" and makes it ready: the general settings go
 * back to their defaults (receive type 0, no prefix, suffix Enter, decode timeout 3000 ms, wave
 * file after a good read, nothing after a failed one, no key delay), the stored symbology settings
 * are pushed to the engine, and the decode timeout is written. While already open, nothing changes
 * but the message window: the running session keeps its settings and its scan.
 *
 * It blocks for the engine's settle time after the attach (200 ms) and the settings' transfer,
 * one parameter at a time.
 *
 * @param hWnd  window that receives #WM_IMAGER_DECODE in receive type 0; NULL keeps the current one.
 * @retval JQIMAGER_OK             opened, or already open.
 * @retval JQIMAGER_NO_DRIVER      the driver device "SDL0:" cannot be opened.
 * @retval JQIMAGER_NO_ENGINE      the driver reports no scan engine.
 * @retval JQIMAGER_ATTACH_FAILED  attaching to the scan engine failed.
 * @par Thread
 *   The caller's. JQImagerOpen() and JQImagerClose() run one at a time, whatever the threads: a
 *   JQImagerClose() during an open waits for it and then closes; two opens at once make one session
 *   (both return #JQIMAGER_OK), which one JQImagerClose() ends. When the library cannot start its
 *   power and camera threads (both), the open still succeeds: the session works without noticing
 *   suspends, and the thread that did start is stopped again. The imaging factory lives with the open engine: COM is initialised
 *   (multithreaded) for the thread that calls JQImagerOpen().
 * @par Files and registry
 *   Reads the storage folder's registry values. Without a readable settings file (a file shorter
 *   than its block counts as missing) it reads the engine's values and writes them as the file; a
 *   pull from the engine that fails part-way stores nothing, and the next open pulls again. A stored
 *   value the engine refuses is logged and stored as the engine has it. Sets "BarcodeCheck" to 1
 *   (see @ref session).
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerOpen(HWND hWnd);
/**
 * Ends a running scan and a running preview and detaches the engine (powered off). Harmless when
 * closed. No callback starts after it has returned; the next open starts idle.
 *
 * It blocks only for what it must wait for, and never ends a thread of the library inside the
 * application's code:
 * - Called on another thread while a delivery callback runs, it waits up to 1 s for the callback;
 *   a callback still running then finishes after JQImagerClose() has returned, and the library
 *   frees what that scan held when it does. Called from inside the callback, the scan ends when the
 *   callback returns, and the library gives no feedback for that decode.
 * - It does not wait out the library's timed waits: a scan waiting for the engine, or in the 25 ms
 *   after a pass in which an engine may report a late reset, ends at once, as do the tries to start
 *   an imaging session; an LED still lit after a read (the 400 ms front-LED flash, the 300 ms LED 0
 *   pulse) is switched off then, not at the end of its time. A read with no close after it lights
 *   its LEDs for their whole time.
 * - During a wake-up (see @ref session) it waits for the initialisation and restore under way (as
 *   long as the engine takes to answer them); during the preview's 1.5 s of pauses it waits at most
 *   for the pause under way, and the preview is not restarted. It never ends the power thread by
 *   force, and it does not wait for a wake-up still to be handled.
 *
 * Unloading the library while it is open closes it first (scan ended, engine detached, feedback
 * threads finished). During a scan the library holds a reference to itself only while it runs the
 * application's callback, so the application's last FreeLibrary() (or dlclose()) unloads it then
 * and there: that call returns within 2 s with the library gone (an LED still lit is switched off
 * and its thread ended at once, a feedback thread that does not finish gets up to 1 s; only a driver
 * request that does not return costs more, 1 s before its thread is ended), and no callback starts
 * after it. A FreeLibrary() while the callback runs, inside it or on another thread, returns at
 * once; the library then unloads within the same 2 s of the callback's return.
 *
 * @return Always #JQIMAGER_OK.
 * @par Thread
 *   The caller's; it may be called from inside the delivery callback. A close during a
 *   JQImagerOpen() on another thread waits for the open and then closes. On the thread that opened,
 *   it uninitialises the COM it initialised; a close on another thread releases the imaging factory
 *   but cannot undo the opening thread's COM.
 * @par Files and registry
 *   Sets "BarcodeCheck" to 0 (see @ref session).
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerClose(void);

/** @} */

/**
 * @defgroup scanning Scanning and output
 * One scan at a time, and how its decodes reach the application.
 *
 * How a scan ends: with a decode (or, in multi-decode, the symbols asked for), with the engine's
 * decode timeout (JQImagerSetTimeOut()), or with JQImagerScanStop() or JQImagerClose().
 * - Decode completion ends the scan even with nothing left to read (in multi-decode the engine
 *   usually reports every symbol first and then completes): silently, as a decode timeout, when
 *   nothing was delivered. A completion reads at most 255 results, as many as multi-decode can
 *   count (parameter 900 is one byte); a larger count from the driver is cut to that. A stop or
 *   JQImagerClose() ends the reads between any two results.
 * - Before every decode session the library reads and acknowledges whatever flags are still pending
 *   from an earlier session (one whose acknowledgements the driver refused, or that
 *   JQImagerClose() cut off), so that only the session's own events decide it.
 * - A completion after which nothing was delivered ends the scan only 50 ms after it came, when
 *   nothing else has decided the scan meanwhile: the suspend that took the engine's results with
 *   its power may still be on its way to the library (once it is heard, the scan waits for the
 *   wake-up's new session instead, see @ref session), and a completion that counts no result right
 *   after a reset may have been left by an earlier session, the session's own still to come (it is
 *   delivered). Both wait in one hold, from the first such completion. In a multi-decode scan that
 *   has delivered, a completion that counts nothing right after a reset holds the scan for 25 ms. A
 *   multi-decode result delivered during a hold ends the hold: the session's own completion ends
 *   the scan.
 * - A setting the delivery uses (receive type, prefix, suffix, key delay, window, feedback), changed
 *   while a scan runs, applies from the next result on: each delivery takes the settings as they
 *   are when it begins.
 * - A read of the event flags, the decode count or a result that the driver refuses is sent again,
 *   three times in all; one that keeps failing ends the scan as a decode timeout does.
 * - A scan whose session the engine keeps refusing to start, or that keeps failing, gives up after
 *   a bounded number of tries, silently, as a decode timeout does.
 * - A driver error reported after a result of the session was delivered (in the same flag word or
 *   later in a multi-decode session) ends the scan with that delivery; restarting the session would
 *   deliver the same symbol again.
 * - Action bits (completion, multi-decode result, timeout, driver errors) that the library reads
 *   while acknowledging a flag word (the re-read at the end of a pass, the reset branch's re-read,
 *   the 25 ms wait for a late reset) are acted on in the next pass, not cleared unseen.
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
 * made once the running scan has delivered its last result (a single decode, or a multi-decode's
 * completion: from the handler of its #WM_IMAGER_DECODE, or on another thread after its callback)
 * waits the moments that scan takes to end (the 25 ms wait for a late reset, the session stop; at
 * most about a second) and starts the new one; made from inside the callback it is refused, and
 * made while the scan still reads it is refused at once. A start made after the system woke but
 * before the library has handled the wake-up waits for that handling first, at most 5 s (see
 * @ref session).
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
 * engine refuses the stop request. A stop that ends the scan gives the failed-read feedback exactly
 * once, wherever the scan was (waiting, starting or restarting a session, reading results).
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
 *               and suffix. In receive type 1 the printable characters of the US keyboard, tab,
 *               carriage return and line feed are typed as keys, every other character as itself
 *               (PostKeybdMessage(), the Windows CE way; on desktop Windows SendInput() with
 *               KEYEVENTF_UNICODE), so that multi-byte data arrives whole. The control characters
 *               and DEL go as themselves too, in the data and as prefix or suffix characters (a
 *               prefix STX, a suffix ETX, the GS of GS1 data): the focused window receives them as
 *               WM_CHAR, where their keys would be other keys (0x02 is a mouse button, 0x03
 *               Ctrl-Break). A standard EDIT keeps no control character in its text (it takes
 *               WM_CHAR 0x03 as copy); a field that wants them handles WM_CHAR.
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
 * Alt) sends a key chord with the second; any other control character is typed as itself (see
 * JQImagerSetReceiveType()). They are reset by JQImagerOpen().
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
 * 25599 ms on the SE4500, which keeps it in one byte (0 to 6553599 ms on an engine that keeps it in
 * two). While closed the value is only kept:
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
 * images written to files. A preview, a capture and a scan exclude one another, as all three wait
 * on the engine's events: JQImagerScanStart() refuses while a preview runs (also one that ended by
 * itself, until JQImagerPreviewStop()) or a capture is in progress; JQImagerPreviewStart() and
 * JQImagerCaptureImage() return #JQIMAGER_FAIL while a scan runs. A scan, preview or capture started
 * right after the stop of another waits (up to 2 s) for that one to finish ending.
 *
 * The engine sends its pictures into the library's image buffer of 361,984 bytes: a frame whose
 * byte count does not fit is never read (a preview skips it, a capture counts it as a failed frame).
 * When the engine keeps refusing to start the imaging session, the preview or capture gives up after
 * 1000 tries a millisecond apart; JQImagerPreviewStop() and JQImagerClose() end the tries at once.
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
 * JQImagerPreviewStop(). The library only keeps the settings record; it never reads its fields.
 * Of two threads that start a preview at the same moment, one starts it; the other gets
 * #JQIMAGER_PREVIEW_RUNNING.
 *
 * It blocks only while the scan, preview or capture stopped just before it finishes ending (up to
 * 2 s); the preview's frames are then read and drawn by the library's preview thread, and the call
 * returns without waiting for the first one.
 *
 * @param pSettings  a #JQIMAGER_PREVIEW_SETTINGS record (#JQIMAGER_PREVIEW_SETTINGS_SIZE bytes),
 *                   copied by the library; NULL for zeros.
 * @retval JQIMAGER_OK               the preview started.
 * @retval JQIMAGER_PREVIEW_RUNNING  a preview already runs.
 * @retval JQIMAGER_CAPTURE_BUSY     a still capture is in progress.
 * @retval JQIMAGER_NOT_OPEN         not open.
 * @retval JQIMAGER_FAIL             a scan runs, or the preview thread could not be started (the
 *                                   state stays idle).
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
 * BMP or big-endian TIFF picture. A picture of another type hands the buffer back to the engine
 * and waits for the next frame. Of two threads that capture at the same moment, one captures; the
 * other gets #JQIMAGER_FAIL.
 *
 * It blocks the caller until the file is written or the capture fails: about a second (the engine
 * settles, sends one frame, and the file is written), up to 3 s when no picture comes, plus up to
 * 2 s while the scan, preview or capture stopped just before it finishes ending, and about a second
 * more when the engine keeps refusing the imaging session (1000 tries a millisecond apart). Call it
 * from a worker thread, not from a window procedure.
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
 * cannot be read is first filled from the engine; when the engine cannot report it either, the
 * call writes nothing. #JQIMAGER_FAIL while closed, for a value that does not fit, for any refusal,
 * or when a block cannot be read or written (the engine then goes back to the stored values).
 *
 * Each value's page names its engine parameter, its slot and what it is, as @ref slots gives them
 * (#JQIMAGER_ENABLE_CODE128 and so on); the values each parameter takes are the engine's.
 *
 * Every call runs on the caller's thread.
 * @{
 */

/**
 * Reads the UPCA group from the engine: parameter 1.
 *
 * @param pnValue1  receives parameter 1 (slot E3, #JQIMAGER_ENABLE_UPCA): UPC-A on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCA(int *pnValue1);
/**
 * Writes the UPCA group to the engine (parameter 1) and stores the values it took.
 *
 * @param nValue1  parameter 1 (slot E3, #JQIMAGER_ENABLE_UPCA): UPC-A on (1) or off (0).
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
 * @param pnValue1  receives parameter 2 (slot E4, #JQIMAGER_ENABLE_UPCE): UPC-E on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE(int *pnValue1);
/**
 * Writes the UPCE group to the engine (parameter 2) and stores the values it took.
 *
 * @param nValue1  parameter 2 (slot E4, #JQIMAGER_ENABLE_UPCE): UPC-E on (1) or off (0).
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
 * @param pnValue1  receives parameter 12 (slot E5, #JQIMAGER_ENABLE_UPCE1): UPC-E1 on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPCE1(int *pnValue1);
/**
 * Writes the UPCE1 group to the engine (parameter 12) and stores the values it took.
 *
 * @param nValue1  parameter 12 (slot E5, #JQIMAGER_ENABLE_UPCE1): UPC-E1 on (1) or off (0).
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
 * @param pnValue1  receives parameter 4 (slot E1, #JQIMAGER_ENABLE_EAN8): EAN-8 on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8(int *pnValue1);
/**
 * Writes the EAN8 group to the engine (parameter 4) and stores the values it took.
 *
 * @param nValue1  parameter 4 (slot E1, #JQIMAGER_ENABLE_EAN8): EAN-8 on (1) or off (0).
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
 * @param pnValue1  receives parameter 3 (slot E2, #JQIMAGER_ENABLE_EAN13): EAN-13 on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN13(int *pnValue1);
/**
 * Writes the EAN13 group to the engine (parameter 3) and stores the values it took.
 *
 * @param nValue1  parameter 3 (slot E2, #JQIMAGER_ENABLE_EAN13): EAN-13 on (1) or off (0).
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
 * @param pnValue1  receives parameter 83 (slot E0, #JQIMAGER_ENABLE_BOOKLAND_EAN): Bookland EAN on
 *                  (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandEAN(int *pnValue1);
/**
 * Writes the BooklandEAN group to the engine (parameter 83) and stores the values it took.
 *
 * @param nValue1  parameter 83 (slot E0, #JQIMAGER_ENABLE_BOOKLAND_EAN): Bookland EAN on (1) or
 *                 off (0).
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
 * @param pnValue1  receives parameter 16 (slot D0, #JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTALS): decoding
 *                  of UPC/EAN supplementals.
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
 * @param nValue1  parameter 16 (slot D0, #JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTALS): decoding of
 *                 UPC/EAN supplementals.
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
 * @param pnValue1  receives parameter 80 (slot D1,
 *                  #JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTAL_REDUNDANCY): UPC/EAN supplemental
 *                  redundancy.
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
 * @param nValue1  parameter 80 (slot D1, #JQIMAGER_DETAIL_UPCEAN_SUPPLEMENTAL_REDUNDANCY): UPC/EAN
 *                 supplemental redundancy.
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
 * @param pnValue1  receives parameter 40 (slot D2, #JQIMAGER_DETAIL_UPCA_CHECK_DIGIT): transmit the
 *                  UPC-A check digit.
 * @param pnValue2  receives parameter 41 (slot D3, #JQIMAGER_DETAIL_UPCE_CHECK_DIGIT): transmit the
 *                  UPC-E check digit.
 * @param pnValue3  receives parameter 42 (slot D4, #JQIMAGER_DETAIL_UPCE1_CHECK_DIGIT): transmit
 *                  the UPC-E1 check digit.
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
 * @param nValue1  parameter 40 (slot D2, #JQIMAGER_DETAIL_UPCA_CHECK_DIGIT): transmit the UPC-A
 *                 check digit.
 * @param nValue2  parameter 41 (slot D3, #JQIMAGER_DETAIL_UPCE_CHECK_DIGIT): transmit the UPC-E
 *                 check digit.
 * @param nValue3  parameter 42 (slot D4, #JQIMAGER_DETAIL_UPCE1_CHECK_DIGIT): transmit the UPC-E1
 *                 check digit.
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
 * @param pnValue1  receives parameter 34 (slot D5, #JQIMAGER_DETAIL_UPCA_PREAMBLE): UPC-A preamble.
 * @param pnValue2  receives parameter 35 (slot D6, #JQIMAGER_DETAIL_UPCE_PREAMBLE): UPC-E preamble.
 * @param pnValue3  receives parameter 36 (slot D7, #JQIMAGER_DETAIL_UPCE1_PREAMBLE): UPC-E1
 *                  preamble.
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
 * @param nValue1  parameter 34 (slot D5, #JQIMAGER_DETAIL_UPCA_PREAMBLE): UPC-A preamble.
 * @param nValue2  parameter 35 (slot D6, #JQIMAGER_DETAIL_UPCE_PREAMBLE): UPC-E preamble.
 * @param nValue3  parameter 36 (slot D7, #JQIMAGER_DETAIL_UPCE1_PREAMBLE): UPC-E1 preamble.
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
 * @param pnValue1  receives parameter 37 (slot D8, #JQIMAGER_DETAIL_UPCE_TO_UPCA): convert UPC-E to
 *                  UPC-A.
 * @param pnValue2  receives parameter 38 (slot D9, #JQIMAGER_DETAIL_UPCE1_TO_UPCA): convert UPC-E1
 *                  to UPC-A.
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
 * @param nValue1  parameter 37 (slot D8, #JQIMAGER_DETAIL_UPCE_TO_UPCA): convert UPC-E to UPC-A.
 * @param nValue2  parameter 38 (slot D9, #JQIMAGER_DETAIL_UPCE1_TO_UPCA): convert UPC-E1 to UPC-A.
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
 * @param pnValue1  receives parameter 39 (slot D10, #JQIMAGER_DETAIL_EAN8_ZERO_EXTEND): EAN-8 zero
 *                  extend.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupEAN8JAN8Extend(int *pnValue1);
/**
 * Writes the EAN8JAN8Extend group to the engine (parameter 39) and stores the values it took.
 *
 * @param nValue1  parameter 39 (slot D10, #JQIMAGER_DETAIL_EAN8_ZERO_EXTEND): EAN-8 zero extend.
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
 * @param pnValue1  receives parameter 576 (slot D11, #JQIMAGER_DETAIL_BOOKLAND_ISBN_FORMAT):
 *                  Bookland ISBN format.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupBooklandISBNFormat(int *pnValue1);
/**
 * Writes the BooklandISBNFormat group to the engine (parameter 576) and stores the values it took.
 *
 * @param nValue1  parameter 576 (slot D11, #JQIMAGER_DETAIL_BOOKLAND_ISBN_FORMAT): Bookland ISBN
 *                 format.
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
 * @param pnValue1  receives parameter 85 (slot D12, #JQIMAGER_DETAIL_UCC_COUPON_EXTENDED): UCC
 *                  coupon extended code.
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
 * @param nValue1  parameter 85 (slot D12, #JQIMAGER_DETAIL_UCC_COUPON_EXTENDED): UCC coupon
 *                 extended code.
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
 * @param pnValue1  receives parameter 730 (slot D13, #JQIMAGER_DETAIL_COUPON_REPORT): coupon
 *                  report.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCouponReport(int *pnValue1);
/**
 * Writes the CouponReport group to the engine (parameter 730) and stores the values it took.
 *
 * @param nValue1  parameter 730 (slot D13, #JQIMAGER_DETAIL_COUPON_REPORT): coupon report.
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
 * @param pnValue1  receives parameter 617 (slot D14, #JQIMAGER_DETAIL_ISSN_EAN): ISSN EAN.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupISSNEAN(int *pnValue1);
/**
 * Writes the ISSNEAN group to the engine (parameter 617) and stores the values it took.
 *
 * @param nValue1  parameter 617 (slot D14, #JQIMAGER_DETAIL_ISSN_EAN): ISSN EAN.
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
 * @param pnValue1  receives parameter 8 (slot E6, #JQIMAGER_ENABLE_CODE128): Code 128 on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 209 (slot D15, #JQIMAGER_DETAIL_CODE128_LENGTH1): Code 128
 *                  length 1.
 * @param pnValue3  receives parameter 210 (slot D16, #JQIMAGER_DETAIL_CODE128_LENGTH2): Code 128
 *                  length 2.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the Code128 group to the engine (parameters 8, 209, 210) and stores the values it took.
 *
 * @param nValue1  parameter 8 (slot E6, #JQIMAGER_ENABLE_CODE128): Code 128 on (1) or off (0).
 * @param nValue2  parameter 209 (slot D15, #JQIMAGER_DETAIL_CODE128_LENGTH1): Code 128 length 1.
 * @param nValue3  parameter 210 (slot D16, #JQIMAGER_DETAIL_CODE128_LENGTH2): Code 128 length 2.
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
 * @param pnValue1  receives parameter 14 (slot E7, #JQIMAGER_ENABLE_GS1_128): GS1-128 on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupGS1_128(int *pnValue1);
/**
 * Writes the GS1_128 group to the engine (parameter 14) and stores the values it took.
 *
 * @param nValue1  parameter 14 (slot E7, #JQIMAGER_ENABLE_GS1_128): GS1-128 on (1) or off (0).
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
 * @param pnValue1  receives parameter 84 (slot E8, #JQIMAGER_ENABLE_ISBT128): ISBT 128 on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 577 (slot D17, #JQIMAGER_DETAIL_ISBT128_CONCATENATION): ISBT
 *                  128 concatenation.
 * @param pnValue3  receives parameter 578 (slot D18, #JQIMAGER_DETAIL_ISBT128_CHECK_TABLE): check
 *                  the ISBT 128 table.
 * @param pnValue4  receives parameter 223 (slot D19,
 *                  #JQIMAGER_DETAIL_ISBT128_CONCATENATION_REDUNDANCY): ISBT 128 concatenation
 *                  redundancy.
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
 * @param nValue1  parameter 84 (slot E8, #JQIMAGER_ENABLE_ISBT128): ISBT 128 on (1) or off (0).
 * @param nValue2  parameter 577 (slot D17, #JQIMAGER_DETAIL_ISBT128_CONCATENATION): ISBT 128
 *                 concatenation.
 * @param nValue3  parameter 578 (slot D18, #JQIMAGER_DETAIL_ISBT128_CHECK_TABLE): check the ISBT
 *                 128 table.
 * @param nValue4  parameter 223 (slot D19, #JQIMAGER_DETAIL_ISBT128_CONCATENATION_REDUNDANCY): ISBT
 *                 128 concatenation redundancy.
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
 * @param pnValue1  receives parameter 13 (slot E10, #JQIMAGER_ENABLE_TRIOPTIC_CODE39): Trioptic
 *                  Code 39 on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupTriopticCode39Enable(int *pnValue1);
/**
 * Writes the TriopticCode39Enable group to the engine (parameter 13) and stores the values it took.
 *
 * @param nValue1  parameter 13 (slot E10, #JQIMAGER_ENABLE_TRIOPTIC_CODE39): Trioptic Code 39 on
 *                 (1) or off (0).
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
 * @param pnValue1  receives parameter 0 (slot E9, #JQIMAGER_ENABLE_CODE39): Code 39 on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 18 (slot D20, #JQIMAGER_DETAIL_CODE39_LENGTH1): Code 39
 *                  length 1.
 * @param pnValue3  receives parameter 19 (slot D21, #JQIMAGER_DETAIL_CODE39_LENGTH2): Code 39
 *                  length 2.
 * @param pnValue4  receives parameter 86 (slot D22, #JQIMAGER_DETAIL_CODE39_TO_CODE32): convert
 *                  Code 39 to Code 32.
 * @param pnValue5  receives parameter 231 (slot D23, #JQIMAGER_DETAIL_CODE32_PREFIX): Code 32
 *                  prefix.
 * @param pnValue6  receives parameter 48 (slot D24, #JQIMAGER_DETAIL_CODE39_CHECK_DIGIT): Code 39
 *                  check digit verification.
 * @param pnValue7  receives parameter 43 (slot D25, #JQIMAGER_DETAIL_CODE39_TRANSMIT_CHECK_DIGIT):
 *                  transmit the Code 39 check digit.
 * @param pnValue8  receives parameter 17 (slot D26, #JQIMAGER_DETAIL_CODE39_FULL_ASCII): Code 39
 *                  Full ASCII conversion.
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
 * @param nValue1  parameter 0 (slot E9, #JQIMAGER_ENABLE_CODE39): Code 39 on (1) or off (0).
 * @param nValue2  parameter 18 (slot D20, #JQIMAGER_DETAIL_CODE39_LENGTH1): Code 39 length 1.
 * @param nValue3  parameter 19 (slot D21, #JQIMAGER_DETAIL_CODE39_LENGTH2): Code 39 length 2.
 * @param nValue4  parameter 86 (slot D22, #JQIMAGER_DETAIL_CODE39_TO_CODE32): convert Code 39 to
 *                 Code 32.
 * @param nValue5  parameter 231 (slot D23, #JQIMAGER_DETAIL_CODE32_PREFIX): Code 32 prefix.
 * @param nValue6  parameter 48 (slot D24, #JQIMAGER_DETAIL_CODE39_CHECK_DIGIT): Code 39 check digit
 *                 verification.
 * @param nValue7  parameter 43 (slot D25, #JQIMAGER_DETAIL_CODE39_TRANSMIT_CHECK_DIGIT): transmit
 *                 the Code 39 check digit.
 * @param nValue8  parameter 17 (slot D26, #JQIMAGER_DETAIL_CODE39_FULL_ASCII): Code 39 Full ASCII
 *                 conversion.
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
 * @param pnValue1  receives parameter 9 (slot E13, #JQIMAGER_ENABLE_CODE93): Code 93 on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 26 (slot D31, #JQIMAGER_DETAIL_CODE93_LENGTH1): Code 93
 *                  length 1.
 * @param pnValue3  receives parameter 27 (slot D32, #JQIMAGER_DETAIL_CODE93_LENGTH2): Code 93
 *                  length 2.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode93(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the Code93 group to the engine (parameters 9, 26, 27) and stores the values it took.
 *
 * @param nValue1  parameter 9 (slot E13, #JQIMAGER_ENABLE_CODE93): Code 93 on (1) or off (0).
 * @param nValue2  parameter 26 (slot D31, #JQIMAGER_DETAIL_CODE93_LENGTH1): Code 93 length 1.
 * @param nValue3  parameter 27 (slot D32, #JQIMAGER_DETAIL_CODE93_LENGTH2): Code 93 length 2.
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
 * @param pnValue1  receives parameter 10 (slot E12, #JQIMAGER_ENABLE_CODE11): Code 11 on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 28 (slot D27, #JQIMAGER_DETAIL_CODE11_LENGTH1): Code 11
 *                  length 1.
 * @param pnValue3  receives parameter 29 (slot D28, #JQIMAGER_DETAIL_CODE11_LENGTH2): Code 11
 *                  length 2.
 * @param pnValue4  receives parameter 52 (slot D29, #JQIMAGER_DETAIL_CODE11_CHECK_DIGIT): Code 11
 *                  check digit verification.
 * @param pnValue5  receives parameter 47 (slot D30, #JQIMAGER_DETAIL_CODE11_TRANSMIT_CHECK_DIGIT):
 *                  transmit the Code 11 check digits.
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
 * @param nValue1  parameter 10 (slot E12, #JQIMAGER_ENABLE_CODE11): Code 11 on (1) or off (0).
 * @param nValue2  parameter 28 (slot D27, #JQIMAGER_DETAIL_CODE11_LENGTH1): Code 11 length 1.
 * @param nValue3  parameter 29 (slot D28, #JQIMAGER_DETAIL_CODE11_LENGTH2): Code 11 length 2.
 * @param nValue4  parameter 52 (slot D29, #JQIMAGER_DETAIL_CODE11_CHECK_DIGIT): Code 11 check digit
 *                 verification.
 * @param nValue5  parameter 47 (slot D30, #JQIMAGER_DETAIL_CODE11_TRANSMIT_CHECK_DIGIT): transmit
 *                 the Code 11 check digits.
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
 * @param pnValue1  receives parameter 6 (slot E16, #JQIMAGER_ENABLE_I2OF5): Interleaved 2 of 5 on
 *                  (1) or off (0).
 * @param pnValue2  receives parameter 22 (slot D39, #JQIMAGER_DETAIL_I2OF5_LENGTH1): Interleaved 2
 *                  of 5 length 1.
 * @param pnValue3  receives parameter 23 (slot D40, #JQIMAGER_DETAIL_I2OF5_LENGTH2): Interleaved 2
 *                  of 5 length 2.
 * @param pnValue4  receives parameter 49 (slot D41, #JQIMAGER_DETAIL_I2OF5_CHECK_DIGIT):
 *                  Interleaved 2 of 5 check digit verification.
 * @param pnValue5  receives parameter 44 (slot D42, #JQIMAGER_DETAIL_I2OF5_TRANSMIT_CHECK_DIGIT):
 *                  transmit the Interleaved 2 of 5 check digit.
 * @param pnValue6  receives parameter 82 (slot D43, #JQIMAGER_DETAIL_I2OF5_TO_EAN13): convert
 *                  Interleaved 2 of 5 to EAN-13.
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
 * @param nValue1  parameter 6 (slot E16, #JQIMAGER_ENABLE_I2OF5): Interleaved 2 of 5 on (1) or
 *                 off (0).
 * @param nValue2  parameter 22 (slot D39, #JQIMAGER_DETAIL_I2OF5_LENGTH1): Interleaved 2 of 5
 *                 length 1.
 * @param nValue3  parameter 23 (slot D40, #JQIMAGER_DETAIL_I2OF5_LENGTH2): Interleaved 2 of 5
 *                 length 2.
 * @param nValue4  parameter 49 (slot D41, #JQIMAGER_DETAIL_I2OF5_CHECK_DIGIT): Interleaved 2 of 5
 *                 check digit verification.
 * @param nValue5  parameter 44 (slot D42, #JQIMAGER_DETAIL_I2OF5_TRANSMIT_CHECK_DIGIT): transmit
 *                 the Interleaved 2 of 5 check digit.
 * @param nValue6  parameter 82 (slot D43, #JQIMAGER_DETAIL_I2OF5_TO_EAN13): convert Interleaved 2
 *                 of 5 to EAN-13.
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
 * @param pnValue1  receives parameter 5 (slot E15, #JQIMAGER_ENABLE_D2OF5): Discrete 2 of 5 on (1)
 *                  or off (0).
 * @param pnValue2  receives parameter 20 (slot D37, #JQIMAGER_DETAIL_D2OF5_LENGTH1): Discrete 2 of
 *                  5 length 1.
 * @param pnValue3  receives parameter 21 (slot D38, #JQIMAGER_DETAIL_D2OF5_LENGTH2): Discrete 2 of
 *                  5 length 2.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupDTF(int *pnValue1, int *pnValue2, int *pnValue3);
/**
 * Writes the DTF group to the engine (parameters 5, 20, 21) and stores the values it took.
 *
 * @param nValue1  parameter 5 (slot E15, #JQIMAGER_ENABLE_D2OF5): Discrete 2 of 5 on (1) or
 *                 off (0).
 * @param nValue2  parameter 20 (slot D37, #JQIMAGER_DETAIL_D2OF5_LENGTH1): Discrete 2 of 5 length
 *                 1.
 * @param nValue3  parameter 21 (slot D38, #JQIMAGER_DETAIL_D2OF5_LENGTH2): Discrete 2 of 5 length
 *                 2.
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
 * @param pnValue1  receives parameter 7 (slot E14, #JQIMAGER_ENABLE_CODABAR): Codabar on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 24 (slot D33, #JQIMAGER_DETAIL_CODABAR_LENGTH1): Codabar
 *                  length 1.
 * @param pnValue3  receives parameter 25 (slot D34, #JQIMAGER_DETAIL_CODABAR_LENGTH2): Codabar
 *                  length 2.
 * @param pnValue4  receives parameter 54 (slot D35, #JQIMAGER_DETAIL_CODABAR_CLSI): Codabar CLSI
 *                  editing.
 * @param pnValue5  receives parameter 55 (slot D36, #JQIMAGER_DETAIL_CODABAR_NOTIS): Codabar NOTIS
 *                  editing.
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
 * @param nValue1  parameter 7 (slot E14, #JQIMAGER_ENABLE_CODABAR): Codabar on (1) or off (0).
 * @param nValue2  parameter 24 (slot D33, #JQIMAGER_DETAIL_CODABAR_LENGTH1): Codabar length 1.
 * @param nValue3  parameter 25 (slot D34, #JQIMAGER_DETAIL_CODABAR_LENGTH2): Codabar length 2.
 * @param nValue4  parameter 54 (slot D35, #JQIMAGER_DETAIL_CODABAR_CLSI): Codabar CLSI editing.
 * @param nValue5  parameter 55 (slot D36, #JQIMAGER_DETAIL_CODABAR_NOTIS): Codabar NOTIS editing.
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
 * @param pnValue1  receives parameter 11 (slot E19, #JQIMAGER_ENABLE_MSI): MSI on (1) or off (0).
 * @param pnValue2  receives parameter 30 (slot D49, #JQIMAGER_DETAIL_MSI_LENGTH1): MSI length 1.
 * @param pnValue3  receives parameter 31 (slot D50, #JQIMAGER_DETAIL_MSI_LENGTH2): MSI length 2.
 * @param pnValue4  receives parameter 50 (slot D51, #JQIMAGER_DETAIL_MSI_CHECK_DIGITS): MSI check
 *                  digits (one or two).
 * @param pnValue5  receives parameter 46 (slot D52, #JQIMAGER_DETAIL_MSI_TRANSMIT_CHECK_DIGIT):
 *                  transmit the MSI check digits.
 * @param pnValue6  receives parameter 51 (slot D53, #JQIMAGER_DETAIL_MSI_CHECK_DIGIT_ALGORITHM):
 *                  MSI check digit algorithm.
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
 * @param nValue1  parameter 11 (slot E19, #JQIMAGER_ENABLE_MSI): MSI on (1) or off (0).
 * @param nValue2  parameter 30 (slot D49, #JQIMAGER_DETAIL_MSI_LENGTH1): MSI length 1.
 * @param nValue3  parameter 31 (slot D50, #JQIMAGER_DETAIL_MSI_LENGTH2): MSI length 2.
 * @param nValue4  parameter 50 (slot D51, #JQIMAGER_DETAIL_MSI_CHECK_DIGITS): MSI check digits (one
 *                 or two).
 * @param nValue5  parameter 46 (slot D52, #JQIMAGER_DETAIL_MSI_TRANSMIT_CHECK_DIGIT): transmit the
 *                 MSI check digits.
 * @param nValue6  parameter 51 (slot D53, #JQIMAGER_DETAIL_MSI_CHECK_DIGIT_ALGORITHM): MSI check
 *                 digit algorithm.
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
 * @param pnValue1  receives parameter 408 (slot E11, #JQIMAGER_ENABLE_CHINESE2OF5): Chinese 2 of 5
 *                  on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupChinese2Of5(int *pnValue1);
/**
 * Writes the Chinese2Of5 group to the engine (parameter 408) and stores the values it took.
 *
 * @param nValue1  parameter 408 (slot E11, #JQIMAGER_ENABLE_CHINESE2OF5): Chinese 2 of 5 on (1) or
 *                 off (0).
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
 * @param pnValue1  receives parameter 581 (slot E17, #JQIMAGER_ENABLE_KOREAN3OF5): Korean 3 of 5 on
 *                  (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupKorean3Of5(int *pnValue1);
/**
 * Writes the Korean3Of5 group to the engine (parameter 581) and stores the values it took.
 *
 * @param nValue1  parameter 581 (slot E17, #JQIMAGER_ENABLE_KOREAN3OF5): Korean 3 of 5 on (1) or
 *                 off (0).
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
 * @param pnValue1  receives parameter 618 (slot E18, #JQIMAGER_ENABLE_MATRIX2OF5): Matrix 2 of 5 on
 *                  (1) or off (0).
 * @param pnValue2  receives parameter 619 (slot D44, #JQIMAGER_DETAIL_MATRIX2OF5_LENGTH1): Matrix 2
 *                  of 5 length 1.
 * @param pnValue3  receives parameter 620 (slot D45, #JQIMAGER_DETAIL_MATRIX2OF5_LENGTH2): Matrix 2
 *                  of 5 length 2.
 * @param pnValue4  receives parameter 621 (slot D46, #JQIMAGER_DETAIL_MATRIX2OF5_REDUNDANCY):
 *                  Matrix 2 of 5 redundancy.
 * @param pnValue5  receives parameter 622 (slot D47, #JQIMAGER_DETAIL_MATRIX2OF5_CHECK_DIGIT):
 *                  Matrix 2 of 5 check digit verification.
 * @param pnValue6  receives parameter 623 (slot D48,
 *                  #JQIMAGER_DETAIL_MATRIX2OF5_TRANSMIT_CHECK_DIGIT): transmit the Matrix 2 of 5
 *                  check digit.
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
 * @param nValue1  parameter 618 (slot E18, #JQIMAGER_ENABLE_MATRIX2OF5): Matrix 2 of 5 on (1) or
 *                 off (0).
 * @param nValue2  parameter 619 (slot D44, #JQIMAGER_DETAIL_MATRIX2OF5_LENGTH1): Matrix 2 of 5
 *                 length 1.
 * @param nValue3  parameter 620 (slot D45, #JQIMAGER_DETAIL_MATRIX2OF5_LENGTH2): Matrix 2 of 5
 *                 length 2.
 * @param nValue4  parameter 621 (slot D46, #JQIMAGER_DETAIL_MATRIX2OF5_REDUNDANCY): Matrix 2 of 5
 *                 redundancy.
 * @param nValue5  parameter 622 (slot D47, #JQIMAGER_DETAIL_MATRIX2OF5_CHECK_DIGIT): Matrix 2 of 5
 *                 check digit verification.
 * @param nValue6  parameter 623 (slot D48, #JQIMAGER_DETAIL_MATRIX2OF5_TRANSMIT_CHECK_DIGIT):
 *                 transmit the Matrix 2 of 5 check digit.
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
 * @param pnValue1  receives parameter 586 (slot D54, #JQIMAGER_DETAIL_INVERSE_1D): inverse 1D
 *                  symbols.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupInverse1D(int *pnValue1);
/**
 * Writes the Inverse1D group to the engine (parameter 586) and stores the values it took.
 *
 * @param nValue1  parameter 586 (slot D54, #JQIMAGER_DETAIL_INVERSE_1D): inverse 1D symbols.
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
 * @param pnValue1  receives parameter 89 (slot E26, #JQIMAGER_ENABLE_US_POSTNET): US Postnet on (1)
 *                  or off (0).
 * @param pnValue2  receives parameter 95 (slot D57, #JQIMAGER_DETAIL_US_POSTAL_CHECK_DIGIT):
 *                  transmit the US Postnet and Planet check digit.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPostnet(int *pnValue1, int *pnValue2);
/**
 * Writes the USPostnet group to the engine (parameters 89, 95) and stores the values it took.
 *
 * @param nValue1  parameter 89 (slot E26, #JQIMAGER_ENABLE_US_POSTNET): US Postnet on (1) or
 *                 off (0).
 * @param nValue2  parameter 95 (slot D57, #JQIMAGER_DETAIL_US_POSTAL_CHECK_DIGIT): transmit the US
 *                 Postnet and Planet check digit.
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
 * @param pnValue1  receives parameter 90 (slot E25, #JQIMAGER_ENABLE_US_PLANET): US Planet on (1)
 *                  or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPlanet(int *pnValue1);
/**
 * Writes the USPlanet group to the engine (parameter 90) and stores the values it took.
 *
 * @param nValue1  parameter 90 (slot E25, #JQIMAGER_ENABLE_US_PLANET): US Planet on (1) or off (0).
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
 * @param pnValue1  receives parameter 91 (slot E23, #JQIMAGER_ENABLE_UK_POSTAL): UK Postal on (1)
 *                  or off (0).
 * @param pnValue2  receives parameter 96 (slot D56, #JQIMAGER_DETAIL_UK_POSTAL_CHECK_DIGIT):
 *                  transmit the UK Postal check digit.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUKPostnet(int *pnValue1, int *pnValue2);
/**
 * Writes the UKPostnet group to the engine (parameters 91, 96) and stores the values it took.
 *
 * @param nValue1  parameter 91 (slot E23, #JQIMAGER_ENABLE_UK_POSTAL): UK Postal on (1) or off (0).
 * @param nValue2  parameter 96 (slot D56, #JQIMAGER_DETAIL_UK_POSTAL_CHECK_DIGIT): transmit the UK
 *                 Postal check digit.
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
 * @param pnValue1  receives parameter 290 (slot E21, #JQIMAGER_ENABLE_JAPAN_POSTAL): Japan Postal
 *                  on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupJapanPostal(int *pnValue1);
/**
 * Writes the JapanPostal group to the engine (parameter 290) and stores the values it took.
 *
 * @param nValue1  parameter 290 (slot E21, #JQIMAGER_ENABLE_JAPAN_POSTAL): Japan Postal on (1) or
 *                 off (0).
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
 * @param pnValue1  receives parameter 291 (slot E20, #JQIMAGER_ENABLE_AUSTRALIA_POSTAL): Australia
 *                  Post on (1) or off (0).
 * @param pnValue2  receives parameter 718 (slot D55, #JQIMAGER_DETAIL_AUSTRALIA_POSTAL_FORMAT):
 *                  Australia Post format.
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
 * @param nValue1  parameter 291 (slot E20, #JQIMAGER_ENABLE_AUSTRALIA_POSTAL): Australia Post on
 *                 (1) or off (0).
 * @param nValue2  parameter 718 (slot D55, #JQIMAGER_DETAIL_AUSTRALIA_POSTAL_FORMAT): Australia
 *                 Post format.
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
 * @param pnValue1  receives parameter 326 (slot E22, #JQIMAGER_ENABLE_NETHERLANDS_KIX): Netherlands
 *                  KIX Code on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupNetherlandsKIX(int *pnValue1);
/**
 * Writes the NetherlandsKIX group to the engine (parameter 326) and stores the values it took.
 *
 * @param nValue1  parameter 326 (slot E22, #JQIMAGER_ENABLE_NETHERLANDS_KIX): Netherlands KIX Code
 *                 on (1) or off (0).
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
 * @param pnValue1  receives parameter 592 (slot E27, #JQIMAGER_ENABLE_USPS_4CB): USPS 4CB on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUSPS4CB(int *pnValue1);
/**
 * Writes the USPS4CB group to the engine (parameter 592) and stores the values it took.
 *
 * @param nValue1  parameter 592 (slot E27, #JQIMAGER_ENABLE_USPS_4CB): USPS 4CB on (1) or off (0).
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
 * @param pnValue1  receives parameter 611 (slot E24, #JQIMAGER_ENABLE_UPU_FICS_POSTAL): UPU FICS
 *                  Postal on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupUPUFICSPostal(int *pnValue1);
/**
 * Writes the UPUFICSPostal group to the engine (parameter 611) and stores the values it took.
 *
 * @param nValue1  parameter 611 (slot E24, #JQIMAGER_ENABLE_UPU_FICS_POSTAL): UPU FICS Postal on
 *                 (1) or off (0).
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
 * @param pnValue1  receives parameter 338 (slot E28, #JQIMAGER_ENABLE_GS1_DATABAR): GS1 DataBar on
 *                  (1) or off (0).
 * @param pnValue2  receives parameter 339 (slot E30, #JQIMAGER_ENABLE_GS1_DATABAR_LIMITED): GS1
 *                  DataBar Limited on (1) or off (0).
 * @param pnValue3  receives parameter 728 (slot D58,
 *                  #JQIMAGER_DETAIL_GS1_DATABAR_LIMITED_SECURITY): GS1 DataBar Limited security
 *                  level.
 * @param pnValue4  receives parameter 340 (slot E29, #JQIMAGER_ENABLE_GS1_DATABAR_EXPANDED): GS1
 *                  DataBar Expanded on (1) or off (0).
 * @param pnValue5  receives parameter 397 (slot D59, #JQIMAGER_DETAIL_GS1_DATABAR_TO_UPCEAN):
 *                  convert GS1 DataBar to UPC/EAN.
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
 * @param nValue1  parameter 338 (slot E28, #JQIMAGER_ENABLE_GS1_DATABAR): GS1 DataBar on (1) or
 *                 off (0).
 * @param nValue2  parameter 339 (slot E30, #JQIMAGER_ENABLE_GS1_DATABAR_LIMITED): GS1 DataBar
 *                 Limited on (1) or off (0).
 * @param nValue3  parameter 728 (slot D58, #JQIMAGER_DETAIL_GS1_DATABAR_LIMITED_SECURITY): GS1
 *                 DataBar Limited security level.
 * @param nValue4  parameter 340 (slot E29, #JQIMAGER_ENABLE_GS1_DATABAR_EXPANDED): GS1 DataBar
 *                 Expanded on (1) or off (0).
 * @param nValue5  parameter 397 (slot D59, #JQIMAGER_DETAIL_GS1_DATABAR_TO_UPCEAN): convert GS1
 *                 DataBar to UPC/EAN.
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
 * @param pnValue1  receives parameter 341 (slot E32, #JQIMAGER_ENABLE_COMPOSITE_CCC): composite
 *                  CC-C on (1) or off (0).
 * @param pnValue2  receives parameter 342 (slot E31, #JQIMAGER_ENABLE_COMPOSITE_CCAB): composite
 *                  CC-A/B on (1) or off (0).
 * @param pnValue3  receives parameter 371 (slot E33, #JQIMAGER_ENABLE_COMPOSITE_TLC39): TLC-39 on
 *                  (1) or off (0).
 * @param pnValue4  receives parameter 344 (slot D60, #JQIMAGER_DETAIL_COMPOSITE_UPC_MODE): UPC
 *                  composite mode.
 * @param pnValue5  receives parameter 427 (slot D61, #JQIMAGER_DETAIL_COMPOSITE_BEEP_MODE):
 *                  composite beep mode.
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
 * @param nValue1  parameter 341 (slot E32, #JQIMAGER_ENABLE_COMPOSITE_CCC): composite CC-C on (1)
 *                 or off (0).
 * @param nValue2  parameter 342 (slot E31, #JQIMAGER_ENABLE_COMPOSITE_CCAB): composite CC-A/B on
 *                 (1) or off (0).
 * @param nValue3  parameter 371 (slot E33, #JQIMAGER_ENABLE_COMPOSITE_TLC39): TLC-39 on (1) or
 *                 off (0).
 * @param nValue4  parameter 344 (slot D60, #JQIMAGER_DETAIL_COMPOSITE_UPC_MODE): UPC composite
 *                 mode.
 * @param nValue5  parameter 427 (slot D61, #JQIMAGER_DETAIL_COMPOSITE_BEEP_MODE): composite beep
 *                 mode.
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
 * @param pnValue1  receives parameter 15 (slot E40, #JQIMAGER_ENABLE_PDF417): PDF417 on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupPDF417(int *pnValue1);
/**
 * Writes the PDF417 group to the engine (parameter 15) and stores the values it took.
 *
 * @param nValue1  parameter 15 (slot E40, #JQIMAGER_ENABLE_PDF417): PDF417 on (1) or off (0).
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
 * @param pnValue1  receives parameter 227 (slot E38, #JQIMAGER_ENABLE_MICROPDF417): MicroPDF417 on
 *                  (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroPDF417(int *pnValue1);
/**
 * Writes the MicroPDF417 group to the engine (parameter 227) and stores the values it took.
 *
 * @param nValue1  parameter 227 (slot E38, #JQIMAGER_ENABLE_MICROPDF417): MicroPDF417 on (1) or
 *                 off (0).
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
 * @param pnValue1  receives parameter 123 (slot E35, #JQIMAGER_ENABLE_CODE128_EMULATION): Code 128
 *                  emulation on (1) or off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupCode128Emulation(int *pnValue1);
/**
 * Writes the Code128Emulation group to the engine (parameter 123) and stores the values it took.
 *
 * @param nValue1  parameter 123 (slot E35, #JQIMAGER_ENABLE_CODE128_EMULATION): Code 128 emulation
 *                 on (1) or off (0).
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
 * @param pnValue1  receives parameter 292 (slot E36, #JQIMAGER_ENABLE_DATAMATRIX): Data Matrix on
 *                  (1) or off (0).
 * @param pnValue2  receives parameter 588 (slot D63, #JQIMAGER_DETAIL_DATAMATRIX_INVERSE): inverse
 *                  Data Matrix.
 * @param pnValue3  receives parameter 537 (slot D64, #JQIMAGER_DETAIL_DATAMATRIX_MIRROR): mirrored
 *                  Data Matrix.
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
 * @param nValue1  parameter 292 (slot E36, #JQIMAGER_ENABLE_DATAMATRIX): Data Matrix on (1) or
 *                 off (0).
 * @param nValue2  parameter 588 (slot D63, #JQIMAGER_DETAIL_DATAMATRIX_INVERSE): inverse Data
 *                 Matrix.
 * @param nValue3  parameter 537 (slot D64, #JQIMAGER_DETAIL_DATAMATRIX_MIRROR): mirrored Data
 *                 Matrix.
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
 * @param pnValue1  receives parameter 294 (slot E37, #JQIMAGER_ENABLE_MAXICODE): MaxiCode on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMaxicode(int *pnValue1);
/**
 * Writes the Maxicode group to the engine (parameter 294) and stores the values it took.
 *
 * @param nValue1  parameter 294 (slot E37, #JQIMAGER_ENABLE_MAXICODE): MaxiCode on (1) or off (0).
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
 * @param pnValue1  receives parameter 293 (slot E41, #JQIMAGER_ENABLE_QRCODE): QR Code on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 587 (slot D65, #JQIMAGER_DETAIL_QRCODE_INVERSE): inverse QR
 *                  Code.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupQRCode(int *pnValue1, int *pnValue2);
/**
 * Writes the QRCode group to the engine (parameters 293, 587) and stores the values it took.
 *
 * @param nValue1  parameter 293 (slot E41, #JQIMAGER_ENABLE_QRCODE): QR Code on (1) or off (0).
 * @param nValue2  parameter 587 (slot D65, #JQIMAGER_DETAIL_QRCODE_INVERSE): inverse QR Code.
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
 * @param pnValue1  receives parameter 573 (slot E39, #JQIMAGER_ENABLE_MICROQR): MicroQR on (1) or
 *                  off (0).
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupMicroQR(int *pnValue1);
/**
 * Writes the MicroQR group to the engine (parameter 573) and stores the values it took.
 *
 * @param nValue1  parameter 573 (slot E39, #JQIMAGER_ENABLE_MICROQR): MicroQR on (1) or off (0).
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
 * @param pnValue1  receives parameter 574 (slot E34, #JQIMAGER_ENABLE_AZTEC): Aztec on (1) or
 *                  off (0).
 * @param pnValue2  receives parameter 589 (slot D62, #JQIMAGER_DETAIL_AZTEC_INVERSE): inverse
 *                  Aztec.
 * @retval JQIMAGER_OK    every value was read.
 * @retval JQIMAGER_FAIL  closed, a NULL address, or a value that could not be read.
 * @par Thread
 *   The caller's.
 */
JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetupAztec(int *pnValue1, int *pnValue2);
/**
 * Writes the Aztec group to the engine (parameters 574, 589) and stores the values it took.
 *
 * @param nValue1  parameter 574 (slot E34, #JQIMAGER_ENABLE_AZTEC): Aztec on (1) or off (0).
 * @param nValue2  parameter 589 (slot D62, #JQIMAGER_DETAIL_AZTEC_INVERSE): inverse Aztec.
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
 * @param pnValue1  receives parameter 78 (slot D66, #JQIMAGER_DETAIL_SECURITY_LEVEL): security
 *                  level of linear code types.
 * @param pnValue2  receives parameter 77 (slot D67, #JQIMAGER_DETAIL_BIDIRECTIONAL_REDUNDANCY):
 *                  bi-directional redundancy.
 * @param pnValue3  receives parameter 381 (slot D68, #JQIMAGER_DETAIL_INTERCHARACTER_GAP):
 *                  intercharacter gap size.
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
 * @param nValue1  parameter 78 (slot D66, #JQIMAGER_DETAIL_SECURITY_LEVEL): security level of
 *                 linear code types.
 * @param nValue2  parameter 77 (slot D67, #JQIMAGER_DETAIL_BIDIRECTIONAL_REDUNDANCY):
 *                 bi-directional redundancy.
 * @param nValue3  parameter 381 (slot D68, #JQIMAGER_DETAIL_INTERCHARACTER_GAP): intercharacter gap
 *                 size.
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
