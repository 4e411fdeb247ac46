// com.cpp: COM on the desktop for code written against Windows CE: CoInitializeEx and CoUninitialize
// counted and journaled (platform/emulation.h) around the real calls, and CoCreateInstance of
// CLSID_ImagingFactory, which desktop Windows does not register, served by the Imaging API of
// platform/common/imaging_factory.cpp; every other class goes to the real CoCreateInstance.
#include "internal.h"

#include "../common/com_journal.h"
#include "../common/imaging_factory.h"

using namespace jqplat::detail;

extern "C" {

HRESULT WINAPI JqCeCoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
    HRESULT hr = CoInitializeEx(pvReserved, dwCoInit);
    RecordComCall(jqplat::ComCall::Initialize, hr, dwCoInit, nullptr);
    return hr;
}

void WINAPI JqCeCoUninitialize(void) {
    CoUninitialize();
    RecordComCall(jqplat::ComCall::Uninitialize, S_OK, 0, nullptr);
}

HRESULT WINAPI JqCeCoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                    LPVOID *ppv) {
    HRESULT hr;
    if (!IsEqualCLSID(rclsid, CLSID_ImagingFactory)) {
        hr = CoCreateInstance(rclsid, pUnkOuter, dwClsContext, riid, ppv);
    } else if (ppv == NULL) {
        hr = E_POINTER;
    } else {
        *ppv = NULL;
        // The real COM tells whether this thread may create objects (its own apartment or the
        // process's implicit MTA).
        APTTYPE type;
        APTTYPEQUALIFIER qualifier;
        if (CoGetApartmentType(&type, &qualifier) == CO_E_NOTINITIALIZED)
            hr = CO_E_NOTINITIALIZED;
        else
            hr = jqplat::imaging::CreateFactory(pUnkOuter, dwClsContext, riid, ppv);
    }
    RecordComCall(jqplat::ComCall::CreateInstance, hr, 0, &rclsid);
    return hr;
}

} // extern "C"
