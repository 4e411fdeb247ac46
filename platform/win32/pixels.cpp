// pixels.cpp: jqplat::WindowPixels on the desktop: the client area read back with GDI, through a
// 32-bit DIB section, as a person taking a screenshot of the window would see it.
#include "internal.h"

// Copies a window's client area into a top-down 32-bit bitmap and repacks it as three bytes per
// pixel. A bad window or a failed copy gives no value, while an empty client area gives a Pixels
// without colour data. Whatever GDI objects were obtained are released on the common path at the
// end.
JQ_EXPORT std::optional<jqplat::Pixels> jqplat::WindowPixels(HWND hwnd) {
    RECT rc;
    if (hwnd == NULL || !IsWindow(hwnd) || !GetClientRect(hwnd, &rc)) return std::nullopt;
    Pixels pixels;
    pixels.width = rc.right - rc.left;
    pixels.height = rc.bottom - rc.top;
    if (pixels.width <= 0 || pixels.height <= 0) return pixels;
    HDC window = GetDC(hwnd);
    if (window == NULL) return std::nullopt;
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = pixels.width;
    bmi.bmiHeader.biHeight = -pixels.height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP dib = CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    std::optional<Pixels> result;
    if (dib != NULL) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, pixels.width, pixels.height, window, 0, 0, SRCCOPY)) {
            // GDI may batch drawing calls, so the copy must be finished before the bits are read
            // directly.
            GdiFlush();
            pixels.rgb.resize(size_t(pixels.width) * size_t(pixels.height) * 3);
            const BYTE *from = static_cast<const BYTE *>(bits);
            for (BYTE *to = pixels.rgb.data(), *end = to + pixels.rgb.size(); to != end; to += 3, from += 4) {
                // The bitmap stores blue first and has an unused fourth byte: 10 20 30 0 becomes
                // 30 20 10.
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
            result = std::move(pixels);
        }
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
    return result;
}
