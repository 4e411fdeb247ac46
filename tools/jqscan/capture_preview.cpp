// capture_preview.cpp: jqscan capture and jqscan preview — a still image saved as the engine sent it, and
// the application's window saved as PNG after each preview frame, both over the emulated camera.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"
#include "jqscan_common.h"

namespace jqscan {

namespace {

// Options both commands take: what the camera sees and how it encodes.
struct CameraOptions {
    std::string scene;              // TYPE:TEXT;TYPE:TEXT
    std::optional<jqemu::FrameFormat> format;
    std::string image;              // a picture file in place of the scene
};

// Reads one camera option at args[i] (advancing i past its value); false when args[i] is none.
// Sets 'bad' for a malformed one.
bool CameraOption(const std::vector<std::string> &args, size_t &i, CameraOptions &o, bool &bad) {
    const std::string &a = args[i];
    if (a == "--format" && i + 1 < args.size()) {
        o.format = jqemu::FrameFormatByName(args[++i]);
        if (!o.format) {
            std::fprintf(stderr, "jqscan: unknown frame format '%s' (jpeg, bmp, tiff-be, tiff-le, garbage)\n",
                         args[i].c_str());
            bad = true;
        }
        return true;
    }
    if (a == "--image" && i + 1 < args.size()) {
        o.image = args[++i];
        return true;
    }
    if (!a.empty() && a[0] != '-') {
        if (!jqemu::ParseScene(a)) {
            std::fprintf(stderr, "jqscan: cannot read the symbol '%s' (TYPE:TEXT, see 'jqscan types')\n", a.c_str());
            bad = true;
        }
        o.scene += (o.scene.empty() ? "" : ";") + a;
        return true;
    }
    return false;
}

// Activates the engine, sets the camera up and opens the library: 0, or the exit status (with a
// message) when any of it fails — 2 for a picture file the camera cannot show.
int Prepare(const CameraOptions &o, HWND window) {
    if (!ActivateEngine()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    if (!o.scene.empty()) {
        std::optional<std::vector<jqemu::Symbol>> scene = jqemu::ParseScene(o.scene);
        if (scene) engine.SetScene(*scene);  // each symbol was read with the options
    }
    if (!o.image.empty() && !engine.SetCameraImage(o.image)) {
        std::fprintf(stderr, "jqscan: --image '%s' is no picture the camera can show\n", o.image.c_str());
        return 2;
    }
    if (o.format) engine.SetFrameFormats({*o.format});
    if (OpenOrReport(window) != JQIMAGER_OK) return 1;
    engine.ClearJournal();
    return 0;
}

const char *CaptureMeaning(int result) {
    switch (result) {
    case JQIMAGER_OK: return "saved";
    case JQIMAGER_FAIL: return "no JPEG, BMP or big-endian TIFF picture came, or the file could not be written";
    case JQIMAGER_PREVIEW_RUNNING: return "a preview is running";
    case JQIMAGER_NOT_OPEN: return "the engine is not open";
    default: return "unexpected result";
    }
}

} // namespace

int RunCapture(const std::vector<std::string> &args) {
    CameraOptions o;
    std::string out;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (out.empty() && !args[i].empty() && args[i][0] != '-') {
            out = args[i];
            continue;
        }
        if (!CameraOption(args, i, o, bad)) {
            std::fprintf(stderr, "jqscan: unknown capture option '%s'\n", args[i].c_str());
            return 2;
        }
    }
    if (bad) return 2;
    if (out.empty()) {
        std::fprintf(stderr, "jqscan: capture needs the file to write (jqscan capture OUT.jpg)\n");
        return 2;
    }
    if (int failed = Prepare(o, nullptr)) return failed;

    // The library writes on the device; the picture is then copied out to the host file.
    const char16_t *cePath = u"\\Temp\\jqscan-capture";
    std::optional<std::string> hostTemp = jqplat::HostPath(cePath);
    std::error_code ignored;
    if (hostTemp) std::filesystem::create_directories(std::filesystem::u8path(*hostTemp).parent_path(), ignored);
    const auto start = std::chrono::steady_clock::now();
    int result = JQImagerCaptureImage(reinterpret_cast<LPCWSTR>(cePath));
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("JQImagerCaptureImage(\"\\Temp\\jqscan-capture\") = %d: %s (%lld ms)\n", result,
                CaptureMeaning(result), ms);
    std::vector<jqemu::Frame> frames = jqemu::engine().Frames();
    for (const jqemu::Frame &f : frames)
        std::printf("  frame %u from the camera: %s, %u bytes\n", f.sequence, jqemu::FrameFormatName(f.format),
                    f.reportedBytes);
    std::puts("Driver requests sent:");
    PrintRequests(jqemu::engine().Journal(), true);
    JQImagerClose();
    if (result != JQIMAGER_OK || !hostTemp) return 1;
    std::filesystem::rename(std::filesystem::u8path(*hostTemp), std::filesystem::u8path(out), ignored);
    if (ignored) {
        std::filesystem::copy_file(std::filesystem::u8path(*hostTemp), std::filesystem::u8path(out),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        if (ignored) {
            std::fprintf(stderr, "jqscan: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    std::printf("Saved %ju bytes to %s, as the engine sent them\n",
                std::uintmax_t(std::filesystem::file_size(std::filesystem::u8path(out), ignored)), out.c_str());
    return 0;
}

int RunPreview(const std::vector<std::string> &args) {
    CameraOptions o;
    long frames = 10, width = 240, height = 320;
    std::string dir;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        std::optional<long> n = i + 1 < args.size() ? ParseNumber(args[i + 1]) : std::nullopt;
        if (a == "--frames" || a == "--width" || a == "--height") {
            // The value is what is wrong, so the message names it.
            const bool count = a == "--frames";
            const long value = n.value_or(0);
            if (value < 1 || (!count && value > 4096)) {
                std::fprintf(stderr, "jqscan: preview %s: %s is not a number %s\n", a.c_str(),
                             i + 1 < args.size() ? ("'" + args[i + 1] + "'").c_str() : "(nothing)",
                             count ? "of 1 or more" : "from 1 to 4096");
                return 2;
            }
            (count ? frames : a == "--width" ? width : height) = value;
            ++i;
        } else if (a == "--out" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (!CameraOption(args, i, o, bad)) {
            std::fprintf(stderr, "jqscan: unknown or incomplete preview option '%s'\n", a.c_str());
            return 2;
        }
    }
    if (bad) return 2;
    if (dir.empty()) {
        std::fprintf(stderr, "jqscan: preview needs the folder for the pictures (--out DIR)\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(dir), error);
    if (error) {
        std::fprintf(stderr, "jqscan: cannot make the folder %s\n", dir.c_str());
        return 1;
    }

    // The application's window: a top-level window whose client area the frames are drawn into.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = TEXT("JqscanPreview");
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, TEXT("Preview"), WS_POPUP | WS_VISIBLE, 0, 0, int(width),
                                  int(height), NULL, NULL, NULL, NULL);
    if (window == NULL) return 1;
    if (int failed = Prepare(o, window)) return failed;

    jqemu::Engine &engine = jqemu::engine();
    std::printf("Window %ldx%ld, camera %ldx%ld at %.0f frames/s\n", width, height, long(engine.CameraPicture().width),
                long(engine.CameraPicture().height), engine.FrameRate());
    std::printf("JQImagerPreviewSetCameraHandle = %d\n", JQImagerPreviewSetCameraHandle(window));
    int started = JQImagerPreviewStart(nullptr);
    std::printf("JQImagerPreviewStart(NULL) = %d\n", started);
    if (started != JQIMAGER_OK) {
        JQImagerClose();
        return 1;
    }
    std::fflush(stdout);
    const bool progress = frames >= 20;
    long saved = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long k = 1; k <= frames; ++k) {
        // The library hands the buffer back once it has drawn a frame: one request at the session's
        // start, one after each frame.
        if (!engine.WaitForRequest(IOCTL_SDL_SET_IMAGE_BUFFER, size_t(k) + 1, 5000)) {
            std::printf("Frame %ld did not come within 5 s\n", k);
            break;
        }
        std::optional<jqplat::Pixels> pixels = jqplat::WindowPixels(window);
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04ld.png", k);
        const std::string path = (std::filesystem::u8path(dir) / name).u8string();
        if (!pixels || !jqplat::SavePng(*pixels, path)) {
            std::fprintf(stderr, "jqscan: cannot write %s\n", path.c_str());
            break;
        }
        ++saved;
        if (progress && (k % 10 == 0 || k == frames))
            std::fprintf(stderr, "  %ld of %ld frames saved\n", k, frames);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("JQImagerPreviewStop = %d\n", JQImagerPreviewStop());
    std::printf("Saved %ld window pictures to %s (frame-0001.png ...), %.1f frames/s drawn\n", saved, dir.c_str(),
                seconds > 0 ? double(saved) / seconds : 0.0);
    JQImagerClose();
    return saved == frames ? 0 : 1;
}

} // namespace jqscan
