// setup_groups.cpp: reading and writing one setup group — its values reach the engine in the
// group's access order, and the values the engine took are recorded in the stored blocks, so that
// these hold what the engine holds.
#include "controller/se4500_sw.h"

#include <string.h>

#include "controller/symbology_tables.h"
#include "diag/dll_log.h"

namespace {

// The two stored blocks a group's call works on, as records of its own.
struct GROUP_BLOCKS {
    ModuleSetting enable;
    ModuleDetailSetting detail;

    INT &Slot(const SETUP_VALUE &value)
    {
        return value.bBlock == SETUP_BLOCK_E ? enable.nSlot[value.bSlot] : detail.nSlot[value.bSlot];
    }
};

} // namespace

BOOL CSE4500_SW::GetSetup(int nGroup, int *const apnValues[])
{
    const SETUP_GROUP &group = g_SetupGroups[nGroup];
    BOOL bAllRead = TRUE;
    for (int i = 0; i < group.nValues; ++i) {
        const SETUP_VALUE &value = g_SetupValues[group.wFirst + i];
        if (GetModuleParam(value.wParam, apnValues[value.bPosition]))
            continue;
        // The value that cannot be read holds -1; where value 1 decides, the later ones are still read.
        bAllRead = FALSE;
        if (i == 0 || group.bRule != SETUP_FIRST_DECIDES)
            return FALSE;
    }
    return bAllRead;
}

BOOL CSE4500_SW::SetSetup(int nGroup, const int anValues[])
{
    const SETUP_GROUP &group = g_SetupGroups[nGroup];
    const SETUP_VALUE *aValues = &g_SetupValues[group.wFirst];
    const int nValues = group.nValues;
    CEngineAccess engine(this);
    if (engine.Command() == NULL)
        return FALSE;

    // Every value must fit its parameter before any is written.
    int anParam[SETUP_MAX_VALUES] = {0};
    int anValue[SETUP_MAX_VALUES] = {0};
    int anSize[SETUP_MAX_VALUES] = {0};
    BOOL bEnableSlots = FALSE;
    BOOL bDetailSlots = FALSE;
    for (int i = 0; i < nValues; ++i) {
        anParam[i] = aValues[i].wParam;
        anValue[i] = anValues[aValues[i].bPosition];
        if (aValues[i].bBlock == SETUP_BLOCK_E)
            bEnableSlots = TRUE;
        else
            bDetailSlots = TRUE;
    }
    if (!CheckModuleParams(anParam, anValue, nValues, anSize))
        return FALSE;

    // The stored blocks as they are (without a readable file, the engine's values stand in): the
    // values stored around this group's, and the ones to put back should the store fail. When
    // neither can be had, nothing is written, so that no slot that was not read gets stored.
    GROUP_BLOCKS base;
    BOOL bEnableFile = bEnableSlots && LoadModuleSettingFile(&base.enable);
    BOOL bDetailFile = bDetailSlots && LoadModuleDetailSettingFile(&base.detail);
    if (bEnableSlots && !bEnableFile && !LoadModuleSetting(&base.enable))
        return FALSE;
    if (bDetailSlots && !bDetailFile && !LoadModuleDetailSetting(&base.detail))
        return FALSE;

    BOOL abTaken[SETUP_MAX_VALUES];
    BOOL bAllTaken = TRUE;
    BOOL bEnableTaken = FALSE;
    BOOL bDetailTaken = FALSE;
    for (int i = 0; i < nValues; ++i)
        abTaken[i] = FALSE;
    for (int i = 0; i < nValues; ++i) {
        abTaken[i] = SetModuleParamOfSize(anParam[i], anValue[i], anSize[i]);
        if (abTaken[i]) {
            if (aValues[i].bBlock == SETUP_BLOCK_E)
                bEnableTaken = TRUE;
            else
                bDetailTaken = TRUE;
            continue;
        }
        // Where value 1 decides, the later values are all tried; elsewhere the first refusal ends.
        bAllTaken = FALSE;
        if (i == 0 || group.bRule != SETUP_FIRST_DECIDES)
            break;
    }

    // Each stored block is changed in the slots the engine took and written whole (unless it holds
    // them already); a block that cannot be written makes the engine go back to the stored values.
    GROUP_BLOCKS stored = base;
    for (int i = 0; i < nValues; ++i) {
        if (abTaken[i])
            stored.Slot(aValues[i]) = anValue[i];
    }
    BOOL abStored[2] = {TRUE, TRUE};
    if (bEnableTaken && (!bEnableFile || memcmp(&stored.enable, &base.enable, sizeof(base.enable)) != 0))
        abStored[SETUP_BLOCK_E] = SaveModuleSettingFile(stored.enable);
    if (bDetailTaken && (!bDetailFile || memcmp(&stored.detail, &base.detail, sizeof(base.detail)) != 0))
        abStored[SETUP_BLOCK_D] = SaveModuleDetailSettingFile(stored.detail);
    BOOL bStored = abStored[SETUP_BLOCK_E] && abStored[SETUP_BLOCK_D];
    if (!bStored) {
        DllLog(TEXT("[SetSetup %hs] STORE FAIL\r\n"), group.pszName);
        for (int i = 0; i < nValues; ++i) {
            if (abTaken[i] && !abStored[aValues[i].bBlock])
                SetModuleParam(anParam[i], base.Slot(aValues[i]));
        }
    }
    return bAllTaken && bStored;
}
