// exports_engine.cpp: the engine controls — timeouts, aimer, illumination, multi-decode, version —
// and the symbology enable-block exports.
#include <string.h>

#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "diag/dll_log.h"

static CSE4500_SW *Controller()
{
    return ImagerApp().Controller();
}

static int ResultOf(BOOL bOk)
{
    return bOk ? JQIMAGER_OK : JQIMAGER_FAIL;
}

// Multi-decode parameters: 900 the number of symbols, 901 on/off, 902 the engine's mode for it.
static const int PARAM_MULTI_COUNT = 900;
static const int PARAM_MULTI_ENABLE = 901;
static const int PARAM_MULTI_MODE = 902;
static const int MULTI_MODE_ON = 8;
static const int MULTI_MODE_OFF = 1;

static void LogEnableBlock(LPCWSTR pszTitle, const ModuleSetting &setting)
{
    DllLog(TEXT("%s ----\r\n"), pszTitle);
    for (int i = 0; i < JQIMAGER_ENABLE_SLOTS; ++i)
        DllLog(TEXT("[%d] [%d]\r\n"), i, setting.nSlot[i]);
    DllLog(TEXT("%s ----\r\n"), pszTitle);
}

extern "C" {

JQIMAGER_API int JQIMAGER_CALL JQImagerSetTimeOut(int nMilliseconds)
{
    Controller()->Setting().nTimeOut = nMilliseconds;
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    if (pCommand != NULL)
        pCommand->SetTimeOut(nMilliseconds);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetTimeOut(int *pnMilliseconds)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    if (pCommand != NULL)
        pCommand->GetTimeOut(pnMilliseconds);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSameSymbolTimeout(int nMilliseconds)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    return ResultOf(pCommand != NULL && pCommand->SetSameSymbolTimeOut(nMilliseconds));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSameSymbolTimeout(int *pnMilliseconds)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    return ResultOf(pCommand != NULL && pCommand->GetSameSymbolTimeOut(pnMilliseconds));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetAimer(int bOn)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    return ResultOf(pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_AIMER, bOn != 0));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetLight(int bOn)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    return ResultOf(pCommand != NULL && pCommand->ControlScanner(SDL_CONTROL_ILLUMINATION, bOn != 0));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetMultiscan(int n)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    if (pCommand == NULL)
        return JQIMAGER_FAIL;
    // Only the last write decides: the engine takes the mode with it.
    pCommand->SetParam(PARAM_MULTI_COUNT, n);
    pCommand->SetParam(PARAM_MULTI_ENABLE, n != 0 ? 1 : 0);
    return ResultOf(pCommand->SetParam(PARAM_MULTI_MODE, n != 0 ? MULTI_MODE_ON : MULTI_MODE_OFF));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetMultiscan(int *pbOn)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    if (pCommand == NULL)
        return JQIMAGER_FAIL;
    int nValue = pCommand->GetParam(PARAM_MULTI_COUNT);
    if (nValue == -1)
        return JQIMAGER_FAIL;
    *pbOn = nValue != 0 ? 1 : 0;
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetVersion(IMAGER_VERSION_INFO *pInfo)
{
    CSE4500_COMMAND *pCommand = Controller()->OpenCommand();
    return ResultOf(pCommand != NULL && pCommand->GetEngineInfo((BYTE *)pInfo));
}

JQIMAGER_API int JQIMAGER_CALL JQImagerSetSymboleEnable(ModuleSetting setting)
{
    DllLog(TEXT("JQImagerSetSymboleEnable IN\r\n"));
    CSE4500_SW *pSW = Controller();
    if (!pSW->SaveModuleSettins(setting))
        return JQIMAGER_FAIL;
    ModuleSetting readBack;
    memset(&readBack, 0, sizeof(readBack));
    BOOL bRead = pSW->LoadModuleSetting(&readBack);
    if (!bRead || memcmp(&readBack, &setting, sizeof(setting)) != 0) {
        LogEnableBlock(TEXT("LoadModuleSetting"), readBack);
        LogEnableBlock(TEXT("SaveModuleSettins"), setting);
        DllLog(TEXT("JQImagerSetSymboleEnable FAIL\r\n"));
        return JQIMAGER_FAIL;
    }
    DllLog(TEXT("JQImagerSetSymboleEnable SUCCESS\r\n"));
    pSW->SaveModuleSettingFile(setting);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerGetSymboleEnable(ModuleSetting *pSetting)
{
    CSE4500_SW *pSW = Controller();
    if (pSW->LoadModuleSettingFile(pSetting))
        return JQIMAGER_OK;
    if (!pSW->LoadModuleSetting(pSetting))
        return JQIMAGER_FAIL;
    pSW->SaveModuleSettingFile(*pSetting);
    return JQIMAGER_OK;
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
