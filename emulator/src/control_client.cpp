// control_client.cpp: a client of the control port (control_port.h), over Boost.Beast: one request
// and its answer, or a followed stream of server-sent events. Each call runs its own io_context on
// the calling thread, with the time bounds as timers.
// Boost first: on Windows its Winsock headers must come before <windows.h>.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

#include "emulator/control_port.h"

namespace jqemu::control {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::optional<http::verb> Verb(const std::string &method) {
    http::verb v = http::string_to_verb(method);
    if (v == http::verb::unknown) return std::nullopt;
    return v;
}

http::request<http::string_body> MakeRequest(http::verb verb, const std::string &target, const std::string &body,
                                             unsigned short port, const std::string &token) {
    http::request<http::string_body> request(verb, target, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    request.set(http::field::authorization, "Bearer " + token);
    request.set(http::field::user_agent, "jqemulator-client");
    if (!body.empty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    request.keep_alive(false);
    request.prepare_payload();
    return request;
}

const tcp::endpoint Loopback(unsigned short port) { return tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port); }

// Splits "event: x\nid: y\ndata: z\n\n" blocks off the front of 'text'; comments are skipped.
bool TakeEvents(std::string &text, const std::function<bool(const Event &)> &onEvent) {
    for (size_t end; (end = text.find("\n\n")) != std::string::npos;) {
        const std::string block = text.substr(0, end);
        text.erase(0, end + 2);
        Event event;
        bool any = false;
        for (size_t at = 0; at <= block.size();) {
            size_t eol = block.find('\n', at);
            if (eol == std::string::npos) eol = block.size();
            const std::string line = block.substr(at, eol - at);
            at = eol + 1;
            if (line.empty() || line[0] == ':') continue;
            const size_t colon = line.find(':');
            const std::string field = line.substr(0, colon);
            std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            any = true;
            if (field == "event") event.name = value;
            else if (field == "id") event.id = value;
            else if (field == "data") event.data += (event.data.empty() ? "" : "\n") + value;
        }
        if (!any) continue;
        if (event.name.empty()) event.name = "message";
        if (!onEvent(event)) return false;
    }
    return true;
}

} // namespace

Reply Client::Send(const std::string &method, const std::string &target, const std::string &body,
                   DWORD timeoutMs) const {
    Reply reply;
    std::optional<http::verb> verb = Verb(method);
    if (!verb) {
        reply.error = "no HTTP method '" + method + "'";
        return reply;
    }
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64u * 1024 * 1024);
    http::request<http::string_body> request = MakeRequest(*verb, target, body, port_, token_);
    stream.expires_after(std::chrono::milliseconds(timeoutMs));
    beast::error_code failure;
    stream.async_connect(Loopback(port_), [&](beast::error_code ec) {
        if (ec) {
            failure = ec;
            return;
        }
        http::async_write(stream, request, [&](beast::error_code ec, size_t) {
            if (ec) {
                failure = ec;
                return;
            }
            http::async_read(stream, buffer, parser, [&](beast::error_code ec, size_t) { failure = ec; });
        });
    });
    io.run();
    if (failure) {
        reply.error = failure == beast::error::timeout ? "no answer within " + std::to_string(timeoutMs) + " ms"
                                                       : failure.message();
        return reply;
    }
    const auto &response = parser.get();
    reply.status = int(response.result_int());
    reply.contentType = std::string(response[http::field::content_type]);
    reply.body = response.body();
    return reply;
}

Reply Client::Follow(const std::string &target, const std::function<bool(const Event &)> &onEvent,
                     const std::atomic<bool> *stop, DWORD idleTimeoutMs) const {
    Reply reply;
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::flat_buffer buffer;
    http::response_parser<http::buffer_body> parser;
    parser.body_limit(boost::none);
    http::request<http::string_body> request = MakeRequest(http::verb::get, target, "", port_, token_);
    asio::steady_timer watch(io);
    char chunk[8192];
    std::string pending;
    bool done = false;  // ended by onEvent or 'stop'
    beast::error_code failure;

    auto idle = [&] {
        if (idleTimeoutMs == INFINITE)
            stream.expires_never();
        else
            stream.expires_after(std::chrono::milliseconds(idleTimeoutMs));
    };
    std::function<void()> look = [&] {
        watch.expires_after(std::chrono::milliseconds(100));
        watch.async_wait([&](beast::error_code ec) {
            if (ec) return;
            if (stop != nullptr && stop->load()) {
                done = true;
                beast::error_code ignored;
                stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                stream.cancel();
                return;
            }
            look();
        });
    };
    std::function<void()> readBody = [&] {
        parser.get().body().data = chunk;
        parser.get().body().size = sizeof chunk;
        idle();
        http::async_read_some(stream, buffer, parser, [&](beast::error_code ec, size_t) {
            if (ec == http::error::need_buffer) ec = {};
            const size_t got = sizeof chunk - parser.get().body().size;
            pending.append(chunk, got);
            if (!done && !TakeEvents(pending, onEvent)) done = true;
            if (done || ec || parser.is_done()) {
                if (!done) failure = ec ? ec : http::error::end_of_stream;
                watch.cancel();
                beast::error_code ignored;
                stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                return;
            }
            readBody();
        });
    };
    // An error's body is JSON, not events: read whole.
    std::function<void()> readError = [&] {
        parser.get().body().data = chunk;
        parser.get().body().size = sizeof chunk;
        http::async_read_some(stream, buffer, parser, [&](beast::error_code ec, size_t) {
            if (ec == http::error::need_buffer) ec = {};
            reply.body.append(chunk, sizeof chunk - parser.get().body().size);
            if (!ec && !parser.is_done() && reply.body.size() < (1u << 20)) {
                readError();
                return;
            }
            done = true;
            watch.cancel();
        });
    };
    stream.expires_after(std::chrono::seconds(5));
    look();
    stream.async_connect(Loopback(port_), [&](beast::error_code ec) {
        if (ec) {
            failure = ec;
            watch.cancel();
            return;
        }
        http::async_write(stream, request, [&](beast::error_code ec, size_t) {
            if (ec) {
                failure = ec;
                watch.cancel();
                return;
            }
            http::async_read_header(stream, buffer, parser, [&](beast::error_code ec, size_t) {
                if (ec) {
                    failure = ec;
                    watch.cancel();
                    return;
                }
                reply.status = int(parser.get().result_int());
                reply.contentType = std::string(parser.get()[http::field::content_type]);
                if (reply.status != 200) {
                    readError();
                    return;
                }
                readBody();
            });
        });
    });
    io.run();
    if (failure && !done)
        reply.error = failure == beast::error::timeout ? "nothing came for " + std::to_string(idleTimeoutMs) + " ms"
                      : failure == http::error::end_of_stream || failure == asio::error::eof
                          ? "the control port ended the stream"
                          : failure.message();
    return reply;
}

} // namespace jqemu::control
