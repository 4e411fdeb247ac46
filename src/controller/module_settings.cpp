// module_settings.cpp: the symbology blocks — single-parameter access, whole-block transfers with
// the engine, the block files, the open-time synchronisation and all-enable / all-disable.
#include "controller/se4500_sw.h"

#include "controller/symbology_tables.h"
#include "diag/dll_log.h"

BOOL CSE4500_SW::SetModuleParam(int nParam, int nValue)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    if (pCommand == NULL)
        return FALSE;
    return pCommand->SetParam(nParam, nValue);
}

BOOL CSE4500_SW::GetModuleParam(int nParam, int *pnValue)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    if (pCommand == NULL)
        return FALSE;
    // -1 is stored for a failed read: the engine's values are never negative.
    *pnValue = pCommand->GetParam(nParam);
    return *pnValue != -1;
}

BOOL CSE4500_SW::SaveModuleSettins(ModuleSetting setting)
{
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i) {
        int nSlot = g_abEnableVisitOrder[i];
        if (!SetModuleParam(g_anEnableSlotParam[nSlot], setting.nSlot[nSlot])) {
            DllLog(TEXT("!!!!!! [SaveModuleSettins] FAIL\r\n"));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSE4500_SW::LoadModuleSetting(ModuleSetting *pSetting)
{
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i) {
        int nSlot = g_abEnableVisitOrder[i];
        if (!GetModuleParam(g_anEnableSlotParam[nSlot], &pSetting->nSlot[nSlot])) {
            DllLog(TEXT("!!!!!! [LoadModuleSetting] FAIL\r\n"));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSE4500_SW::SaveModuleDetailSettins(ModuleDetailSetting setting)
{
    for (int nSlot = 0; nSlot < JQIMAGER_DETAIL_SLOTS; ++nSlot) {
        if (!SetModuleParam(g_anDetailSlotParam[nSlot], setting.nSlot[nSlot])) {
            DllLog(TEXT("!!!!!! [SaveModuleDetailSettins] FAIL\r\n"));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSE4500_SW::LoadModuleDetailSetting(ModuleDetailSetting *pSetting)
{
    for (int nSlot = 0; nSlot < JQIMAGER_DETAIL_SLOTS; ++nSlot) {
        if (!GetModuleParam(g_anDetailSlotParam[nSlot], &pSetting->nSlot[nSlot])) {
            DllLog(TEXT("!!!!!! [LoadModuleDetailSetting] FAIL\r\n"));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSE4500_SW::SaveModuleSettingFile(ModuleSetting setting)
{
    return m_SettingStore.WriteEnableFile(setting);
}

BOOL CSE4500_SW::LoadModuleSettingFile(ModuleSetting *pSetting)
{
    return m_SettingStore.ReadEnableFile(pSetting);
}

BOOL CSE4500_SW::SaveModuleDetailSettingFile(ModuleDetailSetting setting)
{
    return m_SettingStore.WriteDetailFile(setting);
}

BOOL CSE4500_SW::LoadModuleDetailSettingFile(ModuleDetailSetting *pSetting)
{
    return m_SettingStore.ReadDetailFile(pSetting);
}

void CSE4500_SW::InitModuleSettings()
{
    m_SettingStore.RestoreGeneralSettings(&m_Setting);

    // A stored block goes into the engine; without one, the engine's values become the stored block.
    if (LoadModuleSettingFile(&m_ModuleSetting)) {
        SaveModuleSettins(m_ModuleSetting);
    } else {
        LoadModuleSetting(&m_ModuleSetting);
        SaveModuleSettingFile(m_ModuleSetting);
    }

    if (LoadModuleDetailSettingFile(&m_ModuleDetailSetting)) {
        // Pushed, then read back: the working copy holds what the engine took.
        SaveModuleDetailSettins(m_ModuleDetailSetting);
        LoadModuleDetailSetting(&m_ModuleDetailSetting);
    } else {
        LoadModuleDetailSetting(&m_ModuleDetailSetting);
        SaveModuleDetailSettingFile(m_ModuleDetailSetting);
    }
}

BOOL CSE4500_SW::SetAllEnableSlots(BOOL bEnable)
{
    CSE4500_COMMAND *pCommand = OpenCommand();
    if (pCommand == NULL)
        return FALSE;
    BOOL bOk = bEnable ? pCommand->SetSymbologyAllEnable() : pCommand->SetSymbologyAllDisable();
    if (bOk) {
        for (int nSlot = 0; nSlot < JQIMAGER_ENABLE_SLOTS; ++nSlot)
            m_ModuleSetting.nSlot[nSlot] = bEnable ? 1 : 0;
        SaveModuleSettingFile(m_ModuleSetting);
    }
    return bOk;
}

BOOL CSE4500_SW::SetSymboleAllEnable()
{
    return SetAllEnableSlots(TRUE);
}

BOOL CSE4500_SW::SetSymboleAllDisable()
{
    return SetAllEnableSlots(FALSE);
}
