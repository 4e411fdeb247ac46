// scripted_driver.h: a stream driver answering as "SDL0:" whose every reply comes from a script —
// the fuzz input — so that the library meets any reply a driver could give: refusals, short or
// long answers, odd sizes and counts, flag words in any combination, events signalled at any point.
//
// The script is read front to back, one reply per request, in the order requests arrive (from any
// thread). A reply is:
//
//   control : u8   kRefuse      the request fails (ERROR_INVALID_FUNCTION); nothing else is read
//                  kSignalNonFrame / kSignalFrameReady   signal that connected event after answering
//                  kCountFromScript  a u32 after the payload is stored as the byte count answered
//                                    (else the number of bytes written)
//                  kEchoParameter    GET_PARAMETERS: the answer starts with the number asked for,
//                                    the payload supplies what follows (size and value bytes)
//                  kNullData         READ_DECODE_DATA: the record's data pointer is cleared
//   payload, for a request with an output buffer that is not refused:
//     READ_DECODE_DATA  status : i32, size : u32, n : u16, n data bytes. The data go through the
//                       record's data pointer (at most the capacity the record announces), then
//                       status and size are stored in the record as given.
//     READ_IMAGE_DATA   (no image records yet: answered as any other request; the image record and
//                       its frame bytes go here once the library reads frames)
//     any other         n : u8, n bytes; the first min(n, output length) go to the output buffer.
//
// Bytes missing at the end of the script read as zero. Once the script is used up the driver
// answers as a quiet engine, so that whatever runs ends soon: every request succeeds, GET_SCANNER
// answers 1, READ_EVENT_FLAGS the decode timeout, GET_DECODE_COUNT 0, GET_PARAMETERS the number
// asked for at size 1 with value 0, GET_PROPERTIES an empty text, READ_DECODE_DATA status
// SDL_STAT_INVALIDARG; START_SESSION, STOP_SESSION and CLEAR_EVENT_FLAGS signal the non-frame
// event, as an engine that reports the end of each step does.
#ifndef TESTS_FUZZ_SUPPORT_SCRIPTED_DRIVER_H
#define TESTS_FUZZ_SUPPORT_SCRIPTED_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/winapi.h"

namespace jqtest {

constexpr uint8_t kRefuse = 0x01;
constexpr uint8_t kSignalNonFrame = 0x02;
constexpr uint8_t kSignalFrameReady = 0x04;
constexpr uint8_t kCountFromScript = 0x08;
constexpr uint8_t kEchoParameter = 0x10;
constexpr uint8_t kNullData = 0x20;

// Registers the driver as "SDL0:" (once per process); false when the name is taken.
bool RegisterScriptedDriver();

// Replaces the script; the next request reads its first reply.
void LoadScript(const uint8_t *data, size_t size);

// Waits up to timeoutMs until a scan has nothing more to read from the script: the script is used
// up, a STOP_SESSION has been answered since the last call, or no request came for kQuietMs (the
// worker waits for an event the script did not signal). True when one of them happened.
constexpr DWORD kQuietMs = 5;
bool WaitForScanToSettle(DWORD timeoutMs);

} // namespace jqtest

#endif
