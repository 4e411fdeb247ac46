// control_api.h: the control port's requests and what they do (private to the emulator) — the part
// of the port that knows no sockets: control_server.cpp reads requests off the network and writes
// the answers, AnswerRequestBytes gives the same handler bytes directly.
#ifndef EMULATOR_SRC_CONTROL_API_H
#define EMULATOR_SRC_CONTROL_API_H

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "emulator/control_port.h"
#include "emulator/scene_file.h"
#include "emulator/sdl_emulator.h"

namespace jqemu::control {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The port's bounds (control_port.h says them to users).
constexpr size_t kHeadLimit = 8 * 1024;
constexpr size_t kBodyLimit = 4 * 1024 * 1024;
constexpr size_t kMaxConnections = 100;
constexpr size_t kFollowerBacklogLimit = 1024 * 1024;
constexpr int kRequestSeconds = 15;
constexpr int kIdleSeconds = 60;
constexpr size_t kSceneFileLimit = 1024 * 1024;

// The journal stream's path; the server streams it, the handler only checks it.
constexpr const char *kEventsPath = kJournalEvents;

// Sets a request parser up with the port's bounds.
void LimitParser(http::request_parser<http::string_body> &parser);

// A JSON error answer: {"error": message, "field": field} (no field when empty).
Response ErrorResponse(http::status status, const std::string &message, const std::string &field = std::string(),
                       unsigned version = 11);
// The answer to a request that could not be read: 400, 413 or 431 by what went wrong.
Response UnreadableResponse(const boost::system::error_code &ec);

// One journal entry as the port shows it: sequence, tick, thread, code, request name, jqscan's
// words for it (DescribeRequest), result, error, completed, input and output bytes in hex, note.
nlohmann::json EntryJson(const JournalEntry &entry);
// JSON text that never throws on data that are not UTF-8 (such bytes become U+FFFD).
std::string Dump(const nlohmann::json &value);

// 'bytes' bytes from the system's random source as hex digits; nothing when the source fails.
std::optional<std::string> RandomHex(size_t bytes);
// The running program's file name.
std::string ProgramName();

// A request target's path and its query parameters (percent-decoded).
struct Target {
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    std::optional<std::string> Query(const std::string &name) const;
};
Target ParseTarget(std::string_view target);
// A follow's "after" parameter: nothing when absent; 'valid' false when it is no sequence number.
std::optional<DWORD> FollowAfter(const Target &target, bool &valid);

class Api {
public:
    Api(std::string token, unsigned short port);
    ~Api();

    // The checks before anything is done: the token, then the Host header. A response when the
    // request may not go on.
    std::optional<Response> Refuse(const Request &request) const;
    // Whether the request asks to follow the journal (checked by Refuse first).
    static bool IsFollow(const Request &request);
    // The answer to a request that Refuse let through and that is not a follow.
    Response Answer(const Request &request);

    const std::string &Token() const { return token_; }

    Api(const Api &) = delete;
    Api &operator=(const Api &) = delete;

private:
    struct Route;
    static const Route kRoutes[];

    Response Panel(const Request &, const Target &);
    Response State(const Request &, const Target &);
    Response AddToView(const Request &, const Target &);
    Response ReplaceView(const Request &, const Target &);
    Response TakeFromView(const Request &, const Target &);
    Response PlayScene(const Request &, const Target &);
    Response StopScene(const Request &, const Target &);
    Response Power(const Request &, const Target &);
    Response Camera(const Request &, const Target &);
    Response SetFault(const Request &, const Target &);
    Response ClearFaults(const Request &, const Target &);
    Response Journal(const Request &, const Target &);
    Response Follow(const Request &, const Target &);
    Response Frame(const Request &, const Target &);

    Response ChangeView(const Request &request, bool replace);

    const std::string token_;
    const unsigned short port_;
    std::mutex viewLock_;  // the port's changes of the view, one at a time
    std::mutex sceneLock_;
    std::unique_ptr<ScenePlayer> player_;
};

} // namespace jqemu::control

#endif
