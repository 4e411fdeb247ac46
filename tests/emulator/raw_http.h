// raw_http.h: the tests' own HTTP client for the control port — bytes written to a socket as a test
// writes them, and the answer read back and split into status, head and body, every step bounded —
// so that what the port accepts and refuses is checked on the wire, not through the port's client.
#ifndef TESTS_EMULATOR_RAW_HTTP_H
#define TESTS_EMULATOR_RAW_HTTP_H

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace jqtest {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
inline void CloseSocket(Socket s) { closesocket(s); }
struct WinsockUp {
    WinsockUp() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
inline void Start() { static WinsockUp up; }
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
inline void CloseSocket(Socket s) { ::close(s); }
inline void Start() {}
#endif

// A connected socket to address:port (IPv4 text), reads and writes bounded by timeoutMs; kNoSocket
// when the connection is refused or does not come.
inline Socket Connect(const char *address, unsigned short port, int timeoutMs = 3000) {
    Start();
    Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == kNoSocket) return s;
#if defined(_WIN32)
    DWORD t = DWORD(timeoutMs);
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&t), sizeof t);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&t), sizeof t);
#else
    timeval t{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
#endif
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, address, &to.sin_addr);
    if (connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        CloseSocket(s);
        return kNoSocket;
    }
    return s;
}

inline bool SendAll(Socket s, const std::string &bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
#if defined(_WIN32)
        int n = send(s, bytes.data() + sent, int(bytes.size() - sent), 0);
#else
        ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
#endif
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

// Everything the peer sends until it closes (or the read times out, or 'limit' bytes came).
inline std::string ReadAll(Socket s, size_t limit = 64u << 20) {
    std::string in;
    char buffer[16384];
    while (in.size() < limit) {
        int n = int(recv(s, buffer, sizeof buffer, 0));
        if (n <= 0) break;
        in.append(buffer, size_t(n));
    }
    return in;
}

struct HttpAnswer {
    int status = 0;     // 0: no status line came
    std::string head;   // the status line and the header lines
    std::string body;
    std::string Header(const std::string &name) const {
        // Header names in any case, as HTTP has them.
        std::string lower = head, wanted = "\r\n" + name + ":";
        for (char &c : lower) c = char(std::tolower((unsigned char)c));
        for (char &c : wanted) c = char(std::tolower((unsigned char)c));
        size_t at = lower.find(wanted);
        if (at == std::string::npos) return std::string();
        at += wanted.size();
        size_t end = head.find("\r\n", at);
        std::string value = head.substr(at, end - at);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        return value;
    }
};

inline HttpAnswer Split(const std::string &raw) {
    HttpAnswer a;
    if (raw.compare(0, 9, "HTTP/1.1 ") != 0 && raw.compare(0, 9, "HTTP/1.0 ") != 0) return a;
    a.status = std::atoi(raw.c_str() + 9);
    size_t end = raw.find("\r\n\r\n");
    a.head = raw.substr(0, end);
    if (end != std::string::npos) a.body = raw.substr(end + 4);
    return a;
}

// One exchange: the bytes as given, then the whole answer (the request should say Connection: close).
inline HttpAnswer Exchange(unsigned short port, const std::string &request, const char *address = "127.0.0.1") {
    Socket s = Connect(address, port);
    if (s == kNoSocket) return HttpAnswer();
    SendAll(s, request);
    HttpAnswer a = Split(ReadAll(s));
    CloseSocket(s);
    return a;
}

// A well-formed request: method, target, extra header lines ("Name: value\r\n"), body.
inline std::string Request(const std::string &method, const std::string &target, unsigned short port,
                           const std::string &headers, const std::string &body = std::string()) {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nConnection: close\r\n" + headers;
    if (!body.empty() || method == "POST" || method == "PUT")
        r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

} // namespace jqtest

#endif
