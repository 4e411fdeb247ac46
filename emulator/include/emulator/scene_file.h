// scene_file.h: a whole session with the engine written as a text file — the symbols in front of
// it, event flags it raises during sessions, faults of its requests, and what happens to the
// device (suspend, resume, the camera application). Read by the emulator (a driver key "Scene"
// value that names a file, or JQ_EMULATOR_SCENE) and by `jqscan run`. docs/emulator.md has the
// format; in short, one line a symbol or an event, '#' to the end of a line is a comment:
//
//   symbol TYPE DATA [at MS] [repeat N] [every MS]     TYPE a name (code128) or a code type (0x03);
//                                                      DATA a word or "quoted", \xNN a byte
//   image FILE [at MS] [repeat N] [every MS]           a picture (PNG, JPEG, BMP), decoded on reading:
//                                                      its symbols where they are in it; FILE from
//                                                      the scene's folder
//   flags BITS [at MS] [session N]                     raise event flags MS after session N started
//   fail REQUEST [after N] [times N | always] [error N]  the request fails on that countdown
//   refuse write|read PARAMETER [after N] [times N | always] [error N]
//   hang REQUEST [after N] [times N | always]          the request blocks until a release
//   release at MS                                      hung requests go on MS after the start of the
//                                                      session they hung in
//   suspend at MS | resume at MS                       the device sleeps / wakes up
//   camera open at MS | camera close at MS             the camera application's announcement
//
// Times of suspend, resume and camera are milliseconds since the scene started playing. REQUEST is
// a request name with or without "IOCTL_SDL_" (START_SESSION); numbers are decimal or 0x hex. A
// count that does nothing (repeat 0, times 0, 'every' without a repeat, 'times' with 'always',
// flags 0) is a bad line. The text is UTF-8, with or without a byte order mark, lines ending in LF
// or CR LF. Symbol lines without 'at' (and without pictures) make a queue: one symbol a trigger.
#ifndef EMULATOR_SCENE_FILE_H
#define EMULATOR_SCENE_FILE_H

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu {

struct SceneFault {
    enum Kind { Request, ParameterWrite, ParameterRead, Hang };
    Kind kind = Request;
    DWORD target = 0;  // request code, or parameter number
    FaultPlan plan;    // a hang's release time comes from the scene's 'release' line
    size_t line = 0;   // where the scene file says it
};

struct SceneEvent {
    enum Kind { Flags, Suspend, Resume, CameraOpen, CameraClose };
    Kind kind = Flags;
    DWORD atMs = 0;
    DWORD bits = 0;     // Flags
    DWORD session = 0;  // Flags: the n-th session started while playing (1 = the first)
    size_t line = 0;    // where the scene file says it
};

struct SceneScript {
    std::vector<Symbol> symbols;
    std::vector<size_t> symbolLines;  // the line of each symbol (a picture's symbols share its line)
    std::vector<SceneFault> faults;
    std::vector<SceneEvent> events;
    // Picture lines that put nothing in view: no barcode the engine reads.
    struct BlankPicture {
        size_t line;
        std::string file;
    };
    std::vector<BlankPicture> blankPictures;
};

// A scene file's text; 'name' is what error messages call the file. On a bad line: nothing, and
// 'error' says "NAME:LINE: expected ..., found ...".
JQEMU_API std::optional<SceneScript> ParseSceneFile(std::string_view text, const std::string &name,
                                                    std::string *error);
// The same for a file on the host; a file that cannot be read is an error too.
JQEMU_API std::optional<SceneScript> LoadSceneFile(const std::string &path, std::string *error);

// Plays a script on the engine: sets its faults (and, when asked, its symbols as the scene), then
// carries out its events at their times on threads of its own, until Stop or destruction. Each
// event that took place is reported to 'onEvent' (from the player's threads) when given. The
// engine's fault records of the script's faults and flags name their line ("scene line 7").
class JQEMU_API ScenePlayer {
public:
    using EventReport = void (*)(const SceneEvent &event, const std::string &what, void *context);

    explicit ScenePlayer(SceneScript script);
    ~ScenePlayer();
    void Start(bool setSymbols, EventReport onEvent = nullptr, void *context = nullptr);
    // Ends the waiting events and releases requests hung by the script.
    void Stop();
    const SceneScript &Script() const { return script_; }

    ScenePlayer(const ScenePlayer &) = delete;
    ScenePlayer &operator=(const ScenePlayer &) = delete;

private:
    void Play(const SceneEvent &event, DWORD startTick);
    bool WaitUntilTick(DWORD tick);  // false when stopped first

    SceneScript script_;
    EventReport onEvent_ = nullptr;
    void *context_ = nullptr;
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable stopped_;
    bool stop_ = false;
    bool started_ = false;
    DWORD sessionsBefore_ = 0;
};

} // namespace jqemu

#endif
