// module_settings.cpp: the symbology blocks — single-parameter access, whole-block transfers with
// the engine, the block files, the open-time synchronisation, the enable-block calls and
// all-enable / all-disable. Whatever these leave behind, the stored blocks hold what the engine
// holds.
#include "controller/se4500_sw.h"

#include <string.h>

#include "controller/symbology_tables.h"
#include "diag/dll_log.h"

namespace {

// One of the two blocks as the transfers walk it.
struct BLOCK_WALK {
    BYTE bBlock;
    int nSlots;
    const BYTE *pVisitOrder;  // NULL: slot order
    LPCWSTR pszSaveFail;
    LPCWSTR pszLoadFail;
};

const BLOCK_WALK s_EnableWalk = {SETUP_BLOCK_E, JQIMAGER_ENABLE_SLOTS, g_abEnableVisitOrder,
                                 TEXT("!!!!!! [SaveModuleSettins] FAIL\r\n"), TEXT("!!!!!! [LoadModuleSetting] FAIL\r\n")};
const BLOCK_WALK s_DetailWalk = {SETUP_BLOCK_D, JQIMAGER_DETAIL_SLOTS, NULL,
                                 TEXT("!!!!!! [SaveModuleDetailSettins] FAIL\r\n"),
                                 TEXT("!!!!!! [LoadModuleDetailSetting] FAIL\r\n")};

int SlotAt(const BLOCK_WALK &walk, int nVisit)
{
    return walk.pVisitOrder != NULL ? walk.pVisitOrder[nVisit] : nVisit;
}

// Outcomes of an open-time push.
enum PUSH_RESULT {
    PUSH_TAKEN,      // the engine took every slot
    PUSH_REFRESHED,  // refused slots now hold the engine's values
    PUSH_UNREAD      // a refused slot could not be read back either (it holds -1)
};

BOOL LoadBlock(CSE4500_SW *pSW, const BLOCK_WALK &walk, INT *anSlots)
{
    for (int i = 0; i < walk.nSlots; ++i) {
        int nSlot = SlotAt(walk, i);
        if (!pSW->GetModuleParam(SlotParameter(walk.bBlock, nSlot), &anSlots[nSlot])) {
            DllLog(walk.pszLoadFail);
            return FALSE;
        }
    }
    return TRUE;
}

// Every slot is offered to the engine; one it refuses is logged and takes the engine's value, so
// that the block holds what the engine holds.
int PushBlock(CSE4500_SW *pSW, const BLOCK_WALK &walk, INT *anSlots)
{
    int nResult = PUSH_TAKEN;
    for (int i = 0; i < walk.nSlots; ++i) {
        int nSlot = SlotAt(walk, i);
        int nParam = SlotParameter(walk.bBlock, nSlot);
        if (pSW->SetModuleParam(nParam, anSlots[nSlot]))
            continue;
        DllLog(walk.pszSaveFail);
        if (pSW->GetModuleParam(nParam, &anSlots[nSlot])) {
            if (nResult == PUSH_TAKEN)
                nResult = PUSH_REFRESHED;
        } else {
            nResult = PUSH_UNREAD;
        }
        DllLog(TEXT("[%d] [%d] refused, engine keeps [%d]\r\n"), nSlot, nParam, anSlots[nSlot]);
    }
    return nResult;
}

void LogEnableBlock(LPCWSTR pszTitle, const ModuleSetting &setting)
{
    DllLog(TEXT("%s ----\r\n"), pszTitle);
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i)
        DllLog(TEXT("[%d] [%d]\r\n"), i, setting.nSlot[i]);
    DllLog(TEXT("%s ----\r\n"), pszTitle);
}

} // namespace

BOOL CSE4500_SW::SetModuleParam(int nParam, int nValue)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    if (pCommand == NULL)
        return FALSE;
    return pCommand->SetParam(nParam, nValue);
}

BOOL CSE4500_SW::SetModuleParamOfSize(int nParam, int nValue, int nSize)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    if (pCommand == NULL)
        return FALSE;
    return pCommand->SetParamOfSize(nParam, nValue, nSize);
}

BOOL CSE4500_SW::GetModuleParam(int nParam, int *pnValue)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    if (pCommand == NULL)
        return FALSE;
    // -1 is stored for a failed read: the engine's values are never negative.
    *pnValue = pCommand->GetParam(nParam);
    return *pnValue != -1;
}

BOOL CSE4500_SW::CheckModuleParams(const int *anParam, const int *anValue, int nCount, int *anSize)
{
    for (int i = 0; i < nCount; ++i) {
        CEngineAccess engine(this);
        CSE4500_COMMAND *pCommand = engine.Command();
        if (pCommand == NULL)
            return FALSE;
        anSize[i] = pCommand->GetWriteSize(anParam[i]);
        if (!CSE4500_COMMAND::ValueFitsSize(anValue[i], anSize[i])) {
            DllLog(TEXT("[%d] [%d] does not fit size [%d]\r\n"), anParam[i], anValue[i], anSize[i]);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSE4500_SW::SaveModuleSettins(ModuleSetting setting, int *pnWritten)
{
    if (pnWritten != NULL)
        *pnWritten = 0;
    int anParam[JQIMAGER_ENABLE_SLOTS];
    int anValue[JQIMAGER_ENABLE_SLOTS];
    int anSize[JQIMAGER_ENABLE_SLOTS];
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i) {
        anParam[i] = SlotParameter(SETUP_BLOCK_E, g_abEnableVisitOrder[i]);
        anValue[i] = setting.nSlot[g_abEnableVisitOrder[i]];
    }
    // A value too wide for its parameter is refused before anything reaches the engine.
    if (!CheckModuleParams(anParam, anValue, JQIMAGER_ENABLE_SLOTS, anSize)) {
        DllLog(s_EnableWalk.pszSaveFail);
        return FALSE;
    }
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i) {
        if (!SetModuleParamOfSize(anParam[i], anValue[i], anSize[i])) {
            DllLog(s_EnableWalk.pszSaveFail);
            return FALSE;
        }
        if (pnWritten != NULL)
            *pnWritten = i + 1;
    }
    return TRUE;
}

BOOL CSE4500_SW::LoadModuleSetting(ModuleSetting *pSetting)
{
    return LoadBlock(this, s_EnableWalk, pSetting->nSlot);
}

BOOL CSE4500_SW::LoadModuleDetailSetting(ModuleDetailSetting *pSetting)
{
    return LoadBlock(this, s_DetailWalk, pSetting->nSlot);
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
    IMAGER_SETTING defaults;
    m_SettingStore.RestoreGeneralSettings(&defaults);
    EnterCriticalSection(&m_csSetting);
    memcpy(&m_Setting, &defaults, sizeof(m_Setting));
    LeaveCriticalSection(&m_csSetting);
    PushModuleBlocks(TRUE);
}

void CSE4500_SW::PushModuleBlocks(BOOL bOpening)
{
    // A stored block goes into the engine (a slot it refuses is stored as the engine has it).
    // Without one, at Open the engine's values become the stored block, but only when every one of
    // them was read: a block read part-way is not stored, and the next open pulls it again. After a
    // wake-up the engine has lost its values, and the working copy, what it held, goes in.
    ModuleSetting enable;
    if (LoadModuleSettingFile(&enable)) {
        if (PushBlock(this, s_EnableWalk, enable.nSlot) == PUSH_REFRESHED)
            SaveModuleSettingFile(enable);
        m_ModuleSetting = enable;
    } else if (!bOpening) {
        PushBlock(this, s_EnableWalk, m_ModuleSetting.nSlot);
    } else if (LoadModuleSetting(&m_ModuleSetting)) {
        SaveModuleSettingFile(m_ModuleSetting);
    }

    ModuleDetailSetting detail;
    if (LoadModuleDetailSettingFile(&detail)) {
        if (PushBlock(this, s_DetailWalk, detail.nSlot) == PUSH_REFRESHED)
            SaveModuleDetailSettingFile(detail);
        // Read back: the working copy holds what the engine took.
        m_ModuleDetailSetting = detail;
        LoadModuleDetailSetting(&m_ModuleDetailSetting);
    } else if (!bOpening) {
        PushBlock(this, s_DetailWalk, m_ModuleDetailSetting.nSlot);
    } else if (LoadModuleDetailSetting(&m_ModuleDetailSetting)) {
        SaveModuleDetailSettingFile(m_ModuleDetailSetting);
    }
}

BOOL CSE4500_SW::SetSymboleEnable(ModuleSetting setting)
{
    DllLog(TEXT("JQImagerSetSymboleEnable IN\r\n"));
    CEngineAccess engine(this);
    if (engine.Command() == NULL)
        return FALSE;
    // What is stored now (or, without a readable file, what the engine holds): the values to
    // store around the accepted ones, and to put back should the store fail.
    ModuleSetting base;
    BOOL bStoredBase = LoadModuleSettingFile(&base);
    if (!bStoredBase && !LoadModuleSetting(&base))
        return FALSE;

    int nWritten = 0;
    BOOL bAllTaken = SaveModuleSettins(setting, &nWritten);
    if (nWritten == 0)
        return FALSE;

    ModuleSetting readBack;
    memset(&readBack, 0, sizeof(readBack));
    BOOL bReadBack = bAllTaken && LoadModuleSetting(&readBack);
    BOOL bVerified = bReadBack && memcmp(&readBack, &setting, sizeof(setting)) == 0;
    if (bAllTaken && !bVerified) {
        LogEnableBlock(TEXT("LoadModuleSetting"), readBack);
        LogEnableBlock(TEXT("SaveModuleSettins"), setting);
        DllLog(TEXT("JQImagerSetSymboleEnable FAIL\r\n"));
    } else if (bVerified) {
        DllLog(TEXT("JQImagerSetSymboleEnable SUCCESS\r\n"));
    }

    // The slots the engine took, as it reports them when it could be read back.
    ModuleSetting stored = base;
    for (int i = 0; i < nWritten; ++i) {
        int nSlot = g_abEnableVisitOrder[i];
        stored.nSlot[nSlot] = bReadBack ? readBack.nSlot[nSlot] : setting.nSlot[nSlot];
    }
    if (bStoredBase && memcmp(&stored, &base, sizeof(base)) == 0)
        return bVerified;
    if (!SaveModuleSettingFile(stored)) {
        DllLog(TEXT("JQImagerSetSymboleEnable STORE FAIL\r\n"));
        PushBlock(this, s_EnableWalk, base.nSlot);
        return FALSE;
    }
    return bVerified;
}

BOOL CSE4500_SW::GetSymboleEnable(ModuleSetting *pSetting)
{
    if (LoadModuleSettingFile(pSetting))
        return TRUE;
    if (!LoadModuleSetting(pSetting))
        return FALSE;
    // The engine's values become the stored block; a failed store changes nothing the next open
    // would not pull again.
    SaveModuleSettingFile(*pSetting);
    return TRUE;
}

BOOL CSE4500_SW::SetAllEnableSlots(BOOL bEnable)
{
    CEngineAccess engine(this);
    CSE4500_COMMAND *pCommand = engine.Command();
    if (pCommand == NULL)
        return FALSE;
    ModuleSetting base;
    BOOL bBase = LoadModuleSettingFile(&base) || LoadModuleSetting(&base);
    BOOL bOk = bEnable ? pCommand->SetSymbologyAllEnable() : pCommand->SetSymbologyAllDisable();
    if (!bOk)
        return FALSE;
    ModuleSetting all;
    for (int nSlot = 0; nSlot < JQIMAGER_ENABLE_SLOTS; ++nSlot)
        all.nSlot[nSlot] = bEnable ? 1 : 0;
    if (SaveModuleSettingFile(all)) {
        m_ModuleSetting = all;
        return TRUE;
    }
    // Not stored: the engine goes back to the stored block, as the next open would have it.
    if (bBase) {
        PushBlock(this, s_EnableWalk, base.nSlot);
        m_ModuleSetting = base;
    } else {
        m_ModuleSetting = all;
    }
    return FALSE;
}

BOOL CSE4500_SW::SetSymboleAllEnable()
{
    return SetAllEnableSlots(TRUE);
}

BOOL CSE4500_SW::SetSymboleAllDisable()
{
    return SetAllEnableSlots(FALSE);
}
