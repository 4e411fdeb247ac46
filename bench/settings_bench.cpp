// settings_bench.cpp: what the settings code costs on top of the driver requests it makes, and what
// its durable store costs on this machine.
//
// Measured side by side in one run, each against a replay of exactly the same driver requests
// (same codes, same parameters, same records) sent straight to "SDL0:" with DeviceIoControl:
//  1. JQImagerSetSymboleEnable (sizes checked, 42 writes, 42 read-backs): once with a changed block,
//     which is stored (write, flush, replace), once with the block the file holds, which the call
//     does not store again; and, beside them, the bare durable write of the same 168 bytes to the
//     same file through the same platform calls.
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

void Mix(const std::vector<Request> &mix) {
    std::printf("  %zu driver requests per call (%zu GET_PARAMETERS, %zu SET_PARAMETERS)\n", mix.size(),
                CountOf(mix, IOCTL_SDL_GET_PARAMETERS), CountOf(mix, IOCTL_SDL_SET_PARAMETERS));
}

// The store step as the library does it, bare: the block to "<file>.new", flushed, moved over the file.
Clock::duration DurableWrite(const std::u16string &file, const void *bytes, DWORD size) {
    const std::u16string pending = file + u".new";
    auto start = Clock::now();
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(pending.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, bytes, size, &written, nullptr) && written == size &&
              FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    ok = ok && MoveFileExW(reinterpret_cast<LPCWSTR>(pending.c_str()), reinterpret_cast<LPCWSTR>(file.c_str()),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    auto end = Clock::now();
    if (!ok) {
        std::fprintf(stderr, "bare durable write failed: %lu\n", (unsigned long)GetLastError());
        std::exit(1);
    }
    return end - start;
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

    // ---- 1. whole enable block: checked, written, verified; stored or not ----------------------
    const std::u16string enableFile = u"\\Apps\\Bench\\BarcodeSE4500Enable.dat";
    ModuleSetting kept;
    if (JQImagerGetSymboleEnable(&kept) != JQIMAGER_OK) return 1;
    ModuleSetting changed[2] = {kept, kept};
    changed[0].nSlot[25] = 1 - kept.nSlot[25];  // alternating, so that every call stores
    engine.ClearJournal();
    if (JQImagerSetSymboleEnable(changed[0]) != JQIMAGER_OK) return 1;
    const std::vector<Request> writeMix = ParameterRequests(engine.Journal());

    Clock::duration stored{}, notStored{}, bare{}, durable{};
    for (size_t i = 0; i < kWrites; ++i) {
        // Keeps the journal small; outside every timing.
        engine.ClearJournal();
        auto start = Clock::now();
        int result = JQImagerSetSymboleEnable(changed[(i + 1) % 2]);
        stored += Clock::now() - start;
        if (result != JQIMAGER_OK) return 1;
        engine.ClearJournal();
        start = Clock::now();
        result = JQImagerSetSymboleEnable(changed[(i + 1) % 2]);  // what the file now holds
        notStored += Clock::now() - start;
        if (result != JQIMAGER_OK) return 1;
        engine.ClearJournal();
        bare += Replay(driver, scanner, writeMix);
        durable += DurableWrite(enableFile, &changed[(i + 1) % 2], sizeof(ModuleSetting));
    }
    const double n = double(kWrites);
    const double storedUs = Micros(stored) / n, notStoredUs = Micros(notStored) / n, bareUs = Micros(bare) / n,
                 durableUs = Micros(durable) / n;
    std::printf("JQImagerSetSymboleEnable, %zu calls of each kind\n", kWrites);
    Mix(writeMix);
    std::printf("  %-46s %10.1f us   ratio to bare requests %.2f\n", "call that stores the block (durable write)",
                storedUs, storedUs / bareUs);
    std::printf("  %-46s %10.1f us   ratio to bare requests %.2f\n", "call that has nothing to store", notStoredUs,
                notStoredUs / bareUs);
    std::printf("  %-46s %10.1f us\n", "bare requests (replayed)", bareUs);
    std::printf("  %-46s %10.1f us\n", "bare durable write of the 168 bytes", durableUs);
    std::printf("  %-46s %10.1f us   ratio to the bare durable write %.2f\n\n", "store step inside the call",
                storedUs - notStoredUs, (storedUs - notStoredUs) / durableUs);

    // ---- 2. synchronisation inside Open, both files present --------------------------------------
    Clock::duration library{};
    bare = {};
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
    const double libraryUs = Micros(library) / double(kOpens), syncBareUs = Micros(bare) / double(kOpens);
    std::printf("JQImagerOpen settings synchronisation (enable pushed, detail pushed and read back), %zu opens\n",
                kOpens);
    Mix(syncMix);
    std::printf("  %-46s %10.1f us   ratio to bare requests %.2f\n", "library", libraryUs, libraryUs / syncBareUs);
    std::printf("  %-46s %10.1f us\n", "bare requests (replayed)", syncBareUs);

    CloseHandle(driver);
    JQImagerClose();
    engine.Deactivate();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
