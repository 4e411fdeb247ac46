// setup_groups.cpp: reading and writing one setup group — its values reach the engine in the
// group's access order, and a written group is recorded in the stored blocks.
#include "controller/se4500_sw.h"

#include "controller/symbology_tables.h"

static int ParameterOf(const SETUP_SLOT &slot)
{
    return slot.bBlock == SETUP_BLOCK_ENABLE ? g_anEnableSlotParam[slot.bSlot] : g_anDetailSlotParam[slot.bSlot];
}

BOOL CSE4500_SW::GetSetup(int nGroup, int *const apnValues[])
{
    const SETUP_GROUP &group = g_SetupGroups[nGroup];
    for (int i = 0; i < group.nValues; ++i) {
        int nValue = group.abAccessOrder[i];
        BOOL bRead = GetModuleParam(ParameterOf(group.aSlots[nValue]), apnValues[nValue]);
        // In groups where value 1 decides, a later value that cannot be read is left at -1.
        if (!bRead && (i == 0 || !group.bFirstDecides))
            return FALSE;
    }
    return TRUE;
}

BOOL CSE4500_SW::SetSetup(int nGroup, const int anValues[])
{
    const SETUP_GROUP &group = g_SetupGroups[nGroup];
    BOOL bEnableSlots = FALSE;
    BOOL bDetailSlots = FALSE;
    for (int i = 0; i < group.nValues; ++i) {
        int nValue = group.abAccessOrder[i];
        BOOL bWritten = SetModuleParam(ParameterOf(group.aSlots[nValue]), anValues[nValue]);
        if (!bWritten && (i == 0 || !group.bFirstDecides))
            return FALSE;
        if (group.aSlots[nValue].bBlock == SETUP_BLOCK_ENABLE)
            bEnableSlots = TRUE;
        else
            bDetailSlots = TRUE;
    }

    // Each stored block is read, changed in this group's slots only and written whole. Without a
    // readable stored block the engine's values stand in for it; when those cannot be read either,
    // the block is left alone rather than written with slots nobody read.
    if (bEnableSlots) {
        ModuleSetting setting;
        if (LoadModuleSettingFile(&setting) || LoadModuleSetting(&setting)) {
            for (int i = 0; i < group.nValues; ++i) {
                if (group.aSlots[i].bBlock == SETUP_BLOCK_ENABLE)
                    setting.nSlot[group.aSlots[i].bSlot] = anValues[i];
            }
            SaveModuleSettingFile(setting);
        }
    }
    if (bDetailSlots) {
        ModuleDetailSetting setting;
        if (LoadModuleDetailSettingFile(&setting) || LoadModuleDetailSetting(&setting)) {
            for (int i = 0; i < group.nValues; ++i) {
                if (group.aSlots[i].bBlock == SETUP_BLOCK_DETAIL)
                    setting.nSlot[group.aSlots[i].bSlot] = anValues[i];
            }
            SaveModuleDetailSettingFile(setting);
        }
    }
    return TRUE;
}
