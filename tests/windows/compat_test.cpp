// compat_test.cpp: the CE calls the Windows compat layer adds, where no real Win32 can be the judge.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/emulation.h"

namespace {

// The cast relies on wchar_t being a 16-bit unit, as it is on Windows, so the same UTF-16 units
// are read through the other type. The text must be null-terminated.
std::u16string U(const wchar_t *text) { return std::u16string(reinterpret_cast<const char16_t *>(text)); }

// Each test starts with a reset registry, cleared journals and the device root set again. The
// fixture has no TearDown, so devices, handles and file faults are given up by the tests
// themselves, and files under the root can still be there when a later test runs.
class Compat : public ::testing::Test {
protected:
    void SetUp() override {
        jqplat::ResetRegistry();
        jqplat::ClearJournals();
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its answer with a backslash, so the folder name is appended directly.
        // The process id keeps test processes that run at the same time in separate roots.
        root_ = std::wstring(temp) + L"jq_compat_" + std::to_wstring(GetCurrentProcessId());
        jqplat::SetDeviceRoot(jqplat::ToUtf8(U(root_.c_str())));
    }
    std::wstring root_;
};

// ---- device manager ------------------------------------------------------------------------------

using CountsFn = void (*)(LONG *);

// TST_Counts fills these through a pointer to the first field, so the order and the LONG type are
// a contract with the test driver. Reordering them would make the checks read the wrong counter.
struct DriverCounts {
    LONG init, deinit, open, close;
};

// A result of -1 in each field means the driver module is not loaded, which a real count of zero
// could not tell. GetModuleHandleW takes no reference, so asking for the counts does not keep the
// module in memory.
DriverCounts Counts() {
    HMODULE m = GetModuleHandleW(L"libjq_test_driver.dll");
    DriverCounts c{-1, -1, -1, -1};
    if (m) reinterpret_cast<CountsFn>(GetProcAddress(m, "TST_Counts"))(&c.init);
    return c;
}

// Writes HKLM\Drivers\BuiltIn\TST as a device's boot registry would.
void WriteDriverKey(DWORD index) {
    HKEY key;
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper, not the
    // test that called it.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\BuiltIn\\TST", 0, NULL, 0, KEY_ALL_ACCESS,
                                             NULL, &key, NULL));
    // The key names the DLL without the "lib" that the loaded module's name carries. Counts() and
    // the module checks look for libjq_test_driver.dll, so the two spellings are not
    // interchangeable here.
    const wchar_t dll[] = L"jq_test_driver.dll", prefix[] = L"TST";
    // REG_SZ sizes are in bytes and include the terminator. sizeof on the array gives just that:
    // the prefix "TST" is 4 units, so 8 bytes. A pointer in place of the array would pass the size
    // of the pointer.
    RegSetValueExW(key, L"Dll", 0, REG_SZ, (const BYTE *)dll, sizeof(dll));
    RegSetValueExW(key, L"Prefix", 0, REG_SZ, (const BYTE *)prefix, sizeof(prefix));
    RegSetValueExW(key, L"Index", 0, REG_DWORD, (const BYTE *)&index, sizeof(index));
    RegCloseKey(key);
}

TEST_F(Compat, DeviceIsAbsentUntilActivatedAndGoneAfterDeactivation) {
    // The marker value shows that the call under test set the error itself; a code left over from
    // an earlier call could otherwise satisfy the check. The other tests use it the same way.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"TST3:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, GetLastError());

    // Prefix and index together make the device name: TST with index 3 opens as "TST3:".
    WriteDriverKey(3);
    HANDLE device = ActivateDeviceEx(L"Drivers\\BuiltIn\\TST", NULL, 0, NULL);
    ASSERT_NE(nullptr, device) << GetLastError();
    // Our own reference keeps the counters readable after the device manager lets the module go.
    HMODULE pin = LoadLibraryW(L"libjq_test_driver.dll");
    ASSERT_NE(nullptr, pin);
    DriverCounts c0 = Counts();
    EXPECT_EQ(1, c0.init);

    HANDLE h = CreateFileW(L"TST3:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The index has to match as well as the prefix, so the neighbouring number stays absent while
    // TST3: is active.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"TST4:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));

    // Init got the device key; the request reaches IOControl with the bytes and the open context.
    WCHAR context[MAX_PATH] = {};
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(h, 2, NULL, 0, context, sizeof(context), &got, NULL));
    EXPECT_STREQ(L"Drivers\\BuiltIn\\TST", context);
    BYTE in[3] = {1, 2, 3}, out[8] = {};
    // The driver answers request 1 with the low byte of its open context, then the input reversed.
    // Three input bytes therefore give 1 + 3 = 4 bytes, and the reversal shows that the driver
    // handled the data rather than the buffer being copied through.
    ASSERT_TRUE(DeviceIoControl(h, 1, in, 3, out, sizeof(out), &got, NULL));
    EXPECT_EQ(4u, got);
    const BYTE expected[4] = {0x10, 3, 2, 1}; // open context 0x5010: the first open of device 0x5000
    EXPECT_EQ(0, memcmp(expected, out, 4));
    SetLastError(0xdeadbeef);
    // The driver does not support code 9. Its error must come through to the caller unchanged.
    EXPECT_FALSE(DeviceIoControl(h, 9, NULL, 0, NULL, 0, &got, NULL));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());

    // Deactivation deinitialises at once; the handle still open is dead and closes without the driver.
    EXPECT_TRUE(DeactivateDevice(device));
    DriverCounts c1 = Counts();
    EXPECT_EQ(0, c1.close);
    EXPECT_EQ(1, c1.deinit);
    SetLastError(0xdeadbeef);
    // The same request succeeded before deactivation. The error now is the one for a device that
    // has gone, not the one for an unsupported code.
    EXPECT_FALSE(DeviceIoControl(h, 1, in, 3, out, sizeof(out), &got, NULL));
    EXPECT_EQ((DWORD)ERROR_DEVICE_NOT_AVAILABLE, GetLastError());
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(0, Counts().close);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"TST3:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    // The device handle was used up by the first deactivation, so a second one must fail instead
    // of running Deinit again.
    EXPECT_FALSE(DeactivateDevice(device));
    // The pin has to last until here: without the module, Counts() would give -1 and the close
    // checks above would fail. Once it is released, no reference should be left and the module
    // must unload.
    FreeLibrary(pin);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"libjq_test_driver.dll")) << "unloaded with its last handle";
}

TEST_F(Compat, ClosedDeviceHandleValueReusedByTheKernelIsTheKernelsAgain) {
    WriteDriverKey(5);
    HANDLE device = ActivateDeviceEx(L"Drivers\\BuiltIn\\TST", NULL, 0, NULL);
    ASSERT_NE(nullptr, device);
    HANDLE h = CreateFileW(L"TST5:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The count is taken as a baseline, so the checks below do not depend on closes counted
    // earlier.
    LONG closes = Counts().close;
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(closes + 1, Counts().close);

    // The freed value goes back to the kernel; whatever gets it must not reach the driver.
    std::vector<HANDLE> events;
    // The events are all created before the first is closed, so they hold 32 different handle
    // values at once, and the value just freed is likely to be among them.
    for (int i = 0; i < 32; ++i) events.push_back(CreateEventW(NULL, TRUE, FALSE, NULL));
    for (HANDLE e : events) {
        DWORD got = 0;
        BYTE out[8];
        // Code 1 is a request the test driver would answer, so success here would mean that a
        // stale entry still sent this handle value to the device.
        EXPECT_FALSE(DeviceIoControl(e, 1, NULL, 0, out, sizeof(out), &got, NULL)) << "event " << e;
        CloseHandle(e);
    }
    // The CloseHandle calls on the events must not have reached the driver's Close either, so the
    // count stays where the one real close left it.
    EXPECT_EQ(closes + 1, Counts().close);
    EXPECT_TRUE(DeactivateDevice(device));
}

// A zero context from Init means failure, and a non-zero one becomes the device's context. These
// two cover both outcomes without a DLL.
DWORD_PTR FailingInit(LPCWSTR, LPCVOID) { return 0; }
DWORD_PTR GoodInit(LPCWSTR, LPCVOID) { return 7; }
BOOL Deinit(DWORD_PTR) { return TRUE; }

TEST_F(Compat, InProcessDriverRegistration) {
    // The entry points go in the order Init, Deinit, Open, Close, IoControl. The last three are
    // null here, which registration accepts.
    jqplat::StreamDriver failing{FailingInit, Deinit, nullptr, nullptr, nullptr};
    EXPECT_EQ(nullptr, jqplat::RegisterStreamDriver(u"ABC", 1, failing, u""));
    jqplat::StreamDriver good{GoodInit, Deinit, nullptr, nullptr, nullptr};
    HANDLE first = jqplat::RegisterStreamDriver(u"ABC", 1, good, u""); // the failed Init left the name free
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, jqplat::RegisterStreamDriver(u"ABC", 1, good, u"")) << "the name is taken";
    // No Open entry point: the device exists but cannot be opened.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"ABC1:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
    EXPECT_TRUE(DeactivateDevice(first));
}

TEST_F(Compat, ActivationFailures) {
    // The last two cases have a malformed prefix, one too short and one with a digit. They must be
    // refused as bad parameters even though the DLL exists, and not be reported as a missing
    // export, as XYZ is.
    struct Case {
        const wchar_t *dll;
        const wchar_t *prefix;
        DWORD error;
    } cases[] = {
        {L"no_such_driver.dll", L"TST", ERROR_FILE_NOT_FOUND},
        {L"jq_test_driver.dll", L"XYZ", ERROR_PROC_NOT_FOUND}, // XYZ_Init is not exported
        {L"jq_test_driver.dll", L"TS", ERROR_INVALID_PARAMETER},
        {L"jq_test_driver.dll", L"T1X", ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        HKEY key;
        // The cases share one key: after the first pass RegCreateKeyExW opens the existing key,
        // and both values are overwritten. No Index is written, and the expected errors do not
        // depend on it.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\Bad", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                 &key, NULL));
        // The size is in bytes with the terminator: "TS" gives (2 + 1) * 2 = 6.
        RegSetValueExW(key, L"Dll", 0, REG_SZ, (const BYTE *)c.dll, (DWORD)(wcslen(c.dll) + 1) * 2);
        RegSetValueExW(key, L"Prefix", 0, REG_SZ, (const BYTE *)c.prefix, (DWORD)(wcslen(c.prefix) + 1) * 2);
        RegCloseKey(key);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(nullptr, ActivateDeviceEx(L"Drivers\\Bad", NULL, 0, NULL)) << c.dll << " " << c.prefix;
        EXPECT_EQ(c.error, GetLastError()) << c.dll << " " << c.prefix;
    }
    // A key that does not exist gives the same error as a key whose DLL cannot be found.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, ActivateDeviceEx(L"Drivers\\Missing", NULL, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Compat, LoopbackDriverActivatesFromThisLayersOwnModule) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\BuiltIn\\Loop", 0, NULL, 0, KEY_ALL_ACCESS,
                                             NULL, &key, NULL));
    const wchar_t dll[] = L"jqplatform.dll", prefix[] = L"LBK";
    DWORD index = 2;
    RegSetValueExW(key, L"Dll", 0, REG_SZ, (const BYTE *)dll, sizeof(dll));
    RegSetValueExW(key, L"Prefix", 0, REG_SZ, (const BYTE *)prefix, sizeof(prefix));
    RegSetValueExW(key, L"Index", 0, REG_DWORD, (const BYTE *)&index, sizeof(index));
    RegCloseKey(key);
    // Just the address of this variable matters: it is handed over at activation and must come
    // back unchanged from the bus context request below.
    int busParam = 0;
    HANDLE device = ActivateDeviceEx(L"Drivers\\BuiltIn\\Loop", NULL, 0, &busParam);
    ASSERT_NE(nullptr, device);
    HANDLE h = CreateFileW(L"LBK2:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);

    char echo[8] = {};
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(h, jqplat::kLoopbackEcho, (LPVOID) "ping", 4, echo, sizeof echo, &n, NULL));
    EXPECT_EQ(4u, n);
    EXPECT_EQ(0, memcmp("ping", echo, 4));
    WCHAR context[64] = {};
    EXPECT_TRUE(DeviceIoControl(h, jqplat::kLoopbackInitContext, NULL, 0, context, sizeof context, &n, NULL));
    EXPECT_STREQ(L"Drivers\\BuiltIn\\Loop", context);
    void *bus = nullptr;
    // The answer is the pointer value itself, so the output buffer is the pointer variable and its
    // size is that of a pointer.
    EXPECT_TRUE(DeviceIoControl(h, jqplat::kLoopbackBusContext, NULL, 0, &bus, sizeof bus, &n, NULL));
    EXPECT_EQ(&busParam, bus);
    LONG live = 0;
    EXPECT_TRUE(DeviceIoControl(h, jqplat::kLoopbackLiveDevices, NULL, 0, &live, sizeof live, &n, NULL));
    // This is an absolute count, so a loopback device left active by another test would make it
    // fail.
    EXPECT_EQ(1, live);
    SetLastError(0xdeadbeef);
    // The 4-byte echo does not fit into 2 bytes. The call must fail, yet still report 4 so that a
    // caller can retry with a large enough buffer.
    EXPECT_FALSE(DeviceIoControl(h, jqplat::kLoopbackEcho, (LPVOID) "ping", 4, echo, 2, &n, NULL));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(4u, n) << "the size it needs";
    CloseHandle(h);
    EXPECT_TRUE(DeactivateDevice(device));
    EXPECT_NE(nullptr, GetModuleHandleW(L"jqplatform.dll")) << "its own module stays, as the process holds it";
}

// A request in flight keeps its open: the driver's Close waits until the request has returned.
HANDLE g_entered, g_release;
// This is read and written with interlocked calls, because Close can run on the request thread
// while the test thread looks at the count.
LONG g_closes;
DWORD_PTR BlockingInit(LPCWSTR, LPCVOID) { return 1; }
DWORD_PTR BlockingOpen(DWORD_PTR, DWORD, DWORD) { return 2; }
BOOL BlockingClose(DWORD_PTR) {
    InterlockedIncrement(&g_closes);
    return TRUE;
}
// It returns TRUE only when released within 5 seconds. A successful request therefore also proves
// that it did not end by timeout, and a broken release ends in a failure rather than a hang.
BOOL BlockingIoControl(DWORD_PTR, DWORD, PBYTE, DWORD, PBYTE, DWORD, PDWORD) {
    SetEvent(g_entered);
    return WaitForSingleObject(g_release, 5000) == WAIT_OBJECT_0;
}

TEST_F(Compat, CloseReachesTheDriverAfterTheRequestInFlight) {
    g_entered = CreateEventW(NULL, TRUE, FALSE, NULL);
    g_release = CreateEventW(NULL, TRUE, FALSE, NULL);
    g_closes = 0;
    jqplat::StreamDriver driver{BlockingInit, Deinit, BlockingOpen, BlockingClose, BlockingIoControl};
    HANDLE device = jqplat::RegisterStreamDriver(u"BLK", 0, driver, u"");
    ASSERT_NE(nullptr, device);
    HANDLE h = CreateFileW(L"BLK0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::atomic<bool> answered{false};
    // The thread uses the locals h and answered by reference, so it must be joined before the test
    // body ends.
    std::thread request([&] {
        DWORD n;
        answered = DeviceIoControl(h, 1, NULL, 0, NULL, 0, &n, NULL) != FALSE;
    });
    // Without this wait the handle could be closed before the request starts, and the test would
    // no longer cover a request in flight.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_entered, 5000)) << "the request is inside the driver";
    // CloseHandle must return while the request is still blocked. If it waited for the request,
    // g_release would not be set until too late, as this same thread sets it further down.
    EXPECT_TRUE(CloseHandle(h));
    // Exchanging 0 for 0 leaves the value alone, so this is an atomic read.
    EXPECT_EQ(0, InterlockedCompareExchange(&g_closes, 0, 0)) << "Close ran under a request";
    SetEvent(g_release);
    request.join();
    EXPECT_TRUE(answered.load());
    // By the time the request has returned to its caller, the postponed Close must have run, and
    // once only.
    EXPECT_EQ(1, InterlockedCompareExchange(&g_closes, 0, 0));
    EXPECT_TRUE(DeactivateDevice(device));
    CloseHandle(g_release);
    CloseHandle(g_entered);
}

// ---- registry: the device's HKLM ------------------------------------------------------------------

TEST_F(Compat, MachineKeyIsThisProcessesDeviceRegistry) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"VRAE\\Camera", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"BarcodeCheck", 0, REG_DWORD, (const BYTE *)&one, 4));
    RegCloseKey(key);

    // Where it really is: under HKCU, per process.
    std::wstring path = L"Software\\JQ_Device\\HKLM." + std::to_wstring(GetCurrentProcessId()) + L"\\VRAE\\Camera";
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key));
    DWORD value = 0, size = 4, type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"BarcodeCheck", NULL, &type, (BYTE *)&value, &size));
    EXPECT_EQ(1u, value);
    RegCloseKey(key);

    jqplat::ResetRegistry();
    // The reset must remove the keys themselves and not just their values, since even opening the
    // key has to fail.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"VRAE\\Camera", 0, KEY_READ, &key));
}

// ---- files at CE paths ----------------------------------------------------------------------------

TEST_F(Compat, CePathsLandUnderTheDeviceRoot) {
    // The folder may be left over from an earlier test, as the device root is the same for the
    // whole process.
    ASSERT_TRUE(CreateDirectoryW(L"\\Nand", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
    HANDLE f = CreateFileW(L"\\Nand\\probe.dat", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    WriteFile(f, "xyz", 3, &written, NULL);
    CloseHandle(f);

    std::optional<std::string> host = jqplat::HostPath(u"\\Nand\\probe.dat");
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(jqplat::ToUtf8(U((root_ + L"\\Nand\\probe.dat").c_str())), *host);
    // Windows CE has no current directory, so a path without a leading backslash starts at the
    // root too.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"Nand\\probe.dat")) << "root-relative form";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((root_ + L"\\Nand\\probe.dat").c_str()))
        << "a host path passes through";

    // In the first path, Nand goes one level down, the first ".." returns to the root and the
    // second would climb out of it, so there is no host path. Drive and server paths are not
    // device paths, while "." stays in place and is accepted.
    struct Case {
        const char16_t *path;
        bool mapped;
    } cases[] = {{u"\\Nand\\..\\..\\x", false}, {u"C:\\x", false}, {u"\\\\server\\x", false}, {u"Nand\\.\\x", true}};
    for (const Case &c : cases) EXPECT_EQ(c.mapped, jqplat::HostPath(c.path).has_value()) << jqplat::ToUtf8(c.path);
    SetLastError(0xdeadbeef);
    // A path that leaves the root must fail here and not fall through to the host's own file
    // system.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"\\..\\x", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_TRUE(DeleteFileW(L"\\Nand\\probe.dat"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Nand\\probe.dat"));
}

TEST_F(Compat, WriteFaultsCutWritesAsAFullMediumWould) {
    // The two rounds differ in what happens after the first failure: a single fault is then used
    // up, while a persistent one keeps refusing writes.
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "once");
        // The limit is counted in bytes for the named file, and the fault is set before that file
        // is created.
        jqplat::FailFileWritesAfter(u"nand/FAULT.dat", 5, ERROR_DISK_FULL, persistent); // case and '/' do not matter
        HANDLE f = CreateFileW(L"\\Nand\\fault.dat", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        HANDLE other = CreateFileW(L"\\Nand\\other.dat", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        ASSERT_NE(INVALID_HANDLE_VALUE, other);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(f, "abc", 3, &written, NULL));
        EXPECT_TRUE(WriteFile(other, "0123456789", 10, &written, NULL)) << "another file is not hit";
        SetLastError(0xdeadbeef);
        // Three of the five bytes are used, so 5 - 3 = 2 of these four still fit: "de" is stored
        // and the call fails. The caller gets both an error and a non-zero count.
        EXPECT_FALSE(WriteFile(f, "defg", 4, &written, NULL));
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
        EXPECT_EQ(2u, written) << "the bytes up to the limit are stored";
        // After a single fault this byte is written and the size becomes 5 + 1 = 6. With a
        // persistent one nothing is written and the size stays at 5.
        EXPECT_EQ(persistent ? FALSE : TRUE, WriteFile(f, "h", 1, &written, NULL));
        EXPECT_EQ(persistent ? 0u : 1u, written);
        EXPECT_EQ(persistent ? 5u : 6u, GetFileSize(f, NULL));
        CloseHandle(f);
        CloseHandle(other);
        // The fault has to go before the next round sets its own, and so that it does not reach
        // later tests that write files.
        jqplat::ClearFileFaults();
    }
}

TEST_F(Compat, WaitForWakesOnAJournalAppend) {
    std::thread later([] {
        Sleep(50);
        OutputDebugStringW(L"now");
    });
    // The clock starts after the thread, whose append comes about 50 ms later. The predicate
    // counts exactly one line, which relies on SetUp having cleared the journal.
    DWORD start = GetTickCount();
    // A poll of 3 s would miss the 1.5 s bound: only the append's wake-up can meet it.
    EXPECT_TRUE(jqplat::WaitFor([] { return jqplat::DebugOutput().size() == 1; }, 5000, 3000));
    EXPECT_LT(GetTickCount() - start, 1500u);
    later.join();
    start = GetTickCount();
    // The predicate can never hold, so this shows that the wait ends by its timeout and answers
    // false.
    EXPECT_FALSE(jqplat::WaitFor([] { return false; }, 100));
    // The bound is 90 and not 100 because GetTickCount advances in steps of 10 to 16 ms, so a full
    // wait can measure slightly short.
    EXPECT_GE(GetTickCount() - start, 90u);
}

TEST_F(Compat, MainModuleHasACePath) {
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    // The layer reports a path as seen on the device, under \Program Files. The file name is that
    // of the test program, so renaming the program means changing this line.
    EXPECT_STREQ(L"\\Program Files\\windows_tests.exe", path);
    EXPECT_EQ(wcslen(path), n);
    // Too small a buffer: cut, terminated, and the size is answered, as desktop Windows does.
    WCHAR small[6];
    SetLastError(0);
    // Six units hold five characters and the terminator, which leaves "\Prog". The return value is
    // the buffer size 6, not the length 5, and this is how a caller recognises a cut path.
    EXPECT_EQ(6u, GetModuleFileNameW(NULL, small, 6));
    EXPECT_STREQ(L"\\Prog", small);
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Program Files")) << "its folder exists";
}

// ---- events ---------------------------------------------------------------------------------------

TEST_F(Compat, EventDataBelongsToTheEventObject) {
    HANDLE a = CreateEventW(NULL, FALSE, FALSE, L"_EVENT_JQ_COMPAT_DATA_");
    // Opening an existing named event succeeds, and the last error is the sole sign that it was
    // already there. Whatever the layer does to track event data must not overwrite it.
    SetLastError(0);
    HANDLE b = CreateEventW(NULL, FALSE, FALSE, L"_EVENT_JQ_COMPAT_DATA_");
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError()) << "the bookkeeping keeps the creation's error";
    HANDLE other = CreateEventW(NULL, FALSE, FALSE, NULL);
    EXPECT_EQ(0u, GetEventData(a));
    EXPECT_TRUE(SetEventData(a, 1));
    EXPECT_EQ(1u, GetEventData(b)) << "the same named event";
    EXPECT_EQ(0u, GetEventData(other));

    // The camera application's pattern: data first, then the signal; the waiter reads the data.
    std::atomic<DWORD> seen{0xFFFF};
    std::thread waiter([&] {
        if (WaitForSingleObject(b, 5000) == WAIT_OBJECT_0) seen = GetEventData(b);
    });
    // The data must be in place before the signal. In the other order the waiter could wake first
    // and read the earlier 1.
    SetEventData(a, 0);
    EventModify(a, EVENT_SET);
    waiter.join();
    EXPECT_EQ(0u, seen.load());
    CloseHandle(a);
    EXPECT_EQ(0u, GetEventData(b)) << "data outlives one handle of the event";
    CloseHandle(b);
    CloseHandle(other);
}

TEST_F(Compat, EventModifyActions) {
    struct Case {
        DWORD action;
        BOOL manual;
        BOOL initial;
        DWORD waitAfter;
    } cases[] = {
        {EVENT_SET, TRUE, FALSE, WAIT_OBJECT_0},
        {EVENT_RESET, TRUE, TRUE, WAIT_TIMEOUT},
        {EVENT_PULSE, TRUE, FALSE, WAIT_TIMEOUT}, // nobody waits: a pulse leaves it unsignalled
        {EVENT_SET, FALSE, FALSE, WAIT_OBJECT_0},
    };
    for (const Case &c : cases) {
        HANDLE e = CreateEventW(NULL, c.manual, c.initial, NULL);
        EXPECT_TRUE(EventModify(e, c.action));
        // A zero timeout tests the state without blocking. On the auto-reset event of the last
        // case, a successful wait also takes the signal.
        EXPECT_EQ(c.waitAfter, WaitForSingleObject(e, 0)) << "action " << c.action << " manual " << c.manual;
        CloseHandle(e);
    }
    HANDLE e = CreateEventW(NULL, TRUE, FALSE, NULL);
    SetLastError(0xdeadbeef);
    // The value 4 is none of the three actions, so it must be refused.
    EXPECT_FALSE(EventModify(e, 4));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    CloseHandle(e);
}

// ---- debug output and LEDs ------------------------------------------------------------------------

TEST_F(Compat, DebugOutputIsJournaledWithMicrosoftConversions) {
    // In Microsoft's wide formats %s takes a wide string and %hs a narrow one, whereas standard C
    // reads %s as narrow. Mixing both in one call shows which rule is in force.
    NKDbgPrintfW(L"%s|%hs|%d|%c\r\n", L"wide", "narrow", -5, L'W');
    OutputDebugStringW(L"plain");
    std::vector<jqplat::DebugLine> lines = jqplat::DebugOutput();
    // Each call makes one entry: the line end in the first text stays in it and does not start
    // another.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(u"wide|narrow|-5|W\r\n", lines[0].text);
    EXPECT_EQ(u"plain", lines[1].text);
    EXPECT_EQ(GetCurrentThreadId(), lines[0].threadId);
}

TEST_F(Compat, LedSettingsAreJournaled) {
    NLED_COUNT_INFO count = {};
    ASSERT_TRUE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count));
    EXPECT_EQ((UINT)JQ_CE_LED_COUNT, count.cLeds);
    // LED numbers start at 0, so the count itself is the first invalid number. LED 3 is valid only
    // if the device reports at least four.
    NLED_SETTINGS_INFO on = {3, 1, 0, 0, 0, 0, 0}, bad = {count.cLeds, 1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &on));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &bad));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    std::vector<jqplat::LedEvent> leds = jqplat::LedJournal();
    // The refused setting must leave no entry, so the journal holds just the accepted one.
    ASSERT_EQ(1u, leds.size());
    EXPECT_EQ(3u, leds[0].settings.LedNum);
    EXPECT_EQ(1, leds[0].settings.OffOnBlink);
    jqplat::ClearJournals();
    // LedNum is an input that selects the LED to query. OffOnBlink starts at 0, so the 1 found
    // below must have been filled in by the call.
    NLED_SETTINGS_INFO now = {3, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID, &now));
    EXPECT_EQ(1, now.OffOnBlink) << "the LED keeps its setting when the journal is cleared";
    NLED_SETTINGS_INFO off = {3, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &off)); // leave it as the next case expects
}

} // namespace
