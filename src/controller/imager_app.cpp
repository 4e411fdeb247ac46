// imager_app.cpp: the application object and the load-time steps.
#include "controller/imager_app.h"

#include "diag/driver_debug.h"

CImagerApp::CImagerApp() : m_pSW(CSE4500_SW::GetInstance())
{
    WriteDriverDebugSettings();
}

// Constructed when the library loads, destroyed when it unloads, after the controller's own
// construction has finished (so the runtime destroys the application object first).
static CImagerApp s_App;

CImagerApp &ImagerApp()
{
    return s_App;
}
