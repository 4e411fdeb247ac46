// control_port_test.cpp: the emulator's control port as a client on the wire meets it — opened only
// when asked, on loopback only, a discovery file only its owner reads, the token on every request,
// clear errors for bad input with the driver going on, and each operation seen in the engine.
#include "raw_http.h"  // first: on Windows its Winsock headers come before <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "emulator/control_port.h"
#include "emulator/images.h"
#include "emulator/journal_text.h"
#include "sdl_client.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using jqtest::HttpAnswer;

const WCHAR kDriverKey[] = TEXT("Drivers\\BuiltIn\\SDL");

// Makes a new directory under the system's temporary one, with a random number in its name so that
// runs side by side do not share discovery files. The caller removes it.
fs::path FreshRoot() {
    std::random_device random;
    fs::path root = fs::temp_directory_path() / ("jq-control-" + std::to_string(random()));
    fs::create_directories(root);
    return root;
}

// Null means the variable is to be absent. On Windows an empty value given to _putenv_s removes
// the variable, so both branches end in the same state.
void SetEnv(const char *name, const char *value) {
#if defined(_WIN32)
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// The driver key's Control value: a number (REG_DWORD), a text (REG_SZ), or none.
void SetControlValue(std::optional<DWORD> number, const char16_t *text = nullptr) {
    HKEY key = nullptr;
    // Opens the key, or creates it when it is not there yet. A failed assertion here returns from
    // this helper alone; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The optional's presence is tested, not its value, so a 0 is written as a real "no". A number
    // wins when both a number and a text are given.
    if (number) {
        RegSetValueExW(key, TEXT("Control"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&*number), sizeof(DWORD));
    } else if (text) {
        std::u16string t(text);
        // The registry counts bytes and a REG_SZ includes its terminator: u"yes" is (3 + 1)
        // characters, 8 bytes with a two-byte WCHAR.
        RegSetValueExW(key, TEXT("Control"), 0, REG_SZ, reinterpret_cast<const BYTE *>(t.c_str()),
                       DWORD((t.size() + 1) * sizeof(WCHAR)));
    } else {
        // The result is not looked at, since deleting a value that is already absent is the normal
        // case here.
        RegDeleteValueW(key, TEXT("Control"));
    }
    RegCloseKey(key);
}

// Tells whether something accepts TCP connections at the address; the connection is closed again
// at once, with nothing sent.
bool Connects(unsigned short port, const char *address = "127.0.0.1") {
    jqtest::Socket s = jqtest::Connect(address, port, 1000);
    if (s == jqtest::kNoSocket) return false;
    jqtest::CloseSocket(s);
    return true;
}

// A port nobody listens on now (the system's pick, given back).
unsigned short UnusedPort() {
    jqtest::Start();
    jqtest::Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Zero-initialised, so sin_port stays 0 at the bind below, which asks the system to pick a
    // free port.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    bind(s, reinterpret_cast<sockaddr *>(&at), sizeof at);
    // getsockname reads the room available from size and writes the used length back, so it must
    // be set beforehand.
    socklen_t size = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr *>(&at), &size);
    jqtest::CloseSocket(s);
    // The address holds the port in network byte order; callers work with the host's.
    return ntohs(at.sin_port);
}

// Walks through the ways to ask for the port. Each row starts from a reset engine, sets the key
// and the environment, registers the driver, compares what opened with what is expected, then
// deactivates the driver and checks that port and file are gone.
TEST(ControlPortOpening, OpensOnlyWhenAskedOnThePortAskedForAndGoesWithTheDriver) {
    jqemu::Engine &engine = jqemu::engine();
    const fs::path root = FreshRoot();
    jqplat::SetDeviceRoot(root.string());
    const unsigned short fixed = UnusedPort();
    // Kept in a named variable because a row below holds only the pointer from c_str(); the string
    // has to live as long as the rows.
    const std::u16string fixedText = jqplat::FromUtf8(std::to_string(fixed));
    struct Row {
        const char *what;
        std::optional<DWORD> number;
        const char16_t *text;
        const char *env;
        int expect;  // -1 closed, 0 a port the system picks, else that port
    };
    // The rows also fix which setting wins: a key value of 0 keeps the port closed though the
    // environment says "1". 70000 lies above 65535, the highest TCP port, and gives no port rather
    // than a shortened number.
    const Row rows[] = {
        {"nothing asked", std::nullopt, nullptr, nullptr, -1},
        {"the environment asks", std::nullopt, nullptr, "1", 0},
        {"the key asks", 1u, nullptr, nullptr, 0},
        {"the key's text names a port", std::nullopt, fixedText.c_str(), nullptr, fixed},
        {"the key says no over the environment", 0u, nullptr, "1", -1},
        {"a port out of range", 70000u, nullptr, nullptr, -1},
        {"a text that is no number", std::nullopt, u"yes", nullptr, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        engine.Reset();
        // Key and environment must both be in place before RegisterInProcess, because the port is
        // expected to be open or closed as soon as that call returns.
        SetControlValue(row.number, row.text);
        SetEnv("JQ_EMULATOR_CONTROL", row.env);
        ASSERT_NE(engine.RegisterInProcess(), nullptr);
        // A copy of the port's details, held past Deactivate so that the old port number can still
        // be tried at the end of the loop.
        std::optional<jqemu::control::PortInfo> open = jqemu::control::OpenPort();
        std::vector<jqemu::control::PortInfo> files = jqemu::control::DiscoveryFiles(root.string());
        if (row.expect < 0) {
            // A refused setting must leave no trace: no open port and no discovery file that would
            // lead a client to one.
            EXPECT_FALSE(open.has_value());
            EXPECT_TRUE(files.empty());
        } else {
            ASSERT_TRUE(open.has_value());
            // With expect 0 the system picks the number, so there is nothing to compare it with;
            // the check after this one just asks that it is a real port.
            if (row.expect > 0) {
                EXPECT_EQ(open->port, row.expect);
            }
            EXPECT_NE(open->port, 0);
            ASSERT_EQ(files.size(), 1u);
            // The file must agree with the running port in process id, port and token, since a
            // client has nothing else to find and address it by.
            EXPECT_EQ(files[0].pid, GetCurrentProcessId());
            EXPECT_EQ(files[0].port, open->port);
            EXPECT_EQ(files[0].token, open->token);
            EXPECT_EQ(files[0].token.size(), 64u) << "256 bits in hex";
            // Lower-case hex digits only, so the token can stand in a header or a query without
            // any escaping.
            EXPECT_EQ(files[0].token.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_FALSE(files[0].program.empty());
            EXPECT_EQ(fs::path(files[0].file), root / "emulator" / (std::to_string(GetCurrentProcessId()) + ".json"));
#if !defined(_WIN32)
            // The word struct is needed: stat is also the name of the function called on the next
            // line.
            struct stat st {};
            ASSERT_EQ(stat(files[0].file.c_str(), &st), 0);
            // The mask drops the file type bits that st_mode also carries, leaving the nine
            // permission bits.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner reads the token";
#endif
            EXPECT_TRUE(Connects(open->port));
        }
        ASSERT_TRUE(engine.Deactivate());
        EXPECT_FALSE(jqemu::control::OpenPort().has_value());
        EXPECT_TRUE(jqemu::control::DiscoveryFiles(root.string()).empty()) << "the file goes with the port";
        // Tried only for rows that had a port. The number comes from the copy taken before the
        // driver went.
        if (open) {
            EXPECT_FALSE(Connects(open->port)) << "nobody listens any more";
        }
    }
    // Environment, registry and device root are shared by the whole process, so they are put back
    // for the tests that run after this one.
    SetEnv("JQ_EMULATOR_CONTROL", nullptr);
    SetControlValue(std::nullopt);
    jqplat::SetDeviceRoot("");
    fs::remove_all(root);
}

// Registers and deactivates the driver three times in one process with the same settings, and
// compares each token with the one before it. A token learned from an earlier opening is thus no
// use for the next.
TEST(ControlPortOpening, AnotherOpeningHasAnotherToken) {
    jqemu::Engine &engine = jqemu::engine();
    const fs::path root = FreshRoot();
    jqplat::SetDeviceRoot(root.string());
    engine.Reset();
    SetControlValue(1u);
    std::vector<std::string> tokens;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(engine.RegisterInProcess(), nullptr);
        // Asserted first because the next line reads through the optional without a check of its
        // own.
        ASSERT_TRUE(jqemu::control::OpenPort().has_value());
        tokens.push_back(jqemu::control::OpenPort()->token);
        ASSERT_TRUE(engine.Deactivate());
    }
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_NE(tokens[1], tokens[2]);
    SetControlValue(std::nullopt);
    jqplat::SetDeviceRoot("");
    fs::remove_all(root);
}

// ---- a port open over the in-process driver ----------------------------------------------------

class ControlPort : public jqtest::EngineTest {
protected:
    // Root and key are set before the base SetUp, which brings up the driver: the port is opened
    // along with it, so a later setting would come too late. Port and token are then kept for the
    // requests the tests make.
    void SetUp() override {
        root_ = FreshRoot();
        jqplat::SetDeviceRoot(root_.string());
        SetControlValue(1u);
        jqtest::EngineTest::SetUp();
        std::optional<jqemu::control::PortInfo> open = jqemu::control::OpenPort();
        ASSERT_TRUE(open.has_value());
        port_ = open->port;
        token_ = open->token;
    }
    // The reverse order of SetUp: the driver goes first, while its root still exists, and the
    // settings after it.
    void TearDown() override {
        jqtest::EngineTest::TearDown();
        SetControlValue(std::nullopt);
        jqplat::SetDeviceRoot("");
        std::error_code ec;
        // With an error_code a failed removal does not throw, so a leftover file cannot turn a
        // passed test into a failed one.
        fs::remove_all(root_, ec);
    }

    // A request with the token, as a client writes it.
    HttpAnswer Call(const std::string &method, const std::string &target, const std::string &body = std::string()) {
        return jqtest::Exchange(port_,
                                 jqtest::Request(method, target, port_, "Authorization: Bearer " + token_ + "\r\n", body));
    }
    // Parsing with exceptions off gives a discarded value for a body that is no JSON. is_object()
    // and contains() are then false, and the test fails at its own check with the body shown.
    static json Json(const HttpAnswer &a) { return json::parse(a.body, nullptr, false); }

    // One decode session through the driver: what the engine read.
    std::vector<jqemu::DecodeResult> Scan() {
        // Starts a session, waits up to 3 seconds for the event that reports a result, then takes
        // the engine's results. The event must come first, or the results could be read before the
        // decode is done.
        EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
        EXPECT_EQ(WaitForSingleObject(nonFrame, 3000), DWORD(WAIT_OBJECT_0));
        return engine.Results();
    }
    // Built from the byte range rather than a C string, so a symbol with a zero byte inside keeps
    // its full length.
    static std::vector<std::string> Texts(const std::vector<jqemu::DecodeResult> &results) {
        std::vector<std::string> texts;
        for (const auto &r : results) texts.emplace_back(r.data.begin(), r.data.end());
        return texts;
    }
    // The texts of the symbols now in the scene, in scene order. These are what could be read,
    // while Scan() gives what a session did read.
    std::vector<std::string> InView() {
        std::vector<std::string> texts;
        for (const jqemu::Symbol &s : engine.Scene()) texts.emplace_back(s.data.begin(), s.data.end());
        return texts;
    }

    fs::path root_;
    unsigned short port_ = 0;
    std::string token_;
};

// Sends a valid POST /view with the credentials missing, altered or misplaced, and checks after
// each that the scene is still empty. The same body then succeeds with the token, which shows that
// the refusals came from the credentials and not from the body.
TEST_F(ControlPort, EveryRequestNeedsTheTokenAndNamesThisPort) {
    std::string wrong = token_;
    // Changes one character to another hex digit, so the token keeps its length and alphabet and
    // differs in a single place. The choice between 'a' and 'b' makes sure that it does differ.
    wrong[10] = wrong[10] == 'a' ? 'b' : 'a';
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    const std::string view = R"({"symbols":["code128:NOT-PUT"]})";
    struct Row {
        const char *what;
        std::string target;
        std::string headers;
        int status;
    };
    const Row rows[] = {
        {"no token", "/view", "", 401},
        {"another token of the same length", "/view", "Authorization: Bearer " + wrong + "\r\n", 401},
        {"the token without its scheme", "/view", "Authorization: " + token_ + "\r\n", 401},
        {"a part of the token", "/view", "Authorization: Bearer " + token_.substr(0, 32) + "\r\n", 401},
        {"a wrong token in the query", "/view?token=" + wrong, "", 401},
        {"the token, but a Host of another site", "/view", "Authorization: Bearer " + token_ + "\r\n", 403},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string request = jqtest::Request("POST", row.target, port_, row.headers, view);
        // Swaps the first mention of this port's address for another name and leaves the right
        // token in place, so the 403 can only be about the Host. The port number stays the same.
        if (row.status == 403) request.replace(request.find(host), host.size(), "attacker.example:" + std::to_string(port_));
        HttpAnswer a = jqtest::Exchange(port_, request);
        EXPECT_EQ(a.status, row.status) << a.body;
        EXPECT_TRUE(Json(a).contains("error")) << a.body;
        // HTTP wants a 401 to name the scheme to use; the 403 row has a valid token, so no
        // challenge is expected there.
        if (row.status == 401) {
            EXPECT_EQ(a.Header("WWW-Authenticate"), "Bearer");
        }
        EXPECT_TRUE(engine.Scene().empty()) << "nothing done";
    }
    // Reading is guarded like changing: a GET without the token gets no state.
    EXPECT_EQ(jqtest::Exchange(port_, jqtest::Request("GET", "/state", port_, "")).status, 401);
    // With it, in the header or in the query (as the panel's URL carries it).
    EXPECT_EQ(Call("POST", "/view", view).status, 200);
    EXPECT_EQ(InView(), std::vector<std::string>{"NOT-PUT"});
    // No Authorization header at all here, so the query alone must be enough.
    HttpAnswer query = jqtest::Exchange(port_, jqtest::Request("GET", "/state?token=" + token_, port_, ""));
    EXPECT_EQ(query.status, 200) << query.body;
}

TEST_F(ControlPort, ListensOnLoopbackOnly) {
    EXPECT_TRUE(Connects(port_, "127.0.0.1"));
    // Bound to 127.0.0.1 alone: a socket bound to every address would take 127.0.0.2 too.
    EXPECT_FALSE(Connects(port_, "127.0.0.2"));
#if !defined(_WIN32)
    // The system's own table of listening sockets: one for this port, at 127.0.0.1 (0100007F), and
    // none among the IPv6 ones.
    auto listeners = [&](const char *table) {
        // Collects the local addresses listening on this port. Each line of the table has the
        // slot, local address, remote address and state as its first fields.
        std::vector<std::string> addresses;
        std::ifstream in(table);
        std::string line;
        // The first line holds the column headings and is dropped.
        std::getline(in, line);
        char port[8];
        // The table writes ports as four upper-case hex digits after a colon: port 8080 becomes
        // ":1F90", five characters that fit the buffer with their terminator.
        std::snprintf(port, sizeof port, ":%04X", port_);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // State 0A is a listening socket. "0100007F:1F90" has its last five characters
            // compared with the port, and what stands before them is the address. The length check
            // keeps the substr in range.
            if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == port)
                addresses.push_back(local.substr(0, local.size() - 5));
        }
        return addresses;
    };
    // Equality with a one-element list says two things at once: a listener is there, and there is
    // no second one at another address.
    EXPECT_EQ(listeners("/proc/net/tcp"), std::vector<std::string>{"0100007F"});
    EXPECT_TRUE(listeners("/proc/net/tcp6").empty());
#endif
}

TEST_F(ControlPort, BadInputGetsAClearErrorAndTheDriverGoesOn) {
    // A symbol put in view at the start serves as the witness: it must still be there and still
    // scan after all the bad input.
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("STILL-SCANS")}});
    std::string noDecoderWhy;
    std::optional<jqemu::Symbol> none;
    // Finds out whether this build can decode pictures. The answer decides what the picture row
    // below expects: 422 when a decoder looked at the data, 501 when there is none.
    const bool decodes = jqemu::DecodeImage(jqemu::Picture(), none, &noDecoderWhy);
    struct Row {
        const char *what;
        std::string method, target, body;
        int status;
        const char *field;    // the field the error names, or nullptr
        const char *message;  // a part of the message
    };
    // The rows separate two kinds of refusal: 400 for a request that is wrong in its form, 422 for
    // a well-formed one whose content cannot be used, such as a missing file. Array elements are
    // named from zero, so the second symbol is symbols[1].
    const Row rows[] = {
        {"a body that is no JSON", "POST", "/view", "{\"symbols\": [", 400, nullptr, "not JSON"},
        {"a body that is no object", "POST", "/view", "[1, 2]", 400, nullptr, "JSON object"},
        {"an unknown field", "POST", "/view", R"({"symbol": "code128:A"})", 400, "symbol", "unknown field 'symbol'"},
        {"no field at all", "POST", "/view", "{}", 400, nullptr, "needs symbols, image or imagePath"},
        {"symbols not an array", "POST", "/view", R"({"symbols": "code128:A"})", 400, "symbols", "array"},
        {"a symbol that does not read", "PUT", "/view", R"({"symbols": ["code128:A", "nosuch:B"]})", 400,
         "symbols[1]", "unknown symbology 'nosuch'"},
        {"a symbol that is no string", "POST", "/view", R"({"symbols": [3]})", 400, "symbols[0]", "string"},
        {"an image that is no base64", "POST", "/view", R"({"image": "!!!"})", 400, "image", "base64"},
        {"an image that is no picture", "POST", "/view", R"({"image": "bm90IGEgcGljdHVyZQ=="})", decodes ? 422 : 501,
         "image", decodes ? "not a PNG, JPEG or BMP picture" : "no picture decoder"},
        {"an image path that is no file", "POST", "/view", R"({"imagePath": "/nonexistent/x.png"})", 422,
         "imagePath", "not a file"},
        {"a scene that does not read", "POST", "/scene", R"({"text": "symbol nosuch A"})", 422, "text", "scene:1"},
        {"a scene with both text and path", "POST", "/scene", R"({"text": "", "path": "x"})", 400, nullptr,
         "one of them"},
        {"an unknown request to refuse", "POST", "/faults", R"({"refuse": "START_SESION"})", 400, "refuse",
         "no request 'START_SESION'"},
        {"a count of the wrong type", "POST", "/faults", R"({"refuse": "START_SESSION", "times": "2"})", 400, "times",
         "whole number"},
        {"two faults in one", "POST", "/faults", R"({"refuse": "START_SESSION", "flags": 4})", 400, nullptr,
         "one of refuse, hang, flags and release"},
        {"a power state that is none", "POST", "/power", R"({"state": "sleep"})", 400, "state", "\"suspend\""},
        {"a frame format that is none", "GET", "/frame?format=gif", "", 400, "format", "png or jpeg"},
        {"a follow from no sequence", "GET", "/journal/events?after=x", "", 400, "after", "sequence number"},
        {"a resource that is none", "GET", "/nothing", "", 404, nullptr, "no resource '/nothing'"},
        {"a method the resource does not take", "PATCH", "/view", "", 405, nullptr, "takes POST, PUT, DELETE"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        HttpAnswer a = Call(row.method, row.target, row.body);
        // Status and object shape are asserted before the fields are read, since value() on
        // anything but an object throws.
        ASSERT_EQ(a.status, row.status) << a.body;
        json j = Json(a);
        ASSERT_TRUE(j.is_object()) << a.body;
        EXPECT_NE(j.value("error", "").find(row.message), std::string::npos) << a.body;
        // An error about the request as a whole must not carry a field, so its absence is checked
        // just as its presence is.
        if (row.field)
            EXPECT_EQ(j.value("field", ""), row.field) << a.body;
        else
            EXPECT_FALSE(j.contains("field")) << a.body;
        // A 405 has to list the methods the resource does take.
        if (row.status == 405) {
            EXPECT_EQ(a.Header("Allow"), "POST, PUT, DELETE");
        }
    }
    EXPECT_EQ(InView(), std::vector<std::string>{"STILL-SCANS"}) << "no bad request changed the view";

    // Bytes that are no HTTP, and heads and bodies past the bounds: refused and closed.
    const std::string auth = "Authorization: Bearer " + token_ + "\r\n";
    const char noHttp[] = "\x16\x03\x01\x02\x00 not HTTP at all\r\n\r\n";  // a TLS hello's first bytes, and more
    // The length is given because the bytes contain a zero: without it the string would end after
    // the first four. The minus one leaves out the literal's own terminator.
    HttpAnswer garbage = jqtest::Exchange(port_, std::string(noHttp, sizeof noHttp - 1));
    EXPECT_EQ(garbage.status, 400);
    EXPECT_NE(garbage.body.find("not an HTTP request"), std::string::npos) << garbage.body;
    // The token is valid here, so the 431 comes from the size of the head and not from a missing
    // credential.
    HttpAnswer bigHead = jqtest::Exchange(port_, jqtest::Request("GET", "/state", port_, auth + "X-Pad: " +
                                                                                         std::string(9000, 'a') + "\r\n"));
    EXPECT_EQ(bigHead.status, 431) << bigHead.body;

    // A 10 MB body sent while a scan runs: the client is told 413 and the scan reads its symbol.
    std::atomic<bool> scanned{false};
    // The scan runs on its own thread so that it overlaps the large upload; its outcome goes into
    // an atomic that is read after the join.
    std::thread scanner([&] { scanned = Texts(Scan()) == std::vector<std::string>{"STILL-SCANS"}; });
    jqtest::Socket big = jqtest::Connect("127.0.0.1", port_, 10000);
    ASSERT_NE(big, jqtest::kNoSocket);
    // 10u << 20 is 10485760 bytes, well over the 4194304 that the error message names.
    const std::string body(10u << 20, 'x');
    // Sent from a second thread because the answer may come before the body is all sent; this
    // thread is then free to read it. The send's result is not checked, as the port may close
    // before taking everything.
    std::thread sender([&] { jqtest::SendAll(big, jqtest::Request("POST", "/view", port_, auth, body)); });
    HttpAnswer tooLarge = jqtest::Split(jqtest::ReadAll(big));
    // The sender uses the socket, so it must be finished before the socket is closed.
    sender.join();
    jqtest::CloseSocket(big);
    scanner.join();
    EXPECT_EQ(tooLarge.status, 413) << tooLarge.head;
    EXPECT_NE(Json(tooLarge).value("error", "").find("larger than 4194304 bytes"), std::string::npos);
    EXPECT_TRUE(scanned) << "the scan went on";

    // A connection that sends half a head and then nothing, and more connections than the port
    // serves: the others are told so, and requests on a free connection are answered meanwhile.
    jqtest::Socket half = jqtest::Connect("127.0.0.1", port_);
    ASSERT_NE(half, jqtest::kNoSocket);
    // The head stops inside the Host line without the blank line that ends it, so the port has to
    // go on waiting for this client.
    jqtest::SendAll(half, "GET /state HTTP/1.1\r\nHost: 127.0.0.1");
    std::vector<jqtest::Socket> crowd;
    // With the bound at 100 and the half-open connection holding a place, 99 of these 110 find
    // room and 11 do not. The checks below ask for at least 90 and 10.
    for (int i = 0; i < 110; ++i) crowd.push_back(jqtest::Connect("127.0.0.1", port_, 3000));
    // The port takes connections one at a time and tells the ones past its bound 503 as it takes
    // them. Those answers are read first (within about 12 s), before any request below ends a
    // served connection and makes room: on a busy machine the port may not have taken the last
    // ones yet when the first requests are answered.
    std::vector<int> told(crowd.size(), 0);
    // The last ten opened, indexes 100 to 109, lie past the bound whatever happened to the
    // half-open one, so these are the ones to wait for.
    for (size_t i = crowd.size() - 10; i < crowd.size(); ++i) {
        if (crowd[i] == jqtest::kNoSocket) continue;
        std::string raw;
        // An empty read means that nothing came within the timeout, so it is tried again. The 3000
        // given when connecting, times four tries, makes the 12 seconds.
        for (int tries = 0; tries < 4 && raw.empty(); ++tries) raw = jqtest::ReadAll(crowd[i]);
        told[i] = jqtest::Split(raw).status;
    }
    // Each of the others asks for the state: those the port serves answer it.
    int refused = 0, answered = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        if (crowd[i] == jqtest::kNoSocket) continue;
        // 0 means no answer has been read on this connection yet; the ones already told 503 are
        // not asked again.
        int status = told[i];
        if (status == 0) {
            jqtest::SendAll(crowd[i], jqtest::Request("GET", "/state", port_, auth));
            status = jqtest::Split(jqtest::ReadAll(crowd[i])).status;
        }
        // Each comparison adds 0 or 1. Connections that failed to open, or got any other status,
        // add to neither count and make the sum of 110 below fail.
        refused += status == 503;
        answered += status == 200;
    }
    EXPECT_GE(refused, 10) << "at most 100 connections are served";
    EXPECT_GE(answered, 90);
    EXPECT_EQ(refused + answered, 110);
    for (jqtest::Socket s : crowd)
        if (s != jqtest::kNoSocket) jqtest::CloseSocket(s);
    // Closed connections leave; the port serves again, the half-open one still waiting.
    EXPECT_TRUE(jqplat::WaitFor([&] { return Call("GET", "/state").status == 200; }, 3000));
    EXPECT_EQ(Texts(Scan()), std::vector<std::string>{"STILL-SCANS"});
    jqtest::CloseSocket(half);
}

TEST_F(ControlPort, PutsSymbolsInViewAndTakesThemAway) {
    // Two layers of escaping: JSON turns the double backslash into one, and the symbol notation
    // then reads \x00 as a zero byte. The data is therefore three bytes: 61 00 62.
    HttpAnswer put = Call("POST", "/view", R"({"symbols": ["code128:FIRST", "qr:a\\x00b"]})");
    ASSERT_EQ(put.status, 200) << put.body;
    json j = Json(put);
    ASSERT_EQ(j["added"].size(), 2u);
    EXPECT_EQ(j["added"][1]["symbol"], "qr:a\\x00b");
    EXPECT_EQ(j["added"][1]["codeType"], 0x1C);
    EXPECT_EQ(j["added"][1]["hex"], "61 00 62");
    ASSERT_EQ(engine.Scene().size(), 2u);
    EXPECT_EQ(engine.Scene()[1].data, (std::vector<BYTE>{'a', 0x00, 'b'}));

    ASSERT_EQ(Call("POST", "/view", R"({"symbols": ["ean13:4006381333931"]})").status, 200);
    // POST adds behind what is already in view. The length 3 is needed for the text with the zero
    // byte, which would otherwise end after "a".
    EXPECT_EQ(InView(), (std::vector<std::string>{"FIRST", std::string("a\0b", 3), "4006381333931"}));
    // PUT replaces the whole view, where POST adds to it.
    ASSERT_EQ(Call("PUT", "/view", R"({"symbols": ["code39:ONLY"]})").status, 200);
    EXPECT_EQ(InView(), std::vector<std::string>{"ONLY"});
    EXPECT_EQ(Texts(Scan()), std::vector<std::string>{"ONLY"}) << "a session reads what is in view";

    ASSERT_EQ(Call("POST", "/view", R"({"symbols": ["code128:TWO", "code128:THREE"]})").status, 200);
    HttpAnswer taken = Call("DELETE", "/view", R"({"symbols": ["code128:TWO", "code128:NEVER"]})");
    ASSERT_EQ(taken.status, 200) << taken.body;
    // Taking away a symbol that is not in view is no error: the others are still removed, and the
    // absent one is reported back.
    EXPECT_EQ(Json(taken)["notInView"], json::array({"code128:NEVER"}));
    EXPECT_EQ(InView(), (std::vector<std::string>{"ONLY", "THREE"}));
    // Without a body, DELETE empties the view.
    ASSERT_EQ(Call("DELETE", "/view").status, 200);
    EXPECT_TRUE(engine.Scene().empty());
}

TEST_F(ControlPort, PutsAPicturesBarcodeInView) {
    // A picture, uploaded and named by its path: its barcode goes in view.
    jqemu::Picture drawn;
    std::string why;
    // Drawing a barcode depends on what the build offers; without it there is no picture to test
    // with, so the test is skipped with the reason given.
    if (!jqemu::RenderSymbol(0x03, jqemu::Bytes("DRAWN-128"), drawn, &why)) GTEST_SKIP() << why;
    const fs::path file = root_ / "drawn.png";
    jqplat::Pixels pixels;
    pixels.width = drawn.width;
    pixels.height = drawn.height;
    // The drawing has one grey byte per pixel and the PNG writer takes three, so each grey value
    // is repeated for red, green and blue.
    for (BYTE grey : drawn.pixels) pixels.rgb.insert(pixels.rgb.end(), 3, grey);
    ASSERT_TRUE(jqplat::SavePng(pixels, file.string()));
    // Binary mode matters on Windows, where text mode would change line-end bytes inside the PNG.
    std::ifstream in(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;  // the test's own encoder
    // Three bytes make 24 bits, which are cut into four digits of six. "Man" is 0x4D616E, which
    // gives 19, 22, 5 and 46, that is "TWFu". A last group with fewer bytes is padded with '='.
    for (size_t i = 0; i < png.size(); i += 3) {
        // The cast to unsigned char comes first because char may be signed: the PNG's first byte,
        // 0x89, would otherwise become a negative number and index far outside the digit table.
        unsigned v = unsigned((unsigned char)png[i]) << 16;
        if (i + 1 < png.size()) v |= unsigned((unsigned char)png[i + 1]) << 8;
        if (i + 2 < png.size()) v |= unsigned((unsigned char)png[i + 2]);
        base64 += kDigits[v >> 18];
        base64 += kDigits[(v >> 12) & 63];
        base64 += i + 1 < png.size() ? kDigits[(v >> 6) & 63] : '=';
        base64 += i + 2 < png.size() ? kDigits[v & 63] : '=';
    }
    // The upload has the form of a data URL, prefix included, as a browser produces it.
    HttpAnswer upload = Call("PUT", "/view", json({{"image", "data:image/png;base64," + base64}}).dump());
    ASSERT_EQ(upload.status, 200) << upload.body;
    EXPECT_EQ(Json(upload)["added"][0]["symbol"], "code128:DRAWN-128");
    HttpAnswer byPath = Call("POST", "/view", json({{"imagePath", file.string()}}).dump());
    ASSERT_EQ(byPath.status, 200) << byPath.body;
    // The same barcode came in by PUT and then by POST, and both stay: equal symbols are not
    // merged.
    EXPECT_EQ(InView(), (std::vector<std::string>{"DRAWN-128", "DRAWN-128"}));
    // A picture without a barcode changes nothing.
    jqplat::Pixels white;
    white.width = white.height = 64;
    // 64 * 64 * 3 is 12288 bytes, all 0xFF, which is a plain white square.
    white.rgb.assign(64 * 64 * 3, 0xFF);
    ASSERT_TRUE(jqplat::SavePng(white, (root_ / "white.png").string()));
    HttpAnswer blank = Call("POST", "/view", json({{"imagePath", (root_ / "white.png").string()}}).dump());
    EXPECT_EQ(blank.status, 422);
    EXPECT_NE(Json(blank).value("error", "").find("no barcode"), std::string::npos) << blank.body;
    EXPECT_EQ(engine.Scene().size(), 2u);
}

// Goes through scene, faults, power and camera in turn on one driver. Each part leaves the device
// working for the next: sessions are stopped, hangs released and the power brought back.
TEST_F(ControlPort, PlaysScenesAndDrivesTheDevice) {
    HttpAnswer scene = Call("POST", "/scene", json({{"text", "symbol code128 SCENE-1\nfail START_SESSION times 1 error 31\n"}}).dump());
    ASSERT_EQ(scene.status, 200) << scene.body;
    EXPECT_EQ(Json(scene)["playing"], json({{"symbols", 1}, {"faults", 1}, {"events", 0}}));
    EXPECT_EQ(InView(), std::vector<std::string>{"SCENE-1"});
    // The scene's fault applies once, so this first start fails with error 31 and the start inside
    // Scan() below succeeds.
    jqtest::Answer refused = Plain(IOCTL_SDL_START_SESSION);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, 31u);
    EXPECT_EQ(Texts(Scan()), std::vector<std::string>{"SCENE-1"});
    // The scene still counts as playing after its symbol was read and its fault used up; it ends
    // when it is deleted.
    EXPECT_TRUE(Json(Call("GET", "/state"))["scenePlaying"].get<bool>());
    EXPECT_TRUE(Json(Call("DELETE", "/scene"))["stopped"].get<bool>());
    EXPECT_FALSE(Json(Call("GET", "/state"))["scenePlaying"].get<bool>());

    // Faults: a refusal by count, raised flags, a request that hangs until released.
    ASSERT_EQ(Call("POST", "/faults", R"({"refuse": "start_session", "times": 2, "error": 87})").status, 200);
    EXPECT_EQ(Plain(IOCTL_SDL_START_SESSION).error, 87u);
    EXPECT_EQ(Plain(IOCTL_SDL_START_SESSION).error, 87u);
    EXPECT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    Plain(IOCTL_SDL_STOP_SESSION);
    const size_t raises = engine.RaisedFlags().size();
    // JSON has no hex numbers, so the bits are sent in decimal: 256 is the 0x100 checked below.
    ASSERT_EQ(Call("POST", "/faults", R"({"flags": 256})").status, 200);
    ASSERT_EQ(engine.RaisedFlags().size(), raises + 1);
    EXPECT_EQ(engine.RaisedFlags().back().bits, 0x100u);
    HttpAnswer hang = Call("POST", "/faults", R"({"hang": "IOCTL_SDL_GET_DECODE_COUNT"})");
    ASSERT_EQ(hang.status, 200) << hang.body;
    // No count was sent, and the answer shows the default: one request hangs.
    EXPECT_EQ(Json(hang)["done"], "IOCTL_SDL_GET_DECODE_COUNT hangs the next 1 until released");
    std::atomic<bool> answered{false};
    // The call does not return until the hang is released, so it needs a thread of its own; the
    // flag tells when it came back.
    std::thread blocked([&] {
        Plain(IOCTL_SDL_GET_DECODE_COUNT, 4);
        answered = true;
    });
    // Waits until the request has reached the engine. Without this the check below could pass
    // merely because the thread had not started yet.
    ASSERT_TRUE(engine.WaitForRequest(IOCTL_SDL_GET_DECODE_COUNT, 1, 2000));
    EXPECT_FALSE(jqplat::WaitFor([&] { return answered.load(); }, 200)) << "it hangs";
    // Clearing the faults also lets go of requests that already hang, which is what allows the
    // join below to return.
    ASSERT_EQ(Call("DELETE", "/faults").status, 200);
    EXPECT_TRUE(jqplat::WaitFor([&] { return answered.load(); }, 2000)) << "released";
    blocked.join();

    // Suspend and wake-up through the power manager; the engine loses its power in between.
    const size_t transitions = jqplat::PowerJournal().size();
    HttpAnswer suspend = Call("POST", "/power", R"({"state": "suspend"})");
    ASSERT_EQ(suspend.status, 200) << suspend.body;
    EXPECT_EQ(Json(suspend)["done"], "the device suspends");
    EXPECT_FALSE(engine.Powered());
    EXPECT_FALSE(Json(Call("GET", "/state"))["powered"].get<bool>());
    ASSERT_EQ(Call("POST", "/power", R"({"state": "resume"})").status, 200);
    EXPECT_TRUE(engine.Powered());
    EXPECT_GT(jqplat::PowerJournal().size(), transitions);

    // The camera application's announcement, heard on the named event with its data word.
    HANDLE camera = CreateEventW(nullptr, FALSE, FALSE, TEXT("_EVENT_CAMERA_COMMAND_"));
    for (const auto &[state, data] : std::vector<std::pair<std::string, DWORD>>{{"open", 0}, {"close", 1}}) {
        ASSERT_EQ(Call("POST", "/camera", json({{"state", state}}).dump()).status, 200);
        ASSERT_EQ(WaitForSingleObject(camera, 2000), DWORD(WAIT_OBJECT_0)) << state;
        EXPECT_EQ(GetEventData(camera), data) << state;
    }
    CloseHandle(camera);
}

TEST_F(ControlPort, StateShowsWhatTheEngineHolds) {
    json before = Json(Call("GET", "/state"));
    EXPECT_EQ(before["pid"], GetCurrentProcessId());
    EXPECT_TRUE(before["attached"].get<bool>()) << "the fixture connected";
    EXPECT_FALSE(before["session"]["active"].get<bool>());
    // JSON object keys are strings, so parameter 136 is found under "136"; its value stays a
    // number.
    EXPECT_EQ(before["parameters"]["136"], engine.Parameter(136).value());
    EXPECT_EQ(before["parameters"].size(), jqemu::ParameterTable().size());

    engine.SetParameter(136, 7);
    // Without this the session could end by itself on reading the symbol, before the state is
    // asked for.
    engine.SetManualSessions(true);  // the session stays active until stopped
    engine.SetScene({jqemu::Symbol{0x1C, jqemu::Bytes("SEEN")}});
    ASSERT_TRUE(Plain(IOCTL_SDL_START_SESSION).ok);
    json during = Json(Call("GET", "/state"));
    EXPECT_TRUE(during["session"]["active"].get<bool>());
    EXPECT_EQ(during["session"]["mode"], "decode");
    // Compared with the earlier count rather than a fixed number, so sessions started before this
    // test do not matter.
    EXPECT_EQ(during["session"]["started"], before["session"]["started"].get<int>() + 1);
    EXPECT_EQ(during["parameters"]["136"], 7);
    ASSERT_EQ(during["inView"].size(), 1u);
    EXPECT_EQ(during["inView"][0]["symbology"], "qr");
    EXPECT_EQ(during["inView"][0]["text"], "SEEN");
    Plain(IOCTL_SDL_STOP_SESSION);
    EXPECT_FALSE(Json(Call("GET", "/state"))["session"]["active"].get<bool>());
}

// Reads a stream's head (and what came with it), bounded.
std::string ReadHead(jqtest::Socket s) {
    std::string in;
    char buffer[4096];
    // Reads until the blank line that ends the head. One recv may bring the first events too; they
    // stay in the returned text, so callers erase just the head and pass the rest on to
    // ReadEvents.
    while (in.find("\r\n\r\n") == std::string::npos) {
        int n = int(recv(s, buffer, sizeof buffer, 0));
        if (n <= 0) break;
        in.append(buffer, size_t(n));
    }
    return in;
}

// Reads a followed stream's events until 'enough' says so (bounded).
std::vector<json> ReadEvents(jqtest::Socket s, std::string &pending, const std::function<bool(const std::vector<json> &)> &enough) {
    std::vector<json> events;
    const DWORD start = GetTickCount();
    for (;;) {
        // Takes out each complete block, which a blank line ends. An unfinished block stays in
        // pending, and since that is the caller's string, an event split between two reads or two
        // calls is not lost.
        for (size_t end; (end = pending.find("\n\n")) != std::string::npos;) {
            std::string block = pending.substr(0, end);
            pending.erase(0, end + 2);
            size_t data = block.find("data: ");
            // Blocks without both an event name and data, such as a comment that keeps the stream
            // alive, are passed over.
            if (block.find("event: ") == std::string::npos || data == std::string::npos) continue;
            json e = json::parse(block.substr(data + 6), nullptr, false);
            // Skips the 7 characters of "event: " and stops at the line's end: in "event: request"
            // followed by a line break at index 14, 14 - 7 leaves the 7 letters of "request".
            e["event"] = block.substr(7, block.find('\n') - 7);
            events.push_back(e);
        }
        // Asked before the next recv, so events already waiting in pending can satisfy the caller
        // without another read. The unsigned subtraction stays right when the tick count wraps.
        if (enough(events) || GetTickCount() - start > 5000) break;
        char buffer[4096];
        int n = int(recv(s, buffer, sizeof buffer, 0));
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
    }
    return events;
}

TEST_F(ControlPort, TheJournalIsFollowedLiveInJqscansWords) {
    jqtest::Socket s = jqtest::Connect("127.0.0.1", port_);
    ASSERT_NE(s, jqtest::kNoSocket);
    ASSERT_TRUE(jqtest::SendAll(s, jqtest::Request("GET", "/journal/events?token=" + token_, port_, "")));
    std::string pending = ReadHead(s);
    ASSERT_EQ(pending.find("HTTP/1.1 200 OK"), 0u) << pending;
    ASSERT_NE(pending.find("Content-Type: text/event-stream"), std::string::npos);
    // Drops the head and its four closing characters, keeping any events that arrived with it.
    pending.erase(0, pending.find("\r\n\r\n") + 4);

    // Requests made after the follow began come, each once, in order, as jqscan describes them.
    const DWORD first = engine.Journal().empty() ? 1 : engine.Journal().back().sequence + 1;
    ReadDword(IOCTL_SDL_GET_SCANNER);
    Write(136, 1, 12);
    GetParameter(136);
    std::vector<json> events = ReadEvents(s, pending, [](const std::vector<json> &e) { return e.size() >= 3; });
    std::vector<jqemu::JournalEntry> journal = engine.JournalAfter(first - 1);
    ASSERT_EQ(journal.size(), 3u);
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i]["event"], "request");
        EXPECT_EQ(events[i]["sequence"], journal[i].sequence);
        // Both sides use the same DescribeRequest, so the stream's words cannot drift from the
        // journal's.
        EXPECT_EQ(events[i]["text"], jqemu::DescribeRequest(journal[i]));
        EXPECT_TRUE(events[i]["completed"].get<bool>());
    }
    EXPECT_EQ(events[0]["request"], "IOCTL_SDL_GET_SCANNER");
    EXPECT_EQ(events[1]["text"].get<std::string>().find("IOCTL_SDL_SET_PARAMETERS"), 0u);

    // A request that hangs shows while it hangs, and again once it answers.
    engine.HangRequest(IOCTL_SDL_GET_DECODE_COUNT, jqemu::FaultPlan::Once());
    std::thread blocked([&] { Plain(IOCTL_SDL_GET_DECODE_COUNT, 4); });
    events = ReadEvents(s, pending, [](const std::vector<json> &e) { return !e.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["request"], "IOCTL_SDL_GET_DECODE_COUNT");
    EXPECT_FALSE(events[0]["completed"].get<bool>());
    // Kept to recognise the request when it comes again: a hung request is sent twice under one
    // sequence number, first not completed and then completed.
    const json hungSequence = events[0]["sequence"];
    ReadDword(IOCTL_SDL_GET_SCANNER);  // a request after it is not held back by it
    events = ReadEvents(s, pending, [](const std::vector<json> &e) { return !e.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["request"], "IOCTL_SDL_GET_SCANNER");
    engine.ReleaseHungRequests();
    blocked.join();
    events = ReadEvents(s, pending, [](const std::vector<json> &e) { return !e.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["sequence"], hungSequence);
    EXPECT_TRUE(events[0]["completed"].get<bool>());

    // A cleared journal says so, and the numbering starts again.
    engine.ClearJournal();
    ReadDword(IOCTL_SDL_GET_SCANNER);
    // Two events are awaited because the clearing is announced on the stream before the request
    // that follows it.
    events = ReadEvents(s, pending, [](const std::vector<json> &e) { return e.size() >= 2; });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "cleared");
    EXPECT_EQ(events[1]["sequence"], 1);
    jqtest::CloseSocket(s);

    // The journal read at once, from a sequence on.
    json all = Json(Call("GET", "/journal?after=0"));
    ASSERT_EQ(all["entries"].size(), engine.Journal().size());
    EXPECT_EQ(all["entries"][0]["text"], jqemu::DescribeRequest(engine.Journal()[0]));
    // A follow from a sequence gets the entries after it first.
    jqtest::Socket from = jqtest::Connect("127.0.0.1", port_);
    // Here the stream begins with the past: the entries already in the journal come without any
    // new request being made.
    ASSERT_TRUE(jqtest::SendAll(from, jqtest::Request("GET", "/journal/events?after=0&token=" + token_, port_, "")));
    pending = ReadHead(from);
    pending.erase(0, pending.find("\r\n\r\n") + 4);
    events = ReadEvents(from, pending, [](const std::vector<json> &e) { return !e.empty(); });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["sequence"], 1);
    jqtest::CloseSocket(from);
}

TEST_F(ControlPort, AFollowerFromNowGetsWhatComesAfterAQuietTimeAndNothingBefore) {
    // A small journal, let go past the point where the last follower left.
    engine.SetJournalLimit(16);
    auto follow = [&](jqtest::Socket &s, std::string &pending) {
        s = jqtest::Connect("127.0.0.1", port_);
        ASSERT_TRUE(jqtest::SendAll(s, jqtest::Request("GET", "/journal/events?token=" + token_, port_, "")));
        // Returning only once the head has arrived means that the port has accepted the follow
        // before the test makes its next request.
        pending = ReadHead(s);
        pending.erase(0, pending.find("\r\n\r\n") + 4);
    };
    jqtest::Socket first;
    std::string pending;
    follow(first, pending);
    ReadDword(IOCTL_SDL_GET_SCANNER);
    ASSERT_EQ(ReadEvents(first, pending, [](const std::vector<json> &e) { return !e.empty(); }).size(), 1u);
    jqtest::CloseSocket(first);
    // Made while nobody follows: the second follower must not be sent any of these, nor a notice
    // about entries that were dropped.
    for (int i = 0; i < 40; ++i) GetParameter(136);

    jqtest::Socket second;
    follow(second, pending);
    ReadDword(IOCTL_SDL_GET_SCANNER);
    const DWORD newest = engine.Journal().back().sequence;
    // Anything else would have come before it.
    std::vector<json> events = ReadEvents(second, pending, [&](const std::vector<json> &e) {
        // An event without a sequence counts as 0 and does not end the reading. Whatever the port
        // sent ahead of the newest request is therefore collected, and shows as a count above one.
        return !e.empty() && e.back().value("sequence", 0u) >= newest;
    });
    ASSERT_EQ(events.size(), 1u) << events.size() << " events; the first: " << (events.empty() ? "" : events[0].dump());
    EXPECT_EQ(events[0]["event"], "request");
    EXPECT_EQ(events[0]["sequence"], newest);
    jqtest::CloseSocket(second);
    // Puts back the engine's normal limit, since the engine is shared with other tests.
    engine.SetJournalLimit(jqemu::Engine::kDefaultJournalLimit);
}

TEST_F(ControlPort, TheFrameIsTheCamerasPicture) {
    engine.SetScene({jqemu::Symbol{0x03, jqemu::Bytes("FRAMED")}});
    // The camera's picture for this scene, taken once; both formats are held against the same one.
    const jqemu::Picture seen = engine.CameraPicture();
    for (const char *format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        HttpAnswer a = Call("GET", std::string("/frame?format=") + format);
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(a.Header("Content-Type"), std::string("image/") + format);
        int w = 0, h = 0, n = 0;
        // The final 1 has the picture converted to one grey byte per pixel, the same layout as
        // seen.pixels; n receives the number of channels in the file itself.
        stbi_uc *grey = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(a.body.data()), int(a.body.size()), &w,
                                              &h, &n, 1);
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(w, seen.width);
        EXPECT_EQ(h, seen.height);
        // JPEG is lossy, so for that format just the type and the size are compared.
        if (std::string(format) == "png") {
            // Lossless: the camera's pixels as they are.
            EXPECT_TRUE(std::equal(seen.pixels.begin(), seen.pixels.end(), grey));
        }
        stbi_image_free(grey);
    }
}

} // namespace
