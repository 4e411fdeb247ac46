// trace_test.cpp: the trace of JQ_TRACE seen from its file. The trace starts once per process, at
// the first activation, so these cases run in a process of their own that ctest starts with
// JQ_TRACE set (emulator_trace); in the suite's own run, where it is not set, they are skipped.
#include "sdl_client.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace jqtest;

namespace {

namespace fs = std::filesystem;

class Trace : public EngineTest {
protected:
    void SetUp() override {
        const char *where = std::getenv("JQ_TRACE");
        if (where == nullptr || *where == '\0' || std::string(where) == "-") GTEST_SKIP() << "JQ_TRACE names no file";
        path = where;
        EngineTest::SetUp();
    }
    // What the trace holds once the device is closed (a close writes it up to then).
    std::string Written(const fs::path &file) {
        CloseHandle(device);
        device = CreateFileW(SDL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path path;
};

TEST_F(Trace, RequestsInjectedFaultsAndTheLogAreWrittenInOrder) {
    ASSERT_TRUE(GetParameter(136).ok);
    engine.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Once());
    EXPECT_FALSE(Plain(IOCTL_SDL_START_SESSION).ok);
    PFN_JQ_LOG_SINK sink = JqGetLogSink();
    ASSERT_NE(sink, nullptr) << "the trace listens to the library's log";
    sink(TEXT("[ProcDecodeMessage] symbology 9, 6 bytes, callback: ABC123\r\n"));
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);

    // Requests in their order; the log by its time, which the trace keeps to the millisecond only.
    std::string trace = Written(path);
    size_t read = trace.find("IOCTL_SDL_GET_PARAMETERS  parameter 136 -> 88 00 00 00 01 1E  (136 = 30)");
    size_t refused = trace.find("IOCTL_SDL_START_SESSION  in 01 00 01 00  FAILED (error 1, fault injected)", read);
    size_t started = trace.find("IOCTL_SDL_START_SESSION  in 01 00 01 00\n", refused);
    size_t fault = trace.find("fault     START_SESSION refused (0 left)", read);
    size_t logged = trace.find("library   [ProcDecodeMessage] symbology 9, 6 bytes, callback: ABC123\n", read);
    EXPECT_NE(read, std::string::npos) << trace;
    EXPECT_NE(refused, std::string::npos) << trace;
    EXPECT_NE(fault, std::string::npos) << trace;
    EXPECT_NE(logged, std::string::npos) << trace;
    EXPECT_NE(started, std::string::npos) << trace;
}

// More than the file's 4 MiB: the older part moves to FILE.1, and neither file grows past its bound.
TEST_F(Trace, AFileThatReachesItsBoundMovesAsideAndBeginsAgain) {
    const fs::path older = path.string() + ".1";
    const uintmax_t bound = 4u << 20;
    const DWORD start = GetTickCount();
    while (!fs::exists(older) && GetTickCount() - start < 60000) {
        for (int i = 0; i < 1000; ++i) GetParameter(136);
        Sleep(5);  // the trace's thread takes the journal's newest entries only
    }
    Written(path);
    ASSERT_TRUE(fs::exists(older));
    EXPECT_GE(fs::file_size(older), bound);
    EXPECT_LT(fs::file_size(older), bound + 4096);  // a line past the bound at most
    EXPECT_LT(fs::file_size(path), bound);
    EXPECT_NE(Written(older).find("IOCTL_SDL_GET_PARAMETERS  parameter 136"), std::string::npos);
}

} // namespace
