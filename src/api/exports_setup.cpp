// exports_setup.cpp: the symbology setup exports, one Get/Set pair per group of the setup group
// table, and the OCR pairs that are not supported — all generated from the tables, with the
// argument lists below spelled out once per arity.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "controller/symbology_tables.h"

// Generates a Get and a Set export for each row the group tables pass to the macros below. A
// generated getter packs its pointers into an array and GetSetup has the controller fill them; a
// generated setter packs its ints and SetSetup hands them over. Position in the array is the only
// link between an argument and its value, so the order p1, p2 or v1, v2 must match the order the
// controller uses for that group. The OCR pairs share the argument lists but never reach the
// controller.
static int GetSetup(int nGroup, int *const apnValues[], int nValues)
{
    // An address that is NULL is refused before anything is read.
    for (int i = 0; i < nValues; ++i) {
        if (apnValues[i] == NULL)
            return JQIMAGER_FAIL;
    }
    return ImagerApp().Controller()->GetSetup(nGroup, apnValues) ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// No count is passed: the array holds exactly as many ints as the group's table row states, and
// the controller has to take the length from nGroup.
static int SetSetup(int nGroup, const int anValues[])
{
    return ImagerApp().Controller()->SetSetup(nGroup, anValues) ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// Each arity extends the one before it, so SETUP_GET_PARAMS_3 becomes int *p1, int *p2, int *p3. A
// group with nine values would need a _9 line in all four families.
#define SETUP_GET_PARAMS_1 int *p1
#define SETUP_GET_PARAMS_2 SETUP_GET_PARAMS_1, int *p2
#define SETUP_GET_PARAMS_3 SETUP_GET_PARAMS_2, int *p3
#define SETUP_GET_PARAMS_4 SETUP_GET_PARAMS_3, int *p4
#define SETUP_GET_PARAMS_5 SETUP_GET_PARAMS_4, int *p5
#define SETUP_GET_PARAMS_6 SETUP_GET_PARAMS_5, int *p6
#define SETUP_GET_PARAMS_7 SETUP_GET_PARAMS_6, int *p7
#define SETUP_GET_PARAMS_8 SETUP_GET_PARAMS_7, int *p8
// The same names without types, used to fill the array; they must stay in step with the parameter
// lists above.
#define SETUP_GET_ARGS_1 p1
#define SETUP_GET_ARGS_2 SETUP_GET_ARGS_1, p2
#define SETUP_GET_ARGS_3 SETUP_GET_ARGS_2, p3
#define SETUP_GET_ARGS_4 SETUP_GET_ARGS_3, p4
#define SETUP_GET_ARGS_5 SETUP_GET_ARGS_4, p5
#define SETUP_GET_ARGS_6 SETUP_GET_ARGS_5, p6
#define SETUP_GET_ARGS_7 SETUP_GET_ARGS_6, p7
#define SETUP_GET_ARGS_8 SETUP_GET_ARGS_7, p8
#define SETUP_SET_PARAMS_1 int v1
#define SETUP_SET_PARAMS_2 SETUP_SET_PARAMS_1, int v2
#define SETUP_SET_PARAMS_3 SETUP_SET_PARAMS_2, int v3
#define SETUP_SET_PARAMS_4 SETUP_SET_PARAMS_3, int v4
#define SETUP_SET_PARAMS_5 SETUP_SET_PARAMS_4, int v5
#define SETUP_SET_PARAMS_6 SETUP_SET_PARAMS_5, int v6
#define SETUP_SET_PARAMS_7 SETUP_SET_PARAMS_6, int v7
#define SETUP_SET_PARAMS_8 SETUP_SET_PARAMS_7, int v8
#define SETUP_SET_ARGS_1 v1
#define SETUP_SET_ARGS_2 SETUP_SET_ARGS_1, v2
#define SETUP_SET_ARGS_3 SETUP_SET_ARGS_2, v3
#define SETUP_SET_ARGS_4 SETUP_SET_ARGS_3, v4
#define SETUP_SET_ARGS_5 SETUP_SET_ARGS_4, v5
#define SETUP_SET_ARGS_6 SETUP_SET_ARGS_5, v6
#define SETUP_SET_ARGS_7 SETUP_SET_ARGS_6, v7
#define SETUP_SET_ARGS_8 SETUP_SET_ARGS_7, v8

// The compiler checks each pair against its prototype in the public header.
#define SETUP_EXPORTS_(name, values, rule)                                                         \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(SETUP_GET_PARAMS_##values)                   \
    {                                                                                              \
        int *apnValues[] = {SETUP_GET_ARGS_##values};                                              \
        return GetSetup(SETUP_##name, apnValues, values);                                          \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(SETUP_SET_PARAMS_##values)                   \
    {                                                                                              \
        const int anValues[] = {SETUP_SET_ARGS_##values};                                          \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

// The arguments are ignored: a NULL is not refused, and a getter leaves the caller's variables as
// they were.
#define OCR_EXPORTS_(name, values)                                                                 \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(SETUP_GET_PARAMS_##values)                   \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(SETUP_SET_PARAMS_##values)                   \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }

extern "C" {
// A row named X with 2 values yields JQImagerGetSetupX(int *p1, int *p2) and JQImagerSetSetupX(int
// v1, int v2), both using the constant SETUP_X. The count is pasted into macro names, so the row
// must reach the macro with a plain digit from 1 to 8. Expanding inside extern "C" gives the
// exports C linkage.
SETUP_GROUP_TABLE(SETUP_EXPORTS_, SETUP_NO_VALUE_)
OCR_GROUP_TABLE(OCR_EXPORTS_)
} // extern "C"
