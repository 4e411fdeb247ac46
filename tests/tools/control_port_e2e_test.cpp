// control_port_e2e_test.cpp: a running application driven from outside — an application process
// scanning by callback, `jqscan inject` and `jqscan watch` as other processes, each over a device
// root of its own, every wait bounded. The application is the Linux build, and, when the Windows
// build's is named by JQ_WINE_SCAN_APP (scripts/test-windows does), the same .exe under Wine, with
// jqscan the Linux one talking to it over loopback.
#include "../emulator/raw_http.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emulator/control_port.h"
#include "platform/emulation.h"

#if defined(JQ_EMULATOR_IMAGES)
#include "../emulator/bmp_file.h"
#endif

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A program running beside the test: its standard output and error read as they come; killed if it
// is still running when the object goes.
class Process {
public:
    Process(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv) {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // An extra variable replaces the inherited one of its name: with both, which one a program
        // sees is its runtime's choice (glibc takes the first, Wine the last).
        std::vector<std::string> env = extraEnv;
        for (char **e = environ; *e; ++e) {
            const std::string_view inherited(*e);
            const std::string_view name = inherited.substr(0, inherited.find('=') + 1); // "NAME="
            bool replaced = false;
            for (const std::string &extra : extraEnv) replaced = replaced || extra.compare(0, name.size(), name) == 0;
            if (name.empty() || !replaced) env.push_back(*e);
        }
        std::vector<char *> args, envp;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        reader_ = std::thread([this, fd = pipe[0]] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                {
                    // A Windows program's line ends are CR LF: read as LF.
                    std::lock_guard<std::mutex> lock(m_);
                    for (ssize_t i = 0; i < n; ++i)
                        if (buffer[i] != '\r') out_ += buffer[i];
                }
                jqplat::NotifyChange();
            }
            ::close(fd);
        });
    }
    ~Process() {
        if (pid_ > 0 && !exit_) {
            ::kill(pid_, SIGKILL);
            int status;
            ::waitpid(pid_, &status, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    bool Started() const { return pid_ > 0; }
    std::string Output() {
        std::lock_guard<std::mutex> lock(m_);
        return out_;
    }
    bool WaitForOutput(const std::string &piece, DWORD ms) {
        return jqplat::WaitFor([&] { return Output().find(piece) != std::string::npos; }, ms);
    }
    // The exit status once it ended within 'ms'; nothing (and it is killed) otherwise.
    std::optional<int> Wait(DWORD ms) {
        jqplat::WaitFor([&] { return Ended(); }, ms, 20);
        if (!Ended()) {
            ::kill(pid_, SIGKILL);
            int status;
            ::waitpid(pid_, &status, 0);
            exit_ = -1;
            return std::nullopt;
        }
        if (reader_.joinable()) reader_.join();
        return exit_;
    }

private:
    bool Ended() {
        if (exit_) return true;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t pid_ = 0;
    std::optional<int> exit_;
    std::thread reader_;
    std::mutex m_;
    std::string out_;
};

class ControlPortEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "wine") {
            const char *exe = std::getenv("JQ_WINE_SCAN_APP");
            if (exe == nullptr || *exe == '\0') GTEST_SKIP() << "JQ_WINE_SCAN_APP names no Windows build (scripts/test-windows sets it)";
            app_ = {"wine", exe};
        } else {
            app_ = {SCAN_APP_PATH};
        }
        std::random_device random;
        const std::string name = "jq-e2e-" + std::to_string(random());
        root_ = fs::temp_directory_path() / name;
        fs::create_directories(root_);
        // This process's own environment names another device root, as a developer's shell may:
        // each program started here must still use the root it is given.
        if (const char *own = std::getenv("JQ_DEVICE_ROOT")) savedRoot_ = own;
        inheritedRoot_ = fs::temp_directory_path() / (name + "-inherited");
        fs::create_directories(inheritedRoot_);
        setenv("JQ_DEVICE_ROOT", inheritedRoot_.c_str(), 1);
    }
    void TearDown() override {
        if (savedRoot_)
            setenv("JQ_DEVICE_ROOT", savedRoot_->c_str(), 1);
        else
            unsetenv("JQ_DEVICE_ROOT");
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
        if (!inheritedRoot_.empty()) fs::remove_all(inheritedRoot_, ec);
    }

    // The device root as the application names it: under Wine a Windows path to the same folder.
    std::string AppRoot() const {
        if (GetParam() != "wine") return root_.string();
        std::string path = "Z:" + root_.string();
        for (char &c : path)
            if (c == '/') c = '\\';
        return path;
    }
    std::unique_ptr<Process> StartApp(const std::vector<std::string> &args) {
        std::vector<std::string> argv = app_;
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Process>(argv, std::vector<std::string>{"JQ_DEVICE_ROOT=" + AppRoot()});
    }
    // jqscan run to its end (bounded): exit status and output.
    std::pair<int, std::string> Jqscan(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {JQSCAN_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        Process p(argv, {"JQ_DEVICE_ROOT=" + root_.string()});
        std::optional<int> code = p.Wait(30000);
        return {code.value_or(-1), p.Output()};
    }
    // Injects, then waits for the application to receive 'text': the time from the injection's
    // start, or nothing when it did not come.
    std::optional<long> InjectAndTime(Process &app, const std::vector<std::string> &args, const std::string &text) {
        const Clock::time_point start = Clock::now();
        auto [code, out] = Jqscan(args);
        EXPECT_EQ(code, 0) << out;
        if (!app.WaitForOutput("received " + text + "\n", 5000)) return std::nullopt;
        const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        std::printf("  %s: \"%s\" received %ld ms after the injection began\n", GetParam().c_str(), text.c_str(), ms);
        return ms;
    }

    std::vector<std::string> app_;
    fs::path root_;
    fs::path inheritedRoot_;               // named by this process's JQ_DEVICE_ROOT during the test
    std::optional<std::string> savedRoot_; // its value before
};

TEST_P(ControlPortEndToEnd, AnApplicationReceivesWhatJqscanPutsInView) {
    const DWORD startBound = GetParam() == "wine" ? 60000 : 15000;
    std::vector<std::string> waitsFor = {"--until", "PANEL-1", "--until", "AFTER-ABUSE", "--until", "END", "--seconds", "90"};
#if defined(JQ_EMULATOR_IMAGES)
    waitsFor.insert(waitsFor.end(), {"--until", "IMAGE-2"});
#endif
    std::unique_ptr<Process> app = StartApp(waitsFor);
    ASSERT_TRUE(app->Started());
    ASSERT_TRUE(app->WaitForOutput("ready\n", startBound)) << app->Output();
    EXPECT_TRUE(jqemu::control::DiscoveryFiles(inheritedRoot_.string()).empty())
        << "the application took the device root of the environment it inherited, not its own";
    std::vector<jqemu::control::PortInfo> ports = jqemu::control::DiscoveryFiles(root_.string());
    ASSERT_EQ(ports.size(), 1u) << "the running application's discovery file\n" << app->Output();

    std::optional<long> ms = InjectAndTime(*app, {"inject", "code128:PANEL-1"}, "PANEL-1");
    ASSERT_TRUE(ms.has_value()) << app->Output();
    EXPECT_LE(*ms, 2000) << "received within 2 s of the injection's start";

#if defined(JQ_EMULATOR_IMAGES)
    // Each later symbol takes the place of the one before, as the next item in front of the
    // scanner: single decode would go on reading the one left in view.
    // A picture drawn by zint, sent as a file: the emulator reads it (the Windows build has no
    // decoder, so jqscan reads it and sends its symbol).
    jqemu::Picture drawn;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(0x03, jqemu::Bytes("IMAGE-2"), drawn, &why)) << why;
    jqtest::WriteBmp(root_ / "image-2.bmp", drawn);
    ms = InjectAndTime(*app, {"inject", "--replace", "--image", (root_ / "image-2.bmp").string()}, "IMAGE-2");
    ASSERT_TRUE(ms.has_value()) << app->Output();
    EXPECT_LE(*ms, 2000);
#endif

    // 10 MB, and bytes that are no HTTP, while the application scans: errors, and scanning goes on.
    const unsigned short port = ports[0].port;
    const std::string auth = "Authorization: Bearer " + ports[0].token + "\r\n";
    jqtest::Socket big = jqtest::Connect("127.0.0.1", port, 10000);
    ASSERT_NE(big, jqtest::kNoSocket);
    std::thread sender([&] { jqtest::SendAll(big, jqtest::Request("POST", "/view", port, auth, std::string(10u << 20, 'x'))); });
    const int tooLarge = jqtest::Split(jqtest::ReadAll(big)).status;
    sender.join();
    jqtest::CloseSocket(big);
    EXPECT_EQ(tooLarge, 413);
    EXPECT_EQ(jqtest::Exchange(port, std::string("\x80\x81garbage\r\n\r\n")).status, 400);
    ms = InjectAndTime(*app, {"inject", "--replace", "code128:AFTER-ABUSE"}, "AFTER-ABUSE");
    ASSERT_TRUE(ms.has_value()) << app->Output();
    EXPECT_LE(*ms, 2000);

    // The driver traffic of the running application, from its start, as jqscan words it.
    auto [watchCode, watched] = Jqscan({"watch", "--all", "--count", "3"});
    EXPECT_EQ(watchCode, 0) << watched;
    EXPECT_NE(watched.find("#1 "), std::string::npos) << watched;
    EXPECT_NE(watched.find("IOCTL_SDL_GET_SCANNER  -> scanner 0x00010001"), std::string::npos) << watched;

    ASSERT_TRUE(InjectAndTime(*app, {"inject", "--replace", "code39:END"}, "END").has_value()) << app->Output();
    std::optional<int> exit = app->Wait(startBound);
    EXPECT_EQ(exit, std::optional<int>(0)) << app->Output();
    EXPECT_TRUE(jqemu::control::DiscoveryFiles(root_.string()).empty()) << "the discovery file goes at the exit";
}

INSTANTIATE_TEST_SUITE_P(Builds, ControlPortEndToEnd, ::testing::Values("native", "wine"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

class JqscanRemote : public ControlPortEndToEnd {};

TEST_P(JqscanRemote, ScanWaitReadsWhatIsInjectedAndInjectFindsItsApplication) {
    // No application: said, exit status 1.
    auto [none, noneOut] = Jqscan({"inject", "code128:X"});
    EXPECT_EQ(none, 1) << noneOut;
    EXPECT_NE(noneOut.find("no running application has the emulator's control port open"), std::string::npos) << noneOut;

    Process waiting({JQSCAN_PATH, "scan", "--wait", "--count", "1"}, {"JQ_DEVICE_ROOT=" + root_.string()});
    ASSERT_TRUE(waiting.WaitForOutput("Waiting for symbols put in view", 15000)) << waiting.Output();
    std::unique_ptr<Process> other = StartApp({"--until", "NEVER", "--seconds", "30"});
    ASSERT_TRUE(other->WaitForOutput("ready\n", 15000)) << other->Output();

    // Two: listed, exit status 2, until --pid chooses.
    auto [several, severalOut] = Jqscan({"inject", "qr:HELLO"});
    EXPECT_EQ(several, 2) << severalOut;
    std::vector<jqemu::control::PortInfo> ports = jqemu::control::DiscoveryFiles(root_.string());
    ASSERT_EQ(ports.size(), 2u);
    for (const jqemu::control::PortInfo &p : ports)
        EXPECT_NE(severalOut.find("--pid " + std::to_string(p.pid)), std::string::npos) << severalOut;
    const jqemu::control::PortInfo &jqscan = ports[0].program.find("jqscan") != std::string::npos ? ports[0] : ports[1];
    ASSERT_NE(jqscan.program.find("jqscan"), std::string::npos);
    auto [chosen, chosenOut] = Jqscan({"inject", "--pid", std::to_string(jqscan.pid), "qr:HELLO"});
    EXPECT_EQ(chosen, 0) << chosenOut;

    std::optional<int> exit = waiting.Wait(15000);
    EXPECT_EQ(exit, std::optional<int>(0)) << waiting.Output();
    EXPECT_NE(waiting.Output().find("Received: \"HELLO\" (delivered)"), std::string::npos) << waiting.Output();
    EXPECT_NE(waiting.Output().find("1 of 1 symbols delivered"), std::string::npos) << waiting.Output();
    auto [panel, panelOut] = Jqscan({"panel"});
    EXPECT_EQ(panel, 0) << panelOut;
    EXPECT_NE(panelOut.find("/?token=" + ports[ports[0].pid == jqscan.pid ? 1 : 0].token), std::string::npos) << panelOut;
}

INSTANTIATE_TEST_SUITE_P(Native, JqscanRemote, ::testing::Values("native"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
