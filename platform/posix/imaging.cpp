// imaging.cpp: the Linux emulation's backend of the Imaging API (platform/common/imaging_factory.h):
// pictures decoded with stb_image, drawn into the window framebuffers.
#include <algorithm>

#include "desktop_internal.h"
#include "platform/emulation.h"

#include "../common/imaging_factory.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#include <stb_image.h>

namespace jqplat::imaging {

namespace {

using detail::desk::Framebuffer;

// Keeps no state of its own: Decode stores pixels in the blue, green, red order of the
// framebuffers, so Put can blend them byte for byte.
class FramebufferBackend : public Backend {
public:
    bool Decode(const BYTE *data, UINT size, Container, Picture &picture) override {
        int w = 0, h = 0, channels = 0;
        // The last argument forces four bytes per pixel, while channels still reports the file's
        // own count; 1 or 2 means grey.
        stbi_uc *rgba = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
        if (rgba == nullptr) return false;
        picture.width = UINT(w);
        picture.height = UINT(h);
        picture.grey = channels <= 2;
        picture.bgra.resize(size_t(w) * size_t(h) * 4);
        bool alpha = false;
        for (size_t i = 0; i < picture.bgra.size(); i += 4) {
            picture.bgra[i] = rgba[i + 2];
            picture.bgra[i + 1] = rgba[i + 1];
            picture.bgra[i + 2] = rgba[i];
            picture.bgra[i + 3] = rgba[i + 3];
            alpha |= rgba[i + 3] != 255;
        }
        picture.hasAlpha = alpha;
        stbi_image_free(rgba);
        return true;
    }

    HRESULT Put(HDC hdc, LONG left, LONG top, const Picture &p) override {
        // Null for a released device context; otherwise the shared pointer keeps the framebuffer
        // alive once the desktop lock is dropped.
        std::shared_ptr<Framebuffer> fb = detail::desk::FramebufferOfDc(hdc);
        if (!fb) return E_INVALIDARG;
        {
            std::lock_guard<std::mutex> lock(fb->mutex);
            // The part of the picture that lands inside the framebuffer.
            const LONG x0 = std::max<LONG>(0, -left), y0 = std::max<LONG>(0, -top);
            // With left = -10, a 50 wide picture and a 240 wide framebuffer, columns 10 to 49 land
            // at 0 to 39. A picture wholly outside leaves an empty range.
            const LONG x1 = std::min<LONG>(LONG(p.width), fb->width - left);
            const LONG y1 = std::min<LONG>(LONG(p.height), fb->height - top);
            for (LONG y = y0; y < y1; ++y) {
                const BYTE *from = p.bgra.data() + (size_t(y) * p.width + size_t(x0)) * 4;
                BYTE *to = fb->bgrx.data() + (size_t(y + top) * size_t(fb->width) + size_t(x0 + left)) * 4;
                for (LONG x = x0; x < x1; ++x, from += 4, to += 4) {
                    const unsigned a = from[3];
                    // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255 =
                    // 150. The fourth framebuffer byte stays untouched.
                    for (int c = 0; c < 3; ++c)
                        to[c] = a == 255 ? from[c] : BYTE((from[c] * a + to[c] * (255 - a) + 127) / 255);
                }
            }
            ++fb->draws;
        }
        // Called after the framebuffer mutex is released: FramebufferOfDc takes the desktop lock
        // first and that mutex second, so the reverse order could deadlock.
        NotifyChange();
        return S_OK;
    }
};

} // namespace

HRESULT MakeBackend(std::shared_ptr<Backend> &backend) {
    backend = std::make_shared<FramebufferBackend>();
    return S_OK;
}

} // namespace jqplat::imaging
