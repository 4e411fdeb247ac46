// symbology_tables.cpp: the setup groups and their values, expanded from the group table, and the
// visiting order of the enable block.
#include "controller/symbology_tables.h"

const SETUP_GROUP g_SetupGroups[SETUP_GROUP_COUNT] = {
#define SETUP_GROUP_ROW_(name, values, rule) {#name, values, rule, SETUP_FIRST_##name},
    SETUP_GROUP_TABLE(SETUP_GROUP_ROW_, SETUP_NO_VALUE_)
#undef SETUP_GROUP_ROW_
};

const SETUP_VALUE g_SetupValues[] = {
#define SETUP_VALUE_ROW_(position, block, slot, param) {(position)-1, SETUP_BLOCK_##block, slot, param},
    SETUP_GROUP_TABLE(SETUP_NO_GROUP_, SETUP_VALUE_ROW_)
#undef SETUP_VALUE_ROW_
};

// As many value rows as the groups say they have, one for every slot of both blocks.
C_ASSERT(sizeof(g_SetupValues) / sizeof(g_SetupValues[0]) == SETUP_VALUE_COUNT);
C_ASSERT(SETUP_VALUE_COUNT == JQIMAGER_ENABLE_SLOTS + JQIMAGER_DETAIL_SLOTS);

int SlotParameter(BYTE bBlock, int nSlot)
{
    for (int i = 0; i < SETUP_VALUE_COUNT; ++i) {
        if (g_SetupValues[i].bBlock == bBlock && g_SetupValues[i].bSlot == nSlot)
            return g_SetupValues[i].wParam;
    }
    return -1;
}

const BYTE g_abEnableVisitOrder[JQIMAGER_ENABLE_SLOTS] = {
    20, 34, 0, 11, 12, 6, 35, 9, 13, 14, 31, 32, 33, 36,
    15, 2, 1, 7, 28, 29, 30, 16, 8, 21, 17, 18, 37, 38,
    39, 19, 22, 40, 41, 10, 23, 3, 4, 5, 24, 25, 26, 27,
};
