// control_request_fuzz.cpp: the emulator's control port as any bytes reach it — read by the port's
// own HTTP parser with its bounds and answered by its handler (jqemu::control::AnswerRequestBytes),
// against the engine emulator registered in-process. The kept corpus is well-formed requests of
// every resource with the handler's token, so that mutations reach the JSON fields, the symbols,
// pictures and scene texts, not only the refusals.
//
// Input: the bytes of one request. Besides crashes and sanitizer reports the target stops when
// the answer is no HTTP response with a status, when a JSON answer is no JSON object, or when a
// request without the token was answered other than 401 (or 400, 413, 431 for what does not read
// as a request) or changed what is in view.
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "emulator/control_port.h"
#include "emulator/sdl_emulator.h"
#include "platform/emulation.h"
#include "support/fuzz_device.h"

namespace {

// The handler's token and port, as the seeds carry them.
const char kToken[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr unsigned short kPort = 4242;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    jqtest::SetUpDevice();
    if (jqemu::engine().RegisterInProcess() == nullptr) jqtest::Broken("SDL0: is taken");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    jqemu::Engine &engine = jqemu::engine();
    engine.Reset();
    const std::string request(reinterpret_cast<const char *>(data), size);
    const std::string answer = jqemu::control::AnswerRequestBytes(request, kToken, kPort);

    // An HTTP/1.0 request is answered in HTTP/1.0.
    if ((answer.compare(0, 9, "HTTP/1.1 ") != 0 && answer.compare(0, 9, "HTTP/1.0 ") != 0) || answer.size() < 12)
        jqtest::Broken("the answer is no HTTP response");
    const int status = std::atoi(answer.c_str() + 9);
    if (status < 200 || status > 599) jqtest::Broken("the answer has no status");
    const size_t head = answer.find("\r\n\r\n");
    if (head == std::string::npos) jqtest::Broken("the answer's head does not end");
    if (answer.substr(0, head).find("Content-Type: application/json") != std::string::npos &&
        !nlohmann::json::parse(answer.substr(head + 4), nullptr, false).is_object())
        jqtest::Broken("a JSON answer is no JSON object");
    if (request.find(kToken) == std::string::npos) {
        if (status != 401 && status != 400 && status != 413 && status != 431)
            jqtest::Broken("a request without the token was answered other than 401");
        if (!engine.Scene().empty()) jqtest::Broken("a request without the token changed what is in view");
    }
    return 0;
}
