#include "util/bounded_wait.h"

// Between tries of a failed wait: no busy loop when the failure lasts.
static const DWORD WAIT_RETRY_MS = 10;

DWORD WaitWithinBound(DWORD nCount, const HANDLE *phObjects, DWORD dwBoundMs)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        DWORD dwElapsed = GetTickCount() - dwStart;
        DWORD dwLeft = dwElapsed < dwBoundMs ? dwBoundMs - dwElapsed : 0;
        DWORD dwStatus = WaitForMultipleObjects(nCount, phObjects, FALSE, dwLeft);
        if (dwStatus != WAIT_FAILED || dwLeft == 0)
            return dwStatus;
        Sleep(dwLeft < WAIT_RETRY_MS ? dwLeft : WAIT_RETRY_MS);
    }
}
