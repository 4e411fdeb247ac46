// scan_soak.cpp: many scans in a row against the engine emulator's own sessions — single and
// multi-decode, some with a symbol seen twice, some with nothing in view, some stopped at a random
// moment — checking after each that the callback received what the engine read, once, in order.
//
// Usage: scan_soak [SCANS [SEED]] (default 10000 scans, seed 1). Prints plain "name value" lines
// and exits 1 when a check failed: a scan that did not end, a duplicate or a symbol the engine
// never read, a scan that was not stopped and did not deliver exactly what the engine read, or
// handles that were not given back by the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "controller/imager_app.h"
#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::vector<std::string> g_delivered; // texts of the current scan, as UTF-8

int JQIMAGER_CALL OnDecode(int, const WCHAR *pszText, int) {
    std::string text = jqplat::ToUtf8(reinterpret_cast<const char16_t *>(pszText));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_delivered.push_back(text);
    return 0;
}

bool ScanEnded() {
    CSE4500_COMMAND *command = ImagerApp().Controller()->Command();
    return command == nullptr || (!command->IsDecoding() && !command->IsWorkerRunning());
}

struct Figures {
    long scans = 0, single = 0, multi = 0, repeated = 0, empty = 0, stopped = 0;
    long seen = 0, delivered = 0, seenUnstopped = 0, deliveredUnstopped = 0, cutByStop = 0;
    long hangs = 0, duplicates = 0, unknown = 0, mismatches = 0, refusedStarts = 0;
};

} // namespace

int main(int argc, char **argv) {
    const long scans = argc > 1 ? std::atol(argv[1]) : 10000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1u;

    BenchDevice device("jqsoak");
    if (!device.Ready()) return 1;
    jqemu::Engine &engine = jqemu::engine();
    // Counted with the library closed: an open session keeps the handles of its finished feedback
    // workers until Close.
    const size_t handlesBefore = jqplat::OpenHandleCount();
    if (JQImagerOpen(NULL) != JQIMAGER_OK) {
        std::printf("error open\n");
        return 1;
    }
    JQImagerSetTimeOut(500); // a scan with nothing in view ends after half a second

    std::mt19937 random(seed);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    Figures f;
    std::map<std::string, int> everDelivered;
    const auto start = Clock::now();
    for (long scan = 0; scan < scans; ++scan) {
        // What is in front of the engine this time; every symbol's data is new.
        std::vector<jqemu::Symbol> scene;
        const bool multi = chance(50);
        const bool empty = chance(2);
        const int count = empty ? 0 : multi ? 1 + int(random() % 4) : 1;
        DWORD at = 2 + random() % 10;
        for (int i = 0; i < count; ++i) {
            jqemu::Symbol s{0x03, jqemu::Bytes("S" + std::to_string(scan) + "-" + std::to_string(i))};
            s.appearAtMs = at;
            // Seen again within the same-symbol window: the engine reports it once.
            if (multi && chance(20)) {
                s.appearances = 2;
                s.everyMs = 30;
                ++f.repeated;
            }
            scene.push_back(s);
            at += 8 + random() % 8;
        }
        engine.SetScene(scene);
        // Multi-decode: either the number of symbols, or more than will come.
        JQImagerSetMultiscan(multi ? count + (chance(30) ? 2 : 0) : 0);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_delivered.clear();
        }

        int started = JQImagerScanStart(reinterpret_cast<UINT_PTR>(&OnDecode));
        if (started != JQIMAGER_OK) {
            ++f.refusedStarts;
            continue;
        }
        bool stopped = false;
        if (chance(30)) {
            // Before the first symbol, among the symbols, or while the scan ends.
            Sleep(random() % (chance(50) ? 12 : 40));
            stopped = JQImagerScanStop() == JQIMAGER_OK;
        }
        if (!jqplat::WaitFor(ScanEnded, 3000, 1)) {
            ++f.hangs;
            std::printf("hang scan %ld (%s, %d symbols%s)\n", scan, multi ? "multi" : "single", count,
                        stopped ? ", stopped" : "");
            JQImagerScanStop();
            jqplat::WaitFor(ScanEnded, 3000, 1);
        }

        std::vector<std::string> seen;
        for (const jqemu::DecodeResult &r : engine.Results()) seen.emplace_back(r.data.begin(), r.data.end());
        std::vector<std::string> delivered;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            delivered = g_delivered;
        }
        ++f.scans;
        (multi ? f.multi : f.single) += 1;
        f.empty += empty;
        f.stopped += stopped;
        f.seen += long(seen.size());
        f.delivered += long(delivered.size());
        for (const std::string &d : delivered) {
            if (++everDelivered[d] > 1) ++f.duplicates;
            if (std::find(seen.begin(), seen.end(), d) == seen.end()) ++f.unknown;
        }
        // What a scan delivers is what the engine read, in its order: all of it unless stopped,
        // else the part before the stop.
        const bool prefix = delivered.size() <= seen.size() && std::equal(delivered.begin(), delivered.end(), seen.begin());
        if (!stopped) {
            f.seenUnstopped += long(seen.size());
            f.deliveredUnstopped += long(delivered.size());
        } else {
            f.cutByStop += long(seen.size() - std::min(seen.size(), delivered.size()));
        }
        if (!prefix || (!stopped && delivered.size() != seen.size())) {
            ++f.mismatches;
            if (f.mismatches <= 10)
                std::printf("mismatch scan %ld (%s, %d symbols%s): engine read %zu, delivered %zu\n", scan,
                            multi ? "multi" : "single", count, stopped ? ", stopped" : "", seen.size(),
                            delivered.size());
        }
        if (scan % 200 == 0) {
            engine.ClearJournal();
            jqplat::ClearJournals();
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    JQImagerClose(); // waits for the feedback workers of the last scans
    const size_t handlesAfter = jqplat::OpenHandleCount();

    std::printf("seed %u\n", seed);
    std::printf("scans %ld single %ld multi %ld with_a_symbol_seen_twice %ld nothing_in_view %ld stopped %ld\n", f.scans,
                f.single, f.multi, f.repeated, f.empty, f.stopped);
    std::printf("refused_starts %ld hangs %ld\n", f.refusedStarts, f.hangs);
    std::printf("symbols_read_by_engine %ld delivered %ld\n", f.seen, f.delivered);
    std::printf("scans_not_stopped read %ld delivered %ld\n", f.seenUnstopped, f.deliveredUnstopped);
    std::printf("stopped_scans symbols_cut_by_the_stop %ld\n", f.cutByStop);
    std::printf("duplicates %ld not_read_by_engine %ld mismatching_scans %ld\n", f.duplicates, f.unknown, f.mismatches);
    std::printf("handles before %zu after %zu\n", handlesBefore, handlesAfter);
    std::printf("seconds %.1f per_scan_ms %.1f\n", seconds, f.scans ? 1000.0 * seconds / double(f.scans) : 0.0);

    const bool ok = f.hangs == 0 && f.duplicates == 0 && f.unknown == 0 && f.mismatches == 0 && f.refusedStarts == 0 &&
                    handlesAfter == handlesBefore;
    std::printf("result %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
