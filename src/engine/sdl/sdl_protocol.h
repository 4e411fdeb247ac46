// sdl_protocol.h: the protocol spoken with the SE4500's SDL stream driver "SDL0:" — request codes,
// request and reply records, event-flag bits and status codes. The one place these facts live; the
// engine emulator speaks the same header from the driver's side.
//
// Records carry pointers and handles at the platform's width. On the device (32-bit) they have the
// driver's byte layout, which the C_ASSERTs below pin.
#ifndef ENGINE_SDL_SDL_PROTOCOL_H
#define ENGINE_SDL_SDL_PROTOCOL_H

#include <stddef.h>

#include "platform/winapi.h"

#define SDL_DEVICE_NAME TEXT("SDL0:")

// Request codes: device type FILE_DEVICE_UNKNOWN, METHOD_BUFFERED, FILE_ANY_ACCESS, so that
// code = 0x220000 + 4 x function. X(name, function number).
#define SDL_REQUEST_TABLE(X)                    \
    X(IOCTL_SDL_CLEAR_EVENT_FLAGS, 0)           \
    X(IOCTL_SDL_CONNECT, 1)                     \
    X(IOCTL_SDL_CONTROL_SCANNER, 2)             \
    X(IOCTL_SDL_DISCONNECT, 3)                  \
    X(IOCTL_SDL_GET_PARAMETERS, 7)              \
    X(IOCTL_SDL_GET_PROPERTIES, 8)              \
    X(IOCTL_SDL_GET_SCANNER, 10)                \
    X(IOCTL_SDL_READ_DECODE_DATA, 12)           \
    X(IOCTL_SDL_READ_ERROR_CODE, 13)            \
    X(IOCTL_SDL_READ_EVENT_FLAGS, 14)           \
    X(IOCTL_SDL_READ_IMAGE_DATA, 15)            \
    X(IOCTL_SDL_RESET_SCANNER, 16)              \
    X(IOCTL_SDL_SEND_COMMAND, 17)               \
    X(IOCTL_SDL_SET_DECODE_BUFFER, 18)          \
    X(IOCTL_SDL_SET_IMAGE_BUFFER, 19)           \
    X(IOCTL_SDL_SET_PARAMETERS, 21)             \
    X(IOCTL_SDL_SET_SCAN_MODE, 22)              \
    X(IOCTL_SDL_START_SESSION, 23)              \
    X(IOCTL_SDL_STOP_SESSION, 24)               \
    X(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES, 26)    \
    X(IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES, 27)     \
    X(IOCTL_SDL_GET_DECODE_COUNT, 28)

#define SDL_CTL_CODE(function) CTL_CODE(FILE_DEVICE_UNKNOWN, (function), METHOD_BUFFERED, FILE_ANY_ACCESS)

enum SDL_REQUEST_CODE {
#define SDL_DEFINE_REQUEST_(name, function) name = SDL_CTL_CODE(function),
    SDL_REQUEST_TABLE(SDL_DEFINE_REQUEST_)
#undef SDL_DEFINE_REQUEST_
    SDL_REQUEST_CODE_END_
};

// Scanner handle meaning "no scanner".
#define SDL_NO_SCANNER 0xFFFFFFFFu

// Event-flag word of IOCTL_SDL_READ_EVENT_FLAGS.
#define SDL_DRV_EVENT_NONE 0x000u
#define SDL_DRV_EVENT_INTERNAL_ERROR 0x004u
#define SDL_DRV_EVENT_FATAL_ERROR 0x008u
#define SDL_DRV_EVENT_ENGINE_RESET 0x010u
#define SDL_DRV_EVENT_DECODE_COMPLETE 0x040u
#define SDL_DRV_EVENT_DECODE_TIMEOUT 0x080u
#define SDL_DRV_EVENT_SCANNER_RESET 0x100u
#define SDL_DRV_EVENT_MULTISCAN 0x200u

// Status codes of the decode data record. X(name, code).
#define SDL_STATUS_TABLE(X)             \
    X(SDL_STAT_SUCCESS, 0)              \
    X(SDL_STAT_FAILED, -1)              \
    X(SDL_STAT_TIMEOUT, -2)             \
    X(SDL_STAT_ABORTED, -3)             \
    X(SDL_STAT_INVALIDOBJECT, -4)       \
    X(SDL_STAT_BUFFERTOOSMALL, -5)      \
    X(SDL_STAT_NOBUFFER, -6)            \
    X(SDL_STAT_INVALIDARG, -7)

enum SDL_STATUS {
#define SDL_DEFINE_STATUS_(name, code) name = (code),
    SDL_STATUS_TABLE(SDL_DEFINE_STATUS_)
#undef SDL_DEFINE_STATUS_
    SDL_STATUS_END_
};

// Scan modes of IOCTL_SDL_SET_SCAN_MODE.
#define SDL_SCAN_MODE_DECODE 1u
#define SDL_SCAN_MODE_SNAPSHOT 2u
#define SDL_SCAN_MODE_VIDEO 3u

// Control codes of IOCTL_SDL_CONTROL_SCANNER.
#define SDL_CONTROL_AIMER 1u
#define SDL_CONTROL_ILLUMINATION 2u

// Buffer capacities announced to the driver.
#define SDL_DECODE_BUFFER_SIZE 4096u
#define SDL_IMAGE_BUFFER_SIZE 0x58600u

// The constant in the fourth field of the command record.
#define SDL_COMMAND_CONSTANT 20u

typedef struct SDL_CONNECT_REQUEST {
    DWORD dwScanner;
    HANDLE hNonFrameEvent;
    HANDLE hFrameReadyEvent;
} SDL_CONNECT_REQUEST;

typedef struct SDL_CONTROL_REQUEST {
    DWORD dwScanner;
    DWORD dwControl;  // SDL_CONTROL_AIMER or SDL_CONTROL_ILLUMINATION
    DWORD dwState;    // 0 off, 1 on
} SDL_CONTROL_REQUEST;

typedef struct SDL_CLEAR_FLAGS_REQUEST {
    DWORD dwScanner;
    DWORD dwMask;
} SDL_CLEAR_FLAGS_REQUEST;

typedef struct SDL_SCAN_MODE_REQUEST {
    DWORD dwScanner;
    DWORD dwMode;
} SDL_SCAN_MODE_REQUEST;

typedef struct SDL_BUFFER_REQUEST {
    DWORD dwScanner;
    BYTE *pBuffer;
    DWORD dwSize;
} SDL_BUFFER_REQUEST;

typedef struct SDL_PARAM_READ_REQUEST {
    DWORD dwScanner;
    DWORD *pParamIds;
    DWORD dwCount;
} SDL_PARAM_READ_REQUEST;

typedef struct SDL_PARAM_WRITE_REQUEST {
    DWORD dwScanner;
    BYTE *pRecords;      // packed parameter records
    DWORD dwByteCount;
} SDL_PARAM_WRITE_REQUEST;

typedef struct SDL_PROPERTY_REQUEST {
    DWORD dwScanner;
    DWORD dwProperty;
} SDL_PROPERTY_REQUEST;

typedef struct SDL_DECODE_DATA {
    LONG lStatus;        // caller 0; driver an SDL_STATUS
    BYTE *pData;         // caller: the decode buffer
    DWORD dwSize;        // caller: capacity; driver: bytes stored
    DWORD dwIndex;       // 0-based index of the result wanted
} SDL_DECODE_DATA;

typedef struct SDL_COMMAND_REQUEST {
    DWORD dwScanner;
    BYTE *pPacket;
    DWORD dwLength;
    DWORD dwConstant;    // SDL_COMMAND_CONSTANT
} SDL_COMMAND_REQUEST;

typedef struct SDL_IMAGE_DATA {
    BYTE *pFrame;
    DWORD dwReserved4;
    DWORD dwReserved8;
    DWORD dwFrameSize;
    DWORD dwReserved16;
    DWORD dwReserved20;
} SDL_IMAGE_DATA;

// Packed parameter record: number (32-bit LE), size (8-bit), value (size bytes, LE).
#define SDL_PARAM_RECORD_HEADER 5u
// The command reply buffer the driver writes and nobody reads.
#define SDL_COMMAND_REPLY_SIZE 100u

#if !defined(_WIN64) && !defined(__LP64__)
// The driver's layout at 32 bits: each record's size and each field's byte offset. Sizes alone
// would let two fields of one width trade places unnoticed, and the emulator reads this header too.
#define SDL_FIELD_AT_(record, field, offset) C_ASSERT(offsetof(record, field) == (offset))
C_ASSERT(sizeof(SDL_CONNECT_REQUEST) == 12);
SDL_FIELD_AT_(SDL_CONNECT_REQUEST, dwScanner, 0);
SDL_FIELD_AT_(SDL_CONNECT_REQUEST, hNonFrameEvent, 4);
SDL_FIELD_AT_(SDL_CONNECT_REQUEST, hFrameReadyEvent, 8);
C_ASSERT(sizeof(SDL_CONTROL_REQUEST) == 12);
SDL_FIELD_AT_(SDL_CONTROL_REQUEST, dwControl, 4);
SDL_FIELD_AT_(SDL_CONTROL_REQUEST, dwState, 8);
C_ASSERT(sizeof(SDL_CLEAR_FLAGS_REQUEST) == 8);
SDL_FIELD_AT_(SDL_CLEAR_FLAGS_REQUEST, dwMask, 4);
C_ASSERT(sizeof(SDL_SCAN_MODE_REQUEST) == 8);
SDL_FIELD_AT_(SDL_SCAN_MODE_REQUEST, dwMode, 4);
C_ASSERT(sizeof(SDL_BUFFER_REQUEST) == 12);
SDL_FIELD_AT_(SDL_BUFFER_REQUEST, pBuffer, 4);
SDL_FIELD_AT_(SDL_BUFFER_REQUEST, dwSize, 8);
C_ASSERT(sizeof(SDL_PARAM_READ_REQUEST) == 12);
SDL_FIELD_AT_(SDL_PARAM_READ_REQUEST, pParamIds, 4);
SDL_FIELD_AT_(SDL_PARAM_READ_REQUEST, dwCount, 8);
C_ASSERT(sizeof(SDL_PARAM_WRITE_REQUEST) == 12);
SDL_FIELD_AT_(SDL_PARAM_WRITE_REQUEST, pRecords, 4);
SDL_FIELD_AT_(SDL_PARAM_WRITE_REQUEST, dwByteCount, 8);
C_ASSERT(sizeof(SDL_PROPERTY_REQUEST) == 8);
SDL_FIELD_AT_(SDL_PROPERTY_REQUEST, dwProperty, 4);
C_ASSERT(sizeof(SDL_DECODE_DATA) == 16);
SDL_FIELD_AT_(SDL_DECODE_DATA, lStatus, 0);
SDL_FIELD_AT_(SDL_DECODE_DATA, pData, 4);
SDL_FIELD_AT_(SDL_DECODE_DATA, dwSize, 8);
SDL_FIELD_AT_(SDL_DECODE_DATA, dwIndex, 12);
C_ASSERT(sizeof(SDL_COMMAND_REQUEST) == 16);
SDL_FIELD_AT_(SDL_COMMAND_REQUEST, pPacket, 4);
SDL_FIELD_AT_(SDL_COMMAND_REQUEST, dwLength, 8);
SDL_FIELD_AT_(SDL_COMMAND_REQUEST, dwConstant, 12);
C_ASSERT(sizeof(SDL_IMAGE_DATA) == 24);
SDL_FIELD_AT_(SDL_IMAGE_DATA, pFrame, 0);
SDL_FIELD_AT_(SDL_IMAGE_DATA, dwFrameSize, 12);
#undef SDL_FIELD_AT_
#endif

#endif
