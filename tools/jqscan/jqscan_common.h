// jqscan_common.h: what jqscan's commands share — text helpers, driver-traffic printing, and
// bringing up the emulated engine.
#ifndef TOOLS_JQSCAN_JQSCAN_COMMON_H
#define TOOLS_JQSCAN_JQSCAN_COMMON_H

#include <optional>
#include <string>
#include <vector>

#include "emulator/sdl_emulator.h"
#include "platform/winapi.h"

namespace jqscan {

std::string Hex(DWORD value, int digits);
std::string HexBytes(const std::vector<BYTE> &bytes);
// UTF-8 of a zero-terminated UTF-16 text (WCHAR is 16 bits on every target).
std::string Utf8(const WCHAR *text);
// Decimal, 0x hex or 0 octal; nothing for anything else.
std::optional<long> ParseNumber(const std::string &text);
// A SYMBOL argument, TYPE:TEXT (jqemu::ParseSymbol); false with 'why' naming the argument.
bool ParseTypeText(const std::string &arg, jqemu::Symbol &symbol, std::string &why);

// The human-readable report: standard output (printf and puts alike), or nothing once quiet (a
// command that prints a JSON report instead).
void Say(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void SayLine(const char *text);
void SetReportQuiet(bool quiet);

// Prints the requests with their times; runs of parameter requests fold into one line unless all.
void PrintRequests(const std::vector<jqemu::JournalEntry> &journal, bool all);
// Activates the engine emulator as SDL0:; false, with a message on stderr, when it cannot.
bool ActivateEngine();
// JQImagerOpen(window); prints the failure in plain words.
int OpenOrReport(HWND window);

// The commands. Each returns the process exit code.
int RunScan(const std::vector<std::string> &args);
int RunScene(const std::vector<std::string> &args);
int RunTypes();
int RunSettings(const std::vector<std::string> &args);
int RunCapture(const std::vector<std::string> &args);
int RunPreview(const std::vector<std::string> &args);
int RunInject(const std::vector<std::string> &args);
int RunWatch(const std::vector<std::string> &args);
int RunPanel(const std::vector<std::string> &args);

} // namespace jqscan

#endif
