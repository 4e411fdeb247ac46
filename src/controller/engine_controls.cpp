// engine_controls.cpp: the controller's engine controls behind the exports — the two time-outs,
// aimer and illumination, multi-decode, the identity record — and the receive type.
#include "controller/se4500_sw.h"

BOOL CSE4500_SW::SetTimeOut(int nMilliseconds)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    // Kept for the next decode only when the engine took it (while closed: always kept).
    if (pCommand != NULL && !pCommand->SetTimeOut(nMilliseconds))
        return FALSE;
    SetSettingNumber(&IMAGER_SETTING::nTimeOut, nMilliseconds);
    return TRUE;
}

BOOL CSE4500_SW::GetTimeOut(int *pnMilliseconds)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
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
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->SetSameSymbolTimeOut(nMilliseconds);
}

BOOL CSE4500_SW::GetSameSymbolTimeOut(int *pnMilliseconds)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->GetSameSymbolTimeOut(pnMilliseconds);
}

BOOL CSE4500_SW::SetAimer(BOOL bOn)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_AIMER, bOn);
}

BOOL CSE4500_SW::SetLight(BOOL bOn)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_ILLUMINATION, bOn);
}

BOOL CSE4500_SW::SetMultiScan(int nCount)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->SetMultiScan(nCount);
}

BOOL CSE4500_SW::GetMultiScan(int *pbOn)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->GetMultiScan(pbOn);
}

BOOL CSE4500_SW::GetVersion(IMAGER_VERSION_INFO *pInfo)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->GetEngineInfo((BYTE *)pInfo);
}

BOOL CSE4500_SW::SetReceiveType(int nType)
{
    // Any other value would drop every decode without a word.
    if (nType != RECEIVE_MESSAGE && nType != RECEIVE_KEYSTROKES && nType != RECEIVE_PASTE)
        return FALSE;
    SetSettingNumber(&IMAGER_SETTING::nReceiveType, nType);
    return TRUE;
}
