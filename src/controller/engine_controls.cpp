// engine_controls.cpp: the controller's engine controls behind the exports — the two time-outs,
// aimer and illumination, multi-decode, the identity record — and the receive type.
#include "controller/se4500_sw.h"

BOOL CSE4500_SW::SetTimeOut(int nMilliseconds)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    // Kept for the next decode only when the engine took it (while closed: always kept).
    if (pCommand != NULL && !pCommand->SetTimeOut(nMilliseconds))
        return FALSE;
    m_Setting.nTimeOut = nMilliseconds;
    return TRUE;
}

BOOL CSE4500_SW::GetTimeOut(int *pnMilliseconds)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    if (pCommand == NULL) {
        *pnMilliseconds = m_Setting.nTimeOut;
        return TRUE;
    }
    // An engine value outside the readable range is written as -1.
    pCommand->GetTimeOut(pnMilliseconds);
    return TRUE;
}

BOOL CSE4500_SW::SetSameSymbolTimeOut(int nMilliseconds)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->SetSameSymbolTimeOut(nMilliseconds);
}

BOOL CSE4500_SW::GetSameSymbolTimeOut(int *pnMilliseconds)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->GetSameSymbolTimeOut(pnMilliseconds);
}

BOOL CSE4500_SW::SetAimer(BOOL bOn)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_AIMER, bOn);
}

BOOL CSE4500_SW::SetLight(BOOL bOn)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_ILLUMINATION, bOn);
}

BOOL CSE4500_SW::SetMultiScan(int nCount)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->SetMultiScan(nCount);
}

BOOL CSE4500_SW::GetMultiScan(int *pbOn)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->GetMultiScan(pbOn);
}

BOOL CSE4500_SW::GetVersion(IMAGER_VERSION_INFO *pInfo)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    return pCommand != NULL && pCommand->GetEngineInfo((BYTE *)pInfo);
}

BOOL CSE4500_SW::SetReceiveType(int nType)
{
    // Any other value would drop every decode without a word.
    if (nType != RECEIVE_MESSAGE && nType != RECEIVE_KEYSTROKES && nType != RECEIVE_PASTE)
        return FALSE;
    m_Setting.nReceiveType = nType;
    return TRUE;
}
