// exports_setup.cpp: the symbology setup exports, one Get/Set pair per group of the setup group
// table, and the OCR pairs that are not supported.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "controller/symbology_tables.h"

static int GetSetup(int nGroup, int *const apnValues[])
{
    return ImagerApp().Controller()->GetSetup(nGroup, apnValues) ? JQIMAGER_OK : JQIMAGER_FAIL;
}

static int SetSetup(int nGroup, const int anValues[])
{
    return ImagerApp().Controller()->SetSetup(nGroup, anValues) ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// One pair of exports per arity; the compiler checks each against its prototype in the public
// header.
#define SETUP_EXPORTS_1(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1)                                    \
    {                                                                                              \
        int *apnValues[] = {p1};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1)                                      \
    {                                                                                              \
        const int anValues[] = {v1};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_2(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_3(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_4(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3, int *p4)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3, p4};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3, int v4)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3, v4};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_5(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3, int *p4, int *p5)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3, p4, p5};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3, int v4, int v5)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3, v4, v5};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_6(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3, int *p4, int *p5, int *p6)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3, p4, p5, p6};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3, int v4, int v5, int v6)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3, v4, v5, v6};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_7(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3, int *p4, int *p5, int *p6, int *p7)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3, p4, p5, p6, p7};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3, int v4, int v5, int v6, int v7)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3, v4, v5, v6, v7};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define SETUP_EXPORTS_8(name)                                                                     \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2, int *p3, int *p4, int *p5, int *p6, int *p7, int *p8)                                    \
    {                                                                                              \
        int *apnValues[] = {p1, p2, p3, p4, p5, p6, p7, p8};                                                                   \
        return GetSetup(SETUP_##name, apnValues);                                                  \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8)                                      \
    {                                                                                              \
        const int anValues[] = {v1, v2, v3, v4, v5, v6, v7, v8};                                                               \
        return SetSetup(SETUP_##name, anValues);                                                   \
    }

#define OCR_EXPORTS_1(name)                                                                       \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1)                                    \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1)                                      \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }

#define OCR_EXPORTS_2(name)                                                                       \
    JQIMAGER_API int JQIMAGER_CALL JQImagerGetSetup##name(int *p1, int *p2)                                    \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }                                                                                              \
    JQIMAGER_API int JQIMAGER_CALL JQImagerSetSetup##name(int v1, int v2)                                      \
    {                                                                                              \
        return JQIMAGER_NOT_SUPPORTED;                                                             \
    }

#define SETUP_EXPORTS_(name, values) SETUP_EXPORTS_##values(name)
#define OCR_EXPORTS_(name, values) OCR_EXPORTS_##values(name)

extern "C" {
SETUP_GROUP_TABLE(SETUP_EXPORTS_)
OCR_GROUP_TABLE(OCR_EXPORTS_)
} // extern "C"
