// symbology_tables.h: the symbology blocks and the setup groups as the library walks them, built
// from the one group table (setup_group_table.h): each group with its values in access order, each
// value with its slot and engine parameter, the parameter behind any slot, and the order in which
// block transfers visit the enable block.
#ifndef CONTROLLER_SYMBOLOGY_TABLES_H
#define CONTROLLER_SYMBOLOGY_TABLES_H

#include "JQ_Barcode2D_SE4500.h"
#include "controller/setup_group_table.h"

#define SETUP_MAX_VALUES 8

enum SETUP_BLOCK {
    SETUP_BLOCK_E,  // the enable block, ModuleSetting
    SETUP_BLOCK_D   // the detail block, ModuleDetailSetting
};

#define SETUP_NO_GROUP_(name, values, rule)
#define SETUP_NO_VALUE_(position, block, slot, param)

enum SETUP_GROUP_ID {
#define SETUP_GROUP_ID_(name, values, rule) SETUP_##name,
    SETUP_GROUP_TABLE(SETUP_GROUP_ID_, SETUP_NO_VALUE_)
#undef SETUP_GROUP_ID_
    SETUP_GROUP_COUNT
};

// Where each group's values begin in g_SetupValues: the enumerators count the values before it.
enum SETUP_VALUE_INDEX {
#define SETUP_FIRST_VALUE_(name, values, rule) SETUP_FIRST_##name, SETUP_LAST_##name = SETUP_FIRST_##name + (values)-1,
    SETUP_GROUP_TABLE(SETUP_FIRST_VALUE_, SETUP_NO_VALUE_)
#undef SETUP_FIRST_VALUE_
    SETUP_VALUE_COUNT
};

struct SETUP_VALUE {
    BYTE bPosition;  // 0-based place among the group's values (the export's argument)
    BYTE bBlock;     // SETUP_BLOCK
    BYTE bSlot;
    WORD wParam;     // engine parameter
};

struct SETUP_GROUP {
    const char *pszName;
    BYTE nValues;
    BYTE bRule;      // SETUP_STOP_AT_REFUSAL or SETUP_FIRST_DECIDES
    WORD wFirst;     // its first value in g_SetupValues; the values follow in access order
};

extern const SETUP_GROUP g_SetupGroups[SETUP_GROUP_COUNT];
extern const SETUP_VALUE g_SetupValues[SETUP_VALUE_COUNT];

// The engine parameter kept in a slot of a block, or -1 for a slot no group has.
int SlotParameter(BYTE bBlock, int nSlot);

// Enable-block slots in the order block transfers visit them (the detail block: slot order).
extern const BYTE g_abEnableVisitOrder[JQIMAGER_ENABLE_SLOTS];

#endif
