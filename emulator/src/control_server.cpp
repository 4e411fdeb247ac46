// control_server.cpp: the control port on the network (control_port.h) — the loopback listener, one
// connection object per client, the journal's followers, the discovery file, and opening and
// closing with the driver.
//
// Threads: one runs every network operation (Boost.Asio's io_context), so that connections need no
// locks of their own; two workers answer requests (they are what touches the engine, and a slow
// picture decode holds only them); one follows the journal while anybody follows it, formats each
// new entry once and hands the batch to the network thread, which queues it for every follower.
// Boost first: on Windows its Winsock headers must come before <windows.h>.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "control_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <mutex>
#include <thread>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "control_api.h"
#include "emulator/control_port.h"
#include "platform/emulation.h"
#include "scene_text.h"

namespace jqemu::control {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kPumpPace = std::chrono::milliseconds(25);  // the longest a new entry waits for followers
constexpr auto kHeartbeat = std::chrono::seconds(15);
constexpr auto kStalledWrite = std::chrono::seconds(30);  // a follower that takes nothing this long goes
constexpr auto kLinger = std::chrono::seconds(2);         // after a refusal, for the rest of the body

void Say(const std::string &message) {
    std::string line = "jqemulator: " + message + "\n";
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(jqplat::FromUtf8(line).c_str()));
    std::fputs(line.c_str(), stderr);
}

// One event of the journal's stream, formatted once for every follower.
struct Outgoing {
    std::shared_ptr<const std::string> text;
    DWORD sequence = 0;  // 0: not an entry
    bool update = false; // the completion of an entry sent before while it was still blocked
    bool cleared = false;
};

std::string EventText(const char *name, const std::string &id, const std::string &data) {
    std::string text = std::string("event: ") + name + "\n";
    if (!id.empty()) text += "id: " + id + "\n";
    return text + "data: " + data + "\n\n";
}

Outgoing EntryEvent(const JournalEntry &e, bool update) {
    Outgoing o;
    o.text = std::make_shared<const std::string>(EventText("request", std::to_string(e.sequence), Dump(EntryJson(e))));
    o.sequence = e.sequence;
    o.update = update;
    return o;
}

// What of the journal has gone out: every entry up to 'cursor' for good, and, past it, the entries
// sent while still blocked (false) or already complete (true). A blocked request keeps the cursor
// back, so that its completion goes out too once it comes; the entries after it go out meanwhile.
class JournalCursor {
public:
    std::vector<Outgoing> Collect() {
        std::vector<Outgoing> out;
        // With the cursor's entry seen, it is read again to tell that it is still the same one.
        std::vector<JournalEntry> entries = engine().JournalAfter(cursorTime_ ? cursor_ - 1 : cursor_);
        bool same = true;
        if (cursorTime_) {
            same = !entries.empty() && entries.front().sequence == cursor_ && entries.front().time == *cursorTime_;
            if (same) entries.erase(entries.begin());
        }
        for (const JournalEntry &e : entries) {
            auto it = ahead_.find(e.sequence);
            if (it != ahead_.end() && it->second.time != e.time) same = false;
        }
        if (!same) {
            // What was seen is gone: the journal was cleared (its sequences start again), or, while
            // nobody followed, it let its oldest entries go past the cursor.
            entries = engine().JournalAfter(0);
            if (entries.empty() || entries.front().sequence <= cursor_ + 1) {
                Outgoing cleared;
                cleared.text = std::make_shared<const std::string>(EventText("cleared", "", "{}"));
                cleared.cleared = true;
                out.push_back(cleared);
            }
            cursor_ = entries.empty() ? 0 : entries.front().sequence - 1;
            cursorTime_.reset();
            ahead_.clear();
        }
        for (const JournalEntry &e : entries) {
            auto it = ahead_.find(e.sequence);
            if (e.completed) {
                if (it == ahead_.end() || !it->second.complete) out.push_back(EntryEvent(e, it != ahead_.end()));
                ahead_[e.sequence] = {true, e.time};
            } else if (it == ahead_.end()) {
                out.push_back(EntryEvent(e, false));
                ahead_[e.sequence] = {false, e.time};
            }
        }
        for (auto it = ahead_.begin(); it != ahead_.end() && it->first == cursor_ + 1 && it->second.complete;) {
            cursor_ = it->first;
            cursorTime_ = it->second.time;
            it = ahead_.erase(it);
        }
        if (!entries.empty()) newest_ = entries.back().sequence;
        else if (cursor_ == 0 && ahead_.empty()) newest_ = 0;
        return out;
    }
    DWORD Newest() const { return newest_; }
private:
    struct Sent {
        bool complete;
        Clock::time_point time;
    };
    DWORD cursor_ = 0;
    std::optional<Clock::time_point> cursorTime_;  // nothing: no entry at the cursor seen yet
    std::map<DWORD, Sent> ahead_;
    DWORD newest_ = 0;
};

class Server;

// One client connection: requests read and answered in turn; or, once it follows the journal, a
// stream of events and nothing more read from it.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server &server);
    ~Session();

    void Start(bool refuse);
    // Queues an event for a follower (network thread).
    void Push(const Outgoing &event);
    void Close();
    bool Stalled(Clock::time_point now) const { return writing_ && now - writeStarted_ > kStalledWrite; }
    bool Following() const { return following_; }

private:
    void Read();
    void OnRead(beast::error_code ec);
    void Write(std::shared_ptr<Response> response, bool close);
    void Follow(const Request &request);
    void WriteNext();
    void Linger();
    void Drain();

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Server &server_;
    bool closed_ = false;
    // following the journal
    bool following_ = false;
    DWORD skipUpTo_ = 0;  // entries up to this one were in the backlog
    std::deque<std::shared_ptr<const std::string>> queue_;
    size_t queued_ = 0;
    bool writing_ = false;
    Clock::time_point writeStarted_{};
    char discard_[16384];
};

class Server {
public:
    explicit Server(std::string token) : acceptor_(io_), heartbeat_(io_), token_(std::move(token)) {}
    ~Server() { Stop(); }

    // Listens on 127.0.0.1:port (0: a port the system picks) and starts the threads; false, with
    // 'why', when the port cannot be opened.
    bool Open(unsigned short port, std::string &why);
    // Ends every connection and thread; the answers in flight finish first. Idempotent.
    void Stop();

    unsigned short Port() const { return port_; }
    Api &api() { return *api_; }
    asio::io_context &io() { return io_; }
    asio::thread_pool &workers() { return workers_; }

    // Network thread only.
    void Add(const std::shared_ptr<Session> &session) { sessions_.push_back(session); }
    size_t Connections() {
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                       [](const std::weak_ptr<Session> &s) { return s.expired(); }),
                        sessions_.end());
        return sessions_.size();
    }
    void Subscribe() {
        std::lock_guard<std::mutex> lock(pumpLock_);
        ++followers_;
        pumpWake_.notify_all();
    }
    void Unsubscribe() {
        std::lock_guard<std::mutex> lock(pumpLock_);
        --followers_;
    }
    // The newest entry the pump has sent out: a new follower starts after it.
    DWORD Newest() const { return newest_.load(); }

private:
    void Accept();
    void Broadcast(const std::vector<Outgoing> &batch);
    void Beat();
    void PumpLoop();

    // First, so that they outlive the connections that the io_context's end destroys.
    std::mutex pumpLock_;
    std::condition_variable pumpWake_;
    int followers_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;
    std::atomic<DWORD> newest_{0};

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer heartbeat_;
    asio::thread_pool workers_{2};
    std::thread network_;
    std::thread pump_;
    const std::string token_;
    unsigned short port_ = 0;
    std::unique_ptr<Api> api_;
    std::vector<std::weak_ptr<Session>> sessions_;
};

// ---- the session ------------------------------------------------------------------------------------

Session::Session(tcp::socket socket, Server &server) : stream_(std::move(socket)), server_(server) {}

Session::~Session() {
    if (following_) server_.Unsubscribe();
}

void Session::Start(bool refuse) {
    if (refuse) {
        Write(std::make_shared<Response>(ErrorResponse(http::status::service_unavailable,
                                                       "the control port serves " + std::to_string(kMaxConnections) +
                                                           " connections at once")),
              true);
        return;
    }
    Read();
}

void Session::Read() {
    parser_.emplace();
    LimitParser(*parser_);
    stream_.expires_after(std::chrono::seconds(kRequestSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
}

void Session::OnRead(beast::error_code ec) {
    if (closed_) return;
    if (ec) {
        // A parse error is answered; a connection that ended, broke or timed out is just closed.
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            Write(std::make_shared<Response>(UnreadableResponse(ec)), true);
        else
            Close();
        return;
    }
    auto request = std::make_shared<Request>(parser_->release());
    if (std::optional<Response> refused = server_.api().Refuse(*request)) {
        Write(std::make_shared<Response>(std::move(*refused)), !request->keep_alive());
        return;
    }
    if (Api::IsFollow(*request)) {
        Follow(*request);
        return;
    }
    // Answered on a worker, written back on the network thread.
    asio::post(server_.workers(), [self = shared_from_this(), request] {
        auto response = std::make_shared<Response>(self->server_.api().Answer(*request));
        response->version(request->version());
        const bool close = !request->keep_alive();
        asio::post(self->server_.io(), [self, response, close] { self->Write(response, close); });
    });
}

void Session::Write(std::shared_ptr<Response> response, bool close) {
    if (closed_) return;
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    response->keep_alive(!close);
    response->prepare_payload();
    stream_.expires_after(std::chrono::seconds(kRequestSeconds));
    http::async_write(stream_, *response, [self = shared_from_this(), response, close](beast::error_code ec, size_t) {
        if (ec)
            self->Close();
        else if (close)
            self->Linger();
        else
            self->Read();
    });
}

void Session::Linger() {
    // A client still sending a body that was refused would get a reset, and with it lose the
    // answer: the sending side closes first, and what still comes is read and dropped for a while.
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kLinger);
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec)
            self->Close();
        else
            self->Drain();
    });
}

void Session::Drain() {
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec)
            self->Close();
        else
            self->Drain();
    });
}

void Session::Follow(const Request &request) {
    Response head = server_.api().Answer(request);
    if (head.result() != http::status::ok) {
        Write(std::make_shared<Response>(std::move(head)), true);
        return;
    }
    bool valid = true;
    std::optional<DWORD> after = FollowAfter(ParseTarget(request.target()), valid);
    following_ = true;
    server_.Subscribe();
    stream_.expires_never();
    // Nothing more is read; a read that ends tells that the client went.
    stream_.socket().async_read_some(asio::buffer(discard_),
                                     [self = shared_from_this()](beast::error_code, size_t) { self->Close(); });
    auto text = std::make_shared<std::string>(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
        "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n: following the journal\n\n");
    // From now on: past the newest entry there is (the pump's newest, or what came after it).
    skipUpTo_ = server_.Newest();
    if (!after) {
        std::vector<JournalEntry> newer = engine().JournalAfter(skipUpTo_);
        if (!newer.empty()) skipUpTo_ = newer.back().sequence;
    } else {
        skipUpTo_ = 0;
        for (const JournalEntry &e : engine().JournalAfter(*after)) {
            *text += *EntryEvent(e, false).text;
            skipUpTo_ = e.sequence;
        }
        if (skipUpTo_ == 0) skipUpTo_ = std::min(*after, server_.Newest());
    }
    queue_.push_back(text);
    queued_ += text->size();
    WriteNext();
}

void Session::Push(const Outgoing &event) {
    if (!following_ || closed_) return;
    if (event.cleared) skipUpTo_ = 0;
    if (event.sequence != 0 && event.sequence <= skipUpTo_ && !event.update) return;
    queue_.push_back(event.text);
    queued_ += event.text->size();
    if (queued_ > kFollowerBacklogLimit) {
        Close();  // it does not read: dropped rather than growing
        return;
    }
    if (!writing_) WriteNext();
}

void Session::WriteNext() {
    if (queue_.empty() || closed_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    writeStarted_ = Clock::now();
    std::shared_ptr<const std::string> text = queue_.front();
    asio::async_write(stream_.socket(), asio::buffer(*text),
                      [self = shared_from_this(), text](beast::error_code ec, size_t) {
                          // Closed meanwhile: the queue was emptied, this text with it.
                          if (ec || self->closed_) {
                              self->Close();
                              return;
                          }
                          self->queued_ -= text->size();
                          self->queue_.pop_front();
                          self->WriteNext();
                      });
}

void Session::Close() {
    if (closed_) return;
    closed_ = true;
    queue_.clear();
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
}

// ---- the server -------------------------------------------------------------------------------------

bool Server::Open(unsigned short port, std::string &why) {
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    acceptor_.open(endpoint.protocol(), ec);
#if !defined(_WIN32)
    // On Windows the same option would let another program take the port too.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
#endif
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        why = "the control port cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    port_ = acceptor_.local_endpoint().port();
    api_ = std::make_unique<Api>(token_, port_);
    Accept();
    heartbeat_.expires_after(kHeartbeat);
    heartbeat_.async_wait([this](beast::error_code e) {
        if (!e) Beat();
    });
    network_ = std::thread([this] { io_.run(); });
    pump_ = std::thread([this] { PumpLoop(); });
    return true;
}

void Server::Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!ec) {
            const bool full = Connections() >= kMaxConnections;
            auto session = std::make_shared<Session>(std::move(socket), *this);
            Add(session);
            session->Start(full);
        }
        Accept();
    });
}

void Server::Broadcast(const std::vector<Outgoing> &batch) {
    for (const std::weak_ptr<Session> &weak : sessions_)
        if (std::shared_ptr<Session> s = weak.lock())
            for (const Outgoing &event : batch) s->Push(event);
}

void Server::Beat() {
    Outgoing ping;
    ping.text = std::make_shared<const std::string>(": ping\n\n");
    const Clock::time_point now = Clock::now();
    for (const std::weak_ptr<Session> &weak : sessions_) {
        std::shared_ptr<Session> s = weak.lock();
        if (!s || !s->Following()) continue;
        if (s->Stalled(now))
            s->Close();
        else
            s->Push(ping);
    }
    heartbeat_.expires_after(kHeartbeat);
    heartbeat_.async_wait([this](beast::error_code e) {
        if (!e) Beat();
    });
}

void Server::PumpLoop() {
    JournalCursor cursor;
    std::unique_lock<std::mutex> lock(pumpLock_);
    while (!stopping_) {
        if (followers_ == 0) {
            pumpWake_.wait(lock);
            continue;
        }
        lock.unlock();

        auto batch = std::make_shared<std::vector<Outgoing>>(cursor.Collect());
        newest_ = cursor.Newest();
        if (!batch->empty()) asio::post(io_, [this, batch] { Broadcast(*batch); });
        lock.lock();
        pumpWake_.wait_for(lock, kPumpPace, [&] { return stopping_; });
    }
}

void Server::Stop() {
    {
        std::lock_guard<std::mutex> lock(pumpLock_);
        if (stopped_) return;
        stopped_ = stopping_ = true;
        pumpWake_.notify_all();
    }
    if (pump_.joinable()) pump_.join();
    if (network_.joinable()) {
        // No new connections or requests; then the answers in flight finish on the workers.
        std::promise<void> closed;
        asio::post(io_, [this, &closed] {
            beast::error_code ec;
            acceptor_.close(ec);
            heartbeat_.cancel();
            for (const std::weak_ptr<Session> &weak : sessions_)
                if (std::shared_ptr<Session> s = weak.lock()) s->Close();
            closed.set_value();
        });
        closed.get_future().wait();
    }
    workers_.join();
    io_.stop();
    if (network_.joinable()) network_.join();
}

// ---- opening with the driver ----------------------------------------------------------------------

std::mutex g_lock;
Server *g_server = nullptr;  // while the port is open
PortInfo g_info;
// The discovery file's path for the exit handler: plain storage, which no static destructor takes
// away before the handler runs.
char g_discoveryPath[4096];

void RemoveDiscovery() {
    if (g_discoveryPath[0] != '\0') {
        std::error_code ec;
        fs::remove(fs::u8path(g_discoveryPath), ec);
        g_discoveryPath[0] = '\0';
    }
}

void CloseAtExit() {
#if defined(_WIN32)
    // The system has ended the other threads before a DLL hears the exit: only the file is left.
    RemoveDiscovery();
#else
    // The port's threads are joined before the statics they read go (the tables of the emulator,
    // made before this handler was registered, are destroyed after it).
    CloseControlPortAtDeinit();
#endif
}

// The port asked for: nothing when the port stays closed; 0 for one the system picks.
std::optional<unsigned short> PortAskedFor(LPCWSTR keyPath) {
    std::optional<std::string> text = DriverKeyText(keyPath, TEXT("Control"));
    std::optional<DWORD> number = DriverKeyNumber(keyPath, TEXT("Control"));
    std::string from = "the driver key's Control value";
    if (!text && !number) {
        if (const char *env = std::getenv("JQ_EMULATOR_CONTROL")) text = env;
        from = "JQ_EMULATOR_CONTROL";
    }
    if (text) {
        char *end = nullptr;
        unsigned long value = std::strtoul(text->c_str(), &end, 10);
        number = !text->empty() && end != nullptr && *end == '\0' && value <= 0xFFFFFFFFul ? std::optional<DWORD>(DWORD(value))
                                                                                         : std::optional<DWORD>(0xFFFFFFFFu);
    }
    if (!number || *number == 0) return std::nullopt;
    if (*number == 1) return 0;
    if (*number >= 1024 && *number <= 65535) return static_cast<unsigned short>(*number);
    Say(from + " must be 0, 1 or a port number from 1024 to 65535; the control port stays closed");
    return std::nullopt;
}

bool WriteDiscovery(const PortInfo &info, std::string &why) {
    const fs::path folder = fs::u8path(jqplat::DeviceRoot()) / "emulator";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / (std::to_string(info.pid) + ".json");
    const fs::path part = folder / (std::to_string(info.pid) + ".json.part");
    const std::string text = Dump({{"pid", info.pid},
                                   {"port", info.port},
                                   {"token", info.token},
                                   {"program", info.program},
                                   {"url", "http://127.0.0.1:" + std::to_string(info.port) + "/"}}) +
                             "\n";
#if defined(_WIN32)
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            why = "cannot write " + part.u8string();
            return false;
        }
    }
#else
    // Only its owner reads the token: made 0600 from the start, whatever the umask.
    ::chmod(folder.c_str(), 0700);
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) {
        why = "cannot write " + part.string() + ": " + std::strerror(errno);
        ::unlink(part.c_str());
        return false;
    }
#endif
    fs::rename(part, file, ec);
    if (ec) {
        why = "cannot write " + file.u8string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace

void OpenControlPortAtInit(LPCWSTR keyPath) {
    std::optional<unsigned short> port = PortAskedFor(keyPath);
    if (!port) return;
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_server != nullptr) return;
    std::optional<std::string> token = RandomHex(32);
    if (!token) {
        Say("the system's random source gave no token; the control port stays closed");
        return;
    }
    auto server = std::make_unique<Server>(*token);
    std::string why;
    if (!server->Open(*port, why)) {
        Say(why);
        return;
    }
    PortInfo info;
    info.pid = GetCurrentProcessId();
    info.port = server->Port();
    info.token = *token;
    info.program = ProgramName();
    info.file = (fs::u8path(jqplat::DeviceRoot()) / "emulator" / (std::to_string(info.pid) + ".json")).u8string();
    if (!WriteDiscovery(info, why)) {
        Say(why + "; the control port stays closed");
        server->Stop();
        return;
    }
    (void)ParameterTable();
    (void)CodeTypes();
    static bool exitHandler = std::atexit(CloseAtExit) == 0;
    (void)exitHandler;
    std::snprintf(g_discoveryPath, sizeof g_discoveryPath, "%s", info.file.c_str());
    g_info = info;
    g_server = server.release();
}

void CloseControlPortAtDeinit() {
    Server *server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        server = g_server;
        g_server = nullptr;
        g_info = PortInfo();
    }
    if (server == nullptr) return;
    RemoveDiscovery();
    server->Stop();
    delete server;
}

std::optional<PortInfo> OpenPort() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_server == nullptr) return std::nullopt;
    return g_info;
}

std::vector<PortInfo> DiscoveryFiles(const std::string &deviceRoot) {
    std::vector<PortInfo> found;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::u8path(deviceRoot) / "emulator", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || !j.contains("pid") || !j.contains("port") || !j.contains("token") ||
            !j["pid"].is_number_unsigned() || !j["port"].is_number_unsigned() || !j["token"].is_string() ||
            j["port"].get<unsigned long>() == 0 || j["port"].get<unsigned long>() > 65535)
            continue;
        PortInfo info;
        info.pid = j["pid"].get<DWORD>();
        info.port = static_cast<unsigned short>(j["port"].get<unsigned long>());
        info.token = j["token"].get<std::string>();
        if (j.contains("program") && j["program"].is_string()) info.program = j["program"].get<std::string>();
        info.file = entry.path().u8string();
        found.push_back(info);
    }
    std::sort(found.begin(), found.end(), [](const PortInfo &a, const PortInfo &b) { return a.pid < b.pid; });
    return found;
}

std::string AnswerRequestBytes(std::string_view bytes, const std::string &token, unsigned short port) {
    static std::mutex lock;
    static std::map<std::pair<std::string, unsigned short>, std::unique_ptr<Api>> handlers;
    Api *api;
    {
        std::lock_guard<std::mutex> hold(lock);
        std::unique_ptr<Api> &slot = handlers[{token, port}];
        if (!slot) slot = std::make_unique<Api>(token, port);
        api = slot.get();
    }
    http::request_parser<http::string_body> parser;
    LimitParser(parser);
    parser.eager(true);
    beast::error_code ec;
    size_t used = 0;
    while (!ec && used < bytes.size() && !parser.is_done())
        used += parser.put(asio::buffer(bytes.data() + used, bytes.size() - used), ec);
    if (ec == http::error::need_more) ec = {};
    // The bytes end where the client would close the connection.
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    Response response;
    if (ec)
        response = UnreadableResponse(ec);
    else {
        const Request &request = parser.get();
        std::optional<Response> refused = api->Refuse(request);
        response = refused ? std::move(*refused) : api->Answer(request);
    }
    response.prepare_payload();
    std::ostringstream out;
    out << response;
    return out.str();
}

} // namespace jqemu::control
