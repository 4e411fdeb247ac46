// imaging_factory.h: the Imaging API's factory and image objects (platform/ce_imaging.h), shared by both
// platform layers, and the two things each layer supplies: a decoder and a way to put pixels on a
// device context (stb_image and the window framebuffers on Linux, WIC and GDI on Windows).
#ifndef PLATFORM_COMMON_IMAGING_FACTORY_H
#define PLATFORM_COMMON_IMAGING_FACTORY_H

#include <memory>
#include <vector>

#include "platform/winapi.h"

namespace jqplat::imaging {

// A decoded picture: top-down rows of 8-bit blue, green, red, alpha (straight, not premultiplied).
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bgra;
    bool hasAlpha = false;  // some pixel is not opaque
    bool grey = false;      // the source was greyscale
};

// The containers the factory decodes, told by their first bytes.
enum class Container { Unknown, Jpeg, Bmp, Png, Gif };
Container Sniff(const BYTE *data, UINT size);

class Backend {
public:
    virtual ~Backend() = default;
    // Decodes JPEG, BMP, PNG or GIF data (Sniff has told which); false when they do not decode.
    virtual bool Decode(const BYTE *data, UINT size, Container container, Picture &picture) = 0;
    // Puts the picture, already at its destination size, with its top left corner at (left, top)
    // of the device context: copied where opaque, blended by its alpha elsewhere, clipped by the
    // device. E_INVALIDARG for a device context that draws nowhere.
    virtual HRESULT Put(HDC hdc, LONG left, LONG top, const Picture &picture) = 0;
};

// Each layer's backend, made when a factory is made (on the thread that creates the factory).
HRESULT MakeBackend(std::shared_ptr<Backend> &backend);

// CoCreateInstance of CLSID_ImagingFactory once the caller's apartment is settled: a new factory
// as 'riid', served in-process only and without aggregation.
HRESULT CreateFactory(LPUNKNOWN outer, DWORD clsContext, REFIID riid, void **ppv);

// The part (x, y, w, h) of a picture, resampled to toWidth x toHeight.
Picture Scaled(const Picture &source, UINT x, UINT y, UINT w, UINT h, UINT toWidth, UINT toHeight);

} // namespace jqplat::imaging

#endif
