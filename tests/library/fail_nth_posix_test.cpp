// fail_nth_posix_test.cpp: every platform call the library makes in an open, a settings change, a
// scan and a close is failed in turn (the first, the second, ... until a run makes no call that
// could fail) — and, in one variant, a preview and a system suspend and wake-up before the scan. Each
// run must end cleanly: every export answers success or one of its failure
// codes, no call hangs, no callback comes after the close, and the process's threads, handles and
// local heap blocks are back to what they were before the open. The run in which nothing failed
// must have done the whole work.
//
// The library module is loaded as applications load it, so that the failures hit its calls alone:
// the emulator's and this test's own calls go through. A run waits mostly (the engine's settle
// time, the feedback LED), so the loop is split over child processes that run side by side, each
// taking every K-th n; they are this program again, told their share by JQ_FAIL_NTH_SHARD.
#include "support/library_fixture.h"
#include "support/loaded_library.h"
#include "support/power_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/posix/faults.h"

extern char **environ;

using namespace jqtest;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kShards = 8;
const char kShardVariable[] = "JQ_FAIL_NTH_SHARD";


std::atomic<bool> g_closed{false};
std::atomic<int> g_delivered{0};
std::atomic<int> g_afterClose{0};

int WINAPI Delivered(int, const WCHAR *, int) {
    if (g_closed.load()) g_afterClose.fetch_add(1);
    g_delivered.fetch_add(1);
    return 1;
}

// One way of doing the work: by callback, or pasted (the clipboard and the local heap); with a
// preview, a suspend and a wake-up before the scan, or straight to it.
struct Variant {
    const char *name;
    bool callback;
    int receiveType; // of a scan started without a callback
    bool previewAndSuspend;
};
const Variant kVariants[] = {
    {"callback", true, 0, false}, {"paste", false, 2, false}, {"preview and suspend", true, 0, true}};

// Waits for the monitor's line of a transition, when the monitor hears it; a run whose monitor did
// not start or whose power thread ended goes on without it.
bool TransitionHeard(LPCWSTR name, DWORD flags, const std::u16string &line) {
    const size_t before = LinesEqualTo(line);
    Transition(name, flags);
    return jqplat::WaitFor([&] { return LinesEqualTo(line) > before; }, 500);
}

struct Outcome {
    int open = 0, setup = 0, start = 0, close = 0;
    bool delivered = false;
    bool previewed = true, woken = true; // where the variant has them
};

class FailNthTest : public LibraryTest {
protected:
    LoadedLibrary x;

    void SetUp() override {
        if (!getenv(kShardVariable)) GTEST_SKIP() << "runs as a share of FailNthLoop";
        LibraryTest::SetUp();
        x.Load();
    }
    void TearDown() override {
        if (!getenv(kShardVariable)) return;
        jqplat::ClearCallFaults();
        x.Unload();
        LibraryTest::TearDown();
    }

    // The work of one run; every result must be success or a failure the export documents.
    Outcome Work(const Variant &v, unsigned long n, size_t threadsBefore) {
        static const std::set<int> openCodes = {JQIMAGER_OK, JQIMAGER_FAIL, JQIMAGER_NO_DRIVER,
                                                JQIMAGER_NO_ENGINE, JQIMAGER_ATTACH_FAILED};
        static const std::set<int> plain = {JQIMAGER_OK, JQIMAGER_FAIL};
        Outcome o;
        o.open = x.Open(NULL);
        EXPECT_TRUE(openCodes.count(o.open)) << "open gave " << o.open;
        EXPECT_TRUE(plain.count(x.SetSoundType(0, 0)));
        EXPECT_TRUE(plain.count(x.SetSoundType(1, 2))); // a pulse LED worker after the good read
        EXPECT_TRUE(plain.count(x.SetReceiveType(v.receiveType)));
        EXPECT_TRUE(plain.count(x.SetTimeOut(1000)));
        // A real change every run, so that the settings file is written each time.
        o.setup = x.SetSetupCode93(int(n & 1), 0, int(n % 3));
        EXPECT_TRUE(plain.count(o.setup)) << "setup gave " << o.setup;
        if (v.previewAndSuspend) {
            static const std::set<int> imaging = {JQIMAGER_OK, JQIMAGER_FAIL, JQIMAGER_NOT_OPEN};
            const int started = x.PreviewStart(NULL), stopped = x.PreviewStop();
            EXPECT_TRUE(imaging.count(started) && imaging.count(stopped)) << started << " " << stopped;
            o.previewed = started == JQIMAGER_OK && stopped == JQIMAGER_OK;
            o.woken = TransitionHeard(TEXT("suspend"), POWER_STATE_SUSPEND, kSuspendLine);
            // Heard, the wake-up is done once its initialisation is printed.
            o.woken = TransitionHeard(TEXT("on"), 0x10000000, kInitialisedLine) &&
                      o.woken;
        }
        o.start = x.ScanStart(v.callback ? reinterpret_cast<UINT_PTR>(&Delivered) : 0);
        EXPECT_TRUE(plain.count(o.start)) << "scan start gave " << o.start;
        // Until the delivery, or the scan's end without one (its worker gone).
        auto delivered = [] { return g_delivered.load() > 0 || !jqplat::ClipboardJournal().empty(); };
        if (o.start == JQIMAGER_OK)
            jqplat::WaitFor([&] { return delivered() || jqplat::LiveThreadCount() == threadsBefore; }, 2000);
        o.delivered = delivered();
        o.close = x.Close();
        g_closed = true;
        EXPECT_TRUE(plain.count(o.close)) << "close gave " << o.close;
        return o;
    }

    // Runs the work with the nth library call failed, for n = first, first + step, ... until a
    // run reaches its end without the failure; returns the number of runs that had one.
    unsigned long Loop(const Variant &v, unsigned long first, unsigned long step) {
        engine.SetScene({jqemu::Symbol{0x01, jqemu::Bytes("FAIL-NTH"), 5}});
        const size_t threads = jqplat::LiveThreadCount();
        const size_t handles = jqplat::OpenHandleCount();
        const size_t blocks = jqplat::LocalBlockCount();
        unsigned long runs = 0;
        for (unsigned long n = first;; n += step) {
            g_closed = false;
            g_delivered = 0;
            jqplat::ClearJournals();
            std::fprintf(stderr, "%s: failing call %lu\n", v.name, n); // where a hung share stopped
            auto began = Clock::now();
            jqplat::FailNthCall(jqplat::kCallAll, n, kLibraryModule);
            Outcome o = Work(v, n, threads);
            jqplat::CallFaultReport report = jqplat::CallFaults();
            jqplat::ClearCallFaults();
            jqplat::ResetDesktop(); // the clipboard gives back the block it was handed
            auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
            SCOPED_TRACE(testing::Message() << v.name << ": call " << n << " of " << report.counted << " failed ("
                                            << (report.injected ? report.function : "none") << "): open " << o.open
                                            << " setup " << o.setup << " start " << o.start << " close "
                                            << o.close << (o.delivered ? ", delivered" : ""));
            EXPECT_LT(took, 5000) << "the run took " << took << " ms";
            bool settled = jqplat::WaitFor(
                [&] {
                    return jqplat::LiveThreadCount() == threads && jqplat::OpenHandleCount() == handles &&
                           jqplat::LocalBlockCount() == blocks;
                },
                3000);
            EXPECT_TRUE(settled) << "threads " << jqplat::LiveThreadCount() << " (before " << threads << "), handles "
                                 << jqplat::OpenHandleCount() << " (" << handles << "), local blocks "
                                 << jqplat::LocalBlockCount() << " (" << blocks << ")";
            EXPECT_EQ(g_afterClose.exchange(0), 0) << "a callback came after JQImagerClose returned";
            if (!report.injected) {
                EXPECT_EQ(o.open, JQIMAGER_OK);
                EXPECT_EQ(o.setup, JQIMAGER_OK);
                EXPECT_EQ(o.start, JQIMAGER_OK);
                EXPECT_EQ(o.close, JQIMAGER_OK);
                EXPECT_TRUE(o.delivered) << "nothing failed, yet the symbol was not delivered";
                EXPECT_TRUE(o.previewed && o.woken) << "nothing failed, yet the preview or the wake-up did not run";
                return runs;
            }
            ++runs;
            if (HasFailure()) return runs;
            engine.ClearFaults();
        }
    }
};

TEST_F(FailNthTest, Share) {
    int shard = 0, shards = 1;
    ASSERT_EQ(std::sscanf(getenv(kShardVariable), "%d/%d", &shard, &shards), 2);
    for (const Variant &v : kVariants) {
        unsigned long runs = Loop(v, static_cast<unsigned long>(shard) + 1, static_cast<unsigned long>(shards));
        std::printf("[ fail-nth ] %s: %lu runs with a failed call\n", v.name, runs);
        if (HasFailure()) break;
    }
}

// The loop: K shares side by side, each in a process of its own.
TEST(FailNthLoop, EveryFailedPlatformCallEndsCleanly) {
    char exe[4096];
    ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(len, 0);
    exe[len] = 0;
    std::string folder = testing::TempDir();
    struct Child {
        pid_t pid;
        std::string log;
    };
    std::vector<Child> children;
    auto began = Clock::now();
    for (int k = 0; k < kShards; ++k) {
        Child child;
        child.log = folder + "fail_nth_" + std::to_string(getpid()) + "_" + std::to_string(k) + ".log";
        std::string share = std::string(kShardVariable) + "=" + std::to_string(k) + "/" + std::to_string(kShards);
        // Not GoogleTest's own sharding either, should this program run as a shard of its suite:
        // the share's one case must run wherever it falls.
        std::vector<std::string> env = {share};
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, kShardVariable, sizeof kShardVariable - 1) != 0 &&
                std::strncmp(*e, "GTEST_SHARD_INDEX=", 18) != 0 && std::strncmp(*e, "GTEST_TOTAL_SHARDS=", 19) != 0)
                env.push_back(*e);
        std::vector<char *> envp;
        for (auto &e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=FailNthTest.Share";
        char *argv[] = {exe, filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, child.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int rc = posix_spawn(&child.pid, exe, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0) << "spawn share " << k;
        children.push_back(child);
    }
    // Bounded: a share that hangs is killed and reported.
    const auto deadline = began + std::chrono::minutes(4);
    std::vector<int> status(children.size(), -1);
    size_t left = children.size();
    while (left > 0) {
        for (size_t k = 0; k < children.size(); ++k) {
            if (status[k] != -1) continue;
            int st = 0;
            if (waitpid(children[k].pid, &st, WNOHANG) == children[k].pid) {
                status[k] = st;
                --left;
            }
        }
        if (left == 0) break;
        if (Clock::now() > deadline) {
            for (size_t k = 0; k < children.size(); ++k)
                if (status[k] == -1) kill(children[k].pid, SIGKILL);
            ADD_FAILURE() << "a share ran past 4 minutes (hung)";
            for (size_t k = 0; k < children.size(); ++k)
                if (status[k] == -1) waitpid(children[k].pid, &status[k], 0);
            break;
        }
        usleep(20000);
    }
    unsigned long total = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        std::ifstream in(children[k].log);
        std::stringstream text;
        text << in.rdbuf();
        std::string log = text.str();
        for (size_t at = log.find("[ fail-nth ]"); at != std::string::npos; at = log.find("[ fail-nth ]", at + 1)) {
            size_t colon = log.find(": ", at);
            if (colon != std::string::npos) total += std::strtoul(log.c_str() + colon + 2, nullptr, 10);
        }
        // On failure the end of the share's log: its last run and what went wrong.
        EXPECT_TRUE(WIFEXITED(status[k]) && WEXITSTATUS(status[k]) == 0)
            << "share " << k << ":\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
        std::remove(children[k].log.c_str());
    }
    auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
    std::printf("[ fail-nth ] %lu runs with one failed platform call, in %lld s\n", total, (long long)took);
    // Open, a settings write, a scan and a close make hundreds of calls: a short loop proves nothing.
    EXPECT_GT(total, 200u);
}

} // namespace
