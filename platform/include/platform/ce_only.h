/* ce_only.h: the calls, types and constants of Windows CE that desktop Windows does not have —
 * event actions and event data, message queues, the power manager, notification LEDs, characters
 * typed without keys, the device manager and the stream-driver entry points, NKDbgPrintfW and
 * GetProcAddressW — and the one call both emulated builds add, the log sink. Plain C. Included by
 * the Linux emulation's headers and by platform/win32/ce_compat.h after the base types, so that
 * both layers declare these facts once; each says first how it exports them (CE_ONLY_API). What
 * a layer does beyond the documented behaviour is said beside its implementation's header. */
#ifndef PLATFORM_CE_ONLY_H
#define PLATFORM_CE_ONLY_H

#ifndef CE_ONLY_API
#error "define CE_ONLY_API, the layer's export of these calls, before including platform/ce_only.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- events: EventModify actions ------------------------------------------------------------ */
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

CE_ONLY_API BOOL WINAPI EventModify(HANDLE hEvent, DWORD func);
/* The data word of an event object, read by the waiter the event wakes. */
CE_ONLY_API BOOL WINAPI SetEventData(HANDLE hEvent, DWORD dwData);
CE_ONLY_API DWORD WINAPI GetEventData(HANDLE hEvent);

/* ---- point-to-point message queues ---------------------------------------------------------- */
#define MSGQUEUE_NOPRECOMMIT 0x00000001u
#define MSGQUEUE_ALLOW_BROKEN 0x00000002u
#define MSGQUEUE_MSGALERT 0x00000001u

typedef struct MSGQUEUEOPTIONS_OS {
    DWORD dwSize;       /* sizeof(MSGQUEUEOPTIONS) */
    DWORD dwFlags;      /* MSGQUEUE_NOPRECOMMIT, MSGQUEUE_ALLOW_BROKEN */
    DWORD dwMaxMessages; /* 0: no limit */
    DWORD cbMaxMessage; /* largest message in bytes */
    BOOL bReadAccess;   /* TRUE: this handle reads, FALSE: it writes */
} MSGQUEUEOPTIONS, *LPMSGQUEUEOPTIONS, *PMSGQUEUEOPTIONS;

typedef struct MSGQUEUEINFO {
    DWORD dwSize;             /* sizeof(MSGQUEUEINFO), set by the caller */
    DWORD dwFlags;
    DWORD dwMaxMessages;
    DWORD cbMaxMessage;
    DWORD dwCurrentMessages;  /* messages waiting now */
    DWORD dwMaxQueueMessages; /* the most that ever waited at once */
    WORD wNumReaders;
    WORD wNumWriters;
} MSGQUEUEINFO, *LPMSGQUEUEINFO, *PMSGQUEUEINFO;

CE_ONLY_API HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions);
/* hSrcProc: the process that owns hMsgQ. */
CE_ONLY_API HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions);
CE_ONLY_API BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize,
                                     LPDWORD lpNumberOfBytesRead, DWORD dwTimeout, DWORD *pdwFlags);
CE_ONLY_API BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout,
                                      DWORD dwFlags);
CE_ONLY_API BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo);
CE_ONLY_API BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ);

/* ---- power notifications -------------------------------------------------------------------- */
#define PBT_TRANSITION 0x00000001u
#define PBT_RESUME 0x00000002u
#define PBT_POWERSTATUSCHANGE 0x00000004u
#define PBT_POWERINFOCHANGE 0x00000008u
#define POWER_NOTIFY_ALL 0xFFFFFFFFu

#define POWER_STATE_ON 0x00010000u
#define POWER_STATE_OFF 0x00020000u
#define POWER_STATE_CRITICAL 0x00040000u
#define POWER_STATE_BOOT 0x00080000u
#define POWER_STATE_IDLE 0x00100000u
#define POWER_STATE_SUSPEND 0x00200000u
#define POWER_STATE_UNATTENDED 0x00400000u
#define POWER_STATE_RESET 0x00800000u
#define POWER_STATE_USERIDLE 0x01000000u
#define POWER_STATE_BACKLIGHTON 0x02000000u
#define POWER_STATE_PASSWORD 0x10000000u

/* SetSystemPowerState options. */
#define POWER_FORCE 0x00001000u

typedef struct _POWER_BROADCAST {
    DWORD Message;            /* PBT_... */
    DWORD Flags;              /* PBT_TRANSITION: the POWER_STATE_... bits */
    DWORD Length;             /* bytes of SystemPowerState, terminator included */
    WCHAR SystemPowerState[1]; /* PBT_TRANSITION: the state's name */
} POWER_BROADCAST, *PPOWER_BROADCAST;

/* hMsgQ is the read end of a queue; the power manager writes into it through its own write end.
 * Returns the registration for StopPowerNotifications, NULL on failure. */
CE_ONLY_API HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags);
CE_ONLY_API BOOL WINAPI StopPowerNotifications(HANDLE h);
/* psState names the state ("suspend"); with NULL the power manager names it from StateFlags. With
 * StateFlags 0 a known name gives its usual flags. Returns ERROR_SUCCESS or an error code. (Desktop
 * Windows has a call of this name that suspends the machine: ce_compat.h renames this one.) */
CE_ONLY_API DWORD WINAPI SetSystemPowerState(LPCWSTR psState, DWORD StateFlags, DWORD Options);
CE_ONLY_API DWORD WINAPI GetSystemPowerState(LPWSTR pBuffer, DWORD dwBufChars, PDWORD pdwFlags);

/* ---- notification LEDs ---------------------------------------------------------------------- */
#define NLED_COUNT_INFO_ID 0
#define NLED_SUPPORTS_INFO_ID 1
#define NLED_SETTINGS_INFO_ID 2

typedef struct NLED_COUNT_INFO {
    UINT cLeds;
} NLED_COUNT_INFO;

typedef struct NLED_SUPPORTS_INFO {
    UINT LedNum;
    LONG lCycleAdjust;
    BOOL fAdjustTotalCycleTime;
    BOOL fAdjustOnTime;
    BOOL fAdjustOffTime;
    BOOL fMetaCycleOn;
    BOOL fMetaCycleOff;
} NLED_SUPPORTS_INFO;

typedef struct NLED_SETTINGS_INFO {
    UINT LedNum;
    INT OffOnBlink;       /* 0 off, 1 on, 2 blink */
    LONG TotalCycleTime;  /* microseconds */
    LONG OnTime;
    LONG OffTime;
    INT MetaCycleOn;
    INT MetaCycleOff;
} NLED_SETTINGS_INFO, *PNLED_SETTINGS_INFO;

CE_ONLY_API BOOL WINAPI NLedGetDeviceInfo(UINT nInfoId, void *pOutput);
CE_ONLY_API BOOL WINAPI NLedSetDevice(UINT nDeviceId, void *pInput);

/* ---- keyboard ------------------------------------------------------------------------------- */
/* Key event without the key click. Desktop Windows gives this bit to KEYEVENTF_UNICODE. */
#ifndef KEYEVENTF_SILENT
#define KEYEVENTF_SILENT 0x0004u
#endif

/* PostKeybdMessage: the key state of the whole call and the shift state of each character. */
typedef UINT KEY_STATE_FLAGS;
#define KeyStatePrevDownFlag 0x0040u
#define KeyStateDownFlag 0x0080u
/* A shift-state entry with this flag carries no character (a key going up, for one). */
#define KeyShiftNoCharacterFlag 0x00010000u
#define KeyShiftDeadFlag 0x00020000u

/* Characters typed without keys: every entry of pCharacterBuffer whose shift state in
 * pShiftStateBuffer lacks KeyShiftNoCharacterFlag, in a call whose KeyStateFlags have
 * KeyStateDownFlag, goes down (and each entry of a call without it goes up), in order with the
 * keyboard input before and after it. hwnd (HWND)-1 or NULL: the window keyboard input goes to. */
CE_ONLY_API BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                                         UINT *pShiftStateBuffer, UINT *pCharacterBuffer);

/* ---- stream drivers ------------------------------------------------------------------------- */
/* The stream-driver entry points as the device manager calls them. */
typedef DWORD_PTR (*PFN_STREAM_INIT)(LPCWSTR pContext, LPCVOID lpvBusContext);
typedef BOOL (*PFN_STREAM_DEINIT)(DWORD_PTR hDeviceContext);
typedef DWORD_PTR (*PFN_STREAM_OPEN)(DWORD_PTR hDeviceContext, DWORD AccessCode, DWORD ShareMode);
typedef BOOL (*PFN_STREAM_CLOSE)(DWORD_PTR hOpenContext);
typedef BOOL (*PFN_STREAM_IOCONTROL)(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn,
                                     PBYTE pBufOut, DWORD dwLenOut, PDWORD pdwActualOut);

/* Reads HKLM\<lpszDevKey> values "Dll", "Prefix", "Index", loads the module, resolves
 * <Prefix>_Init ... _IOControl, calls Init with the key path and lpvParam, and makes the device
 * "<Prefix><Index>:". Returns the handle DeactivateDevice takes; NULL on failure. */
CE_ONLY_API HANDLE WINAPI ActivateDeviceEx(LPCWSTR lpszDevKey, LPCVOID lpRegEnts, DWORD cRegEnts, LPVOID lpvParam);
CE_ONLY_API BOOL WINAPI DeactivateDevice(HANDLE hDevice);

/* ---- modules and debug output --------------------------------------------------------------- */
CE_ONLY_API FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
CE_ONLY_API void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...);

/* ---- not a Windows CE call: the log sink of the emulated builds ----------------------------- */
/* The receiver of a library's diagnostic log, NULL while no tool listens (jqplat::SetLogSink
 * installs one), so that a log call with nobody listening formats nothing. The line is one message
 * of the log, CR LF included. */
typedef void (WINAPI *PFN_JQ_LOG_SINK)(LPCWSTR pszLine);
CE_ONLY_API PFN_JQ_LOG_SINK WINAPI JqGetLogSink(void);

#ifdef __cplusplus
}
#endif

#endif
