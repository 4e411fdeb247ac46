// dll_log.cpp: DllLog, its two build-time sinks and, in the emulated builds, the listening tool.
#include "diag/dll_log.h"

#include <stdarg.h>
#include <string.h>

#include "util/wide_text.h"

#ifdef JQ_DLLLOG_FILE
static const WCHAR s_szLogPrefix[16] = TEXT("[SE4500_Dll]");
static const DWORD s_nLogPrefixUnits = 12;

// Appends one record to "Nand\DllLog.txt". The file is held without sharing for the length of one
// call, so a call that overlaps another one drops its message, as does any failure here.
static void AppendToLogFile(const WCHAR *pszMessage)
{
    BOOL bCreated = FALSE;
    HANDLE hFile = CreateFileW(TEXT("Nand\\DllLog.txt"), GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        hFile = CreateFileW(TEXT("Nand\\DllLog.txt"), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return;
        bCreated = TRUE;
    }
    if (!bCreated) {
        SetLastError(NO_ERROR);
        if (SetFilePointer(hFile, 0, NULL, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
            CloseHandle(hFile);
            return;
        }
    }
    DWORD dwWritten = 0;
    WriteFile(hFile, s_szLogPrefix, s_nLogPrefixUnits * sizeof(WCHAR), &dwWritten, NULL);
    WriteFile(hFile, pszMessage, (DWORD)(WideLength(pszMessage) * sizeof(WCHAR)), &dwWritten, NULL);
    CloseHandle(hFile);
}
#endif

void DllLog(LPCWSTR pszFormat, ...)
{
#ifdef JQ_DLLLOG_EMULATION_SINK
    // The emulated builds hand every message to the tool that listens (the trace), when one does;
    // with none, one call decides that nothing is formatted.
    PFN_JQ_LOG_SINK pfnSink = JqGetLogSink();
#if !defined(JQ_DLLLOG_DEBUG_OUTPUT) && !defined(JQ_DLLLOG_FILE)
    if (pfnSink == NULL)
        return;
#endif
#endif
#if !defined(JQ_DLLLOG_DEBUG_OUTPUT) && !defined(JQ_DLLLOG_FILE) && !defined(JQ_DLLLOG_EMULATION_SINK)
    // No sink is built in: a formatted message would go nowhere, and formatting is most of what a
    // scan's delivery path costs besides the platform's own hand-offs.
    (void)pszFormat;
#else
    WCHAR szMessage[DLLLOG_MESSAGE_UNITS];
    memset(szMessage, 0, sizeof(szMessage));
    va_list args;
    va_start(args, pszFormat);
    // One unit less than the buffer: _vsnwprintf does not terminate a cut message, the zeroed
    // last unit does.
    _vsnwprintf(szMessage, DLLLOG_MESSAGE_UNITS - 1, pszFormat, args);
    va_end(args);
#ifdef JQ_DLLLOG_DEBUG_OUTPUT
    NKDbgPrintfW(TEXT("[SE4500_Dll]%s"), szMessage);
#endif
#ifdef JQ_DLLLOG_FILE
    AppendToLogFile(szMessage);
#endif
#ifdef JQ_DLLLOG_EMULATION_SINK
    if (pfnSink != NULL)
        pfnSink(szMessage);
#endif
#endif
}
