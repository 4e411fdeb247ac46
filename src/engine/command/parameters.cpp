// parameters.cpp: engine parameters, the two decode timeouts, aimer and illumination, all-symbology
// switches and the engine identity.
#include "engine/command/se4500_command.h"

#include <stddef.h>
#include <string.h>

#include "diag/dll_log.h"
#include "util/wide_text.h"

// Engine parameter numbers used here.
static const int PARAM_DECODE_TIMEOUT = 136;
static const int PARAM_SAME_SYMBOL_TIMEOUT = 137;
// Multi-decode: 900 the number of symbols, 901 on/off, 902 the engine's mode for it.
static const int PARAM_MULTI_COUNT = 900;
static const int PARAM_MULTI_ENABLE = 901;
static const int PARAM_MULTI_MODE = 902;
static const int MULTI_MODE_ON = 8;
static const int MULTI_MODE_OFF = 1;
// The engine counts both timeouts in tenths of a second and reports values from 5 to 99.
static const int TIMEOUT_UNIT_MS = 100;
static const int TIMEOUT_MIN = 5;
static const int TIMEOUT_MAX = 99;

static const DWORD PROPERTY_BUFFER_SIZE = 128;

// The texts of the identity record: which property goes where.
#define ENGINE_INFO_TEXT_OF(dwProperty, field) \
    {dwProperty, offsetof(IMAGER_VERSION_INFO, field), sizeof(((IMAGER_VERSION_INFO *)0)->field) / sizeof(WCHAR)}
struct ENGINE_INFO_TEXT {
    DWORD dwProperty;
    size_t nOffset;
    DWORD nUnits;
};
static const ENGINE_INFO_TEXT s_EngineInfoTexts[] = {
    ENGINE_INFO_TEXT_OF(2, szProperty2),
    ENGINE_INFO_TEXT_OF(1, szProperty1),
    ENGINE_INFO_TEXT_OF(7, szProperty7),
    ENGINE_INFO_TEXT_OF(6, szProperty6),
};
#undef ENGINE_INFO_TEXT_OF

static DWORD ReadLittleEndian32(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

BOOL CSE4500_COMMAND::GetParameters(DWORD *pIds, DWORD dwCount, BYTE *pOut, DWORD dwOutSize)
{
    SDL_PARAM_READ_REQUEST request;
    request.dwScanner = m_hScanner;
    request.pParamIds = pIds;
    request.dwCount = dwCount;
    return Request(IOCTL_SDL_GET_PARAMETERS, &request, sizeof(request), pOut, dwOutSize,
                   TEXT("GetParameters() FAIL\r\n"));
}

BOOL CSE4500_COMMAND::SetParameters(BYTE *pRecords, DWORD dwByteCount)
{
    SDL_PARAM_WRITE_REQUEST request;
    request.dwScanner = m_hScanner;
    request.pRecords = pRecords;
    request.dwByteCount = dwByteCount;
    return Request(IOCTL_SDL_SET_PARAMETERS, &request, sizeof(request), NULL, 0, TEXT("SetParameters(() FAIL\r\n"));
}

int CSE4500_COMMAND::GetPropertys(DWORD dwProperty, BYTE *pOut, DWORD dwOutSize)
{
    SDL_PROPERTY_REQUEST request;
    request.dwScanner = m_hScanner;
    request.dwProperty = dwProperty;
    DWORD dwReturned = 0;
    if (!Request(IOCTL_SDL_GET_PROPERTIES, &request, sizeof(request), pOut, dwOutSize, TEXT("GetPropertys() FAIL\r\n"),
                 &dwReturned))
        return -1;
    return (int)dwReturned;
}

// Reads one parameter record into abRecord; TRUE when the request succeeded.
BOOL CSE4500_COMMAND::ReadParameterRecord(int nParam, BYTE abRecord[8])
{
    memset(abRecord, 0, 8);
    DWORD dwId = (DWORD)nParam;
    return GetParameters(&dwId, 1, abRecord, 8);
}

int CSE4500_COMMAND::GetParamSize(int nParam)
{
    BYTE abRecord[8];
    if (!ReadParameterRecord(nParam, abRecord) || ReadLittleEndian32(abRecord) != (DWORD)nParam)
        return -1;
    return abRecord[4];
}

int CSE4500_COMMAND::GetParam(int nParam)
{
    BYTE abRecord[8];
    if (!ReadParameterRecord(nParam, abRecord)) {
        DllLog(TEXT("GetParameters FALSE\r\n"));
        return -1;
    }
    if (ReadLittleEndian32(abRecord) != (DWORD)nParam) {
        DllLog(TEXT("[%d ]nParamBuf[0] != nParamID\r\n"), nParam);
        return -1;
    }
    if (abRecord[4] == 2)
        return abRecord[6] * 256 + abRecord[5];
    return abRecord[5];
}

int CSE4500_COMMAND::GetWriteSize(int nParam)
{
    // Parameter 0 is written in one byte without asking the engine.
    return nParam > 0 ? GetParamSize(nParam) : 1;
}

BOOL CSE4500_COMMAND::ValueFitsSize(int nValue, int nSize)
{
    // The engine reports a size and no sign: its values are unsigned (a read never gives a
    // negative one), so a negative value or one wider than the size would be kept as another.
    if (nSize <= 0 || nValue < 0)
        return FALSE;
    if (nSize >= 4)
        return TRUE;
    return (DWORD)nValue < ((DWORD)1 << (8 * nSize));
}

BOOL CSE4500_COMMAND::SetParam(int nParam, int nValue)
{
    int nSize = GetWriteSize(nParam);
    // The engine reports the size it keeps the value in; without one there is nothing to write,
    // and a value the size cannot hold is refused rather than cut to its low bytes.
    if (nSize <= 0)
        return FALSE;
    if (!ValueFitsSize(nValue, nSize)) {
        DllLog(TEXT("SETPARAM OUT OF RANGE : [%d] [%d] size [%d]\r\n"), nParam, nValue, nSize);
        return FALSE;
    }
    return SetParamOfSize(nParam, nValue, nSize);
}

BOOL CSE4500_COMMAND::SetParamOfSize(int nParam, int nValue, int nSize)
{
    if (nSize <= 0 || nSize > 255)
        return FALSE;
    // Room for any size the one-byte field can report; value bytes beyond the second stay zero.
    BYTE abRecord[SDL_PARAM_RECORD_HEADER + 255];
    memset(abRecord, 0, sizeof(abRecord));
    abRecord[0] = (BYTE)(nParam & 0xFF);
    abRecord[1] = (BYTE)((nParam >> 8) & 0xFF);
    abRecord[2] = (BYTE)((nParam >> 16) & 0xFF);
    abRecord[3] = (BYTE)((nParam >> 24) & 0xFF);
    abRecord[4] = (BYTE)nSize;
    abRecord[5] = (BYTE)(nValue & 0xFF);
    abRecord[6] = (BYTE)((nValue >> 8) & 0xFF);
    BOOL bOk = SetParameters(abRecord, (DWORD)nSize + SDL_PARAM_RECORD_HEADER);
    if (!bOk)
        DllLog(TEXT("SETPARAM FALSE : [%d] [%d]\r\n"), nParam, nValue);
    return bOk;
}

// Both timeouts: milliseconds to the engine's tenths of a second and back, the readable range
// being 5 to 99 tenths.
BOOL CSE4500_COMMAND::SetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int nMilliseconds)
{
    DllLog(pszLogFormat, nMilliseconds);
    // A negative time would be truncated towards 0 tenths; the parameter's size bounds the rest.
    if (nMilliseconds < 0)
        return FALSE;
    return SetParam(nParam, nMilliseconds / TIMEOUT_UNIT_MS);
}

BOOL CSE4500_COMMAND::GetTimeOutParam(int nParam, LPCWSTR pszLogFormat, int *pnMilliseconds)
{
    int nValue = GetParam(nParam);
    if (nValue < TIMEOUT_MIN || nValue > TIMEOUT_MAX) {
        *pnMilliseconds = -1;
        return FALSE;
    }
    DllLog(pszLogFormat, nValue);
    *pnMilliseconds = nValue * TIMEOUT_UNIT_MS;
    return TRUE;
}

BOOL CSE4500_COMMAND::SetTimeOut(int nMilliseconds)
{
    return SetTimeOutParam(PARAM_DECODE_TIMEOUT, TEXT("SET TIME OUT : %d\r\n"), nMilliseconds);
}

BOOL CSE4500_COMMAND::GetTimeOut(int *pnMilliseconds)
{
    return GetTimeOutParam(PARAM_DECODE_TIMEOUT, TEXT("GET TIME OUT : %d\r\n"), pnMilliseconds);
}

BOOL CSE4500_COMMAND::SetSameSymbolTimeOut(int nMilliseconds)
{
    return SetTimeOutParam(PARAM_SAME_SYMBOL_TIMEOUT, TEXT("SET SAME SYM OUT : %d\r\n"), nMilliseconds);
}

BOOL CSE4500_COMMAND::GetSameSymbolTimeOut(int *pnMilliseconds)
{
    return GetTimeOutParam(PARAM_SAME_SYMBOL_TIMEOUT, TEXT("GET SAME SYM OUT : %d\r\n"), pnMilliseconds);
}

BOOL CSE4500_COMMAND::SetMultiScan(int nCount)
{
    // All three are written, in this order, whatever one of them answers.
    BOOL bCount = SetParam(PARAM_MULTI_COUNT, nCount);
    BOOL bEnable = SetParam(PARAM_MULTI_ENABLE, nCount != 0 ? 1 : 0);
    BOOL bMode = SetParam(PARAM_MULTI_MODE, nCount != 0 ? MULTI_MODE_ON : MULTI_MODE_OFF);
    return bCount && bEnable && bMode;
}

BOOL CSE4500_COMMAND::GetMultiScan(int *pbOn)
{
    int nValue = GetParam(PARAM_MULTI_COUNT);
    if (nValue == -1)
        return FALSE;
    *pbOn = nValue != 0 ? 1 : 0;
    return TRUE;
}

BOOL CSE4500_COMMAND::ControlScanner(DWORD dwControl, BOOL bOn)
{
    SDL_CONTROL_REQUEST request;
    request.dwScanner = m_hScanner;
    request.dwControl = dwControl;
    request.dwState = bOn ? 1 : 0;
    return Request(IOCTL_SDL_CONTROL_SCANNER, &request, sizeof(request), NULL, 0, TEXT("ControlScanner() FAIL\r\n"));
}

BOOL CSE4500_COMMAND::SetSymbologyAllEnable()
{
    BOOL bOk = Request(IOCTL_SDL_ENABLE_ALL_SYMBOLOGIES, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    if (bOk)
        DllLog(TEXT("SetSymbologyAllEnable() SUCCESS\r\n"));
    else
        DllLog(TEXT("SetSymbologyAllEnable() FAIL [%d]\r\n"), -1);
    return bOk;
}

BOOL CSE4500_COMMAND::SetSymbologyAllDisable()
{
    BOOL bOk = Request(IOCTL_SDL_DISABLE_ALL_SYMBOLOGIES, &m_hScanner, sizeof(m_hScanner), NULL, 0, NULL);
    if (bOk)
        DllLog(TEXT("SetSymbologyAllDisable() SUCCESS\r\n"));
    else
        DllLog(TEXT("SetSymbologyAllDisable() FAIL\r\n"));
    return bOk;
}

BOOL CSE4500_COMMAND::GetPropertyString(DWORD dwProperty, WCHAR *pszText, DWORD nTextUnits, BOOL bWide)
{
    BYTE abText[PROPERTY_BUFFER_SIZE];
    memset(abText, 0, sizeof(abText));
    if (GetPropertys(dwProperty, abText, PROPERTY_BUFFER_SIZE) == -1)
        return FALSE;
    // The driver does not terminate the text: at most 127 bytes of it are taken.
    abText[PROPERTY_BUFFER_SIZE - 1] = 0;
    if (bWide) {
        int nUnits = MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)abText, -1, pszText, (int)nTextUnits);
        if (nUnits <= 0)
            pszText[nTextUnits - 1] = 0;
        WideTrim(pszText);
        DllLog(TEXT("[%s]\r\n"), pszText);
    } else {
        for (DWORD i = 0; i < PROPERTY_BUFFER_SIZE && abText[i] != 0; ++i)
            DllLog(TEXT("[%d] [%hc] "), abText[i], (char)abText[i]);
        DllLog(TEXT("\r\n"));
    }
    return TRUE;
}

BOOL CSE4500_COMMAND::GetEngineInfo(BYTE *pRecord)
{
    DWORD dwScanner = 0;
    if (!Request(IOCTL_SDL_GET_SCANNER, NULL, 0, &dwScanner, sizeof(dwScanner), NULL))
        return FALSE;
    DWORD dwLow = dwScanner & 0xFFFF;
    DWORD dwHigh = (dwScanner >> 16) & 0xFFFF;
    memcpy(pRecord + offsetof(IMAGER_VERSION_INFO, dwScannerHandleLow), &dwLow, sizeof(dwLow));
    memcpy(pRecord + offsetof(IMAGER_VERSION_INFO, dwScannerHandleHigh), &dwHigh, sizeof(dwHigh));
    // Every property is asked for; a text that could not be read keeps what the record held.
    BOOL bAll = TRUE;
    for (size_t i = 0; i < sizeof(s_EngineInfoTexts) / sizeof(s_EngineInfoTexts[0]); ++i) {
        if (!GetPropertyString(s_EngineInfoTexts[i].dwProperty, (WCHAR *)(pRecord + s_EngineInfoTexts[i].nOffset),
                               s_EngineInfoTexts[i].nUnits, TRUE))
            bAll = FALSE;
    }
    return bAll;
}
