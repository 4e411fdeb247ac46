// control_port.h: the emulator's control port — HTTP with JSON bodies on a loopback port, through
// which a script, jqscan or a browser drives the engine inside a running application: symbols put
// in view, scene files, suspend and wake-up, the camera application, faults, the engine's state,
// the journal as it grows, and the camera's picture. docs/emulator.md has the whole request set.
//
// Off unless asked for. The driver key's value "Control" (REG_DWORD, or REG_SZ holding a number)
// or, without that value, the environment variable JQ_EMULATOR_CONTROL: 1 opens the port on a port
// number the system picks, a number from 1024 to 65535 opens it on that port, 0 keeps it closed. It
// opens when the driver is initialised and closes when the last device instance goes. A port that
// cannot be opened is said on the debug output and standard error; the driver starts all the same.
//
// It listens on 127.0.0.1 only. Opening it writes the discovery file
// <device root>/emulator/<process id>.json (mode 0600 where the file system has modes):
//   {"pid": 4242, "port": 38119, "token": "<64 hex digits>", "program": "scanapp", "url": "http://127.0.0.1:38119/"}
// The token is 256 bits from the system's random source, new each time the port opens. Every
// request carries it, as "Authorization: Bearer TOKEN" or as the query parameter token=TOKEN (the
// panel's URL); a request without it, or with another, is answered 401 and does nothing. The file
// goes when the port closes, and when the process exits normally; a process that was killed leaves
// it behind, with a port that no longer answers.
//
// The port is served on the emulator's own threads (one for the network, two for the requests' work,
// one that follows the journal for the clients that follow it). Nothing a client does holds a lock
// that a driver request needs for longer than a state read, so that a slow or hostile client cannot
// stall a scan. Bounds: request head 8 KiB, body 4 MiB (413 beyond), a request read within 15 s,
// 100 connections at once (503 beyond), 1 MiB of journal waiting for a follower that does not read
// (the follower is then dropped).
#ifndef EMULATOR_CONTROL_PORT_H
#define EMULATOR_CONTROL_PORT_H

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/sdl_emulator.h"

namespace jqemu::control {

// The path that streams the journal as server-sent events (GET, "?after=N" for the entries after N).
constexpr const char *kJournalEvents = "/journal/events";

// What a discovery file says.
struct PortInfo {
    DWORD pid = 0;
    unsigned short port = 0;
    std::string token;
    std::string program;
    std::string file;  // the discovery file's host path
};

// The port this process has open, or nothing.
JQEMU_API std::optional<PortInfo> OpenPort();
// The discovery files under a device root (a host folder), in the order of their process ids; files
// that do not read as one are left out. Whether each port still answers is the caller's to find out.
JQEMU_API std::vector<PortInfo> DiscoveryFiles(const std::string &deviceRoot);

// An answer as the client got it.
struct Reply {
    int status = 0;           // the HTTP status; 0: no answer (error says why)
    std::string contentType;
    std::string body;
    std::string error;        // why there was no answer (connection refused, timed out, ...)
};

// One server-sent event of a followed stream.
struct Event {
    std::string name;  // "request", "cleared", ...
    std::string id;
    std::string data;
};

// A client of one control port (HTTP/1.1 over loopback, the token in every request).
class JQEMU_API Client {
public:
    Client(unsigned short port, std::string token) : port_(port), token_(std::move(token)) {}

    // One request; 'body' is sent as application/json when not empty. Bounded by timeoutMs.
    Reply Send(const std::string &method, const std::string &target, const std::string &body = std::string(),
               DWORD timeoutMs = 5000) const;
    // Follows the server-sent events of GET 'target', giving each to onEvent until it returns false,
    // the stream ends, 'stop' becomes true (looked at every 100 ms) or idleTimeoutMs pass without a
    // byte (INFINITE: no limit). The reply is the stream's head; error says why the stream ended when
    // it did not end by onEvent or 'stop'.
    Reply Follow(const std::string &target, const std::function<bool(const Event &)> &onEvent,
                 const std::atomic<bool> *stop = nullptr, DWORD idleTimeoutMs = INFINITE) const;

private:
    unsigned short port_;
    std::string token_;
};

// One request given as its bytes, read by the port's own parser with its limits and answered as the
// port answers it, against this process's engine, by a handler whose token is 'token' and whose
// port is 'port' (the Host header must name it). The response's bytes. For the fuzzer and tests;
// a request to follow the journal is answered with the stream's head only.
JQEMU_API std::string AnswerRequestBytes(std::string_view request, const std::string &token, unsigned short port);

} // namespace jqemu::control

#endif
