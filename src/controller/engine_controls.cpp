// engine_controls.cpp: the controller's engine controls behind the exports — the two time-outs,
// aimer and illumination, multi-decode, the identity record; what the application set of them is
// kept for the wake-up to write again.
#include "controller/se4500_sw.h"

#include "diag/dll_log.h"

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

// One engine control written; FALSE when the engine refused it (for multi-decode: any of its
// three parameters).
static BOOL ApplyControl(CSE4500_COMMAND *pCommand, int nControl, int nValue)
{
    switch (nControl) {
#define ENGINE_CONTROL_WRITE_(id, operation, export, convert, write) \
    case CONTROL_##id:                                             \
        return pCommand->write;
        ENGINE_CONTROL_TABLE(ENGINE_CONTROL_WRITE_)
#undef ENGINE_CONTROL_WRITE_
    default:
        return FALSE;
    }
}

BOOL CSE4500_SW::SetControl(int nControl, int nValue)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    if (pCommand == NULL || !ApplyControl(pCommand, nControl, nValue))
        return FALSE;
    m_aControls[nControl].bSet = TRUE;
    m_aControls[nControl].nValue = nValue;
    return TRUE;
}

void CSE4500_SW::RestoreEngineControls()
{
    for (int nControl = 0; nControl < ENGINE_CONTROLS; ++nControl) {
        if (m_aControls[nControl].bSet && !ApplyControl(m_pCommand, nControl, m_aControls[nControl].nValue))
            DllLog(TEXT("WAKE UP: control [%d] [%d] refused\r\n"), nControl, m_aControls[nControl].nValue);
    }
}

#define ENGINE_CONTROL_SETTER_(id, operation, export, convert, write) \
    BOOL CSE4500_SW::Set##operation(int nValue)                      \
    {                                                                \
        return SetControl(CONTROL_##id, nValue);                     \
    }
ENGINE_CONTROL_TABLE(ENGINE_CONTROL_SETTER_)
#undef ENGINE_CONTROL_SETTER_

BOOL CSE4500_SW::GetSameSymbolTimeOut(int *pnMilliseconds)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    return pCommand != NULL && pCommand->GetSameSymbolTimeOut(pnMilliseconds);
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
