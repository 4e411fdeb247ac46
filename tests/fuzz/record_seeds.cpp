// record_seeds.cpp: writes the kept corpus of the fuzz targets. For driver_replies_fuzz each seed is
// a real conversation: the plan runs against the engine emulator behind a recording driver, which
// writes every reply in the scripted driver's format (support/scripted_driver.h) — so that the
// seeds follow the library's request order as it is, and are made again after it changes:
//
//   record_seeds <corpus folder>      (writes <folder>/driver_replies_fuzz, <folder>/settings_load_fuzz)
//
// A reply after which the emulator raised event flags (before the next request came) carries the
// signal bit, so that the replay wakes the library where the engine did.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "emulator/sdl_emulator.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"
#include "support/export_ops.h"
#include "support/fuzz_device.h"
#include "support/scripted_driver.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// What IOControl gathers for the conversation being recorded. The mutex is needed because Settle
// polls lastRequest while requests may arrive on another thread.
struct Recorder {
    std::mutex mutex;
    Bytes script;
    // An index and not a pointer, as the script reallocates while it grows. SIZE_MAX means that no
    // reply has been recorded yet.
    size_t lastControl = SIZE_MAX;    // where the previous reply's control byte is
    size_t raisesBefore = 0;          // flag raises counted before the previous request ran
    Clock::time_point lastRequest = Clock::now();
} g_recorder;

// Appends the value low byte first, whatever the host's byte order: 0x00010005 becomes 05 00 01
// 00.
void Put32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// These four pass straight through to the emulator and leave nothing in the script; only IOControl
// replies are recorded.
DWORD_PTR Init(LPCWSTR context, LPCVOID bus) { return SDL_Init(context, bus); }
BOOL Deinit(DWORD_PTR device) { return SDL_Deinit(device); }
DWORD_PTR Open(DWORD_PTR device, DWORD access, DWORD share) { return SDL_Open(device, access, share); }
BOOL Close(DWORD_PTR open) { return SDL_Close(open); }

// Runs the request on the emulator and appends its reply: a control byte, then a payload if the
// request succeeded and had an output buffer. The lock is held across the call, so replies stand
// in the script in the order the requests ran.
BOOL IOControl(DWORD_PTR open, DWORD code, PBYTE in, DWORD inLength, PBYTE out, DWORD outLength, PDWORD actual) {
    Recorder &r = g_recorder;
    std::lock_guard<std::mutex> lock(r.mutex);
    // Counted before this request runs, so that a raise since the previous request began is
    // credited to the previous reply. With 2 raises counted then and 3 now, that reply's control
    // byte gets the signal bit; what this request raises is seen by the next one.
    const size_t raises = jqemu::engine().RaisedFlags().size();
    if (r.lastControl != SIZE_MAX && raises > r.raisesBefore) r.script[r.lastControl] |= jqtest::kSignalNonFrame;
    DWORD written = 0;
    BOOL ok = SDL_IOControl(open, code, in, inLength, out, outLength, &written);
    if (actual != nullptr) *actual = written;
    // Taken before the push below, so it is the index of the control byte about to be added.
    r.lastControl = r.script.size();
    r.raisesBefore = raises;
    r.script.push_back(ok ? 0 : jqtest::kRefuse);
    if (ok && out != nullptr && outLength > 0) {
        // A decode record holds a pointer, which would mean nothing in a replay. Its status and
        // size are written out instead, followed by a 16-bit length and the text that pData points
        // to.
        if (code == IOCTL_SDL_READ_DECODE_DATA && outLength >= sizeof(SDL_DECODE_DATA)) {
            SDL_DECODE_DATA record;
            std::memcpy(&record, out, sizeof(record));
            Put32(r.script, uint32_t(record.lStatus));
            Put32(r.script, record.dwSize);
            // Text is copied only for a successful record with data. Any other status keeps its
            // dwSize in the script but is followed by length 0. A text of 4003 bytes, 0x0FA3, gets
            // the length bytes A3 0F.
            size_t n = record.lStatus == SDL_STAT_SUCCESS && record.pData != nullptr ? record.dwSize : 0;
            r.script.push_back(uint8_t(n));
            r.script.push_back(uint8_t(n >> 8));
            r.script.insert(r.script.end(), record.pData, record.pData + n);
        } else {
            // The length is a single byte here, so a reply of 300 bytes is recorded as its first
            // 255.
            size_t n = std::min<size_t>(written, 255);
            r.script.push_back(uint8_t(n));
            r.script.insert(r.script.end(), out, out + n);
        }
    }
    // Set after the call returns, so the quiet time in Settle counts from the end of a request,
    // not from its start.
    r.lastRequest = Clock::now();
    return ok;
}

// A scan has settled once the emulator runs no session and no request came for a while.
void Settle() {
    // Past this moment the condition below holds whatever the engine does, so a conversation that
    // never falls quiet still ends.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    jqplat::WaitFor(
        [&] {
            // IOControl writes lastRequest under the same lock. An idle engine alone is not
            // enough, as requests can still follow the end of a session; hence the 60 ms of
            // silence on top.
            std::lock_guard<std::mutex> lock(g_recorder.mutex);
            return Clock::now() > deadline || (!jqemu::engine().SessionActive() &&
                                               Clock::now() - g_recorder.lastRequest > std::chrono::milliseconds(60));
        },
        4000, 10);
}

// Replaces a seed of the same name, but leaves other files in the folder alone: the seed of a
// renamed conversation stays under its old name.
void WriteSeed(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s/%s: %zu bytes\n", folder.filename().c_str(), name.c_str(), bytes.size());
}

// One seed of driver_replies_fuzz: its file name, the calls to run and how the emulator is
// prepared. An empty setUp leaves the engine as Reset made it.
struct Conversation {
    const char *name;
    jqtest::Plan plan;
    std::function<void(jqemu::Engine &)> setUp;
    bool storedBlocks = false;   // open once before, so that this open pushes stored blocks
};

// The time sets symbols apart within one scene: scan_multi_decode lets its three appear at 5, 15
// and 25 ms.
jqemu::Symbol Sym(BYTE codeType, std::string_view data, DWORD atMs = 5) {
    jqemu::Symbol s;
    s.codeType = codeType;
    s.data = jqemu::Bytes(data);
    s.appearAtMs = atMs;
    return s;
}

// Runs each conversation from a fresh device and a reset engine, so no seed depends on the ones
// before it, and writes the plan followed by the recorded replies.
void RecordDriverReplies(const std::filesystem::path &folder) {
    using namespace jqtest;
    // The long result is 4000 letters and one three-byte UTF-8 character, 4003 bytes in all, so
    // its length needs both bytes of the 16-bit field.
    const std::vector<Conversation> conversations = {
        {"open_close", {}, nullptr},
        {"open_close_stored", {}, nullptr, true},
        {"scan_callback", {{kScanCallback, 0}}, [](jqemu::Engine &e) { e.SetScene({Sym(0x03, "ABC123")}); }},
        {"scan_every_delivery",
         {{kScanDelivery, 0}, {kScanDelivery, 0x0D0A2401}, {kScanDelivery, 0x00100002}},
         [](jqemu::Engine &e) { e.SetScene({Sym(0x1C, "h\xC3\xA9llo W\x01rld~")}); }},
        {"scan_long_result", {{kScanCallback, 0}},
         [](jqemu::Engine &e) { e.SetScene({Sym(0x1C, std::string(4000, 'x') + "\xE2\x82\xAC")}); }},
        {"scan_multi_decode", {{kMultiscan, 3}, {kScanCallback, 0}},
         [](jqemu::Engine &e) { e.SetScene({Sym(0x03, "ONE", 5), Sym(0x01, "TWO", 15), Sym(0x1C, "THREE", 25)}); }},
        {"scan_timeout", {{kTimeouts, 500}, {kScanCallback, 0}}, nullptr},
        {"scan_start_refused",
         {{kScanCallback, 0}},
         [](jqemu::Engine &e) {
             e.SetScene({Sym(0x03, "LATE")});
             e.FailRequest(IOCTL_SDL_START_SESSION, jqemu::FaultPlan::Times(3));
         }},
        {"scan_reset_after_session", {{kScanCallback, 0}, {kScanCallback, 0}},
         [](jqemu::Engine &e) {
             e.SetScene({Sym(0x03, "R1")});
             e.SetLateReset(2);
         }},
        {"scan_result_too_small", {{kScanCallback, 0}},
         [](jqemu::Engine &e) {
             e.SetScene({Sym(0x03, "X")});
             e.OverrideResult(0, jqemu::ResultOverride{SDL_STAT_BUFFERTOOSMALL, 9000u, false});
         }},
        {"scan_stop_and_close_racing", {{kStopDuringScan, 0}, {kCloseDuringScan, 0}, {kScanCallback, 0}},
         [](jqemu::Engine &e) { e.SetScene({Sym(0x03, "RACE", 1)}); }},
        {"version", {{kVersion, 0}}, nullptr},
        {"engine_controls", {{kTimeouts, 2500}, {kMultiscan, 0}, {kAimerLight, 3}, {kAimerLight, 0}}, nullptr},
        {"settings_calls",
         {{kEnableBlock, 0x00010005}, {kAllEnable, 1}, {kAllEnable, 0}, {kGetSetup, 20}, {kSetSetup, 0x00010014},
          {kGetSetup, 8}, {kSetSetup, 0x00000008}, {kSetSetup, 0x7FFF0000}},
         nullptr},
        {"settings_refused", {{kSetSetup, 0x00010014}, {kEnableBlock, 0x00000003}},
         [](jqemu::Engine &e) {
             e.RefuseParameterWrite(86, jqemu::FaultPlan::Always());
             e.RefuseParameterWrite(1, jqemu::FaultPlan::Always());
         }},
        {"reopen", {{kReopen, 0}, {kVersion, 0}}, nullptr},
    };
    jqemu::Engine &engine = jqemu::engine();
    for (const Conversation &c : conversations) {
        FreshDevice();
        engine.Reset();
        // The first open and close leave the stored blocks on the device. The second Reset puts
        // back the engine alone, so the recorded open still finds them.
        if (c.storedBlocks) {
            JQImagerOpen(NULL);
            JQImagerClose();
            engine.Reset();
        }
        // Comes after the last Reset, which would otherwise undo the scene and the faults. Calling
        // an empty std::function throws, hence the test.
        if (c.setUp) c.setUp(engine);
        {
            // Cleared only now, because the extra open above went through the recorder too. With
            // lastControl at SIZE_MAX the first request does not try to mark a reply in the empty
            // script.
            std::lock_guard<std::mutex> lock(g_recorder.mutex);
            g_recorder.script.clear();
            g_recorder.lastControl = SIZE_MAX;
            g_recorder.raisesBefore = engine.RaisedFlags().size();
        }
        // Settle is the wait that RunPlan uses for scans; the fuzz target passes its own, shorter
        // one.
        RunPlan(c.plan, Settle);
        // The plan must come first: the target reads it from the front of the input and loads all
        // that remains as the driver's script.
        Bytes seed = WritePlan(c.plan);
        // Stored blocks are the device's files, which a replay does not have: the replay of
        // open_close_stored pulls, where the recording pushed, and the fuzzer takes it from there.
        std::lock_guard<std::mutex> lock(g_recorder.mutex);
        seed.insert(seed.end(), g_recorder.script.begin(), g_recorder.script.end());
        WriteSeed(folder, c.name, seed);
    }
}

// settings_load_fuzz input (see there): present bits, registry values, files, the symbol.
struct LoadSeed {
    const char *name;
    // No count of values or files is written to the seed, so these bits must agree with the lists
    // below: 0x1E goes with two values and two files, 0x01 with one value.
    uint8_t present;
    // Registry type and raw bytes. The two are independent, so a row can pair a type with data of
    // another shape.
    std::vector<std::pair<uint32_t, Bytes>> values;
    std::vector<Bytes> files;
    uint8_t codeType;
    // At most 255 bytes, since its length is written as one byte.
    std::string symbol;
};

Bytes Le32(uint32_t v) {
    Bytes b;
    Put32(b, v);
    return b;
}

// Writes each unit low byte first, so u"1" gives 31 00 and then the terminator 00 00. Without the
// terminator, 255 letters give 510 bytes that hold no closing zero.
Bytes Utf16(std::u16string_view text, bool terminated = true) {
    Bytes b;
    for (char16_t c : text) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    if (terminated) b.insert(b.end(), {0, 0});
    return b;
}

// A block of 'slots' 32-bit values alternating between 'value' and value + 1, cut short by 'cut'
// bytes or grown by 'extra'.
Bytes Block(int slots, int32_t value, size_t cut = 0, size_t extra = 0) {
    // Block(42, 1, 3) is 168 - 3 = 165 bytes, its last value left with one byte of four. Block(69,
    // 0, 0, 3) is 276 + 3 = 279 bytes, the last three 0x5A. The cut must not exceed the block, as
    // the sizes are unsigned.
    Bytes b;
    for (int i = 0; i < slots; ++i) Put32(b, uint32_t(value + (i % 2)));
    b.resize(b.size() - cut + extra, 0x5A);
    return b;
}

// Builds its seeds from the table alone; unlike the driver replies, nothing here is run or
// recorded. The order in which the parts are appended is the input format, so it must change
// together with the target's reader.
void RecordSettingsLoad(const std::filesystem::path &folder) {
    // The rows go from no settings at all to files of wrong length, values out of range, registry
    // data of the wrong type and texts in several code pages. The Shift-JIS text ends in a lone
    // lead byte, 82.
    const std::vector<LoadSeed> seeds = {
        {"no_settings", 0x00, {}, {}, 0x03, "ABC"},
        {"both_files", 0x18, {}, {Block(42, 0), Block(69, 0)}, 0x03, "files"},
        {"short_and_long_files", 0x18, {}, {Block(42, 1, 3), Block(69, 0, 0, 3)}, 0x03, "x"},
        {"out_of_range_values", 0x18, {}, {Block(42, 300), Block(69, -1)}, 0x1C, "range"},
        {"pending_siblings", 0x60, {}, {Block(42, 1), Block(69, 0)}, 0x03, "pending"},
        {"local_folder", 0x1E,
         {{REG_DWORD, Le32(1)}, {REG_SZ, Utf16(u"\\Nand\\Barcode\\")}},
         {Block(42, 1), Block(69, 0)}, 0x03, "local"},
        {"local_folder_unterminated", 0x06,
         {{REG_DWORD, Le32(1)}, {REG_SZ, Utf16(std::u16string(255, u'a'), false)}}, {}, 0x03, "long"},
        {"local_folder_wrong_types", 0x06, {{REG_SZ, Utf16(u"1")}, {REG_DWORD, Le32(0x5C005C)}}, {}, 0x03, "types"},
        {"code_page_1252", 0x81, {{REG_DWORD, Le32(1252)}}, {}, 0x1C, "caf\xE9 \x80\xFF"},
        {"code_page_shift_jis", 0x01, {{REG_DWORD, Le32(932)}}, {}, 0x1C, "\x82\xA0\x93\xFA\x96\x7B\x82"},
        {"code_page_not_a_number", 0x01, {{REG_SZ, Utf16(u"65001")}}, {}, 0x1C, "\xC3\xA9"},
        {"code_page_unknown", 0x01, {{REG_DWORD, Le32(12345)}}, {}, 0x03, "utf8 \xF0\x9F\x98\x80"},
    };
    for (const LoadSeed &s : seeds) {
        // The braces matter: they make one element with this value, where parentheses would make
        // that many zero bytes.
        Bytes seed{s.present};
        for (const auto &[type, bytes] : s.values) {
            // Type, 16-bit length, data: the code page 1252, 0x4E4, is written as 04 00 00 00, 04
            // 00, E4 04 00 00.
            Put32(seed, type);
            seed.push_back(uint8_t(bytes.size()));
            seed.push_back(uint8_t(bytes.size() >> 8));
            seed.insert(seed.end(), bytes.begin(), bytes.end());
        }
        for (const Bytes &file : s.files) {
            // A file has no type, only its 16-bit length: the 276 bytes of a 69-slot block begin
            // with 14 01.
            seed.push_back(uint8_t(file.size()));
            seed.push_back(uint8_t(file.size() >> 8));
            seed.insert(seed.end(), file.begin(), file.end());
        }
        seed.push_back(s.codeType);
        seed.push_back(uint8_t(s.symbol.size()));
        seed.insert(seed.end(), s.symbol.begin(), s.symbol.end());
        WriteSeed(folder, s.name, seed);
    }
}

} // namespace

// Exits with 2 for a wrong command line and with 1 when the device name is already in use.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    jqtest::SetUpDevice();
    static const jqplat::StreamDriver kRecorder = {Init, Deinit, Open, Close, IOControl};
    // The recorder takes the SDL0: name that the library opens, so it must be registered before
    // the first conversation. The emulator is not registered itself; it is reached only through
    // the recorder's functions.
    if (jqplat::RegisterStreamDriver(u"SDL", 0, kRecorder, u"") == NULL) {
        std::fprintf(stderr, "SDL0: is taken\n");
        return 1;
    }
    RecordDriverReplies(corpus / "driver_replies_fuzz");
    RecordSettingsLoad(corpus / "settings_load_fuzz");
    JQImagerClose();
    return 0;
}
