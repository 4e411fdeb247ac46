// settings_bench.cpp: what the settings code costs on top of the driver requests it makes.
//
// Two measurements, each against a replay of exactly the same driver requests (same codes, same
// parameters, same records) sent straight to "SDL0:" with DeviceIoControl in the same run:
//  1. JQImagerSetSymboleEnable: the whole enable block written (each write preceded by a size
//     read), read back and compared, then stored in its file.
//  2. The settings synchronisation inside JQImagerOpen with both files present: the enable block
//     pushed, the detail block pushed and read back. Timed from the engine's journal, from the
//     attach-time parameter write to the engine initialisation command that follows the
//     synchronisation, so that the attach pause is not counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<BYTE>;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One parameter request of the journal, ready to be sent again.
struct Request {
    DWORD code;
    Bytes payload;  // GET: the id list; SET: the records
};

std::vector<Request> ParameterRequests(const std::vector<jqemu::JournalEntry> &entries) {
    std::vector<Request> requests;
    for (const auto &e : entries) {
        if (e.code != IOCTL_SDL_GET_PARAMETERS && e.code != IOCTL_SDL_SET_PARAMETERS) {
            std::fprintf(stderr, "unexpected request 0x%08X in the measured window\n", unsigned(e.code));
            std::exit(1);
        }
        requests.push_back({e.code, e.payload});
    }
    return requests;
}

// Sends the requests on a driver handle of our own; returns the time they took.
Clock::duration Replay(HANDLE driver, DWORD scanner, const std::vector<Request> &requests) {
    BYTE out[8];
    auto start = Clock::now();
    for (const Request &r : requests) {
        Bytes payload = r.payload;
        BOOL ok;
        if (r.code == IOCTL_SDL_GET_PARAMETERS) {
            SDL_PARAM_READ_REQUEST in{scanner, reinterpret_cast<DWORD *>(payload.data()), DWORD(payload.size() / 4)};
            DWORD returned = 0;
            ok = DeviceIoControl(driver, r.code, &in, sizeof(in), out, sizeof(out), &returned, nullptr);
        } else {
            SDL_PARAM_WRITE_REQUEST in{scanner, payload.data(), DWORD(payload.size())};
            ok = DeviceIoControl(driver, r.code, &in, sizeof(in), nullptr, 0, nullptr, nullptr);
        }
        if (!ok) {
            std::fprintf(stderr, "bare request failed: %lu\n", (unsigned long)GetLastError());
            std::exit(1);
        }
    }
    return Clock::now() - start;
}

size_t CountOf(const std::vector<Request> &requests, DWORD code) {
    return size_t(std::count_if(requests.begin(), requests.end(), [&](const Request &r) { return r.code == code; }));
}

void Report(const char *what, size_t runs, size_t requests, const std::vector<Request> &mix, double libraryUs,
            double bareUs, const std::string &note = "") {
    std::printf("%s\n", what);
    std::printf("  %zu runs; %zu driver requests per run (%zu GET_PARAMETERS, %zu SET_PARAMETERS)\n", runs, requests,
                CountOf(mix, IOCTL_SDL_GET_PARAMETERS), CountOf(mix, IOCTL_SDL_SET_PARAMETERS));
    std::printf("  library: %10.1f us per run (%.2f us per request)\n", libraryUs, libraryUs / double(requests));
    std::printf("  bare:    %10.1f us per run (%.2f us per request)\n", bareUs, bareUs / double(requests));
    std::printf("  ratio library / bare: %.2f\n", libraryUs / bareUs);
    std::printf("%s\n", note.c_str());
}

} // namespace

int main(int argc, char **argv) {
    const size_t kWrites = argc > 1 ? size_t(std::atoi(argv[1])) : 200;
    const size_t kOpens = argc > 2 ? size_t(std::atoi(argv[2])) : 10;

    char pattern[] = "/tmp/jq-settings-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string root = pattern;
    jqplat::SetDeviceRoot(root);
    jqplat::SetMainModulePath(u"\\Apps\\Bench\\bench.exe");
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    if (engine.Activate() == nullptr) {
        std::fprintf(stderr, "engine not activated\n");
        return 1;
    }
    if (JQImagerOpen(nullptr) != JQIMAGER_OK) return 1;
    HANDLE driver = CreateFileW(reinterpret_cast<LPCWSTR>(u"SDL0:"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (driver == INVALID_HANDLE_VALUE) return 1;
    const DWORD scanner = engine.ScannerHandle();

    // ---- 1. whole enable block: write, verify, store -------------------------------------------
    ModuleSetting block;
    if (JQImagerGetSymboleEnable(&block) != JQIMAGER_OK) return 1;
    engine.ClearJournal();
    if (JQImagerSetSymboleEnable(block) != JQIMAGER_OK) return 1;
    const std::vector<Request> writeMix = ParameterRequests(engine.Journal());

    Clock::duration library{}, bare{}, afterRequests{};
    for (size_t i = 0; i < kWrites; ++i) {
        engine.ClearJournal();  // keeps the journal small; outside both timings
        auto start = Clock::now();
        int result = JQImagerSetSymboleEnable(block);
        auto end = Clock::now();
        library += end - start;
        if (result != JQIMAGER_OK) return 1;
        // From the arrival of the last request to the return: that request, the comparison and
        // the file store.
        afterRequests += end - engine.Journal().back().time;
        engine.ClearJournal();
        bare += Replay(driver, scanner, writeMix);
    }
    char note[256];
    std::snprintf(note, sizeof(note),
                  "  of the library's time, from the last request's arrival to the return (last read-back,\n"
                  "  comparison, file written, flushed and moved into place): %.1f us per run\n",
                  Micros(afterRequests) / double(kWrites));
    Report("JQImagerSetSymboleEnable (42 writes with size reads, 42 read-backs, file store)", kWrites,
           writeMix.size(), writeMix, Micros(library) / double(kWrites), Micros(bare) / double(kWrites), note);

    // ---- 2. synchronisation inside Open, both files present --------------------------------------
    library = bare = {};
    std::vector<Request> syncMix;
    for (size_t i = 0; i < kOpens; ++i) {
        JQImagerClose();
        engine.ClearJournal();
        if (JQImagerOpen(nullptr) != JQIMAGER_OK) return 1;
        auto journal = engine.Journal();
        auto first = std::find_if(journal.begin(), journal.end(),
                                  [](const jqemu::JournalEntry &e) { return e.code == IOCTL_SDL_SET_PARAMETERS; });
        auto init = std::find_if(first, journal.end(),
                                 [](const jqemu::JournalEntry &e) { return e.code == IOCTL_SDL_SEND_COMMAND; });
        if (first == journal.end() || init == journal.end()) return 1;
        library += init->time - first->time;
        syncMix = ParameterRequests(std::vector<jqemu::JournalEntry>(first, init));
        engine.ClearJournal();
        bare += Replay(driver, scanner, syncMix);
    }
    Report("JQImagerOpen settings synchronisation (enable pushed, detail pushed and read back)", kOpens,
           syncMix.size(), syncMix, Micros(library) / double(kOpens), Micros(bare) / double(kOpens));

    CloseHandle(driver);
    JQImagerClose();
    engine.Deactivate();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
