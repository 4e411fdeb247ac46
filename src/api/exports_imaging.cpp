// exports_imaging.cpp: the preview and still-capture exports, over the controller's operations.
#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"

static CSE4500_SW *Controller()
{
    return ImagerApp().Controller();
}

// The API's code for an outcome of the preview and capture operations. nCapturing: what a capture
// in progress answers (JQIMAGER_CAPTURE_BUSY, or JQIMAGER_FAIL for a capture).
static int ImagingResult(int nOutcome, int nIdle, int nCapturing)
{
    switch (nOutcome) {
    case IMAGING_DONE:
        return JQIMAGER_OK;
    case IMAGING_NOT_OPEN:
        return JQIMAGER_NOT_OPEN;
    case PREVIEW_IDLE:
        return nIdle;
    case PREVIEW_RUNNING:
        return JQIMAGER_PREVIEW_RUNNING;
    case PREVIEW_CAPTURING:
        return nCapturing;
    default:
        return JQIMAGER_FAIL;
    }
}

extern "C" {

JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewSetCameraHandle(HWND hWnd)
{
    Controller()->PreviewSetCameraHandle(hWnd);
    return JQIMAGER_OK;
}

JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewStart(const void *pSettings)
{
    return ImagingResult(Controller()->PreviewStart(static_cast<const BYTE *>(pSettings)), JQIMAGER_FAIL, JQIMAGER_CAPTURE_BUSY);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerPreviewStop(void)
{
    return ImagingResult(Controller()->PreviewStop(), JQIMAGER_FAIL, JQIMAGER_CAPTURE_BUSY);
}

JQIMAGER_API int JQIMAGER_CALL JQImagerCaptureImage(LPCWSTR pszPath)
{
    // Refused before the engine is looked at.
    if (pszPath == NULL || pszPath[0] == 0)
        return JQIMAGER_FAIL;
    return ImagingResult(Controller()->CaptureImage(pszPath), JQIMAGER_FAIL, JQIMAGER_FAIL);
}

} // extern "C"
