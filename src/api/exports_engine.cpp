// exports_engine.cpp: the engine controls — timeouts, aimer, illumination, multi-decode, version —
// and the symbology enable-block exports. A NULL where a call writes its answer is refused.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"

// Each export asks ImagerApp() for the controller anew, makes one call on it and folds the BOOL
// answer into an API code. Setters generated from ENGINE_CONTROL_TABLE need an engine to write to,
// as do the same-symbol, multi-scan and version getters, and they fail without one. The decode
// time-out differs: while closed it is kept in, and read from, the controller's settings.
static CSE4500_SW *Controller()
{
    return ImagerApp().Controller();
}

// Any non-zero BOOL counts as success, not only TRUE.
static int ResultOf(BOOL bOk)
{
    return bOk ? JQIMAGER_OK : JQIMAGER_FAIL;
}

extern "C" {

JQIMAGER_API int JQIMAGER_CALL JQImagerSetTimeOut(int nMilliseconds)
{
    return ResultOf(Controller()->SetTimeOut(nMilliseconds));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetTimeOut(int *pnMilliseconds)
{
    // The && stops at a NULL pointer, so the controller, which writes through it unchecked, never
    // sees one.
    return ResultOf(pnMilliseconds != NULL && Controller()->GetTimeOut(pnMilliseconds));
}

// The setters of ENGINE_CONTROL_TABLE: the argument converted as its row says, then forwarded.
#define ENGINE_CONTROL_EXPORT_(id, operation, export, convert, write) \
    JQIMAGER_API int JQIMAGER_CALL export(int nArgument)              \
    {                                                                 \
        return ResultOf(Controller()->Set##operation(convert(nArgument))); \
    }
// The convert column decides what the controller gets: JQImagerSetAimer(5) calls SetAimer(1),
// while JQImagerSetMultiscan(5) calls SetMultiScan(5).
ENGINE_CONTROL_TABLE(ENGINE_CONTROL_EXPORT_)
#undef ENGINE_CONTROL_EXPORT_

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSameSymbolTimeout(int *pnMilliseconds)
{
    return ResultOf(pnMilliseconds != NULL && Controller()->GetSameSymbolTimeOut(pnMilliseconds));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetMultiscan(int *pbOn)
{
    return ResultOf(pbOn != NULL && Controller()->GetMultiScan(pbOn));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetVersion(IMAGER_VERSION_INFO *pInfo)
{
    return ResultOf(pInfo != NULL && Controller()->GetVersion(pInfo));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleEnable(ModuleSetting setting)
{
    return ResultOf(Controller()->SetSymboleEnable(setting));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSymboleEnable(ModuleSetting *pSetting)
{
    return ResultOf(pSetting != NULL && Controller()->GetSymboleEnable(pSetting));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllEnable(void)
{
    return ResultOf(Controller()->SetSymboleAllEnable());
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleAllDisable(void)
{
    return ResultOf(Controller()->SetSymboleAllDisable());
}

} // extern "C"
