// imaging.cpp: the desktop backend of the Imaging API (platform/common/imaging_factory.h): WIC
// decodes the pictures, GDI puts them on the device context (StretchDIBits at their own size,
// AlphaBlend where they are not opaque).
#include "internal.h"

#include <wincodec.h>

#include <new>

#include "../common/imaging_factory.h"

namespace jqplat::imaging {

namespace {

// Releases a COM pointer at the end of a scope.
template <class T> struct Ref {
    T *p = nullptr;
    Ref() = default;
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    ~Ref() {
        if (p) p->Release();
    }
    // Hands the pointer's own address to a COM call that fills it. Whatever p held is overwritten
    // without a Release, so give each Ref to such a call only once.
    T **operator&() { return &p; }
    T *operator->() const { return p; }
};

// Tests the stored pixel format, not the colours: a palette picture whose entries are all grey
// does not count as grey.
bool IsGreyFormat(const WICPixelFormatGUID &f) {
    return IsEqualGUID(f, GUID_WICPixelFormatBlackWhite) || IsEqualGUID(f, GUID_WICPixelFormat2bppGray) ||
           IsEqualGUID(f, GUID_WICPixelFormat4bppGray) || IsEqualGUID(f, GUID_WICPixelFormat8bppGray) ||
           IsEqualGUID(f, GUID_WICPixelFormat16bppGray);
}

BITMAPINFO TopDown32(UINT width, UINT height) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = LONG(width);
    // A negative height makes the rows run from the top down, the order in which Decode stores
    // them; a positive one would draw the picture upside down.
    bmi.bmiHeader.biHeight = -LONG(height);
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

// Holds the one reference to the WIC factory that MakeBackend obtained: the constructor adds none
// and the destructor releases it.
class GdiBackend : public Backend {
public:
    explicit GdiBackend(IWICImagingFactory *wic) : wic_(wic) {}
    ~GdiBackend() override { wic_->Release(); }

    // The container argument is ignored, since WIC recognises the format from the data itself. The
    // stream reads the caller's bytes in place, so they must stay valid until the call returns.
    // Only the first frame is decoded. Use the picture only after true: a failing CopyPixels
    // leaves it already resized.
    bool Decode(const BYTE *data, UINT size, Container, Picture &picture) override {
        Ref<IWICStream> stream;
        Ref<IWICBitmapDecoder> decoder;
        Ref<IWICBitmapFrameDecode> frame;
        Ref<IWICBitmapSource> bgra;
        WICPixelFormatGUID format;
        UINT w = 0, h = 0;
        if (FAILED(wic_->CreateStream(&stream)) ||
            FAILED(stream->InitializeFromMemory(const_cast<BYTE *>(data), size)) ||
            FAILED(wic_->CreateDecoderFromStream(stream.p, NULL, WICDecodeMetadataCacheOnDemand, &decoder)) ||
            FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetPixelFormat(&format)) ||
            FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.p, &bgra)) ||
            FAILED(bgra->GetSize(&w, &h)))
            return false;
        picture.width = w;
        picture.height = h;
        // Asked of the frame as stored, because after the conversion every picture is 32-bit BGRA.
        picture.grey = IsGreyFormat(format);
        picture.bgra.resize(size_t(w) * h * 4);
        if (FAILED(bgra->CopyPixels(NULL, w * 4, UINT(picture.bgra.size()), picture.bgra.data()))) return false;
        bool alpha = false;
        // Byte 3 of each pixel is its alpha. One value below 255 is enough to send Put down the
        // blending path.
        for (size_t i = 3; i < picture.bgra.size(); i += 4) alpha |= picture.bgra[i] != 255;
        picture.hasAlpha = alpha;
        return true;
    }

    HRESULT Put(HDC hdc, LONG left, LONG top, const Picture &p) override {
        if (GetObjectType(hdc) == 0) return E_INVALIDARG;
        BITMAPINFO bmi = TopDown32(p.width, p.height);
        const int w = int(p.width), h = int(p.height);
        if (!p.hasAlpha) {
            if (StretchDIBits(hdc, left, top, w, h, 0, 0, w, h, p.bgra.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) == 0)
                return E_FAIL;
            return S_OK;
        }
        // AlphaBlend takes premultiplied colours from a DIB section selected into a memory DC.
        void *bits = nullptr;
        // The section has the same 32-bit top-down layout as p.bgra, with no padding between rows,
        // so one index serves both buffers below.
        HBITMAP section = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (section == NULL) return E_OUTOFMEMORY;
        BYTE *to = static_cast<BYTE *>(bits);
        for (size_t i = 0; i < p.bgra.size(); i += 4) {
            const unsigned a = p.bgra[i + 3];
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
            for (int c = 0; c < 3; ++c) to[i + c] = BYTE((p.bgra[i + c] * a + 127) / 255);
            to[i + 3] = BYTE(a);
        }
        HDC memory = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(memory, section);
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        BOOL ok = AlphaBlend(hdc, left, top, w, h, memory, 0, 0, w, h, blend);
        // The section has to be out of the memory DC before DeleteObject, which fails on a bitmap
        // still selected.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(section);
        return ok ? S_OK : E_FAIL;
    }

private:
    IWICImagingFactory *wic_;
};

} // namespace

// COM must already be initialised on the calling thread, or CoCreateInstance fails and its code is
// returned. On failure 'backend' keeps its old value.
HRESULT MakeBackend(std::shared_ptr<Backend> &backend) {
    IWICImagingFactory *wic = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void **>(&wic));
    if (FAILED(hr)) return hr;
    try {
        backend = std::make_shared<GdiBackend>(wic);
    } catch (const std::bad_alloc &) {
        // When the allocation throws, no GdiBackend exists whose destructor would release the
        // factory.
        wic->Release();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace jqplat::imaging
