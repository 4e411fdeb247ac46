// imaging_factory.cpp: the Imaging API's factory and image (platform/ce_imaging.h) over a platform backend.
//
// CreateImageFromBuffer decodes at once, so that data no decoder takes fail the call (the caller
// then still owns the buffer), and keeps the buffer until the image is released, when the disposal
// flag frees it. Draw and GetThumbnail resample with stb_image_resize, so that both platforms
// scale alike; drawing at the image's own size puts its pixels unchanged.
#include "layer_build.h"

#include "imaging_factory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <new>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace jqplat::imaging {

namespace {

// The resolution the images report: the emulated screens' 96 dpi; physical sizes are in 0.01 mm.
constexpr double kDpi = 96.0;
// An inch is 2540 units of 0.01 mm, so 96 pixels give 2540. Adding 0.5 before the truncating cast
// rounds to the nearest unit: 1 pixel is 26.46 and gives 26.
LONG PixelsToHimetric(UINT pixels) { return LONG((pixels * 2540.0) / kDpi + 0.5); }
// The inverse, rounded the same way: 26 units are 0.98 pixels and give 1. The rounding error of
// PixelsToHimetric is far below half a pixel, so a size taken from GetPhysicalDimension converts
// back to the same pixel count.
LONG HimetricToPixels(LONG himetric) { return LONG((himetric * kDpi) / 2540.0 + 0.5); }

// Reference counting and IUnknown for one interface.
template <class Interface> class ComObject : public Interface {
public:
    // Release deletes through this base, so the destructor has to be virtual for Image's own one
    // to run and free its buffer.
    virtual ~ComObject() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The decrement and the read of its result are one atomic step, so of several threads
        // releasing at once just one sees 0. The result stays in a local because the object may be
        // gone by the return.
        LONG left = --refs_;
        if (left == 0) delete this;
        return ULONG(left);
    }

protected:
    // The body of QueryInterface for both classes: it knows IUnknown and the one interface passed
    // as 'own', and sets *ppv to null for any other.
    HRESULT Answer(REFIID riid, REFIID own, void **ppv) {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
            *ppv = static_cast<Interface *>(this);
            // The caller receives a reference of its own and has to release it.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at 1, the creator's reference. That is why CreateImageFromBuffer and GetThumbnail
    // hand out a new object without AddRef.
    std::atomic<LONG> refs_{1};
};

// An image is a decoded picture plus the encoded buffer it came from. After construction only
// flags_ changes; the picture is shared as const and each Draw or GetThumbnail works from it.
class Image : public ComObject<IImage> {
public:
    Image(std::shared_ptr<Backend> backend, std::shared_ptr<const Picture> picture, const GUID &format,
          const void *buffer, BufferDisposalFlag disposal)
        : backend_(std::move(backend)), picture_(std::move(picture)), format_(format), buffer_(buffer),
          disposal_(disposal) {}
    // With BufferDisposalFlagNone neither branch runs and the buffer stays the caller's;
    // thumbnails, which have no buffer, rely on this.
    ~Image() override {
        void *buffer = const_cast<void *>(buffer_);
        if (disposal_ == BufferDisposalFlagGlobalFree)
            GlobalFree(buffer);
        else if (disposal_ == BufferDisposalFlagCoTaskMemFree)
            CoTaskMemFree(buffer);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppv) override { return Answer(riid, IID_IImage, ppv); }

    HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE *size) override {
        if (size == nullptr) return E_POINTER;
        size->cx = PixelsToHimetric(picture_->width);
        size->cy = PixelsToHimetric(picture_->height);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo *info) override {
        if (info == nullptr) return E_POINTER;
        const Picture &p = *picture_;
        info->RawDataFormat = format_;
        // Describes the image, not its storage: an opaque picture is reported as 24 bit although
        // Picture keeps four bytes for each pixel.
        info->PixelFormat = p.hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
        // The whole image is reported as a single tile.
        info->Width = info->TileWidth = p.width;
        info->Height = info->TileHeight = p.height;
        info->Xdpi = info->Ydpi = kDpi;
        info->Flags = (p.grey ? ImageFlagsColorSpaceGRAY : ImageFlagsColorSpaceRGB) |
                      (p.hasAlpha ? ImageFlagsHasAlpha : 0) | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly |
                      (flags_ & ImageFlagsCaching);
        return S_OK;
    }

    // The decoded pixels are always kept: ImageFlagsCaching is taken note of, and has no effect.
    HRESULT STDMETHODCALLTYPE SetImageFlags(UINT flags) override {
        flags_ = flags;
        return S_OK;
    }

    // 'dst' is in pixels, 'src' in 0.01 mm; a null 'src' means the whole picture. For a 200x100
    // picture, a 'src' of (0, 0, 2540, 1270) selects its top left 96x48 pixels, which are then
    // scaled to the size of 'dst'.
    HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT *dst, const RECT *src) override {
        if (hdc == NULL || dst == nullptr) return E_INVALIDARG;
        const LONG w = dst->right - dst->left, h = dst->bottom - dst->top;
        if (w <= 0 || h <= 0) return E_INVALIDARG;
        const Picture &p = *picture_;
        LONG x = 0, y = 0, sw = LONG(p.width), sh = LONG(p.height);
        if (src != nullptr) {
            // The edges are clamped to the picture before the size is taken, since Scaled does no
            // bounds checks. With a picture 100 pixels wide, a 'src' reaching from -265 to 5292
            // becomes x = 0 and sw = 100.
            x = std::max<LONG>(0, HimetricToPixels(src->left));
            y = std::max<LONG>(0, HimetricToPixels(src->top));
            sw = std::min(LONG(p.width), HimetricToPixels(src->right)) - x;
            sh = std::min(LONG(p.height), HimetricToPixels(src->bottom)) - y;
            // A 'src' wholly outside the picture ends up here with a zero or negative size; past
            // this point the casts to UINT lose nothing.
            if (sw <= 0 || sh <= 0) return E_INVALIDARG;
        }
        // Scaled allocates its pixels, and a C++ exception must not leave a COM method, so running
        // out of memory becomes an HRESULT.
        try {
            if (x == 0 && y == 0 && sw == LONG(p.width) && sh == LONG(p.height) && w == sw && h == sh)
                return backend_->Put(hdc, dst->left, dst->top, p);
            Picture scaled = Scaled(p, UINT(x), UINT(y), UINT(sw), UINT(sh), UINT(w), UINT(h));
            return backend_->Put(hdc, dst->left, dst->top, scaled);
        } catch (const std::bad_alloc &) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE PushIntoSink(IImageSink *) override { return E_NOTIMPL; }

    // Makes an independent image of exactly width x height, without keeping proportions: 200x100
    // asked for as 50x50 is squeezed horizontally.
    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT width, UINT height, IImage **thumb) override {
        if (thumb == nullptr) return E_POINTER;
        *thumb = nullptr;
        if (width == 0 || height == 0) return E_INVALIDARG;
        try {
            auto picture = std::make_shared<const Picture>(
                Scaled(*picture_, 0, 0, picture_->width, picture_->height, width, height));
            // The pixels come from memory and not from a container, hence the format; with no
            // buffer to dispose of, the new image can outlive this one.
            Image *image = new (std::nothrow)
                Image(backend_, std::move(picture), ImageFormatMemoryBMP, nullptr, BufferDisposalFlagNone);
            if (image == nullptr) return E_OUTOFMEMORY;
            *thumb = image;
            return S_OK;
        } catch (const std::bad_alloc &) {
            return E_OUTOFMEMORY;
        }
    }

private:
    // Shared with the factory and with thumbnails, so drawing still works after the factory has
    // been released.
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<const Picture> picture_;
    GUID format_;
    // Not read again once decoded; kept just for the destructor to free.
    const void *buffer_;
    BufferDisposalFlag disposal_;
    UINT flags_ = 0;
};

// Only CreateImageFromBuffer does work here. The other creation and codec methods return E_NOTIMPL
// and leave their output arguments untouched.
class Factory : public ComObject<IImagingFactory> {
public:
    explicit Factory(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppv) override {
        return Answer(riid, IID_IImagingFactory, ppv);
    }

    HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(const VOID *buff, UINT size, BufferDisposalFlag disposal,
                                                    IImage **image) override {
        if (image == nullptr) return E_POINTER;
        *image = nullptr;
        if (buff == nullptr || size == 0) return E_INVALIDARG;
        // No file views here: a buffer is freed by one of the heaps or not at all.
        if (disposal != BufferDisposalFlagNone && disposal != BufferDisposalFlagGlobalFree &&
            disposal != BufferDisposalFlagCoTaskMemFree)
            return E_INVALIDARG;
        const BYTE *data = static_cast<const BYTE *>(buff);
        // The leading bytes are checked before anything is allocated; the container found also
        // decides the format the image will report.
        Container container = Sniff(data, size);
        if (container == Container::Unknown) return E_FAIL;
        try {
            auto picture = std::make_shared<Picture>();
            if (!backend_->Decode(data, size, container, *picture)) return E_FAIL;
            // The disposal duty passes to the image in its constructor. If this allocation fails
            // the constructor never runs, so the buffer is still the caller's.
            Image *made = new (std::nothrow) Image(backend_, std::move(picture), FormatOf(container), buff, disposal);
            if (made == nullptr) return E_OUTOFMEMORY;
            *image = made;
            return S_OK;
        } catch (const std::bad_alloc &) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream *, IImage **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR *, IImage **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateNewBitmap(UINT, UINT, PixelFormatID, IBitmapImage **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromImage(IImage *, UINT, UINT, PixelFormatID, InterpolationHint,
                                                    IBitmapImage **) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromBuffer(BitmapData *, IBitmapImage **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateImageDecoder(IStream *, DecoderInitFlag, IImageDecoder **) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageEncoderToStream(const CLSID *, IStream *, IImageEncoder **) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageEncoderToFile(const CLSID *, const WCHAR *, IImageEncoder **) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetInstalledDecoders(UINT *, ImageCodecInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInstalledEncoders(UINT *, ImageCodecInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InstallImageCodec(const ImageCodecInfo *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UninstallImageCodec(const WCHAR *, UINT) override { return E_NOTIMPL; }

private:
    // The default branch stands for Gif; Unknown has been turned away before this is called.
    static const GUID &FormatOf(Container c) {
        switch (c) {
        case Container::Jpeg: return ImageFormatJPEG;
        case Container::Bmp: return ImageFormatBMP;
        case Container::Png: return ImageFormatPNG;
        default: return ImageFormatGIF;
        }
    }

    std::shared_ptr<Backend> backend_;
};

// The length is compared first, so data shorter than the signature are never read past their end.
bool Starts(const BYTE *data, UINT size, std::initializer_list<BYTE> head) {
    if (size < head.size()) return false;
    return std::equal(head.begin(), head.end(), data);
}

} // namespace

// A match says only what the data claim to be: two bytes "BM" already count as Bmp, and Decode may
// still refuse them. "GIF8" covers both GIF87a and GIF89a.
Container Sniff(const BYTE *data, UINT size) {
    if (data == nullptr) return Container::Unknown;
    if (Starts(data, size, {0xFF, 0xD8, 0xFF})) return Container::Jpeg;
    if (Starts(data, size, {'B', 'M'})) return Container::Bmp;
    if (Starts(data, size, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Container::Png;
    if (Starts(data, size, {'G', 'I', 'F', '8'})) return Container::Gif;
    return Container::Unknown;
}

// The caller guarantees that the part lies inside the source and that no size is zero. Both flags
// are copied from the whole source, so an opaque part of a picture with alpha still has hasAlpha
// set.
Picture Scaled(const Picture &source, UINT x, UINT y, UINT w, UINT h, UINT toWidth, UINT toHeight) {
    Picture out;
    out.width = toWidth;
    out.height = toHeight;
    out.hasAlpha = source.hasAlpha;
    out.grey = source.grey;
    out.bgra.resize(size_t(toWidth) * toHeight * 4);
    // Rows follow each other without padding. In a source 10 pixels wide, (2, 3) is pixel 32 and
    // starts at byte 128.
    const BYTE *from = source.bgra.data() + (size_t(y) * source.width + x) * 4;
    // Copied row by row because the source advances by its full width, the output only by the
    // width of the part.
    if (w == toWidth && h == toHeight) {
        for (UINT row = 0; row < h; ++row)
            std::memcpy(&out.bgra[size_t(row) * toWidth * 4], from + size_t(row) * source.width * 4, size_t(w) * 4);
        return out;
    }
    // Per direction: sharp interpolation when enlarging, an unchanged copy at the same size, a
    // smoothing filter when shrinking. Alpha is channel 3 (stb weighs the colours by it).
    auto filter = [](UINT from, UINT to) {
        // Chosen for each axis separately: 100x100 to 200x50 uses Catmull-Rom across and Mitchell
        // down.
        return to > from ? STBIR_FILTER_CATMULLROM : to == from ? STBIR_FILTER_BOX : STBIR_FILTER_MITCHELL;
    };
    // The input stride is that of the full source row, which lets the resampler read a part in
    // place without a copy.
    stbir_resize(from, int(w), int(h), int(source.width * 4), out.bgra.data(), int(toWidth), int(toHeight),
                 int(toWidth * 4), STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filter(w, toWidth),
                 filter(h, toHeight), STBIR_COLORSPACE_LINEAR, nullptr);
    return out;
}

HRESULT CreateFactory(LPUNKNOWN outer, DWORD clsContext, REFIID riid, void **ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // Other context bits may be set as well; the in-process one just has to be among them.
    if ((clsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    std::shared_ptr<Backend> backend;
    HRESULT hr = MakeBackend(backend);
    if (FAILED(hr)) return hr;
    Factory *factory = new (std::nothrow) Factory(std::move(backend));
    if (factory == nullptr) return E_OUTOFMEMORY;
    // QueryInterface raises the count from 1 to 2 and Release drops it to 1, the caller's
    // reference. For an unsupported 'riid' the count goes from 1 to 0, which deletes the factory,
    // and *ppv is null.
    hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

} // namespace jqplat::imaging
