/* com.h: the part of COM the Linux emulation offers: IUnknown, per-thread initialisation, in-process
 * creation of the classes it serves (the Imaging API's factory, platform/ce_imaging.h) and the task
 * allocator.
 *
 * As on Windows: the first CoInitializeEx of a thread answers S_OK, each further one with the same
 * model S_FALSE, one with the other model RPC_E_CHANGED_MODE (not counted); each success wants its
 * CoUninitialize. CoCreateInstance needs the calling thread initialised, or a multithreaded
 * apartment anywhere in the process (the implicit MTA), else CO_E_NOTINITIALIZED. Classes other
 * than CLSID_ImagingFactory are not registered (REGDB_E_CLASSNOTREG). platform/emulation.h shows
 * the calls (ComJournal) and each thread's depth (ComInitDepth).
 */
#ifndef PLATFORM_POSIX_COM_H
#define PLATFORM_POSIX_COM_H

#include "platform/posix/wintypes.h"

#define COINIT_MULTITHREADED 0x0u
#define COINIT_APARTMENTTHREADED 0x2u
#define COINIT_DISABLE_OLE1DDE 0x4u
#define COINIT_SPEED_OVER_MEMORY 0x8u

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_INPROC_HANDLER 0x2u
#define CLSCTX_LOCAL_SERVER 0x4u
#define CLSCTX_REMOTE_SERVER 0x10u
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)

#ifdef __cplusplus
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

static const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline BOOL IsEqualGUID(REFGUID a, REFGUID b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return FALSE;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return FALSE;
    return TRUE;
}
inline BOOL IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
#else
typedef struct IUnknown IUnknown;
#endif
typedef IUnknown *LPUNKNOWN;

PLATFORM_BEGIN_C

PLATFORM_API HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
PLATFORM_API void WINAPI CoUninitialize(void);
PLATFORM_API HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext,
                                             REFIID riid, LPVOID *ppv);
PLATFORM_API LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
PLATFORM_API void WINAPI CoTaskMemFree(LPVOID pv);

PLATFORM_END_C

#endif
