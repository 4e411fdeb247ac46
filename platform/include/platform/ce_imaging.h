/* ce_imaging.h: the Windows CE Imaging API (the device SDK's imaging.h and imgguids.h) for desktop
 * Windows and the Linux emulation: the imaging factory, the image object, their records and ids,
 * declared from Microsoft's public documentation of the interfaces.
 *
 * C++ only, and C++03, as src/ includes it through platform/winapi.h. The interfaces are COM
 * interfaces: IUnknown first, then each method in the documented order, so that the vtables have
 * the device's layout. Included after the base types and IUnknown of the platform (objbase.h on
 * Windows, platform/posix/com.h on Linux).
 *
 * What the two implementations (platform/common/imaging_factory.cpp with a decoder and a drawer per
 * platform) serve: CreateImageFromBuffer for JPEG, BMP, PNG and GIF data, and on the image
 * GetPhysicalDimension, GetImageInfo, SetImageFlags, Draw and GetThumbnail. The factory's other
 * methods and IImage::PushIntoSink answer E_NOTIMPL: nothing on this project's path uses streams,
 * sinks, bitmaps or codecs. */
#ifndef PLATFORM_CE_IMAGING_H
#define PLATFORM_CE_IMAGING_H

#ifdef __cplusplus

/* ---- ids ------------------------------------------------------------------------------------ */
static const CLSID CLSID_ImagingFactory = {0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const IID IID_IImagingFactory = {0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const IID IID_IImage = {0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

/* The RawDataFormat of ImageInfo: the container the image was decoded from. */
static const GUID ImageFormatMemoryBMP = {0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const GUID ImageFormatBMP = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const GUID ImageFormatJPEG = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const GUID ImageFormatPNG = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const GUID ImageFormatGIF = {0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
static const GUID ImageFormatTIFF = {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

/* ---- records -------------------------------------------------------------------------------- */
typedef INT PixelFormatID;
#define PixelFormat8bppIndexed ((PixelFormatID)0x00030803)
#define PixelFormat24bppRGB ((PixelFormatID)0x00021808)
#define PixelFormat32bppRGB ((PixelFormatID)0x00022009)
#define PixelFormat32bppARGB ((PixelFormatID)0x0026200A)

/* Who frees the buffer handed to CreateImageFromBuffer, when the image is released. */
enum BufferDisposalFlag {
    BufferDisposalFlagNone = 0,
    BufferDisposalFlagGlobalFree = 1,
    BufferDisposalFlagCoTaskMemFree = 2,
    BufferDisposalFlagUnmapView = 3
};

enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4
};

enum DecoderInitFlag { DecoderInitFlagNone = 0, DecoderInitFlagNoBlock = 1, DecoderInitFlagBuiltIn1st = 2 };

enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsScalable = 0x0001,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsHasTranslucent = 0x0004,
    ImageFlagsPartiallyScalable = 0x0008,
    ImageFlagsColorSpaceRGB = 0x0010,
    ImageFlagsColorSpaceCMYK = 0x0020,
    ImageFlagsColorSpaceGRAY = 0x0040,
    ImageFlagsColorSpaceYCBCR = 0x0080,
    ImageFlagsColorSpaceYCCK = 0x0100,
    ImageFlagsHasRealDPI = 0x1000,
    ImageFlagsHasRealPixelSize = 0x2000,
    ImageFlagsReadOnly = 0x00010000,
    ImageFlagsCaching = 0x00020000
};

typedef struct ImageInfo {
    GUID RawDataFormat;        /* ImageFormat... */
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;                /* ImageFlags... */
} ImageInfo;

typedef struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    PixelFormatID PixelFormat;
    VOID *Scan0;
    UINT_PTR Reserved;
} BitmapData;

/* Interfaces and records only named by the factory's unserved methods. */
struct ImageCodecInfo;
struct IImageSink;
struct IBitmapImage;
struct IImageDecoder;
struct IImageEncoder;
#ifndef _WIN32
struct IStream;
#endif

/* ---- interfaces ----------------------------------------------------------------------------- */
struct IImage : public IUnknown {
    /* The size in 0.01 mm at the image's resolution. */
    virtual HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE *size) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo *imageInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageFlags(UINT flags) = 0;
    /* Scales the image (or the part srcRect names, in 0.01 mm; NULL: all of it) into dstRect. */
    virtual HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT *dstRect, const RECT *srcRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE PushIntoSink(IImageSink *sink) = 0;
    /* A new image of exactly thumbWidth x thumbHeight pixels. */
    virtual HRESULT STDMETHODCALLTYPE GetThumbnail(UINT thumbWidth, UINT thumbHeight, IImage **thumbImage) = 0;
};

struct IImagingFactory : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream *stream, IImage **image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR *filename, IImage **image) = 0;
    /* The image keeps 'buff' (size bytes of an encoded picture) and disposes of it by the flag when
     * it is released; when the call fails, the buffer stays the caller's. */
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(const VOID *buff, UINT size,
                                                            BufferDisposalFlag disposalFlag, IImage **image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNewBitmap(UINT width, UINT height, PixelFormatID pixelFormat,
                                                      IBitmapImage **bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromImage(IImage *image, UINT width, UINT height,
                                                            PixelFormatID pixelFormat, InterpolationHint hints,
                                                            IBitmapImage **bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromBuffer(BitmapData *bitmapData, IBitmapImage **bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageDecoder(IStream *stream, DecoderInitFlag flags,
                                                         IImageDecoder **decoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageEncoderToStream(const CLSID *clsid, IStream *stream,
                                                                 IImageEncoder **encoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageEncoderToFile(const CLSID *clsid, const WCHAR *filename,
                                                               IImageEncoder **encoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstalledDecoders(UINT *count, ImageCodecInfo **decoders) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstalledEncoders(UINT *count, ImageCodecInfo **encoders) = 0;
    virtual HRESULT STDMETHODCALLTYPE InstallImageCodec(const ImageCodecInfo *codecInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE UninstallImageCodec(const WCHAR *codecName, UINT flags) = 0;
};

#endif /* __cplusplus */

#endif
