// bench_device.h: the emulated device a benchmark runs on — a device root of its own under the
// temp folder, the main program's path, a fresh registry and the engine emulator activated as
// "SDL0:"; all of it undone when the object goes.
#ifndef BENCH_BENCH_DEVICE_H
#define BENCH_BENCH_DEVICE_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

class BenchDevice {
public:
    explicit BenchDevice(const std::string &name)
        : root_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(GetCurrentProcessId()))) {
        std::filesystem::create_directories(root_);
        jqplat::SetDeviceRoot(root_.string());
        jqplat::SetMainModulePath(u"\\Apps\\Bench\\bench.exe");
        jqplat::ResetRegistry();
        jqemu::engine().Reset();
        activated_ = jqemu::engine().Activate() != NULL;
        if (!activated_) std::printf("error engine_activation %u\n", GetLastError());
    }
    ~BenchDevice() {
        if (activated_) jqemu::engine().Deactivate();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    BenchDevice(const BenchDevice &) = delete;
    BenchDevice &operator=(const BenchDevice &) = delete;
    bool Ready() const { return activated_; }

private:
    std::filesystem::path root_;
    bool activated_ = false;
};

#endif
