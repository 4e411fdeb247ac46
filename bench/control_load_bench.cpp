// control_load_bench.cpp: what clients of the emulator's control port cost a running application.
// The application (this program: the library linked in, the engine emulator activated with its
// control port open) runs SCANS scans by callback, each of a symbol of its own, while FOLLOWERS
// clients follow the journal over loopback (the port's server-sent events), and as many with no
// client, in alternating blocks so that both halves meet the same machine. Each scan is timed from
// JQImagerScanStart to the callback.
//
// Checks: every scan delivered its symbol once, in order; every follower got every request of its
// blocks, once; the scans with followers are no slower than those without by more than 10 % (the
// median and the 95th percentile, as ratios side by side in this run; the slowest scan is printed
// too, but one scan's worst moment is the scheduler's as much as the port's).
//
// Usage: control_load_bench [SCANS [FOLLOWERS [BOUND]]] (default 1000, 50 and 1.10: the ratios'
// bound). Prints plain "name value" lines; exits 1 when a check failed. The test command runs a
// short one beside other tests, with a loose bound: the figures are this program's run by itself.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "bench_device.h"
#include "bench_session.h"
#include "emulator/control_port.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 50;  // scans in a row of one kind

// One client following the journal on a thread of its own: the sequence numbers it got.
class Follower {
public:
    explicit Follower(const jqemu::control::PortInfo &port)
        : thread_([this, port] {
              jqemu::control::Client client(port.port, port.token);
              client.Follow(jqemu::control::kJournalEvents,
                            [this](const jqemu::control::Event &e) {
                                if (e.name != "request") return true;
                                nlohmann::json entry = nlohmann::json::parse(e.data, nullptr, false);
                                if (!entry.is_object() || !entry.value("completed", false)) return true;
                                std::lock_guard<std::mutex> lock(m_);
                                sequences_.push_back(entry.value("sequence", 0u));
                                return true;
                            },
                            &stop_);
          }) {}
    ~Follower() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<DWORD> Sequences() {
        std::lock_guard<std::mutex> lock(m_);
        return sequences_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<DWORD> sequences_;
    std::thread thread_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// The newest entry of the journal, looking after 'known' only.
DWORD NewestSequence(DWORD known = 0) {
    std::vector<jqemu::JournalEntry> newer = jqemu::engine().JournalAfter(known);
    return newer.empty() ? known : newer.back().sequence;
}

bool AllHave(std::vector<std::unique_ptr<Follower>> &clients, DWORD sequence) {
    for (auto &c : clients) {
        std::vector<DWORD> got = c->Sequences();
        if (got.empty() || got.back() < sequence) return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const int scans = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int followers = argc > 2 ? std::atoi(argv[2]) : 50;
    const double bound = argc > 3 ? std::atof(argv[3]) : 1.10;
    // The port is asked for before the device activates the engine.
    setenv("JQ_EMULATOR_CONTROL", "1", 1);
    BenchDevice *device = new BenchDevice("control_load_bench");
    std::optional<jqemu::control::PortInfo> port = jqemu::control::OpenPort();
    if (!device->Ready() || !port) {
        std::printf("error the engine or its control port did not open\n");
        return 1;
    }
    if (JQImagerOpen(nullptr) != JQIMAGER_OK) {
        std::printf("error JQImagerOpen\n");
        return 1;
    }
    jqemu::Engine &engine = jqemu::engine();
    engine.SetJournalLimit(1u << 16);  // every request of a block stays readable for the check
    std::vector<double> with, without;
    long lost = 0, extra = 0, followerGaps = 0, followersShort = 0;
    int done = 0;
    DWORD known = 0;  // a sequence number the journal has reached
    for (int block = 0; done < 2 * scans; ++block) {
        const bool followed = block % 2 == 1;
        std::vector<std::unique_ptr<Follower>> clients;
        DWORD first = 0;
        if (followed) {
            for (int i = 0; i < followers; ++i) clients.push_back(std::make_unique<Follower>(*port));
            // Each is following once it has the answer of a request made after it connected.
            bool all = false;
            for (int tries = 0; tries < 40 && !all; ++tries) {
                int timeout = 0;
                JQImagerGetTimeOut(&timeout);
                const DWORD made = NewestSequence(known);
                known = made;
                all = jqplat::WaitFor([&] { return AllHave(clients, made); }, 250, 10);
            }
            if (!all) {
                std::printf("error followers_not_following\n");
                return 1;
            }
            first = NewestSequence(known) + 1;
        }
        for (int k = 0; k < kBlock && done < 2 * scans; ++k, ++done) {
            char text[32];
            std::snprintf(text, sizeof text, "LOAD-%05d", done);
            engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes(text)}});
            Deliveries::Clear();
            const Clock::time_point start = Clock::now();
            int started = JQImagerScanStart(Deliveries::Callback());
            for (int tries = 0; started != JQIMAGER_OK && tries < 200; ++tries) {
                jqplat::WaitFor(ScanEnded, 5, 1);
                started = JQImagerScanStart(Deliveries::Callback());
            }
            const bool got = jqplat::WaitFor([] { return !Deliveries::Received().empty(); }, 3000, 1);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            jqplat::WaitFor(ScanEnded, 3000, 1);
            const std::vector<std::string> received = Deliveries::Received();
            if (!got || received.empty() || received.front() != text) ++lost;
            if (received.size() > 1) extra += long(received.size() - 1);
            (followed ? with : without).push_back(ms);
        }
        if (followed) {
            // Every request of the block, once and in order, to every follower.
            const DWORD last = NewestSequence(first - 1);
            known = last;
            jqplat::WaitFor([&] { return AllHave(clients, last); }, 5000, 20);
            for (auto &c : clients) {
                c->Stop();
                std::vector<DWORD> got = c->Sequences();
                std::vector<DWORD> inBlock;
                for (DWORD s : got)
                    if (s >= first && s <= last) inBlock.push_back(s);
                if (inBlock.size() != size_t(last - first + 1)) ++followersShort;
                for (size_t i = 1; i < inBlock.size(); ++i) followerGaps += inBlock[i] != inBlock[i - 1] + 1;
            }
        }
    }
    JQImagerClose();
    delete device;

    const double medianRatio = Percentile(with, 0.5) / Percentile(without, 0.5);
    const double p95Ratio = Percentile(with, 0.95) / Percentile(without, 0.95);
    std::printf("scans %d\nfollowers %d\nscans_followed %zu\nscans_alone %zu\n", scans, followers, with.size(),
                without.size());
    std::printf("scan_ms_median_alone %.3f\nscan_ms_median_followed %.3f\nratio_median %.3f\n", Percentile(without, 0.5),
                Percentile(with, 0.5), medianRatio);
    std::printf("scan_ms_p95_alone %.3f\nscan_ms_p95_followed %.3f\nratio_p95 %.3f\n", Percentile(without, 0.95),
                Percentile(with, 0.95), p95Ratio);
    std::printf("scan_ms_max_alone %.3f\nscan_ms_max_followed %.3f\n", Percentile(without, 1.0), Percentile(with, 1.0));
    std::printf("scans_lost %ld\ndeliveries_extra %ld\nfollowers_missing_requests %ld\nfollower_gaps %ld\n", lost, extra,
                followersShort, followerGaps);
    const bool ok = lost == 0 && extra == 0 && followersShort == 0 && followerGaps == 0 && medianRatio <= bound &&
                    p95Ratio <= bound;
    std::printf("result %s\n", ok ? "pass" : "FAIL");
    return ok ? 0 : 1;
}
