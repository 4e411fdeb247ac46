// bench_session.h: what the soaks share about the library under test — the texts its callback
// received, whether the controller's scan has ended, and a system power transition.
#ifndef BENCH_BENCH_SESSION_H
#define BENCH_BENCH_SESSION_H

#include <mutex>
#include <string>
#include <vector>

#include "JQ_Barcode2D_SE4500.h"
#include "controller/imager_app.h"
#include "platform/emulation.h"
#include "platform/winapi.h"

namespace bench {

// The texts the decode callback received, as UTF-8, in order.
class Deliveries {
public:
    static int JQIMAGER_CALL OnDecode(int, const WCHAR *pszText, int) {
        std::string text = jqplat::ToUtf8(reinterpret_cast<const char16_t *>(pszText));
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().push_back(text);
        return 0;
    }
    static UINT_PTR Callback() { return reinterpret_cast<UINT_PTR>(&OnDecode); }
    static void Clear() {
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().clear();
    }
    static std::vector<std::string> Received() {
        std::lock_guard<std::mutex> lock(Mutex());
        return Texts();
    }

private:
    static std::mutex &Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string> &Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
};

inline CSE4500_SW *Controller() { return ImagerApp().Controller(); }

// No scan running and its worker gone (or the library closed).
inline bool ScanEnded() {
    CSE4500_COMMAND *command = Controller()->Command();
    return command == nullptr || (!command->IsDecoding() && !command->IsWorkerRunning());
}

// SetSystemPowerState(name, flags, POWER_FORCE), which every registered application hears.
inline bool Transition(LPCWSTR name, DWORD flags) {
    return SetSystemPowerState(name, flags, POWER_FORCE) == ERROR_SUCCESS;
}

} // namespace bench

#endif
