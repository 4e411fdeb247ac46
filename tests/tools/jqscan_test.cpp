// jqscan_test.cpp: jqscan run as a user runs it — a separate process over a device root of its own,
// each run bounded by `timeout` — and checked by what it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(JQ_EMULATOR_IMAGES)
#include "../emulator/bmp_file.h"
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Result of one run of jqscan. The exit code is also -1 when the program could not be started;
// 'out' then names the call that failed, so a test that prints it on failure shows the cause.
struct Outcome {
    int exitCode;     // -1 when it did not end by itself
    std::string out;  // stdout and stderr
};

constexpr unsigned kRunLimitSeconds = 60;

#if defined(_WIN32)
// Under Wine the build path of jqscan is a host path: the program is taken from the test's own
// folder, where the build puts every program.
fs::path JqscanProgram() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Only the last component of JQSCAN_PATH is used, joined to the folder of the running test
    // program.
    return fs::path(self).parent_path() / fs::path(JQSCAN_PATH).filename();
}

Outcome RunProgram(const fs::path &root, const std::vector<std::string> &args) {
    SetEnvironmentVariableW(L"JQ_DEVICE_ROOT", root.wstring().c_str());
    std::wstring command = L"\"" + JqscanProgram().wstring() + L"\"";
    for (const std::string &a : args) command += L" \"" + fs::path(a).wstring() + L"\"";
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {-1, "CreatePipe failed"};
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return {-1, "CreateProcessW failed"};
    }
    std::string out;
    std::thread reader([&] {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
    });
    int exitCode = -1;
    if (WaitForSingleObject(process.hProcess, kRunLimitSeconds * 1000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        exitCode = int(code);
    } else {
        TerminateProcess(process.hProcess, 124);
        WaitForSingleObject(process.hProcess, 5000);
    }
    reader.join();  // the pipe ends with the process
    CloseHandle(readEnd);
    // The console runtime writes line ends as CR LF; the checks read lines as LF.
    for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {exitCode, out};
}
#else
// Through the shell, as a user types it, bounded by timeout(1); 'environment' is put before the
// command as the shell takes it ("JQ_TRACE=-").
Outcome RunProgram(const fs::path &root, const std::vector<std::string> &args, const std::string &program = JQSCAN_PATH,
                   const std::string &environment = "") {
    auto quote = [](const std::string &word) {
        std::string q = "'";
        for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = "JQ_DEVICE_ROOT=" + quote(root.string()) + " " + environment + " timeout " +
                          std::to_string(kRunLimitSeconds) + " " + quote(program);
    for (const std::string &a : args) command += " " + quote(a);
    command += " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1, out};
}
#endif

// Gives each test a new, empty device root and removes it afterwards. The runs within one test
// share that root, so what one run stores there is found by the next; tests that change settings
// build on this, and the order of their runs matters.
class JqscanTest : public ::testing::Test {
protected:
    // A device root of this test's own.
    void SetUp() override {
        std::random_device random;
        // create_directory returns false for a folder that already exists, so a folder left by
        // another run is not taken over and the next random name is tried. The loop ends with the
        // first success or after ten tries.
        for (int tries = 0; tries < 10 && root_.empty(); ++tries) {
            fs::path candidate = fs::temp_directory_path() / ("jqscan_test_" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error)) root_ = candidate;
        }
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown runs even when SetUp has failed, and root_ is empty then. Errors of the removal
        // are dropped so that they do not change the test's result.
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

    Outcome Jqscan(const std::vector<std::string> &args) const { return RunProgram(root_, args); }

    fs::path root_;
};

// Each piece appears, in this order.
::testing::AssertionResult InOrder(const std::string &out, const std::vector<std::string> &pieces) {
    size_t at = 0;
    for (const std::string &piece : pieces) {
        size_t found = out.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing (in this order) \"" << piece << "\" in:\n" << out;
        // The next search starts behind this match, so a piece listed twice must appear twice.
        // Text between the pieces is ignored: {"a", "c"} matches "abc", but {"c", "a"} does not.
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(JqscanTest, DefaultRunOpensReportsTheDriverTrafficAndCloses) {
    struct Case {
        std::vector<std::string> markers;  // files in the device root before the run
        std::string mode;
    };
    // The files' presence alone chooses the mode: none gives 0, DumpFile.dat gives 2,
    // DumpSerial.dat gives 1. With both there the result is 1 again, so DumpSerial.dat takes
    // precedence.
    const Case cases[] = {
        {{}, "DebugMode  = 0"},
        {{"DumpFile.dat"}, "DebugMode  = 2"},
        {{"DumpSerial.dat"}, "DebugMode  = 1"},
        {{"DumpSerial.dat", "DumpFile.dat"}, "DebugMode  = 1"},
    };
    for (const Case &c : cases) {
        // All cases use the same root, so the markers of the case before must go first. Removing a
        // file that is not there is no error.
        for (const char *name : {"DumpFile.dat", "DumpSerial.dat"}) fs::remove(root_ / name);
        // The stream is a temporary: it is closed at the end of the statement, so the file is
        // complete before jqscan starts.
        for (const std::string &name : c.markers) std::ofstream(root_ / name) << "x";
        Outcome run = Jqscan({});
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // The pieces stand in the order of printing: settings, open, driver requests, close. The
        // line on open handles comes last and shows that closing gave back all that opening took.
        EXPECT_TRUE(InOrder(run.out, {"DebugFile  = \"SDLDebugLog.txt\"", "DebugLevel = 96", c.mode,
                                      "JQImagerOpen(NULL) = 1", "IOCTL_SDL_GET_SCANNER", "IOCTL_SDL_CONNECT",
                                      "IOCTL_SDL_SET_PARAMETERS  payload 34 02 00 00 01 02", "JQImagerClose() = 1",
                                      "IOCTL_SDL_DISCONNECT", "Driver handles still open: 0"}));
    }
}

// The quick start's first command, on a fresh root and again on the next run (whose open pushes the
// stored settings, reads and writes alternating): a summary that fits a screen, the settings
// traffic folded into one line, every request behind --verbose.
TEST_F(JqscanTest, DefaultRunIsASummaryOnAFreshRootAndOnTheNextRunAndVerboseShowsEveryRequest) {
    auto lines = [](const std::string &text) { return std::count(text.begin(), text.end(), '\n'); };
    const std::regex folded("\n  #4 +\\+ *[0-9]+ms  ([0-9]+) reads( and ([0-9]+) writes)? of single parameters "
                            "\\(symbology settings\\)\n");
    std::smatch counts;
    Outcome fresh = Jqscan({});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.out;
    EXPECT_LT(lines(fresh.out), 40) << fresh.out;
    ASSERT_TRUE(std::regex_search(fresh.out, counts, folded)) << fresh.out;
    EXPECT_EQ(counts[1], "111");  // every slot of both blocks read once, nothing written
    EXPECT_FALSE(counts[2].matched);

    Outcome second = Jqscan({});
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_LT(lines(second.out), 40) << second.out;
    ASSERT_TRUE(std::regex_search(second.out, counts, folded)) << second.out;
    EXPECT_TRUE(counts[2].matched) << "the push writes the stored values";
    EXPECT_TRUE(InOrder(second.out, {"JQImagerOpen(NULL) = 1", "IOCTL_SDL_SET_PARAMETERS  payload 34 02 00 00 01 02",
                                     "IOCTL_SDL_SEND_COMMAND", "JQImagerClose() = 1", "IOCTL_SDL_DISCONNECT"}));

    Outcome verbose = Jqscan({"--verbose"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.out;
    EXPECT_EQ(verbose.out.find("of single parameters"), std::string::npos) << verbose.out;
    // Each request on a line of its own, numbered: as many as the summary counted, and the rest.
    const long requests = std::stol(counts[1]) + std::stol(counts[3]);
    EXPECT_TRUE(InOrder(verbose.out, {"#3 ", "#4 ", "IOCTL_SDL_GET_PARAMETERS  parameter ",
                                      "#" + std::to_string(requests + 3) + " ", "IOCTL_SDL_SEND_COMMAND"}))
        << verbose.out;
}

#if !defined(_WIN32)
// JQ_TRACE on any program over the emulator: the C example knows nothing of it, and its trace still
// shows the session's requests, the delivery the library logged, and the feedback; without it,
// nothing of the trace appears.
TEST_F(JqscanTest, TheTraceOfTheCExampleShowsItsRequestsTheDeliveryAndTheFeedback) {
    Outcome traced = RunProgram(root_, {}, SCAN_C_PATH, "JQ_TRACE=-");
    EXPECT_EQ(traced.exitCode, 0) << traced.out;
    EXPECT_TRUE(InOrder(traced.out, {"driver #1    IOCTL_SDL_GET_SCANNER  -> scanner 0x00010001", "IOCTL_SDL_CONNECT",
                                     "IOCTL_SDL_SET_PARAMETERS  payload 34 02 00 00 01 02", "IOCTL_SDL_START_SESSION",
                                     "IOCTL_SDL_READ_DECODE_DATA", "IOCTL_SDL_DISCONNECT"}));
    for (const char *piece : {"engine    raises decode complete (0x040)",
                              "library   [ProcDecodeMessage] symbology 9, 6 bytes, message: ABC123\n",
                              "message   1124 (WM_IMAGER_DECODE, symbology 9) posted to window ",
                              "library   [ProcDecodeMessage] symbology 9, 6 bytes, callback: ABC123\n",
                              "feedback  sound \"\\Nand\\VRAEApp\\VR_BarcodeTray\\JQ_Barcode.wav\" (SND_FILENAME | SND_ASYNC)",
                              "feedback  LED 3 on"})
        EXPECT_NE(traced.out.find(piece), std::string::npos) << piece << " missing in:\n" << traced.out;

    Outcome plain = RunProgram(root_, {}, SCAN_C_PATH);
    EXPECT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_TRUE(InOrder(plain.out, {"decoded by callback: symbology id 9, 6 bytes: ABC123", "scan done"}));
    EXPECT_EQ(plain.out.find("driver #"), std::string::npos) << plain.out;
}

// A scene's faults as the trace file shows them: the refused request, the engine's error flag,
// the system's suspend.
TEST_F(JqscanTest, TheTraceFileShowsTheFaultsAScenePlays) {
    const fs::path trace = root_ / "trace.txt";
    Outcome run = RunProgram(root_, {"run", JQ_EXAMPLE_SCENES "/faults.scene"}, JQSCAN_PATH,
                             "JQ_TRACE='" + trace.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(InOrder(text.str(), {"IOCTL_SDL_START_SESSION  in 01 00 01 00  FAILED (error 1, fault injected)",
                                     "engine    raises fatal error (0x008)"}))
        << text.str();
    EXPECT_NE(text.str().find("power     transition to \"suspend\""), std::string::npos) << text.str();
    EXPECT_EQ(run.out.find("driver #"), std::string::npos) << "the trace went to the file only";
}
#endif

TEST_F(JqscanTest, ScanShowsWhatTheApplicationReceivesInEachMode) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;  // in order
        int symbols = 1;
    };
    // Each case pairs the arguments with the lines that prove the delivery. In a keys case, 0x5B
    // and 0x5D are 91 and 93, '[' and ']'; with that suffix set, the field ends in "]" and not in
    // the usual \r\n. A double backslash stands for one that jqscan gets or prints literally,
    // whereas "\xC3\xA9" in an expected string is the two bytes of U+00E9 themselves.
    const Case cases[] = {
        {{"--mode", "keys", "code128:ABC123"},
         {"Shift+A", "Enter      Enter down", "Focused field shows: \"ABC123\\r\\n\"", "Feedback"}},
        {{"--mode", "keys", "qr:h\\xC3\\xA9llo"},
         {"H          H down silent", "\xC3\xA9          U+00E9 down, U+00E9 up", "L          L down silent",
          "Focused field shows: \"h\xC3\xA9llo\\r\\n\""}},
        {{"--mode", "keys", "--prefix1", "0x5B", "--suffix2", "0x5D", "code128:ABC123"},
         {"prefix 91 ('['), 0 (none); suffix 0 (none), 93 (']')", "Focused field shows: \"[ABC123]\""}},
        {{"--mode", "paste", "code128:ABC123"},
         {"Clipboard set to \"ABC123\"", "Ctrl+V", "Enter", "Focused field shows: \"ABC123\\r\\n\""}},
        {{"--mode", "message", "code128:ABC123"},
         {"Message 1124 (WM_IMAGER_DECODE) posted to the application window",
          "received: wParam 9 (symbology), lParam text \"ABC123\""}},
        {{"code128:ABC123"}, {"Callback: symbology 9, text \"ABC123\", length 6", "not the UI thread"}},
        {{"code39:A\\x42C"}, {"Callback: symbology 12, text \"ABC\", length 3"}},
        {{"--multi", "code128:A1", "qr:B2"},
         {"JQImagerSetMultiscan(2) = 1", "text \"A1\"", "text \"B2\""},
         2},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"scan"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Jqscan(args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // Every case is framed by the same opening, closing and count lines, so the table holds
        // only what differs. The count comes from 'symbols', which is 1 unless the case sets it.
        std::vector<std::string> expected = {"JQImagerOpen(application window) = 1"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back("JQImagerClose() = 1");
        expected.push_back(std::to_string(c.symbols) + " of " + std::to_string(c.symbols) + " symbols delivered");
        EXPECT_TRUE(InOrder(run.out, expected));
        // Looked for apart from the list, so that its place in the output does not matter.
        EXPECT_NE(run.out.find("ms after the engine's report"), std::string::npos) << run.out;
    }
}

TEST_F(JqscanTest, ScanAcrossASuspendShowsTheRefusedStartTheWakeUpsPacketAndTheScanAfter) {
    Outcome run = Jqscan({"scan", "--suspend-after", "50", "--resume-after", "200", "code128:ABC123"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, {"JQImagerOpen(application window) = 1",
                                  "SetSystemPowerState(\"suspend\", 0x00200000, POWER_FORCE) = 0",
                                  "Engine powered: no, initialised: no", "JQImagerScanStart(callback) = -1 while suspended",
                                  "SetSystemPowerState(\"on\", 0x10000000, POWER_FORCE) = 0",
                                  "Driver requests of the wake-up:", "IOCTL_SDL_SEND_COMMAND  payload ",
                                  "parameter reads and writes: the settings the engine lost, written back",
                                  "The library is ready again", "JQImagerScanStart(callback) = 1",
                                  "text \"ABC123\"", "1 of 1 symbols delivered"}));
    // The wake-up sends the initialisation packet first, and then only the settings.
    const size_t from = run.out.find("Driver requests of the wake-up:");
    const size_t to = run.out.find("The library is ready again");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(std::string::npos, run.out.substr(from, to - from).find("#2 ")) << run.out;
}

TEST_F(JqscanTest, SettingsChangedInOneRunHoldInTheNextRuns) {
    // The runs that follow rely on this setting, so a failure here ends the test.
    Outcome set = Jqscan({"settings", "set", "Code128", "0", "0", "0"});
    ASSERT_EQ(set.exitCode, 0) << set.out;
    EXPECT_TRUE(InOrder(set.out, {"Code128 before: engine 1 0 0, stored 1 0 0", "JQImagerSetSetupCode128(0, 0, 0) = 1",
                                  "Code128 after : engine 0 0 0, stored 0 0 0", "Engine parameters changed (1,",
                                  "BarcodeSE4500Enable.dat, 1 slot:"}));

    // A new process finds the symbology off, so the setting was kept in the device root and not
    // just in memory. An undelivered symbol makes the exit code 1, unlike the 2 of bad arguments.
    Outcome off = Jqscan({"scan", "code128:ABC"});
    EXPECT_EQ(off.exitCode, 1) << off.out;
    EXPECT_TRUE(InOrder(off.out, {"Not delivered: decode timeout", "code128 is switched off", "0 of 1 symbols delivered"}));
    // Another symbology still scans, so the timeout above is due to the Code128 setting and not to
    // scanning as a whole.
    Outcome other = Jqscan({"scan", "code39:ABC"});
    EXPECT_EQ(other.exitCode, 0) << other.out;

    Outcome shown = Jqscan({"settings"});
    EXPECT_EQ(shown.exitCode, 0) << shown.out;
    // The newlines at both ends tie the pattern to a whole row: the name, then the three engine
    // values, then the three stored ones.
    EXPECT_TRUE(std::regex_search(shown.out, std::regex("\nCode128 +0 0 0 +0 0 0\n"))) << shown.out;
    EXPECT_TRUE(std::regex_search(shown.out, std::regex("\nCode39 +1 [0-9 ]+\n"))) << shown.out;
    EXPECT_NE(shown.out.find("0 groups differ"), std::string::npos) << shown.out;

    Outcome all = Jqscan({"settings", "enable-all"});
    EXPECT_EQ(all.exitCode, 0) << all.out;
    EXPECT_NE(all.out.find("JQImagerSetSymboleAllEnable() = 1"), std::string::npos) << all.out;
    // The same scan that failed before now succeeds, which shows that enable-all is also kept from
    // one run to the next.
    Outcome on = Jqscan({"scan", "code128:ABC"});
    EXPECT_EQ(on.exitCode, 0) << on.out;
}

TEST_F(JqscanTest, VersionShowsTheEngineIdentity) {
    Outcome run = Jqscan({"version"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The texts themselves are left open; they only have to be there. Property 7 is held to more:
    // its first and last characters may not be blanks, so a value still padded with spaces fails.
    for (const char *line : {"property 2 \\(offset 0\\) +\"[^\"]+\"", "property 1 \\(offset 256\\) +\"[^\"]+\"",
                             "property 7 \\(offset 512\\) +\"[^\" ][^\"]*[^\" ]\"",
                             "property 6 \\(offset 1024\\) +\"[^\"]+\"",
                             "scanner handle +0x00010001"})
        EXPECT_TRUE(std::regex_search(run.out, std::regex(line))) << line << "\n" << run.out;
    EXPECT_NE(run.out.find("JQImagerGetVersion = 1"), std::string::npos) << run.out;
}

// Returns the first n bytes, or an empty string when the file is missing or shorter than n: read()
// then sets the stream's fail state. A caller that compares with a non-empty start therefore needs
// no separate check that the file exists.
std::string FileStart(const fs::path &file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string start(n, '\0');
    in.read(&start[0], std::streamsize(n));
    return in ? start : std::string();
}

TEST_F(JqscanTest, CaptureSavesTheEnginesPictureAndPreviewSavesTheWindowPerFrame) {
    struct Case {
        std::string format;
        int exitCode;
        std::string start;  // the file's first bytes
    };
    // The first bytes tell the format: FF D8 FF E0 opens a JFIF JPEG file, "BM" a bitmap, "MM" a
    // big-endian TIFF. The tiff-le case expects a refusal, so its start is empty and is not
    // compared.
    const Case cases[] = {
        {"jpeg", 0, "\xFF\xD8\xFF\xE0"},
        {"bmp", 0, "BM"},
        {"tiff-be", 0, "MM"},
        {"tiff-le", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const fs::path out = root_ / ("shot." + c.format);
        Outcome run = Jqscan({"capture", out.u8string(), "qr:hello", "--format", c.format});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        if (c.exitCode != 0) {
            EXPECT_NE(run.out.find("JQImagerCaptureImage(\"\\Temp\\jqscan-capture\") = -1"), std::string::npos) << run.out;
            // A failed capture must leave nothing behind, not even an empty file.
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        EXPECT_TRUE(InOrder(run.out, {"= 1: saved", "frame 1 from the camera: " + c.format, "IOCTL_SDL_SET_SCAN_MODE",
                                      "IOCTL_SDL_READ_IMAGE_DATA", "Saved "}));
        EXPECT_EQ(FileStart(out, c.start.size()), c.start);
    }

    // The folder does not exist yet, so preview has to create it.
    const fs::path dir = root_ / "frames";
    Outcome run = Jqscan({"preview", "--frames", "3", "--out", dir.u8string(), "code128:PREVIEW"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, {"JQImagerPreviewStart(NULL) = 1", "JQImagerPreviewStop = 1", "Saved 3 window pictures"}));
    for (const char *name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"})
        EXPECT_EQ(FileStart(dir / name, 4), "\x89PNG") << name;
    // A fourth picture would mean that --frames was not kept to; the loop above only proves that
    // there are at least three.
    EXPECT_FALSE(fs::exists(dir / "frame-0004.png"));
}

TEST_F(JqscanTest, TypesNamesTheSymbologiesScanAccepts) {
    Outcome run = Jqscan({"types"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::smatch row;
#if defined(JQ_EMULATOR_IMAGES)
    const std::string pictures = "drawn and read";
#else
    const std::string pictures = "not drawn";  // a build without zint and zxing-cpp
#endif
    ASSERT_TRUE(std::regex_search(run.out, row, std::regex("\n  (ean13) +0x0B +([0-9]+) +" + pictures + "\n"))) << run.out;
    Outcome scan = Jqscan({"scan", "ean13:4006381333931"});
    EXPECT_EQ(scan.exitCode, 0) << scan.out;
}

TEST_F(JqscanTest, BadArgumentsAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"scan"}, "no SYMBOL given"},
        {{"scan", "nosuch:ABC"}, "unknown symbology 'nosuch'"},
        {{"scan", "code128"}, "is not TYPE:TEXT"},
        {{"scan", "code128:A\\q"}, "a backslash must start"},
        {{"scan", "--mode", "fax", "code128:A"}, "unknown mode 'fax'"},
        {{"scan", "--delay", "5000", "code128:A"}, "--delay"},
        {{"scan", "--resume-after", "100", "code128:A"}, "--resume-after needs --suspend-after"},
        {{"settings", "set", "Code128", "0"}, "Code128 takes 3 values, 1 given"},
        {{"settings", "set", "NoSuchGroup", "1"}, "unknown group 'NoSuchGroup'"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"run"}, "no SCENE file given"},
        {{"run", "no-such.scene"}, "no-such.scene: cannot be read"},
        {{"run", "--mode", "fax", "x.scene"}, "unknown mode 'fax'"},
        {{"capture"}, "capture needs the file to write"},
        {{"capture", "x.img", "--format", "gif"}, "unknown frame format 'gif'"},
        {{"preview", "--frames", "2"}, "preview needs the folder for the pictures (--out DIR)"},
        {{"preview", "--out", "pv", "--frames", "0"}, "preview --frames: '0' is not a number of 1 or more"},
        {{"preview", "--out", "pv", "--width", "4097"}, "preview --width: '4097' is not a number from 1 to 4096"},
        {{"version", "extra"}, "jqscan version: takes no arguments, 'extra' given"},
        {{"types", "--json"}, "jqscan types: takes no arguments, '--json' given"},
        {{"capture", "x.img", "nosuch:1"}, "cannot read the symbol 'nosuch:1'"},
        {{"capture", "x.img", "--image", "no-such.png"}, "--image 'no-such.png'"},
        {{"scan", "--prefix1", "300", "code128:A"}, "--prefix1: '300' is not a number from 0 to 255"},
        {{"scan", "--json"}, "no SYMBOL given"},
        {{"scan", "--render", "qr"}, "--render 'qr' is not TYPE:TEXT"},
        {{"settings", "frob"}, "jqscan settings: expected nothing, 'set GROUP VALUE...'"},
        {{"settings", "set", "Code128", "x", "0", "0"}, "'x' is not a number"},
        {{"help", "frobnicate"}, "no help for 'frobnicate'"},
    };
    for (const Case &c : cases) {
        Outcome run = Jqscan(c.args);
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("JQImagerOpen"), std::string::npos) << run.out;
    }
}

TEST_F(JqscanTest, EveryCommandExplainsItselfWithHelp) {
    const std::vector<std::vector<std::string>> asks = {
        {"scan", "--help"}, {"run", "-h"},      {"types", "--help"},   {"version", "--help"},
        {"settings", "set", "--help"}, {"capture", "--help"}, {"preview", "-h"}, {"help", "scan"},
    };
    for (const std::vector<std::string> &ask : asks) {
        const std::string command = ask[0] == "help" ? ask[1] : ask[0];
        SCOPED_TRACE(command);
        Outcome run = Jqscan(ask);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.rfind("usage: jqscan " + command, 0), 0u) << run.out;
        EXPECT_TRUE(InOrder(run.out, {"Exit status: 0 success; 1 ", "2 bad usage"}));
        EXPECT_EQ(run.out.find("JQImagerOpen"), std::string::npos) << run.out;
    }
    // run lists its options as scan does.
    Outcome run = Jqscan({"run", "--help"});
    EXPECT_TRUE(InOrder(run.out, {"usage: jqscan run", "--mode callback|message|keys|paste", "--suspend-after MS",
                                  "--json", "--progress", "Exit status"}));
    Outcome all = Jqscan({"help"});
    EXPECT_EQ(all.exitCode, 0) << all.out;
    EXPECT_TRUE(InOrder(all.out, {"usage: jqscan ", "jqscan scan", "--json", "jqscan run", "jqscan capture",
                                  "jqscan preview", "Exit status"}));
}

// A report is one JSON document, read whole, or not at all.
std::optional<json> ReadJson(const std::string &text) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

// Only a symbol whose text reaches the application as it is counts: one delivered, one lost (its
// symbology switched off), one garbled (bytes that are no UTF-8 text arrive as U+FFFD). The text
// report and the JSON report say the same, and the run fails.
TEST_F(JqscanTest, ScanCountsOnlySymbolsWhoseTextArrivedAsExpected) {
    ASSERT_EQ(Jqscan({"settings", "set", "Code128", "0", "0", "0"}).exitCode, 0);
    const std::vector<std::string> symbols = {"code39:KEPT", "code128:LOST", "code39:\\xC3("};

    std::vector<std::string> args = {"scan"};
    args.insert(args.end(), symbols.begin(), symbols.end());
    Outcome text = Jqscan(args);
    EXPECT_EQ(text.exitCode, 1) << text.out;
    EXPECT_TRUE(InOrder(text.out, {"Expected: code39 \"KEPT\"", "Received: \"KEPT\" (delivered)",
                                   "Expected: code128 \"LOST\"", "Received: nothing (lost)",
                                   "Expected: code39 \"\\xC3(\"", "Received: \"\xEF\xBF\xBD(\" (not the expected text)",
                                   "over 2 deliveries: min ", " ms, median ", " ms, max ", "1 of 3 symbols delivered"}));

    args.push_back("--json");
    Outcome report = Jqscan(args);
    EXPECT_EQ(report.exitCode, 1) << report.out;
    std::optional<json> doc = ReadJson(report.out);
    ASSERT_TRUE(doc) << "not one JSON document:\n" << report.out;
    const json &r = *doc;
    EXPECT_EQ(r["command"], "scan");
    EXPECT_EQ(r["expected"], 3);
    EXPECT_EQ(r["delivered"], 1);
    EXPECT_EQ(r["exitCode"], 1);
    ASSERT_EQ(r["scans"].size(), 3u) << report.out;
    const struct {
        const char *text;
        json received;
        bool delivered;
    } rows[] = {
        {"KEPT", "KEPT", true},
        {"LOST", nullptr, false},
        {"\xC3(", "\xEF\xBF\xBD(", false},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].text);
        const json &symbol = r["scans"][i]["expected"][0];
        EXPECT_FALSE(symbol.value("hex", "").empty());
        EXPECT_EQ(symbol["received"], rows[i].received);
        EXPECT_EQ(symbol["delivered"], rows[i].delivered);
        EXPECT_EQ(r["scans"][i]["delaysMs"].size(), rows[i].received.is_null() ? 0u : 1u);
    }
    EXPECT_EQ(r["scans"][0]["expected"][0]["text"], "KEPT");
    EXPECT_EQ(r["timing"]["deliveries"], 2);
    EXPECT_LE(r["timing"]["minMs"], r["timing"]["medianMs"]);
    EXPECT_LE(r["timing"]["medianMs"], r["timing"]["maxMs"]);
}

// Keystrokes count only when the field shows the text framed as asked; a progress line comes on
// request, on standard error.
TEST_F(JqscanTest, ScanJudgesTypedTextByTheFieldAndShowsProgressWhenAsked) {
    Outcome run = Jqscan({"scan", "--json", "--progress", "--mode", "keys", "--prefix1", "0x5B", "code128:A1", "qr:B2"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, {"jqscan scan: 1 of 2 scans, 1 of 1 delivered\n",
                                  "jqscan scan: 2 of 2 scans, 2 of 2 delivered\n"}));
    std::optional<json> doc = ReadJson(run.out.substr(run.out.find('{')));
    ASSERT_TRUE(doc) << run.out;
    EXPECT_EQ((*doc)["mode"], "keys");
    EXPECT_EQ((*doc)["scans"][1]["expected"][0]["received"], "[B2\r\n");
    EXPECT_EQ((*doc)["delivered"], 2);

    Outcome quiet = Jqscan({"scan", "code128:A1"});
    EXPECT_EQ(quiet.out.find("scans,"), std::string::npos) << quiet.out;
}

// A scene file with faults: a refused session start, an engine fault (0x08) in the middle of the
// second session, a suspend. Each symbol is still delivered, and the run succeeds.
TEST_F(JqscanTest, RunScansEachSymbolOfASceneFileThroughItsFaults) {
    const fs::path scene = root_ / "faults.scene";
    std::ofstream(scene) << "symbol code128 ABC123 at 40ms\n"
                            "symbol qr hello at 40ms\n"
                            "fail START_SESSION times 1\n"
                            "flags 0x08 at 10ms session 2\n"
                            "suspend at 60ms\n"
                            "resume at 200ms\n";
    Outcome run = Jqscan({"run", scene.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Printed order again: the refused start is announced before the library opens, and the engine
    // fault falls between the start of scan 2 and its delivery. The flags value 0x08 is printed
    // with three digits, as 0x008.
    EXPECT_TRUE(InOrder(run.out, {"IOCTL_SDL_START_SESSION fails 1 time(s)", "JQImagerOpen(application window) = 1",
                                  "Scan 1: code128 \"ABC123\"", "Callback: symbology 9, text \"ABC123\"",
                                  "Scan 2: qr \"hello\"", "Engine: fatal error (0x008) +",
                                  "Callback: symbology 37, text \"hello\"", "2 of 2 symbols delivered"}));
    // The line numbers are those of the file written above, where suspend is the fifth line and
    // resume the sixth. These texts are looked for anywhere, as the moment they are printed is not
    // fixed against the scans.
    EXPECT_NE(run.out.find("Scene line 5: suspend at +60 ms"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the device suspends"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Scene line 6: resume at +200 ms"), std::string::npos) << run.out;
}

// Each fault of the scene shows in the scan it fired in, in order, naming its line: the refused
// starts of the first scan, the hang and release of the second (released 300 ms into its session,
// as the file says); the JSON report has the same records.
TEST_F(JqscanTest, RunShowsEachFaultAsItFires) {
    const fs::path scene = root_ / "faults.scene";
    std::ofstream(scene) << "symbol code128 ONE at 20\n"
                            "symbol qr TWO at 20\n"
                            "fail START_SESSION times 2\n"
                            "hang READ_DECODE_DATA after 1\n"
                            "release at 300\n";
    Outcome run = Jqscan({"run", scene.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, {"Scene line 3: IOCTL_SDL_START_SESSION fails 2 time(s)",
                                  "Scene line 4: IOCTL_SDL_READ_DECODE_DATA hangs 1 time(s) after 1 passing, released 300 ms",
                                  "Scan 1: code128 \"ONE\"",
                                  "Fault at +", " ms: scene line 3: START_SESSION refused (1 left)\n",
                                  "Fault at +", " ms: scene line 3: START_SESSION refused (0 left)\n",
                                  "Callback: symbology 9, text \"ONE\"",
                                  "Scan 2: qr \"TWO\"",
                                  "Fault at +", " ms: scene line 4: READ_DECODE_DATA hangs until 300 ms into its session (0 left)\n",
                                  "Fault at +", " ms: scene line 4: READ_DECODE_DATA released after ",
                                  "Callback: symbology 37, text \"TWO\"", "2 of 2 symbols delivered"}));

    Outcome report = Jqscan({"run", "--json", scene.string()});
    EXPECT_EQ(report.exitCode, 0) << report.out;
    std::optional<json> doc = ReadJson(report.out);
    ASSERT_TRUE(doc) << report.out;
    const struct {
        size_t scan;
        std::vector<std::string> kinds;
    } scans[] = {{0, {"request-refused", "request-refused"}}, {1, {"hung", "released"}}};
    for (const auto &expected : scans) {
        SCOPED_TRACE(expected.scan);
        const json &faults = (*doc)["scans"][expected.scan]["faults"];
        ASSERT_EQ(faults.size(), expected.kinds.size()) << report.out;
        for (size_t i = 0; i < faults.size(); ++i) {
            const std::string source = expected.scan == 0 ? "scene line 3" : "scene line 4";
            EXPECT_EQ(faults[i]["kind"], expected.kinds[i]);
            EXPECT_EQ(faults[i]["source"], source);
            EXPECT_EQ(faults[i]["request"],
                      expected.scan == 0 ? "IOCTL_SDL_START_SESSION" : "IOCTL_SDL_READ_DECODE_DATA");
            EXPECT_EQ(faults[i].value("text", "").rfind(source + ": ", 0), 0u);
        }
    }
    EXPECT_EQ((*doc)["scans"][0]["faults"][1]["text"], "scene line 3: START_SESSION refused (0 left)");
    EXPECT_GE((*doc)["scans"][1]["faults"][1]["atMs"], 250);  // released 300 ms into the session
}

TEST_F(JqscanTest, RunRefusesASceneFileWithABadLineNamingIt) {
    const fs::path scene = root_ / "bad.scene";
    std::ofstream(scene) << "# two symbols\nsymbol code128 A\nsymbol code128 B at soon\n";
    Outcome run = Jqscan({"run", scene.string()});
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("bad.scene:3: expected milliseconds after 'at', found 'soon'"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("JQImagerOpen"), std::string::npos) << run.out;
}

} // namespace

// ---- pictures ------------------------------------------------------------------------------------

#if defined(JQ_EMULATOR_IMAGES)

// Text drawn by zint, decoded by zxing-cpp in the emulator, delivered by the library: the text and
// the symbology id the application receives are those of what was drawn.
TEST_F(JqscanTest, RenderedSymbolsAreDecodedAndDeliveredWithTheirTextAndSymbologyId) {
    struct Case {
        std::string render;
        std::string text;
        int id;
    };
    // The received text is what was drawn, whole: the UPC-A number keeps its 12 digits and an id
    // different from that of EAN-13, and the Codabar text keeps its start and stop letters A and
    // B.
    const Case cases[] = {
        {"code128:ABC-123", "ABC-123", 9},       {"ean13:4006381333931", "4006381333931", 20},
        {"upca:036000291452", "036000291452", 43}, {"code39:CODE39", "CODE39", 12},
        {"i2of5:12345678", "12345678", 22},       {"codabar:A40156B", "A40156B", 6},
        {"qr:https://example.com/q", "https://example.com/q", 37},
        {"datamatrix:Lot 42/7", "Lot 42/7", 17},  {"pdf417:PDF 417 text", "PDF 417 text", 32},
        {"aztec:Aztec 2D", "Aztec 2D", 2},
    };
    // All symbols go into a single run, so the callbacks must come in the order of the arguments,
    // which InOrder checks.
    std::vector<std::string> args = {"scan"};
    std::vector<std::string> expected;
    for (const Case &c : cases) {
        args.insert(args.end(), {"--render", c.render});
        expected.push_back("Callback: symbology " + std::to_string(c.id) + ", text \"" + c.text + "\"");
    }
    // The 10 is written out and has to change with the number of cases.
    expected.push_back("10 of 10 symbols delivered");
    Outcome run = Jqscan(args);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, expected));
}

TEST_F(JqscanTest, RenderedSymbolsReachTheOtherDeliveryModes) {
    // One drawn symbol for each mode that does not use the callback. The message case also checks
    // the symbology id in wParam, the same 20 that the callback gets for EAN-13.
    const struct {
        const char *mode, *render, *received;
    } cases[] = {
        {"message", "ean13:4006381333931", "received: wParam 20 (symbology), lParam text \"4006381333931\""},
        {"keys", "qr:keyed 7", "Focused field shows: \"keyed 7\\r\\n\""},
        {"paste", "datamatrix:pasted", "Clipboard set to \"pasted\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Outcome run = Jqscan({"scan", "--mode", c.mode, "--render", c.render});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_TRUE(InOrder(run.out, {c.received, "1 of 1 symbols delivered"}));
    }
}

// A picture with a QR Code in the middle and a Code 128 near its edge: a scan reads the QR Code,
// as an aimer picks it; multi-decode reads both.
TEST_F(JqscanTest, APictureOfTwoSymbolsGivesTheMiddleOneOrWithMultiDecodeBoth) {
    jqemu::Picture qr, code128;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(0x1C, jqemu::Bytes("MIDDLE"), qr, &why)) << why;
    ASSERT_TRUE(jqemu::RenderSymbol(0x03, jqemu::Bytes("EDGE"), code128, &why)) << why;
    jqemu::Picture both;
    both.width = 900;
    both.height = 600;
    both.pixels.assign(900 * 600, 0xFF);
    auto paste = [&](const jqemu::Picture &p, LONG left, LONG top) {
        for (LONG y = 0; y < p.height; ++y)
            for (LONG x = 0; x < p.width; ++x)
                both.pixels[size_t(top + y) * 900 + size_t(left + x)] = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
    };
    paste(qr, 450 - qr.width / 2, 300 - qr.height / 2);
    paste(code128, 10, 600 - code128.height - 10);
    jqtest::WriteBmp(root_ / "both.bmp", both);

    Outcome single = Jqscan({"scan", "--image", (root_ / "both.bmp").string()});
    EXPECT_EQ(single.exitCode, 0) << single.out;
    EXPECT_TRUE(InOrder(single.out, {"Scan 1: 2 symbols in view from image", "qr \"MIDDLE\"", "code128 \"EDGE\"",
                                     "Single decode reads the one nearest the centre: qr \"MIDDLE\"",
                                     "Callback: symbology 37, text \"MIDDLE\"", "1 of 1 symbols delivered"}));
    EXPECT_EQ(single.out.find("text \"EDGE\""), std::string::npos) << single.out;

    Outcome multi = Jqscan({"scan", "--multi", "--image", (root_ / "both.bmp").string()});
    EXPECT_EQ(multi.exitCode, 0) << multi.out;
    EXPECT_TRUE(InOrder(multi.out, {"JQImagerSetMultiscan(2) = 1", "Callback: symbology 37, text \"MIDDLE\"",
                                    "Callback: symbology 9, text \"EDGE\"", "2 of 2 symbols delivered"}));
}

TEST_F(JqscanTest, PictureFilesAreDecodedAndOneWithoutABarcodeLeavesTheSceneEmpty) {
    jqemu::Picture code;
    std::string why;
    ASSERT_TRUE(jqemu::RenderSymbol(0x03, {'P', 'I', 'C', '1'}, code, &why)) << why;
    jqtest::WriteBmp(root_ / "code.bmp", code);
    jqtest::WriteBmp(root_ / "white.bmp", jqtest::WhiteImage(64));
    std::ofstream(root_ / "text.png") << "not a picture";

    Outcome run = Jqscan({"scan", "--image", (root_ / "code.bmp").string(), "--image", (root_ / "white.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(InOrder(run.out, {"Scan 1: code128 \"PIC1\"", "Callback: symbology 9, text \"PIC1\"",
                                  "Scan 2: no barcode in the picture", "1 of 1 symbols delivered"}));
    EXPECT_EQ(run.out.find("Callback", run.out.find("Scan 2")), std::string::npos) << run.out;

    Outcome bad = Jqscan({"scan", "--image", (root_ / "text.png").string()});
    EXPECT_EQ(bad.exitCode, 2) << bad.out;
    EXPECT_TRUE(InOrder(bad.out, {"--image", "text.png", "not a readable PNG, JPEG or BMP picture"}));
    Outcome unknown = Jqscan({"scan", "--render", "nosuch:1"});
    EXPECT_EQ(unknown.exitCode, 2) << unknown.out;
    EXPECT_TRUE(InOrder(unknown.out, {"--render", "unknown symbology 'nosuch'"}));
}

#endif
