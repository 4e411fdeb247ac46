// scan_app.cpp: an application as a developer writes one against the engine emulator, for the
// control port's tests to drive from outside. It activates "SDL0:" from its registry key with the
// control port asked for (the key's Control value), opens the engine and scans by callback, scan
// after scan, printing each text the callback receives, until every text it waits for came or its
// time is up. The public header and Win32 calls only.
//
//   scan_app [--until TEXT]... [--seconds N]
//
// Prints "ready" once open, "received TEXT" for each delivery, "done" at the end (each line flushed).
// Exit status 0 when every --until text was received.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "platform/winapi.h"

namespace {

HANDLE g_delivered = nullptr;
std::mutex g_lock;
std::vector<std::string> g_received;

int JQIMAGER_CALL OnDecode(int, const WCHAR *text, int) {
    std::string utf8;
    for (const WCHAR *p = text; p && *p; ++p) {  // the test texts are ASCII
        utf8 += *p < 0x80 ? char(*p) : '?';
    }
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_received.push_back(utf8);
        std::printf("received %s\n", utf8.c_str());
        std::fflush(stdout);
    }
    SetEvent(g_delivered);
    return 1;
}

void SetText(HKEY key, LPCWSTR name, const char *value) {
    std::vector<WCHAR> wide(value, value + std::strlen(value) + 1);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(wide.data()), DWORD(wide.size() * sizeof(WCHAR)));
}

bool Boot() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Drivers\\BuiltIn\\SDL"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD index = 0, control = 1;
    SetText(key, TEXT("Dll"), "libjqemulator.dll");
    SetText(key, TEXT("Prefix"), "SDL");
    RegSetValueExW(key, TEXT("Index"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&index), sizeof index);
    RegSetValueExW(key, TEXT("Control"), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&control), sizeof control);
    RegCloseKey(key);
    return ActivateDeviceEx(TEXT("Drivers\\BuiltIn\\SDL"), nullptr, 0, nullptr) != nullptr;
}

bool AllReceived(const std::vector<std::string> &wanted) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (const std::string &w : wanted) {
        bool found = false;
        for (const std::string &r : g_received) found |= r == w;
        if (!found) return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> wanted;
    DWORD seconds = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--until") == 0) wanted.push_back(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = DWORD(std::atoi(argv[i + 1]));
    }
    if (!Boot()) {
        std::printf("the engine emulator could not be activated (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    int opened = JQImagerOpen(nullptr);
    if (opened != JQIMAGER_OK) {
        std::printf("JQImagerOpen: %d\n", opened);
        return 1;
    }
    // Short sessions, so that a symbol put in view is read by the next one soon.
    JQImagerSetTimeOut(500);
    g_delivered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    while (!AllReceived(wanted) && GetTickCount() - start < seconds * 1000) {
        // A start is refused while the scan before still runs: tried again after a delivery or a moment.
        JQImagerScanStart(reinterpret_cast<UINT_PTR>(&OnDecode));
        WaitForSingleObject(g_delivered, 20);
    }
    JQImagerClose();
    CloseHandle(g_delivered);
    const bool all = AllReceived(wanted);
    std::printf("done\n");
    std::fflush(stdout);
    return all ? 0 : 1;
}
