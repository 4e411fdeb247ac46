// com.cpp: COM of the emulation (platform/posix/com.h): per-thread initialisation by the documented
// rules, CoCreateInstance of the classes the emulation serves, and the task allocator.
#include "internal.h"

#include <cstdlib>

#include "../common/com_journal.h"
#include "../common/imaging_factory.h"

using namespace jqplat::detail;

namespace {
// The one flag compared on a repeat call: after a first call with 0x2, passing 0x6 yields S_FALSE,
// but 0 yields RPC_E_CHANGED_MODE.
constexpr DWORD kApartmentThreaded = COINIT_APARTMENTTHREADED;
}

PLATFORM_API HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
    HRESULT hr;
    // Read before this call is recorded, so depth reflects earlier calls only.
    ComThreadState state = ComStateOfCurrentThread();
    if (pvReserved != NULL)
        hr = E_INVALIDARG;
    else if (state.depth == 0)
        hr = S_OK;
    else if ((state.coInit & kApartmentThreaded) != (dwCoInit & kApartmentThreaded))
        hr = RPC_E_CHANGED_MODE;
    else
        hr = S_FALSE;
    // Refused calls are recorded too, with their result.
    RecordComCall(jqplat::ComCall::Initialize, hr, dwCoInit, nullptr);
    return hr;
}

// Does not check the depth, so an unbalanced call is recorded as well.
PLATFORM_API void WINAPI CoUninitialize(void) { RecordComCall(jqplat::ComCall::Uninitialize, S_OK, 0, nullptr); }

PLATFORM_API HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                             LPVOID *ppv) {
    HRESULT hr;
    // Tested first because the other branch clears *ppv, so that early failures leave NULL there.
    if (ppv == NULL) {
        hr = E_POINTER;
    } else {
        *ppv = NULL;
        // An uninitialised thread still passes while a multithreaded apartment exists, as COM's
        // implicit membership allows.
        if (ComStateOfCurrentThread().depth == 0 && !AnyMultithreadedApartment())
            hr = CO_E_NOTINITIALIZED;
        else if (!IsEqualCLSID(rclsid, CLSID_ImagingFactory))
            hr = REGDB_E_CLASSNOTREG;
        else
            hr = jqplat::imaging::CreateFactory(pUnkOuter, dwClsContext, riid, ppv);
    }
    RecordComCall(jqplat::ComCall::CreateInstance, hr, 0, &rclsid);
    return hr;
}

// malloc(0) may return null, which callers would take for exhausted memory.
PLATFORM_API LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

PLATFORM_API void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }
