// imager_app.h: the library's application object, constructed at library load: it obtains the
// controller singleton, keeps its address for the exports, and writes the driver debug settings.
#ifndef CONTROLLER_IMAGER_APP_H
#define CONTROLLER_IMAGER_APP_H

#include "controller/se4500_sw.h"

class CImagerApp {
public:
    CImagerApp();
    CSE4500_SW *Controller() const { return m_pSW; }

private:
    CSE4500_SW *m_pSW;
};

// The one application object of the library.
CImagerApp &ImagerApp();

#endif
