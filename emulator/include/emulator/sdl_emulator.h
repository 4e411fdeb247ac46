// sdl_emulator.h: the control API of the SDL0: software engine — what tests and tools use to set up
// the engine, put symbols in front of it, inject faults and read back every request it answered.
//
// The engine is one process-wide object, jqemu::engine(). It answers as the stream driver "SDL0:"
// once it is activated: Activate() loads this module as a device does at boot (registry key
// HKLM\Drivers\BuiltIn\SDL, then ActivateDeviceEx), RegisterInProcess() registers the same entry
// points without loading anything. Clients then reach it only through CreateFileW(L"SDL0:") and
// DeviceIoControl with the requests of src/engine/sdl/sdl_protocol.h.
//
// Usual order in a test:   engine().Reset();  engine().Activate() (or RegisterInProcess());
//                          set up scene / parameters / faults;  drive the client;
//                          read Journal(), RaisedFlags(), state;  engine().Deactivate().
// Reset() does not deactivate; activation survives it, everything else returns to power-up.
//
// Threads: every member function may be called from any thread, concurrently with requests.
// Requests run on the client's thread. Decode sessions run on one timer thread of the engine,
// which raises the event flags and signals the client's non-frame event at the scripted times.
// Waiting helpers are bounded and wake on jqplat::NotifyChange, which the engine calls after every
// journal entry and flag change, so tests can also use jqplat::WaitFor on engine state.
//
// Choices where the driver protocol leaves room (the engine behaves as follows):
//  - A request whose scanner handle (the first DWORD of its input) is not the current handle, or
//    any request but GET_SCANNER while there is no scanner (handle SDL_NO_SCANNER), fails with
//    ERROR_INVALID_PARAMETER. Input shorter than its record: ERROR_INVALID_PARAMETER; output too
//    small for the reply: ERROR_INSUFFICIENT_BUFFER.
//  - GET_PARAMETERS / SET_PARAMETERS with a number missing from the parameter table, or a record
//    whose size differs from the table's, fail with ERROR_INVALID_PARAMETER and change nothing;
//    the journal entry's note names the record.
//  - Multi-decode is on when parameter 901 is non-zero; 900, when non-zero, is the number of
//    symbols after which the session completes. 137 and 902 are kept but have no effect on
//    decoding (each symbol is read once per session). What a session reads: "What the engine
//    reads" at Engine::SetScene.
//  - Decode time is parameter 136 x 100 ms, taken at START_SESSION (0 times out at once);
//    symbols that appear at or after it are not seen. Enable parameters are also read at
//    START_SESSION. No other parameter changes what is read: check digits, lengths and
//    conversions are kept and reported as written, never applied.
//  - READ_DECODE_DATA for an index at or past the decode count succeeds as a request and stores
//    status SDL_STAT_INVALIDARG, size 0. A result larger than the record's capacity stores
//    SDL_STAT_BUFFERTOOSMALL, writes no data and stores the size it would need; a NULL data
//    pointer stores SDL_STAT_NOBUFFER.
//  - CONNECT keeps both events; flags raised while not connected stay pending, unsignalled.
//    DISCONNECT forgets the events and ends a running session.
//  - START_SESSION while a session runs restarts it. START_SESSION clears the previous results.
//    STOP_SESSION and RESET_SCANNER end it; results stay readable until the next start.
//    RESET_SCANNER also switches aimer and illumination off; parameters are kept.
//  - Every IOControl is journalled, refused ones included; SDL_Open / SDL_Close are counted
//    (OpenHandles), not journalled. All opens share the one engine.
//  - SEND_COMMAND keeps the packet (LastCommand()), leaves the reply buffer untouched and returns
//    0 bytes; its fourth field must be SDL_COMMAND_CONSTANT.
//  - Snapshot (2) and video (3) sessions are the camera's: frames come at the frame rate (default
//    15 per second), the first one interval after START_SESSION; a snapshot session sends one
//    frame, a video session frames until it stops (SetFramesPerSession changes both). A frame is
//    written into the buffer of the last SET_IMAGE_BUFFER, then the frame-ready event is signalled;
//    from then on the client holds the buffer, and frames that fall due before the next
//    SET_IMAGE_BUFFER are dropped (counted, not written). READ_IMAGE_DATA answers the image record
//    of the frame held (pointer at byte 0 into the caller's buffer, byte count at byte 12 on the
//    32-bit layout), or fails with ERROR_NOT_READY when the client holds none. A frame never
//    writes past the size the buffer was handed over with; an encoded frame larger than that is
//    cut there and reports its whole size. START_SESSION takes the buffer back from the client.
//  - The camera's picture is the scene drawn as barcodes by zint (each symbol in a band of its own,
//    black on white, on a canvas of 640 x 480 grey pixels by default), or a picture file standing
//    in for it; the build without zint (Windows) draws no symbols. The driver key's values
//    "FrameFormat" (REG_SZ: jpeg, bmp, tiff-be, tiff-le, garbage), "FrameRate" (REG_DWORD, frames
//    per second) and "CameraImage" (REG_SZ, host path) set the camera when the driver initialises.
//  - Power: while activated, the engine hears the system suspend and resume (SetSystemPowerState,
//    see platform/emulation.h). A suspend takes its power: parameters return to their power-up
//    values, a running session ends without a flag, aimer and illumination go off, scan mode and
//    results are gone. What the driver keeps stays: scanner handle, connection and events, buffers,
//    pending flags, properties. After the wake-up the engine decodes nothing — sessions run to
//    their decode time and time out, the START_SESSION entry's note says why — until
//    SEND_COMMAND brings the initialisation packet (InitPacket()). Reset() powers it up ready.
#ifndef EMULATOR_SDL_EMULATOR_H
#define EMULATOR_SDL_EMULATOR_H

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winapi.h"

// CMake defines jqemulator_EXPORTS while building the module itself.
#if defined(_WIN32)
#if defined(jqemulator_EXPORTS)
#define JQEMU_API __declspec(dllexport)
#else
#define JQEMU_API __declspec(dllimport)
#endif
#else
#define JQEMU_API __attribute__((visibility("default")))
#endif

// The stream-driver entry points the device manager calls (exported undecorated, C linkage).
extern "C" {
JQEMU_API DWORD_PTR SDL_Init(LPCWSTR pContext, LPCVOID lpvBusContext);
JQEMU_API BOOL SDL_Deinit(DWORD_PTR hDeviceContext);
JQEMU_API DWORD_PTR SDL_Open(DWORD_PTR hDeviceContext, DWORD AccessCode, DWORD ShareMode);
JQEMU_API BOOL SDL_Close(DWORD_PTR hOpenContext);
JQEMU_API BOOL SDL_IOControl(DWORD_PTR hOpenContext, DWORD dwCode, PBYTE pBufIn, DWORD dwLenIn,
                             PBYTE pBufOut, DWORD dwLenOut, PDWORD pdwActualOut);
}

namespace jqemu {

// ---- the engine's fixed tables ----------------------------------------------------------------

// The request's name from SDL_REQUEST_TABLE ("IOCTL_SDL_CONNECT"), or nullptr for other codes.
JQEMU_API const char *RequestName(DWORD code);
// The request code of a name, any case, with or without "IOCTL_SDL_" ("start_session"), or nothing.
JQEMU_API std::optional<DWORD> RequestByName(std::string_view name);

// One row of the parameter table (in parameter order): every parameter number the engine knows.
struct ParameterInfo {
    DWORD number;
    BYTE size;           // 1 or 2 bytes
    DWORD defaultValue;  // power-up value
    bool enable;         // a symbology enable parameter (ENABLE/DISABLE_ALL_SYMBOLOGIES set it)
};
JQEMU_API const std::vector<ParameterInfo> &ParameterTable();
JQEMU_API const ParameterInfo *FindParameter(DWORD number); // nullptr when unknown

// The enable parameter that gates a code type, or nothing for code types that are always decoded.
JQEMU_API std::optional<DWORD> EnableParameterOf(BYTE codeType);

// The symbologies the engine names ("code128" for 0x03, ...): code type, name, the enable parameter
// that gates it, whether its data are a GS1 element string (application identifiers and values, a
// GS byte 0x1D after each value of variable length that is not the last), and whether the emulator
// draws it (with zint) and reads it back from pictures (with zxing-cpp). A code type may have two
// names: "datamatrix" and "gs1-datamatrix" are both 0x1B, as the engine reports both alike.
struct CodeTypeInfo {
    BYTE codeType;
    const char *name;
    DWORD enableParameter;
    bool gs1 = false;
    bool drawn = false;  // zint draws it, in builds that have zint (Engine::DrawsSymbols)
    bool read = false;   // zxing-cpp reads it back from a picture, in builds that have zxing-cpp
};
JQEMU_API const std::vector<CodeTypeInfo> &CodeTypes();
// The symbology of a name (any case), or nullptr.
JQEMU_API const CodeTypeInfo *SymbologyByName(std::string_view name);
// The code type of a name (any case), or nothing.
JQEMU_API std::optional<BYTE> CodeTypeByName(std::string_view name);

// The engine's identity property numbers (1, 2, 6, 7); PropertyDefault gives the power-up text
// (property 7 has blanks around it, as engines report it).
JQEMU_API std::vector<DWORD> PropertyNumbers();
JQEMU_API std::optional<std::string> PropertyDefault(DWORD number);

// The 16-byte initialisation packet the engine needs after a power loss (SEND_COMMAND).
JQEMU_API const std::vector<BYTE> &InitPacket();


inline std::vector<BYTE> Bytes(std::string_view text) { return std::vector<BYTE>(text.begin(), text.end()); }

// ---- what the engine sees and reports ---------------------------------------------------------

// A point of the view as fractions of its width and height: (0.5, 0.5) is the centre, where the
// aimer points.
struct ViewPoint {
    double x = 0.5;
    double y = 0.5;
};

// A symbol in view of the engine (see "What the engine reads" at Engine). A timed symbol appears
// 'appearances' times, first at *appearAtMs after the start of a decode session, then every
// everyMs; an untimed one is in view from the start of each session (the engine sees it
// kUntimedAppearMs in). The scene stays in place across sessions.
struct Symbol {
    BYTE codeType;            // the engine's code type byte (0x01 Code 39, 0x03 Code 128, ...)
    std::vector<BYTE> data;
    std::optional<DWORD> appearAtMs = std::nullopt;  // nothing: untimed
    DWORD appearances = 1;
    DWORD everyMs = 100;
    BYTE prefix = 0;          // the second byte of a result
    bool gs1 = false;         // GS1 data of a symbology that may hold either (GS1 DataMatrix, GS1 QR)
    std::optional<ViewPoint> position = std::nullopt;  // where its centre is in the view; nothing: not placed

    static constexpr DWORD kUntimedAppearMs = 5;
    DWORD FirstAppearanceMs() const { return appearAtMs.value_or(kUntimedAppearMs); }
};

// The symbology row of a symbol (its code type, and GS1 where the code type has both), or nullptr
// for a code type the engine has no name for.
JQEMU_API const CodeTypeInfo *SymbologyOf(const Symbol &symbol);
// A symbol of the symbology named 'type' (a name, any case, or a code type in decimal or 0x hex),
// with no data; nothing when the type is neither.
JQEMU_API std::optional<Symbol> SymbolOfType(std::string_view type);

// The order in which the engine reads symbols that are in view together: nearest the centre of the
// view first (a symbol without a position counts as at the centre), then in scene order. Indexes
// into 'inView'. Single decode reads the first of them whose symbology is enabled.
JQEMU_API std::vector<size_t> ReadingOrder(const std::vector<Symbol> &inView);
// Whether single decode takes the scene as a queue: it has symbols, none timed and none placed.
JQEMU_API bool IsQueue(const std::vector<Symbol> &scene);

// A scene written as text: symbols separated by ';', each CODETYPE:DATA with the code type in
// hex or decimal or by its name (0x03:ABC123;qr:hello) and \xNN for a byte of the data; untimed and
// unplaced, so a queue. Nothing when the text is malformed. A driver key value "Scene" (REG_SZ)
// sets the scene when the driver is initialised, so that an application in any language can put
// symbols in front of the engine.
JQEMU_API std::optional<std::vector<Symbol>> ParseScene(std::string_view text);

// One symbol written TYPE:TEXT, as jqscan and the control port take it: TYPE a symbology name (any
// case) or an engine code type (0x03, 3); TEXT its data, \xNN for a byte and \\ for a backslash.
// Nothing when malformed, with 'why' saying what is wrong with 'text'.
JQEMU_API std::optional<Symbol> ParseSymbol(std::string_view text, std::string *why);

// A stored decode result, readable by READ_DECODE_DATA at its index.
struct DecodeResult {
    BYTE codeType;
    std::vector<BYTE> data;
    BYTE prefix = 0;
};

// What READ_DECODE_DATA stores for one index instead of the truth (a driver that lies). Data are
// still written when they fit; then the given fields replace status, size or the data pointer.
struct ResultOverride {
    std::optional<LONG> status;
    std::optional<DWORD> size;
    bool clearPointer = false;  // store pData = NULL in the reply record
};

// One raise of event flags, in order (several bits raised together form one entry).
struct FlagRaise {
    DWORD bits;
    DWORD tick;  // GetTickCount
};

// ---- the camera -------------------------------------------------------------------------------

// How a frame is encoded: JPEG (JFIF), BMP (8-bit grey palette or 24-bit), baseline TIFF in
// big-endian ("MM") or little-endian ("II") byte order, or bytes that are no picture.
enum class FrameFormat { Jpeg, Bmp, TiffBigEndian, TiffLittleEndian, Garbage };
JQEMU_API const char *FrameFormatName(FrameFormat format);  // "jpeg", "bmp", "tiff-be", "tiff-le", "garbage"
JQEMU_API std::optional<FrameFormat> FrameFormatByName(std::string_view name);

// What the camera sees: top-down rows of 1 (grey) or 3 (red, green, blue) bytes per pixel.
struct Picture {
    LONG width = 0;
    LONG height = 0;
    int channels = 1;
    std::vector<BYTE> pixels;
    std::vector<RECT> symbols;  // where each scene symbol was drawn, in scene order (empty: not drawn)
};

// Flags an imaging session raises by itself, atMs after its START_SESSION (e.g. a scanner reset).
struct ImagingFlags {
    DWORD atMs;
    DWORD bits;
};

// One frame the camera wrote into the client's image buffer.
struct Frame {
    DWORD sequence;            // 1, 2, ... since Reset / ClearJournal
    DWORD tick;                // GetTickCount when it was written
    DWORD mode;                // the session's scan mode (2 snapshot, 3 video)
    FrameFormat format;
    const void *pointer;       // where it was written: the start of the handed buffer
    DWORD reportedBytes;       // the count READ_IMAGE_DATA reports for it
    std::vector<BYTE> bytes;   // the bytes written
};

// ---- faults -----------------------------------------------------------------------------------

// A countdown: let 'passFirst' matching requests through, then hit 'times' of them (or every one
// after that when persistent). 'error' is the Win32 error a failed request sets.
struct FaultPlan {
    DWORD passFirst = 0;
    DWORD times = 1;
    bool persistent = false;
    DWORD error = ERROR_INVALID_FUNCTION;
    // HangRequest: a hung request answers by itself this long after the start of the session it
    // hung in (after the plan was set, when no session has started since); nothing: only a release
    // frees it.
    std::optional<DWORD> releaseAtMs;
    // Who set the plan ("scene line 7"), for its fault records; empty for a plan of the control API.
    std::string source;

    static FaultPlan Once(DWORD error = ERROR_INVALID_FUNCTION) { return Times(1, error); }
    static FaultPlan Times(DWORD n, DWORD error = ERROR_INVALID_FUNCTION) {
        FaultPlan p;
        p.times = n;
        p.error = error;
        return p;
    }
    static FaultPlan Always(DWORD error = ERROR_INVALID_FUNCTION) {
        FaultPlan p;
        p.persistent = true;
        p.error = error;
        return p;
    }
    FaultPlan After(DWORD passes) const {
        FaultPlan p = *this;
        p.passFirst = passes;
        return p;
    }
};

// ---- the journal ------------------------------------------------------------------------------

// One request as the engine saw it. An entry is added when the request arrives (so a request that
// never answers is visible) and completed when it returns.
struct JournalEntry {
    DWORD sequence;                                  // 1, 2, ... since Reset / ClearJournal
    DWORD tick;                                      // GetTickCount at arrival
    std::chrono::steady_clock::time_point time;      // at arrival
    DWORD threadId;                                  // GetCurrentThreadId of the caller
    DWORD code;                                      // request code
    std::vector<BYTE> input;                         // the input buffer
    std::vector<BYTE> output;                        // the output buffer after the call, whole
    DWORD bytesReturned = 0;
    BOOL result = FALSE;
    DWORD error = 0;                                 // last error set on failure, else 0
    bool completed = false;                          // false while blocked (or ended by TerminateThread)
    // What the record's pointer points to: the parameter records of SET_PARAMETERS, the id list of
    // GET_PARAMETERS, the packet of SEND_COMMAND, the bytes stored by READ_DECODE_DATA.
    std::vector<BYTE> payload;
    // For records that carry a buffer (SET_DECODE_BUFFER, SET_IMAGE_BUFFER, READ_DECODE_DATA):
    // the pointer and size as given by the caller; for READ_IMAGE_DATA the frame's pointer and
    // count as the reply gave them.
    const void *pointer = nullptr;
    DWORD pointerSize = 0;
    std::string note;                                // why the engine refused, when it did
};

// One fault the engine injected, as it fired. Fault records share the journal's sequence numbers,
// so that a reader sees them in order with the requests: the record of a fault that hit a request
// comes after that request's entry (which shows it arrive), before anything that came later.
struct FaultRecord {
    enum Kind {
        RequestRefused,  // FailRequest: the request failed
        WriteRefused,    // RefuseParameterWrite: SET_PARAMETERS failed at this parameter
        ReadRefused,     // RefuseParameterRead: GET_PARAMETERS failed at this parameter
        Hung,            // HangRequest: the request blocks
        Released,        // a hung request goes on: released, or its release time came
        FlagsRaised,     // RaiseFlags, a late reset (SetLateReset), an imaging session's flags
        ResultAltered,   // OverrideResult: READ_DECODE_DATA stored something else than the truth
    };
    DWORD sequence = 0;
    DWORD tick = 0;                                  // GetTickCount when it fired
    std::chrono::steady_clock::time_point time;
    Kind kind = RequestRefused;
    DWORD code = 0;       // the request it hit (none for FlagsRaised)
    DWORD request = 0;    // that request's journal sequence
    DWORD parameter = 0;  // WriteRefused, ReadRefused: the parameter; ResultAltered: the result index
    DWORD error = 0;      // refusals: the error the request failed with
    std::optional<DWORD> left;         // refusals, Hung: how many more the plan hits; nothing: every one
    std::optional<DWORD> releaseAtMs;  // Hung: the plan's release time
    DWORD bits = 0;                    // FlagsRaised
    DWORD heldMs = 0;                  // Released: how long the request was blocked
    ResultOverride altered;            // ResultAltered: what was stored in place of the truth
    std::string source;  // who injected it: "scene line 7", "late reset", "imaging flags"; empty: the control API
};

// ---- the engine -------------------------------------------------------------------------------

class JQEMU_API Engine {
public:
    // The process-wide engine (also jqemu::engine()), made at first use and never destroyed; its
    // timer thread stops when the last device instance is deinitialised, so the module can unload.
    static Engine &Instance();

    // -- activation --
    // Writes HKLM\Drivers\BuiltIn\SDL (Dll = this module, Prefix "SDL", Index 0), makes this
    // module's folder a driver search folder and calls ActivateDeviceEx. Returns the device
    // handle, or NULL (GetLastError as ActivateDeviceEx left it). Idempotent while active.
    HANDLE Activate();
    // Registers the entry points in-process as "SDL0:" (no module load). NULL when taken.
    HANDLE RegisterInProcess();
    // Deactivates what Activate or RegisterInProcess made. FALSE when nothing was active.
    BOOL Deactivate();
    // Power-up state: parameters and properties to defaults, scanner handle 0x00010001, not
    // connected, no session, no scene, no faults, no flags, results and journal cleared; requests
    // blocked by HangRequest are released. Activation and open handles are kept.
    void Reset();

    // -- identity --
    static constexpr DWORD kDefaultScannerHandle = 0x00010001u;
    void SetScannerHandle(DWORD handle);  // SDL_NO_SCANNER: GET_SCANNER answers it, all else fails
    DWORD ScannerHandle() const;
    bool SetProperty(DWORD number, std::string utf8);  // false for a property the engine lacks
    std::optional<std::string> Property(DWORD number) const;

    // -- parameters (the control side bypasses parameter faults) --
    std::optional<DWORD> Parameter(DWORD number) const;
    bool SetParameter(DWORD number, DWORD value);  // false when unknown or too wide for its size

    // -- the scene: what the engine sees --
    // What the engine reads. The scene is the one list of symbols in view, whoever puts them there
    // (a Symbol list, a scene text or file, pictures, the control port): SetScene replaces it,
    // AddSymbol adds one at its end, ClearScene empties it, and a session reads what is in view
    // when it starts. Symbols whose symbology is switched off (their enable parameter 0) are never
    // read, and nothing that appears at or after the decode time.
    //  - Single decode (901 = 0): a session reads exactly one symbol, then completes. It is the
    //    first to appear; of symbols that appear together, the one nearest the centre of the view
    //    (the aimer's), symbols without a position counting as at the centre, and then the first in
    //    scene order (ReadingOrder). A scene of untimed, unplaced symbols (IsQueue: a list such as
    //    "code128:A;code128:B;code128:C") is a queue: a session looks at one of them, the first to
    //    begin with, and once it has read it the next session looks at the next; after the last
    //    comes the first again. A session that reads nothing (timed out, stopped, its symbology
    //    switched off) leaves the queue where it is. SetScene and ClearScene start it again;
    //    AddSymbol adds to its end.
    //  - Multi-decode (901 != 0): a session reads every symbol in view, each once, in the order they
    //    appear (at one time: reading order), and completes when it has read parameter 900 of them
    //    or, sooner, when every symbol it can see has been read. It does not move a queue on.
    void SetScene(std::vector<Symbol> symbols);
    void AddSymbol(Symbol symbol);
    void ClearScene();
    // What is in view now, in the order it was put there.
    std::vector<Symbol> Scene() const;
    size_t QueueNext() const;  // the scene index the next single decode of a queue looks at
    // Takes the first symbol in view with this code type and data away; false when none is.
    bool RemoveSymbol(BYTE codeType, const std::vector<BYTE> &data);
    // Manual sessions raise nothing by themselves (no decode, no timeout): the test scripts them
    // with RaiseFlags / SetResults. Default off.
    void SetManualSessions(bool manual);

    // -- engine state as the driver keeps it --
    bool Connected() const;
    HANDLE NonFrameEvent() const;
    HANDLE FrameReadyEvent() const;
    bool Aimer() const;
    bool Illumination() const;
    DWORD ScanMode() const;
    bool SessionActive() const;
    DWORD SessionsStarted() const;  // START_SESSION requests that started a session
    std::pair<const void *, DWORD> DecodeBuffer() const;  // SET_DECODE_BUFFER pointer and size
    std::pair<const void *, DWORD> ImageBuffer() const;
    std::vector<BYTE> LastCommand() const;  // packet of the last SEND_COMMAND
    DWORD OpenHandles() const;              // SDL_Open minus SDL_Close
    bool Powered() const;                   // false from a system suspend to the wake-up
    bool Initialised() const;               // false from a suspend to the initialisation packet

    // -- scripting flags and results --
    // Adds bits and signals the non-frame event; a fault record names 'source' as who raised them.
    void RaiseFlags(DWORD bits, std::string source = std::string());
    DWORD PendingFlags() const;
    std::vector<FlagRaise> RaisedFlags() const;  // since Reset, the newest of them (to the journal's caps)
    void SetResults(std::vector<DecodeResult> results);  // also sets the decode count to their number
    std::vector<DecodeResult> Results() const;
    // Every result the engine's own sessions made readable since Reset or ClearLedger, across
    // sessions, in order (the last kLedgerCapacity of them): what the engine read, against which
    // a test checks what the application received.
    static constexpr size_t kLedgerCapacity = 4096;
    std::vector<DecodeResult> Ledger() const;
    void ClearLedger();
    void SetDecodeCount(DWORD count);       // may disagree with the results held
    void OverrideResult(DWORD index, ResultOverride how);
    void SetErrorCode(DWORD code);          // READ_ERROR_CODE answers it
    // Raise SDL_DRV_EVENT_SCANNER_RESET this long after every STOP_SESSION (nothing: never).
    void SetLateReset(std::optional<DWORD> afterMs);

    // -- the camera (snapshot and video sessions) --
    // The rate, the frames per session and the imaging flags are taken at START_SESSION; formats,
    // reported counts and what the camera sees apply from the next frame on.
    // Frames per second, more than 0 and at most 1000; false (nothing changes) otherwise.
    bool SetFrameRate(double framesPerSecond);
    double FrameRate() const;
    // Frame k of a session is encoded as formats[min(k, size - 1)]; default {Jpeg}; empty: default.
    void SetFrameFormats(std::vector<FrameFormat> formats);
    // The canvas the scene is drawn on, grey or RGB. Default 640 x 480 grey.
    void SetCameraSize(LONG width, LONG height, bool colour = false);
    // A picture file (host path; JPEG, PNG, BMP, GIF, ...) stands in for the scene, at its own size
    // (grey or RGB as the canvas). False, and nothing changes, when the file does not decode.
    bool SetCameraImage(const std::string &hostPath);
    void ClearCameraImage();
    // Frames one session writes; nothing: 1 per snapshot session, no limit in video.
    void SetFramesPerSession(std::optional<DWORD> frames);
    // READ_IMAGE_DATA reports this count instead of each frame's size; the bytes written are the
    // frame cut or padded with zeros to that count, and never more than the buffer takes.
    void SetReportedFrameBytes(std::optional<DWORD> bytes);
    void SetImagingFlags(std::vector<ImagingFlags> raises);
    // What the camera sees now, and that picture as a frame of the given format.
    Picture CameraPicture() const;
    std::vector<BYTE> EncodeFrame(FrameFormat format) const;
    // The last 512 frames written since Reset / ClearJournal, oldest first; frames that fell due
    // while the client held the buffer.
    std::vector<Frame> Frames() const;
    DWORD FramesDropped() const;
    // Whether this build draws scene symbols (it has zint).
    static bool DrawsSymbols();

    // -- faults --
    // Each call replaces an earlier plan for the same request code or parameter number.
    // The request with this code fails (FALSE, plan.error) on the plan's countdown. Covers
    // "connect refused" (IOCTL_SDL_CONNECT) and "start-session refused N times"
    // (IOCTL_SDL_START_SESSION, FaultPlan::Times(N, ...)).
    void FailRequest(DWORD code, FaultPlan plan);
    // SET_PARAMETERS / GET_PARAMETERS naming this parameter fail with plan.error (nothing written).
    void RefuseParameterWrite(DWORD number, FaultPlan plan);
    void RefuseParameterRead(DWORD number, FaultPlan plan);
    // Every refusal, hang and release, every flag raised by RaiseFlags, a late reset or imaging
    // flags, and every overridden result is also a fault record (Faults) as it fires.
    // Requests with this code block (in WaitForSingleObject on an event of the engine) on the
    // plan's countdown until ReleaseHungRequests (or plan.releaseAtMs), then answer normally;
    // plan.error is unused.
    // A blocked caller can be ended with TerminateThread; the engine keeps no lock while it waits.
    // The journal shows a blocked request as an entry with completed == false.
    void HangRequest(DWORD code, FaultPlan plan);
    void ReleaseHungRequests();  // frees every blocked request and drops the hang plans
    void ClearFaults();

    // -- the journal --
    // Requests only; the faults the engine injected are fault records (Faults, RecordsAfter).
    std::vector<JournalEntry> Journal() const;
    std::vector<JournalEntry> JournalOf(DWORD code) const;
    // The entries after the one with this sequence number, oldest first (0: all), for a reader
    // that follows the journal as it grows. Sequences restart at 1 after ClearJournal and Reset: a
    // newest sequence below the one a reader has seen means the journal was cleared.
    std::vector<JournalEntry> JournalAfter(DWORD sequence) const;
    // The fault records kept (as many as the journal keeps), oldest first; those after a sequence.
    std::vector<FaultRecord> Faults() const;
    std::vector<FaultRecord> FaultsAfter(DWORD sequence) const;
    // The requests and the fault records after this sequence, taken together: a reader that
    // follows both goes on from the highest sequence it has seen and misses nothing.
    struct Records {
        std::vector<JournalEntry> requests;
        std::vector<FaultRecord> faults;
    };
    Records RecordsAfter(DWORD sequence) const;
    // True once 'times' requests with this code have arrived, waiting at most timeoutMs.
    bool WaitForRequest(DWORD code, size_t times, DWORD timeoutMs) const;
    void ClearJournal();  // the fault records too
    // The journal (and the raised flags and fault records) keep the newest entries only, at most JournalLimit() of
    // them in at most JournalByteLimit() bytes (the entries with the bytes they hold;
    // jqplat::kKeepEveryRecord: no cap of that kind), so that a long-running application does not
    // grow: together they hold at most JournalsByteBound() (each beside its newest entry). The
    // defaults hold far more than any one test reads. Kept by Reset; a test that needs every entry
    // of a longer run sets larger caps and puts them back.
    static constexpr size_t kDefaultJournalLimit = 4096;
    static constexpr size_t kDefaultJournalBytes = size_t(2) << 20;
    void SetJournalLimit(size_t entries);
    size_t JournalLimit() const;
    void SetJournalByteLimit(size_t bytes);
    size_t JournalByteLimit() const;
    size_t JournalsByteBound() const;  // 0 while a cap is jqplat::kKeepEveryRecord

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    struct Impl;  // the driver side, private to this module

private:
    Engine();
    ~Engine();
    Impl *impl_;
};

inline Engine &engine() { return Engine::Instance(); }

} // namespace jqemu

#endif
