/* ce_only.h: the types and constants of Windows CE that desktop Windows does not have — event
 * actions, message queues, power notifications, notification LEDs, the silent key flag and the
 * stream-driver entry points. Plain C. Included by the Linux emulation's headers and by
 * platform/win32/ce_compat.h after the base types, so that both declare these facts once. */
#ifndef PLATFORM_CE_ONLY_H
#define PLATFORM_CE_ONLY_H

/* ---- events: EventModify actions ------------------------------------------------------------ */
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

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

/* ---- stream drivers ------------------------------------------------------------------------- */
/* The stream-driver entry points as the device manager calls them. */
typedef DWORD_PTR (*PFN_STREAM_INIT)(LPCWSTR pContext, LPCVOID lpvBusContext);
typedef BOOL (*PFN_STREAM_DEINIT)(DWORD_PTR hDeviceContext);
typedef DWORD_PTR (*PFN_STREAM_OPEN)(DWORD_PTR hDeviceContext, DWORD AccessCode, DWORD ShareMode);
typedef BOOL (*PFN_STREAM_CLOSE)(DWORD_PTR hOpenContext);
typedef BOOL (*PFN_STREAM_IOCONTROL)(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn,
                                     PBYTE pBufOut, DWORD dwLenOut, PDWORD pdwActualOut);

#endif
