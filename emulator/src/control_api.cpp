// control_api.cpp: the control port's requests (control_api.h): the token and Host checks, the
// request table, and what each request does to the engine and the device.
#include "control_api.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "device_events.h"
#include "emulator/images.h"
#include "emulator/journal_text.h"
#include "engine/sdl/sdl_protocol.h"
#include "platform/emulation.h"

#include "camera.h"

#if defined(_WIN32)
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace jqemu::control {

// control_panel.cpp, made by the build from emulator/panel/panel.html.
std::string_view PanelPage();

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// ---- small pieces ---------------------------------------------------------------------------------

Response JsonResponse(http::status status, const json &body) {
    // The 11 is Beast's number for HTTP/1.1. ErrorResponse overwrites it with the version it is
    // given, so only answers built without that step keep this one.
    Response r(status, 11);
    r.set(http::field::content_type, "application/json");
    r.body() = Dump(body);
    return r;
}

Response Ok(const json &body) { return JsonResponse(http::status::ok, body); }

// Equal texts, in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b) {
    // Unequal lengths are told apart at once. For equal lengths each pair of bytes is XORed and
    // the differences are gathered in diff, so the loop runs to the end whether the first byte or
    // the last is wrong; an early return inside it would give that up.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Reads a piece of a request target: '+' becomes a blank and %41 becomes 'A'. A '%' without two
// hex digits after it, such as "5%" or "%zz", stays in the text as it is, which also means
// std::stoi only ever sees two valid digits and cannot throw.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
                   std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Standard base64 (RFC 4648), blanks ignored, padding optional; nothing for anything else.
std::optional<std::vector<BYTE>> Base64Decoded(std::string_view text) {
    std::vector<BYTE> out;
    out.reserve(text.size() / 4 * 3);
    // The low 'held' bits of 'bits' are still waiting to make up a byte; older bits above them are
    // cut off by the cast to BYTE. For "TWE=" held goes 6, 12 (byte 'M', 4 left), 10 (byte 'a', 2
    // left), and the '=' only counts as padding.
    unsigned bits = 0;
    int held = 0;
    size_t padding = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            ++padding;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else return std::nullopt;
        if (padding != 0) return std::nullopt;  // data after the padding
        bits = (bits << 6) | unsigned(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(BYTE(bits >> held));
        }
    }
    // One character left over after whole groups of four leaves 6 bits held, too few for a byte,
    // so the text was cut short. Two or three left over leave 4 or 2 spare bits, which are dropped
    // without a look at their value.
    if (padding > 2 || held >= 6) return std::nullopt;
    return out;
}

// The name from the engine's table, or nullptr for a code type that is not listed there; both
// SymbolText and SymbolJson have to handle the null.
const char *SymbologyName(BYTE codeType) {
    for (const CodeTypeInfo &t : CodeTypes())
        if (t.codeType == codeType) return t.name;
    return nullptr;
}

// A symbol written back as TYPE:TEXT, so that ParseSymbol reads it as it is.
std::string SymbolText(const Symbol &s) {
    const char *name = SymbologyName(s.codeType);
    // An unlisted code type is written as its number, so 0x2A with the data "12" gives "0x2A:12".
    // Two hex digits are enough because codeType is a BYTE, and the text with its end mark fits
    // the eight characters.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", s.codeType);
    std::string text = std::string(name ? name : code) + ":";
    for (BYTE b : s.data) {
        // The backslash is doubled because it opens the escapes below. The bytes 41 5C 0A come out
        // as A, two backslashes, then \x0A, leaving only printable ASCII in the text.
        if (b == '\\') {
            text += "\\\\";
        } else if (b < 0x20 || b >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            text += escape;
        } else {
            text += char(b);
        }
    }
    return text;
}

// The "text" field holds the symbol's raw bytes, which need not be UTF-8; Dump replaces what is
// not. A client that needs the exact data takes "hex", or "symbol" with its escapes.
json SymbolJson(const Symbol &s) {
    const char *name = SymbologyName(s.codeType);
    return {{"symbol", SymbolText(s)},
            {"symbology", name ? json(name) : json(nullptr)},
            {"codeType", s.codeType},
            {"text", std::string(s.data.begin(), s.data.end())},
            {"hex", HexBytes(s.data)}};
}

// Reads the scene from the engine at the moment of the call. Requests that change the view call it
// while they still hold viewLock_, so that no other view request slips in between their change and
// the list they answer with.
json ViewJson() {
    json view = json::array();
    for (const Symbol &s : engine().Scene()) view.push_back(SymbolJson(s));
    return view;
}

const char *ModeName(DWORD mode) {
    switch (mode) {
    case SDL_SCAN_MODE_DECODE: return "decode";
    case SDL_SCAN_MODE_SNAPSHOT: return "snapshot";
    case SDL_SCAN_MODE_VIDEO: return "video";
    default: return "unknown";
    }
}

// A count or a sequence number given as decimal text; nothing for anything else.
std::optional<DWORD> Count(const std::string &text) {
    // Ten digits are the length of 4294967295, the largest DWORD. The length check keeps strtoull
    // far from overflow, and the range check below then refuses values such as 4294967296. Signs
    // and blanks fail the digit test, which strtoull alone would let through.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return DWORD(value);
}

// A host file of at most 'limit' bytes, whole; nothing (with 'why') for anything else, so that a
// path naming a device or a huge file cannot hold a worker.
std::optional<std::vector<BYTE>> ReadHostFile(const std::string &path, size_t limit, std::string &why) {
    std::error_code ec;
    // The path arrives in JSON as UTF-8, so it is converted explicitly; a plain std::string would
    // be read in the local code page on Windows.
    const fs::path file = fs::u8path(path);
    // This test comes before the file is opened: opening or reading a pipe or a device could block
    // without end. The error_code overloads turn a failed lookup into an answer rather than an
    // exception.
    if (!fs::is_regular_file(file, ec)) {
        why = "'" + path + "' is not a file";
        return std::nullopt;
    }
    const auto size = fs::file_size(file, ec);
    if (ec || size > limit) {
        why = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()))) {
        why = "'" + path + "' cannot be read";
        return std::nullopt;
    }
    return bytes;
}

// ---- request bodies -------------------------------------------------------------------------------

// A request's JSON body, an object whose fields are among those the request takes. Each getter
// checks its field's type; the first mistake is kept as the answer.
class Body {
public:
    // Checks the shape of the body before a getter runs: it must be an object, and a field outside
    // the list is refused, so a misspelt "time" is reported rather than ignored. An absent body
    // counts as {} when mayBeEmpty is set. The constructor does not throw for malformed JSON; the
    // caller has to look at Error() before it acts on the fields.
    Body(const Request &request, std::initializer_list<const char *> fields, bool mayBeEmpty) {
        fields_.assign(fields.begin(), fields.end());
        if (request.body().empty()) {
            if (!mayBeEmpty) Fail("the request needs a JSON object with " + FieldList(), "");
            object_ = json::object();
            return;
        }
        try {
            object_ = json::parse(request.body());
        } catch (const json::parse_error &e) {
            Fail(std::string("the body is not JSON: ") + e.what(), "");
            return;
        }
        if (!object_.is_object()) {
            Fail("the body must be a JSON object with " + FieldList(), "");
            return;
        }
        for (const auto &item : object_.items())
            if (std::find(fields_.begin(), fields_.end(), item.key()) == fields_.end()) {
                Fail("unknown field '" + item.key() + "'; this request takes " + FieldList(), item.key());
                return;
            }
    }

    const std::optional<Response> &Error() const { return error_; }
    // False for every field once a mistake is kept, so later getters return nothing and do no
    // further work. It also protects object_[name] in the getters, which run only when the field
    // is there.
    bool Has(const char *name) const { return !error_ && object_.contains(name); }
    // True for {} and for an absent body alike, and also after a parse error, when object_ is
    // still null. Callers therefore ask Error() first.
    bool Empty() const { return object_.empty(); }

    // Nothing means either that the field is absent or that it has the wrong type; only Error()
    // tells the two apart. The comma expression records the mistake and then returns nullopt, a
    // pattern the other getters share.
    std::optional<std::string> String(const char *name) {
        if (!Has(name)) return std::nullopt;
        const json &v = object_[name];
        if (!v.is_string()) return Fail(std::string(name) + " must be a string", name), std::nullopt;
        return v.get<std::string>();
    }
    // Takes a JSON integer from 'least' to 'most', both included. The JSON library marks -1 as
    // signed and 2.0 as a float, so both are refused here, and the comparison is made in 64 bits
    // so that 4294967296 is not cut down to 0 first.
    std::optional<DWORD> Number(const char *name, DWORD least, DWORD most) {
        if (!Has(name)) return std::nullopt;
        const json &v = object_[name];
        if (!v.is_number_unsigned() || v.get<unsigned long long>() < least || v.get<unsigned long long>() > most)
            return Fail(std::string(name) + " must be a whole number from " + std::to_string(least) + " to " +
                            std::to_string(most),
                        name),
                   std::nullopt;
        return DWORD(v.get<unsigned long long>());
    }
    std::optional<bool> Flag(const char *name) {
        if (!Has(name)) return std::nullopt;
        const json &v = object_[name];
        if (!v.is_boolean()) return Fail(std::string(name) + " must be true or false", name), std::nullopt;
        return v.get<bool>();
    }
    // An array of TYPE:TEXT strings, each read by ParseSymbol.
    std::optional<std::vector<Symbol>> Symbols(const char *name) {
        if (!Has(name)) return std::nullopt;
        const json &v = object_[name];
        if (!v.is_array()) return Fail(std::string(name) + " must be an array of TYPE:TEXT strings", name), std::nullopt;
        std::vector<Symbol> symbols;
        // The first bad element ends the reading and is named by its place, for example
        // "symbols[2]", in both the message and the answer's field. The good elements before it
        // are not returned, so a caller gets the whole list or nothing. An empty array is a valid,
        // empty list.
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string field = std::string(name) + "[" + std::to_string(i) + "]";
            if (!v[i].is_string()) return Fail(field + " must be a TYPE:TEXT string", field), std::nullopt;
            std::string why;
            std::optional<Symbol> s = ParseSymbol(v[i].get<std::string>(), &why);
            if (!s) return Fail(field + ": " + why, field), std::nullopt;
            symbols.push_back(*s);
        }
        return symbols;
    }
    // One of 'choices' as a string.
    std::optional<std::string> Choice(const char *name, std::initializer_list<const char *> choices) {
        std::optional<std::string> v = String(name);
        if (!v) return std::nullopt;
        for (const char *c : choices)
            if (*v == c) return v;
        // Builds the message from the choices, such as: state must be "suspend" or "resume". An
        // absent field does not get this far and is no mistake here; a request that requires it
        // says so itself.
        std::string list;
        for (const char *c : choices) list += std::string(list.empty() ? "" : " or ") + "\"" + c + "\"";
        Fail(std::string(name) + " must be " + list, name);
        return std::nullopt;
    }

    // Keeps the first mistake and drops later ones, so callers may go on checking after a failure
    // without changing the answer. The status is 400 unless the caller gives a more fitting one.
    void Fail(const std::string &message, const std::string &field,
              http::status status = http::status::bad_request) {
        if (!error_) error_ = ErrorResponse(status, message, field);
    }

private:
    std::string FieldList() const {
        std::string list;
        for (const std::string &f : fields_) list += (list.empty() ? "" : ", ") + f;
        return list.empty() ? "no fields" : list;
    }

    // The constructor fills this before anything else, because its own error messages list the
    // fields.
    std::vector<std::string> fields_;
    json object_;
    std::optional<Response> error_;
};

} // namespace

// ---- shared with the server -----------------------------------------------------------------------

void LimitParser(http::request_parser<http::string_body> &parser) {
    // Both limits must be set before the parser starts to read. Going over one ends the read with
    // header_limit or body_limit, which UnreadableResponse turns into 431 or 413.
    parser.header_limit(std::uint32_t(kHeadLimit));
    parser.body_limit(std::uint64_t(kBodyLimit));
}

// One line without indentation. By default the JSON library throws on a string that is not valid
// UTF-8; with 'replace' the bad bytes become U+FFFD, so a binary barcode or a non-UTF-8 file name
// in a message cannot make the answer fail.
std::string Dump(const nlohmann::json &value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Response ErrorResponse(http::status status, const std::string &message, const std::string &field, unsigned version) {
    json body = {{"error", message}};
    if (!field.empty()) body["field"] = field;
    Response r = JsonResponse(status, body);
    r.version(version);
    return r;
}

Response UnreadableResponse(const boost::system::error_code &ec) {
    if (ec == http::error::body_limit)
        return ErrorResponse(http::status::payload_too_large,
                             "the body is larger than " + std::to_string(kBodyLimit) + " bytes");
    if (ec == http::error::header_limit)
        return ErrorResponse(http::status::request_header_fields_too_large,
                             "the request's head is larger than " + std::to_string(kHeadLimit) + " bytes");
    return ErrorResponse(http::status::bad_request, "not an HTTP request: " + ec.message());
}

nlohmann::json EntryJson(const JournalEntry &e) {
    const char *name = RequestName(e.code);
    // Only the bytes the request reported as returned are shown, not the whole output buffer. The
    // smaller of the two sizes is taken, so a bytesReturned beyond the recorded output cannot run
    // past its end: 100 reported with 64 recorded gives 64.
    const std::vector<BYTE> reply(e.output.begin(),
                                  e.output.begin() + std::min<size_t>(e.bytesReturned, e.output.size()));
    return {{"sequence", e.sequence},     {"tick", e.tick},
            {"thread", e.threadId},       {"code", e.code},
            {"request", name ? json(name) : json(nullptr)},
            {"text", DescribeRequest(e)}, {"result", e.result != FALSE},
            {"error", e.error},           {"completed", e.completed},
            {"input", HexBytes(e.input)}, {"output", HexBytes(reply)},
            {"note", e.note}};
}

std::optional<std::string> Target::Query(const std::string &name) const {
    // When a name is given twice the first one counts: for "after=5&after=9" the result is "5". A
    // name without '=' is found with an empty value, which differs from a name that is not there.
    for (const auto &item : query)
        if (item.first == name) return item.second;
    return std::nullopt;
}

Target ParseTarget(std::string_view target) {
    Target t;
    const size_t question = target.find('?');
    // The target is split at '?', '&' and '=' first and each piece is decoded afterwards. Decoding
    // first would turn an escaped %26 inside a value into a separator. Without a '?' the position
    // is npos and substr takes the whole target as the path.
    t.path = PercentDecoded(target.substr(0, question));
    if (question == std::string_view::npos) return t;
    std::string_view rest = target.substr(question + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        t.query.emplace_back(PercentDecoded(item.substr(0, eq)),
                             eq == std::string_view::npos ? std::string() : PercentDecoded(item.substr(eq + 1)));
    }
    return t;
}

// ---- the requests -----------------------------------------------------------------------------------

struct Api::Route {
    http::verb method;
    const char *path;
    // The handler as a member pointer. All handlers share this signature, which is why some leave
    // the request or the target unnamed.
    Response (Api::*answer)(const Request &, const Target &);
};

// The request table, read row by row by Answer. A path has one row for each method it takes; the
// order of the rows also sets the order of methods in the Allow header and of paths in the 404
// message. A new request needs a row here and a handler with the signature above.
const Api::Route Api::kRoutes[] = {
    {http::verb::get, "/", &Api::Panel},
    {http::verb::get, "/state", &Api::State},
    {http::verb::post, "/view", &Api::AddToView},
    {http::verb::put, "/view", &Api::ReplaceView},
    {http::verb::delete_, "/view", &Api::TakeFromView},
    {http::verb::post, "/scene", &Api::PlayScene},
    {http::verb::delete_, "/scene", &Api::StopScene},
    {http::verb::post, "/power", &Api::Power},
    {http::verb::post, "/camera", &Api::Camera},
    {http::verb::post, "/faults", &Api::SetFault},
    {http::verb::delete_, "/faults", &Api::ClearFaults},
    {http::verb::get, "/journal", &Api::Journal},
    {http::verb::get, kEventsPath, &Api::Follow},
    {http::verb::get, "/frame", &Api::Frame},
};

Api::Api(std::string token, unsigned short port) : token_(std::move(token)), port_(port) {}

Api::~Api() {
    // Ends a scene that is still playing, under the same lock as PlayScene and StopScene, while
    // the other members still exist.
    std::lock_guard<std::mutex> lock(sceneLock_);
    player_.reset();
}

// Returns the refusal, or nothing when the request may go on to Answer, which makes neither of
// these checks itself. The token comes first, so a request without it gets 401 whatever its Host
// header says; with the token but another Host it gets 403.
std::optional<Response> Api::Refuse(const Request &request) const {
    bool carried = false;
    const auto authorization = request.find(http::field::authorization);
    if (authorization != request.end()) {
        const std::string_view value = authorization->value();
        const std::string_view scheme = "Bearer ";
        carried = value.size() > scheme.size() && value.substr(0, scheme.size()) == scheme &&
                  SameSecret(value.substr(scheme.size()), token_);
    }
    // The query is tried when the header is absent or does not carry the right token. A browser
    // needs this way for a plain page address or an image, where a page cannot add an
    // Authorization header.
    if (!carried) {
        std::optional<std::string> given = ParseTarget(request.target()).Query("token");
        carried = given && SameSecret(*given, token_);
    }
    if (!carried) {
        Response r = ErrorResponse(http::status::unauthorized,
                                   "this request needs the control port's token (Authorization: Bearer TOKEN, or "
                                   "token=TOKEN in the query), as the discovery file gives it",
                                   "", request.version());
        r.set(http::field::www_authenticate, "Bearer");
        return r;
    }
    // A page of another site that a DNS name led here names that site, not this port.
    const std::string port = std::to_string(port_);
    const auto host = request.find(http::field::host);
    const std::string_view named = host == request.end() ? std::string_view() : host->value();
    if (named != "127.0.0.1:" + port && named != "localhost:" + port)
        return ErrorResponse(http::status::forbidden,
                             "the Host header must be 127.0.0.1:" + port + " or localhost:" + port, "",
                             request.version());
    return std::nullopt;
}

// Tells the event stream from the other requests by method and path alone; the query is not
// checked here but in Follow.
bool Api::IsFollow(const Request &request) {
    return request.method() == http::verb::get && ParseTarget(request.target()).path == kEventsPath;
}

// Finds the row with the request's path and method and calls its handler. If only the path fits,
// the methods seen on the way become the Allow header of a 405; if no row fits, the answer is a
// 404 that lists the paths. An exception from a handler becomes a 500 rather than reaching the
// caller.
Response Api::Answer(const Request &request) {
    const Target target = ParseTarget(request.target());
    std::string allowed;
    try {
        for (const Route &route : kRoutes) {
            if (target.path != route.path) continue;
            if (request.method() == route.method) return (this->*route.answer)(request, target);
            // Reached only when the path fits and the method does not. A GET of /view passes three
            // rows and collects "POST, PUT, DELETE"; an empty text after the loop therefore means
            // that the path is unknown.
            allowed += (allowed.empty() ? "" : ", ") + std::string(http::to_string(route.method));
        }
    } catch (const std::exception &e) {
        return ErrorResponse(http::status::internal_server_error, std::string("the request failed: ") + e.what());
    }
    if (allowed.empty()) {
        std::string paths;
        // Lists each path once, though /view has three rows. The blank before and the comma after
        // the path make the search match whole entries, so "/" is not taken for a part of
        // "/state". The last comma is removed below.
        for (const Route &route : kRoutes)
            if (paths.find(std::string(" ") + route.path + ",") == std::string::npos)
                paths += std::string(" ") + route.path + ",";
        paths.pop_back();
        return ErrorResponse(http::status::not_found, "no resource '" + target.path + "'; there are" + paths);
    }
    Response r = ErrorResponse(http::status::method_not_allowed,
                               "'" + target.path + "' takes " + allowed + ", not " +
                                   std::string(request.method_string()));
    r.set(http::field::allow, allowed);
    return r;
}

Response Api::Panel(const Request &, const Target &) {
    // A nonce of the response lets the page's own script and style run and nothing else.
    const std::string nonce = RandomHex(16).value_or("0");
    std::string page(PanelPage());
    // Replaces every placeholder, 9 being the length of {{NONCE}}. The loop ends because the nonce
    // is made of hex digits and cannot bring in a new placeholder. The policy header below must
    // carry the same nonce, or the browser will not run the page's script or apply its style.
    for (size_t at; (at = page.find("{{NONCE}}")) != std::string::npos;) page.replace(at, 9, nonce);
    Response r(http::status::ok, 11);
    r.set(http::field::content_type, "text/html; charset=utf-8");
    r.set("Content-Security-Policy", std::string("default-src 'none'; script-src 'nonce-") + nonce +
                                         "'; style-src 'nonce-" + nonce +
                                         "'; img-src 'self' data:; connect-src 'self'; base-uri 'none'; "
                                         "form-action 'none'; frame-ancestors 'none'");
    r.set("Referrer-Policy", "no-referrer");
    r.body() = std::move(page);
    return r;
}

Response Api::State(const Request &, const Target &) {
    Engine &e = engine();
    // Parameters the engine gives no value for are left out rather than sent as null. The numbers
    // become text because JSON object keys are strings.
    json parameters = json::object();
    for (const ParameterInfo &p : ParameterTable())
        if (std::optional<DWORD> v = e.Parameter(p.number)) parameters[std::to_string(p.number)] = *v;
    bool playing;
    {
        // Held only for this one look at player_, so building the rest of the answer does not keep
        // a scene request waiting.
        std::lock_guard<std::mutex> lock(sceneLock_);
        playing = player_ != nullptr;
    }
    json symbologies = json::array();
    for (const CodeTypeInfo &t : CodeTypes()) symbologies.push_back({{"name", t.name}, {"codeType", t.codeType}});
    return Ok({{"pid", GetCurrentProcessId()},
               {"program", ProgramName()},
               {"attached", e.Connected()},
               {"openHandles", e.OpenHandles()},
               {"powered", e.Powered()},
               {"initialised", e.Initialised()},
               {"session", {{"active", e.SessionActive()}, {"mode", ModeName(e.ScanMode())},
                            {"started", e.SessionsStarted()}}},
               {"aimer", e.Aimer()},
               {"illumination", e.Illumination()},
               {"pendingFlags", e.PendingFlags()},
               {"inView", ViewJson()},
               {"scenePlaying", playing},
               {"drawsSymbols", Engine::DrawsSymbols()},
               {"symbologies", symbologies},
               {"parameters", parameters}});
}

// Serves POST and PUT on /view. Symbols from the three fields are gathered in one list first, and
// the engine is touched only when all of them are good, so a refused request leaves the view as it
// was. The fields may be combined; their symbols are added in the order symbols, image, imagePath.
Response Api::ChangeView(const Request &request, bool replace) {
    Body body(request, {"symbols", "image", "imagePath"}, false);
    std::vector<Symbol> symbols;
    if (std::optional<std::vector<Symbol>> given = body.Symbols("symbols")) symbols = *given;
    auto picture = [&](const char *field, const std::vector<BYTE> &bytes) {
        std::optional<Symbol> symbol;
        std::string why;
        if (!DecodeImageBytes(bytes, symbol, &why)) {
            // Depends on the wording of DecodeImageBytes: the phrase "no picture decoder" gives
            // 501, other failures 422. If that message changes, this test has to change with it.
            const bool noDecoder = why.find("no picture decoder") != std::string::npos;
            body.Fail(std::string(field) + ": " + why, field,
                      noDecoder ? http::status::not_implemented : http::status::unprocessable_entity);
        } else if (!symbol) {
            body.Fail(std::string(field) + ": the picture holds no barcode the engine reads", field,
                      http::status::unprocessable_entity);
        } else {
            symbols.push_back(*symbol);
        }
    };
    if (std::optional<std::string> image = body.String("image")) {
        // A data: URL as a browser reads a dropped file, or the bare base64.
        std::string_view data = *image;
        // Everything up to the first comma is dropped, so "data:image/png;base64,AAAA" leaves
        // "AAAA". A comma is not a base64 character, so bare base64 is not affected.
        if (data.substr(0, 5) == "data:" && data.find(',') != std::string_view::npos)
            data = data.substr(data.find(',') + 1);
        std::optional<std::vector<BYTE>> bytes = Base64Decoded(data);
        if (!bytes)
            body.Fail("image must be a picture file in base64", "image");
        else
            picture("image", *bytes);
    }
    if (std::optional<std::string> path = body.String("imagePath")) {
        std::string why;
        std::optional<std::vector<BYTE>> bytes = ReadHostFile(*path, kBodyLimit, why);
        if (!bytes)
            body.Fail("imagePath: " + why, "imagePath", http::status::unprocessable_entity);
        else
            picture("imagePath", *bytes);
    }
    // Only a body without fields is refused here. {"symbols": []} passes: as a PUT it empties the
    // view, as a POST it adds nothing.
    if (!body.Error() && body.Empty()) body.Fail("the request needs symbols, image or imagePath", "");
    if (body.Error()) return *body.Error();
    // Taken after the decoding and the file read, so a slow picture does not hold up other view
    // requests. It covers the change and the ViewJson below together.
    std::lock_guard<std::mutex> lock(viewLock_);
    if (replace) {
        engine().SetScene(symbols);
    } else {
        for (const Symbol &s : symbols) engine().AddSymbol(s);
    }
    json added = json::array();
    for (const Symbol &s : symbols) added.push_back(SymbolJson(s));
    return Ok({{"added", added}, {"inView", ViewJson()}});
}

Response Api::AddToView(const Request &request, const Target &) { return ChangeView(request, false); }
Response Api::ReplaceView(const Request &request, const Target &) { return ChangeView(request, true); }

Response Api::TakeFromView(const Request &request, const Target &) {
    Body body(request, {"symbols"}, true);
    std::optional<std::vector<Symbol>> symbols = body.Symbols("symbols");
    if (body.Error()) return *body.Error();
    std::lock_guard<std::mutex> lock(viewLock_);
    json missing = json::array();
    // No "symbols" field, or no body at all, clears the whole view, while an empty array removes
    // nothing. A symbol that is not in view is no error: the others are still removed and it is
    // listed under notInView.
    if (!symbols) {
        engine().ClearScene();
    } else {
        for (const Symbol &s : *symbols)
            if (!engine().RemoveSymbol(s.codeType, s.data)) missing.push_back(SymbolText(s));
    }
    return Ok({{"notInView", missing}, {"inView", ViewJson()}});
}

Response Api::PlayScene(const Request &request, const Target &) {
    Body body(request, {"text", "path"}, false);
    std::optional<std::string> text = body.String("text");
    std::optional<std::string> path = body.String("path");
    // Equal has_value() results mean both fields or neither, and each of these is refused. The
    // test is skipped after an earlier mistake, because a field of the wrong type also reads as
    // absent.
    if (!body.Error() && text.has_value() == path.has_value()) body.Fail("the request needs text or path, one of them", "");
    if (body.Error()) return *body.Error();
    std::string error;
    std::optional<SceneScript> script;
    if (path) {
        // The bytes serve only as a check: ReadHostFile refuses what is not a regular file or is
        // over the limit, and LoadSceneFile then gets the path and not the bytes. Either step
        // leaves its reason in 'error'.
        std::optional<std::vector<BYTE>> bytes = ReadHostFile(*path, kSceneFileLimit, error);
        if (bytes) script = LoadSceneFile(*path, &error);
    } else {
        script = ParseSceneFile(*text, "scene", &error);
    }
    if (!script) return ErrorResponse(http::status::unprocessable_entity, error, path ? "path" : "text");
    // Counted now, because the script is moved into the player below. The script is also parsed
    // before the lock is taken, so one that cannot be read leaves the scene before it playing.
    const json counts = {{"symbols", script->symbols.size()},
                         {"faults", script->faults.size()},
                         {"events", script->events.size()}};
    std::lock_guard<std::mutex> lock(sceneLock_);
    player_.reset();  // the scene before ends first, its hung requests released
    player_ = std::make_unique<ScenePlayer>(std::move(*script));
    player_->Start(true);
    return Ok({{"playing", counts}, {"inView", ViewJson()}});
}

Response Api::StopScene(const Request &, const Target &) {
    std::lock_guard<std::mutex> lock(sceneLock_);
    const bool was = player_ != nullptr;
    player_.reset();
    return Ok({{"stopped", was}});
}

Response Api::Power(const Request &request, const Target &) {
    Body body(request, {"state"}, false);
    std::optional<std::string> state = body.Choice("state", {"suspend", "resume"});
    // Choice returns nothing both for an absent state and for a wrong one; the wrong one has
    // already left its own message, so this line speaks only for the absent one.
    if (!body.Error() && !state) body.Fail("the request needs state", "state");
    if (body.Error()) return *body.Error();
    const std::string done = *state == "suspend" ? SuspendDevice() : ResumeDevice();
    // SuspendDevice and ResumeDevice report their outcome as text, and a text that begins with
    // "refused" becomes 409. rfind from position 0 tests the beginning only, so the word further
    // on in the text does not count.
    return JsonResponse(done.rfind("refused", 0) == 0 ? http::status::conflict : http::status::ok, {{"done", done}});
}

Response Api::Camera(const Request &request, const Target &) {
    Body body(request, {"state"}, false);
    std::optional<std::string> state = body.Choice("state", {"open", "close"});
    if (!body.Error() && !state) body.Fail("the request needs state", "state");
    if (body.Error()) return *body.Error();
    return Ok({{"done", "the camera application " + std::string(*state == "open" ? "opens" : "closes") +
                            " the camera: " + AnnounceCamera(*state == "open")}});
}

Response Api::SetFault(const Request &request, const Target &) {
    Body body(request, {"refuse", "hang", "flags", "release", "after", "times", "always", "error"}, false);
    // Adds four truth values to count how many kinds the body names; exactly one must be there.
    // The check looks at presence only, so "release": false counts as one and is refused at the
    // end.
    const int kinds = body.Has("refuse") + body.Has("hang") + body.Has("flags") + body.Has("release");
    if (!body.Error() && kinds != 1) body.Fail("the request needs one of refuse, hang, flags and release", "");
    std::optional<DWORD> code;
    const char *kind = body.Has("refuse") ? "refuse" : body.Has("hang") ? "hang" : nullptr;
    if (kind) {
        if (std::optional<std::string> name = body.String(kind)) {
            code = RequestByName(*name);
            if (!code) body.Fail(std::string(kind) + ": no request '" + *name + "' (START_SESSION, READ_DECODE_DATA, ...)", kind);
        }
    }
    // Fields left out keep the defaults of FaultPlan. Only refuse and hang use the plan; for flags
    // and release it has no effect, though a bad value in it is still refused.
    FaultPlan plan;
    if (std::optional<DWORD> after = body.Number("after", 0, 0xFFFFFFFFu)) plan.passFirst = *after;
    if (std::optional<DWORD> times = body.Number("times", 1, 0xFFFFFFFFu)) plan.times = *times;
    if (std::optional<bool> always = body.Flag("always")) plan.persistent = *always;
    if (std::optional<DWORD> error = body.Number("error", 1, 0xFFFFFFFFu)) plan.error = *error;
    std::optional<DWORD> flags = body.Number("flags", 1, 0xFFFFFFFFu);
    std::optional<bool> release = body.Flag("release");
    // The last exit before the engine is touched. Past this point 'code' has a value whenever
    // 'kind' is set, since an unknown name or a non-string was recorded as a mistake; the *code
    // below relies on it.
    if (body.Error()) return *body.Error();

    Engine &e = engine();
    std::string done;
    // Wording for the answer only. With after 2 and times 3 a refusal reads "fails the next 3
    // after 2 pass"; with always set, times is not mentioned.
    const std::string count = plan.persistent ? "every time" : "the next " + std::to_string(plan.times);
    const std::string after = plan.passFirst ? " after " + std::to_string(plan.passFirst) + " pass" : "";
    if (kind && std::string(kind) == "refuse") {
        e.FailRequest(*code, plan);
        done = std::string(RequestName(*code)) + " fails " + count + after + ", error " + std::to_string(plan.error);
    } else if (kind) {
        e.HangRequest(*code, plan);
        done = std::string(RequestName(*code)) + " hangs " + count + after + " until released";
    } else if (flags) {
        e.RaiseFlags(*flags);
        char bits[16];
        std::snprintf(bits, sizeof bits, "0x%X", *flags);
        done = std::string("flags ") + bits + " raised";
    } else if (release && *release) {
        e.ReleaseHungRequests();
        done = "hung requests released";
    } else {
        return ErrorResponse(http::status::bad_request, "release must be true", "release");
    }
    return Ok({{"done", done}});
}

Response Api::ClearFaults(const Request &, const Target &) {
    engine().ReleaseHungRequests();
    engine().ClearFaults();
    return Ok({{"done", "faults cleared, hung requests released"}});
}

Response Api::Journal(const Request &, const Target &target) {
    DWORD after = 0;
    if (std::optional<std::string> given = target.Query("after")) {
        std::optional<DWORD> n = Count(*given);
        if (!n) return ErrorResponse(http::status::bad_request, "after must be a sequence number", "after");
        after = *n;
    }
    json entries = json::array();
    for (const JournalEntry &e : engine().JournalAfter(after)) entries.push_back(EntryJson(e));
    return Ok({{"entries", entries}});
}

// Reads the optional "after" of the event stream. Nothing is returned both when it is absent and
// when it is malformed, so the caller has to look at 'valid', which is false only for the
// malformed one.
std::optional<DWORD> FollowAfter(const Target &target, bool &valid) {
    valid = true;
    std::optional<std::string> given = target.Query("after");
    if (!given) return std::nullopt;
    std::optional<DWORD> n = Count(*given);
    valid = n.has_value();
    return n;
}

// Gives only the status and the content type, with an empty body; the events themselves are not
// produced here. The value of "after" is only checked, so that a bad one gets a 400 instead of a
// stream.
Response Api::Follow(const Request &, const Target &target) {
    bool valid = true;
    FollowAfter(target, valid);
    if (!valid) return ErrorResponse(http::status::bad_request, "after must be a sequence number", "after");
    Response r(http::status::ok, 11);
    r.set(http::field::content_type, "text/event-stream");
    return r;
}

Response Api::Frame(const Request &, const Target &target) {
    const std::string format = target.Query("format").value_or("png");
    if (format != "png" && format != "jpeg")
        return ErrorResponse(http::status::bad_request, "format must be png or jpeg", "format");
    // Taken once and then encoded from this local picture. The format is checked before it, so a
    // wrong one costs no rendering.
    Picture picture = engine().CameraPicture();
    Response r(http::status::ok, 11);
    r.set(http::field::content_type, format == "png" ? "image/png" : "image/jpeg");
    std::vector<BYTE> bytes = format == "png" ? camera::PngOf(picture) : camera::JpegOf(picture, 90);
    r.body().assign(bytes.begin(), bytes.end());
    return r;
}

// Two digits for each byte, the high half first: 0x3F gives "3f", and 16 bytes give 32 digits. If
// the system's random source fails the result is nothing, never a shorter text, and the caller has
// to handle that.
std::optional<std::string> RandomHex(size_t bytes) {
    std::vector<unsigned char> random(bytes);
#if defined(_WIN32)
    if (BCryptGenRandom(nullptr, random.data(), ULONG(random.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return std::nullopt;
#else
    for (size_t got = 0; got < random.size();) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what it has until the buffer is full. Other failures end it.
        ssize_t n = getrandom(random.data() + got, random.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += size_t(n);
    }
#endif
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : random) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string ProgramName() {
#if defined(_WIN32)
    WCHAR path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string wide(path, path + n);
    std::string name = jqplat::ToUtf8(wide);
#else
    std::error_code ec;
    // On Linux this link names the running executable. With the error_code overload a failed read
    // gives an empty path and thus an empty name, not an exception.
    std::string name = fs::read_symlink("/proc/self/exe", ec).string();
#endif
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace jqemu::control
