// devices_posix_test.cpp: the device manager: in-process stream drivers, ActivateDeviceEx through
// the registry and module search, requests that block, and deactivation.
#include "platform_test_support.h"

#include <algorithm>
#include <cstring>

using jqtest::Handle;

namespace {

// Runs a small in-process driver, made of the Tst functions, behind CreateFileW, DeviceIoControl
// and CloseHandle, and checks in g_log what reached it. The value TstInit returns must come back
// to TstOpen and TstDeinit, and the value TstOpen returns must come back to TstIOControl and
// TstClose. The fixture renews the registry and g_log before each test, while the tests deactivate
// the devices they register. The last two tests describe drivers by registry keys instead and
// start them with ActivateDeviceEx.
constexpr DWORD kReverse = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kBlock = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x802, METHOD_BUFFERED, FILE_ANY_ACCESS);
// Must not be zero, since a zero result from Init means failure. TstOpen adds the running count of
// opens, so the first open gets 0xD0C1. That lets the callbacks tell an open context, which is
// greater, from the device context itself.
constexpr DWORD_PTR kDeviceContext = 0xD0C0;

// What the test driver saw; reset by each test's fixture.
struct DriverLog {
    // These are LONG because the driver counts with InterlockedIncrement: requests can arrive from
    // several threads at once.
    LONG inits, deinits, opens, closes, requests;
    std::u16string initContext;
    DWORD access, share;
    DWORD_PTR initResult;  // 0 makes Init fail
    bool refuseOpen;       // Open fails with ERROR_ACCESS_DENIED
    HANDLE entered;        // set when a kBlock request is inside the driver
    HANDLE release;        // what a kBlock request waits for
};
DriverLog g_log;

DWORD_PTR TstInit(LPCWSTR context, LPCVOID) {
    // Counted before the result is known, so an Init that fails counts too.
    InterlockedIncrement(&g_log.inits);
    g_log.initContext = context;
    return g_log.initResult;
}
BOOL TstDeinit(DWORD_PTR device) {
    EXPECT_EQ(kDeviceContext, device);
    InterlockedIncrement(&g_log.deinits);
    return TRUE;
}
DWORD_PTR TstOpen(DWORD_PTR device, DWORD access, DWORD share) {
    EXPECT_EQ(kDeviceContext, device);
    // Refuses before anything is logged, so access, share and opens still describe the last
    // successful open.
    if (g_log.refuseOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    g_log.access = access;
    g_log.share = share;
    return device + DWORD_PTR(InterlockedIncrement(&g_log.opens));
}
BOOL TstClose(DWORD_PTR open) {
    EXPECT_GT(open, kDeviceContext);
    InterlockedIncrement(&g_log.closes);
    return TRUE;
}
BOOL TstIOControl(DWORD_PTR open, DWORD code, PBYTE in, DWORD inLen, PBYTE out, DWORD outLen, PDWORD actual) {
    EXPECT_GT(open, kDeviceContext);
    InterlockedIncrement(&g_log.requests);
    if (code == kBlock) {
        // Signalled before the wait, so a test that sees entered knows the thread is already
        // inside the driver.
        SetEvent(g_log.entered);
        return WaitForSingleObject(g_log.release, INFINITE) == WAIT_OBJECT_0;
    }
    // Unknown codes end here, as does an output buffer shorter than the input. The second check is
    // what keeps the copy below within out.
    if (code != kReverse || outLen < inLen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::reverse_copy(in, in + inLen, out);
    *actual = inLen;
    return TRUE;
}
const jqplat::StreamDriver kTestDriver = {TstInit, TstDeinit, TstOpen, TstClose, TstIOControl};

class Devices : public ::testing::Test {
  protected:
    void SetUp() override {
        jqplat::ResetRegistry();
        // Replacing the whole log also clears both event handles, so the events have to be created
        // after this line.
        g_log = DriverLog{};
        g_log.initResult = kDeviceContext;
        // An auto-reset event: one wait uses up the signal, so the next blocked request can be
        // awaited afresh.
        g_log.entered = CreateEventW(NULL, FALSE, FALSE, NULL);
        // A manual-reset event: once set, it stays set and lets through any later blocked request
        // of the same test.
        g_log.release = CreateEventW(NULL, TRUE, FALSE, NULL);
    }
    void TearDown() override {
        CloseHandle(g_log.entered);
        CloseHandle(g_log.release);
    }
    static bool Reverse(HANDLE device, const char *text, std::string *out) {
        char buffer[64] = {};
        // Starting from 0 leaves *out empty when a failing request reports no length.
        DWORD n = 0;
        BOOL ok = DeviceIoControl(device, kReverse, (LPVOID)text, DWORD(std::strlen(text)), buffer, sizeof buffer, &n, NULL);
        *out = std::string(buffer, n);
        return ok != FALSE;
    }
};

TEST_F(Devices, OpenRequestsAndCloseReachTheDriver) {
    HANDLE active = jqplat::RegisterStreamDriver(u"TST", 0, kTestDriver, u"Drivers\\Test");
    ASSERT_NE((HANDLE)NULL, active);
    // Init runs during registration, before anyone opens the device.
    EXPECT_EQ(1, g_log.inits);
    EXPECT_EQ(u"Drivers\\Test", g_log.initContext);

    Handle device(CreateFileW(u"TST0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(device.valid());
    EXPECT_EQ(GENERIC_READ | GENERIC_WRITE, g_log.access);
    EXPECT_EQ(FILE_SHARE_READ, g_log.share);
    std::string out;
    EXPECT_TRUE(Reverse(device, "abc", &out));
    EXPECT_EQ("cba", out);
    // The driver's failure and its error come back to the caller.
    SetLastError(0xdeadbeef);
    // TstIOControl does not know code 0x1234 and refuses it. The marker set beforehand shows that
    // the error comes from this call and is not a leftover.
    EXPECT_FALSE(DeviceIoControl(device, 0x1234, NULL, 0, NULL, 0, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    Handle lower(CreateFileW(u"tst0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL)); // names ignore case
    EXPECT_TRUE(lower.valid());
    EXPECT_EQ(2, g_log.opens);
    // Both handles are closed before deactivation, so each close still reaches the driver. Another
    // test covers handles that stay open longer.
    lower.reset();
    device.reset();
    EXPECT_EQ(2, g_log.closes);

    ASSERT_TRUE(DeactivateDevice(active));
    EXPECT_EQ(1, g_log.deinits);
    SetLastError(0xdeadbeef);
    Handle gone(CreateFileW(u"TST0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ(INVALID_HANDLE_VALUE, gone.get());
    EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, GetLastError());
    SetLastError(0xdeadbeef);
    // The first call used up the activation handle, so a second one must fail and not run Deinit
    // again.
    EXPECT_FALSE(DeactivateDevice(active));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(Devices, RegistrationAndOpenFailures) {
    HANDLE active = jqplat::RegisterStreamDriver(u"TST", 3, kTestDriver, u"");
    ASSERT_NE((HANDLE)NULL, active);
    EXPECT_EQ((HANDLE)NULL, jqplat::RegisterStreamDriver(u"TST", 3, kTestDriver, u"")); // name taken
    // Still 1: the taken name is refused before the driver's Init is called.
    EXPECT_EQ(1, g_log.inits);

    g_log.refuseOpen = true;
    SetLastError(0xdeadbeef);
    Handle refused(CreateFileW(u"TST3:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ(INVALID_HANDLE_VALUE, refused.get());
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    ASSERT_TRUE(DeactivateDevice(active));

    g_log.initResult = 0;
    SetLastError(0xdeadbeef);
    EXPECT_EQ((HANDLE)NULL, jqplat::RegisterStreamDriver(u"TST", 4, kTestDriver, u""));
    EXPECT_EQ((DWORD)ERROR_DEVICE_NOT_AVAILABLE, GetLastError());
    // With opens allowed again, the failure below can only mean that the failed Init left no TST4
    // device behind.
    g_log.refuseOpen = false;
    SetLastError(0xdeadbeef);
    Handle never(CreateFileW(u"TST4:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, GetLastError());
}

TEST_F(Devices, HandlesLeftOpenAfterDeactivationFailWithoutReachingTheDriver) {
    HANDLE active = jqplat::RegisterStreamDriver(u"TST", 0, kTestDriver, u"");
    Handle device(CreateFileW(u"TST0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(device.valid());
    ASSERT_TRUE(DeactivateDevice(active));
    // The count before the request. If it is the same afterwards, the request was refused before
    // it got to the driver.
    const LONG requests = g_log.requests;
    std::string out;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Reverse(device, "abc", &out));
    EXPECT_EQ((DWORD)ERROR_DEVICE_NOT_AVAILABLE, GetLastError());
    EXPECT_EQ(requests, g_log.requests);
    // release() gives up ownership, so the result of CloseHandle can be checked without the
    // wrapper closing the handle a second time.
    EXPECT_TRUE(CloseHandle(device.release()));
    EXPECT_EQ(0, g_log.closes);
    // Not a file either.
    SetLastError(0xdeadbeef);
    // A number that is no handle at all gives a different error from a handle whose device has
    // gone.
    EXPECT_FALSE(DeviceIoControl((HANDLE)(ULONG_PTR)0x12345678, kReverse, NULL, 0, NULL, 0, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// Hands the device to BlockInDriver, which gets no argument of its own. It must be set before any
// thread running that function starts, and the device must stay open until that thread is done.
HANDLE g_blockingDevice;
DWORD WINAPI BlockInDriver(LPVOID) {
    DWORD n = 0;
    DeviceIoControl(g_blockingDevice, kBlock, NULL, 0, NULL, 0, &n, NULL);
    return 1; // not reached: terminated inside the driver
}

TEST_F(Devices, ABlockedRequestHoldsNoLockAndItsThreadCanBeTerminated) {
    HANDLE active = jqplat::RegisterStreamDriver(u"TST", 0, kTestDriver, u"");
    Handle device(CreateFileW(u"TST0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(device.valid());
    g_blockingDevice = device;
    // Nothing has set release yet, so the request cannot finish by itself and only termination
    // ends it. A lock held across the driver call would stay locked and hang the requests that
    // follow.
    jqtest::ExpectTerminatedPromptly(BlockInDriver, g_log.entered, 0xBAD0D);

    // Requests on the same handle and on a new one still go through.
    std::string out;
    EXPECT_TRUE(Reverse(device, "xyz", &out));
    EXPECT_EQ("zyx", out);
    Handle second(CreateFileW(u"TST0:", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_TRUE(Reverse(second, "12", &out));

    // While another request is blocked inside the driver, others are not held up.
    Handle blocked(CreateThread(NULL, 0, BlockInDriver, NULL, 0, NULL));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_log.entered, 5000));
    EXPECT_TRUE(Reverse(second, "345", &out));
    EXPECT_EQ("543", out);
    // This thread is not terminated. Setting release lets its request return, and the wait makes
    // sure it has left the driver before the handles are closed.
    SetEvent(g_log.release);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(blocked, 5000));

    // The terminated request left no call counted inside the driver: deactivation does not wait.
    second.reset();
    device.reset();
    DWORD took = jqtest::Elapsed([&] { EXPECT_TRUE(DeactivateDevice(active)); });
    EXPECT_LT(took, 500u);
    EXPECT_EQ(1, g_log.deinits);
}

// ---- ActivateDeviceEx with the built-in loopback driver --------------------------------------------

HKEY MakeDriverKey(const char16_t *path, const char16_t *dll, const char16_t *prefix, const DWORD *index) {
    // A null dll, prefix or index leaves that value out, which is how the tests make incomplete
    // keys. The caller closes the returned key; its values stay in the registry.
    HKEY key = NULL;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    // The stored size is in bytes and includes the terminator: LBK takes (3 + 1) * 2 = 8.
    auto setText = [&](const char16_t *name, const char16_t *value) {
        if (value)
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                           DWORD((std::char_traits<char16_t>::length(value) + 1) * sizeof(WCHAR)));
    };
    setText(u"Dll", dll);
    setText(u"Prefix", prefix);
    if (index) RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE *>(index), sizeof *index);
    return key;
}

LONG LiveLoopbacks(HANDLE device) {
    // Starts at -1, which cannot be mistaken for a count if the request fails. Any open loopback
    // device can be asked, as the driver counts all of its devices together.
    LONG live = -1;
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(device, jqplat::kLoopbackLiveDevices, NULL, 0, &live, sizeof live, &n, NULL));
    return live;
}

TEST_F(Devices, ActivateDeviceExLoadsTheDriverNamedByItsKey) {
    const DWORD zero = 0;
    RegCloseKey(MakeDriverKey(u"Drivers\\BuiltIn\\Loop", u"jqplatform.dll", u"LBK", &zero));
    RegCloseKey(MakeDriverKey(u"Drivers\\BuiltIn\\Loop2", u"jqplatform.dll", u"LBK", nullptr));
    // Only the address matters: the driver has to hand back this very pointer as its bus context.
    int busParam = 0;
    HANDLE first = ActivateDeviceEx(u"Drivers\\BuiltIn\\Loop", NULL, 0, &busParam);
    ASSERT_NE((HANDLE)NULL, first);
    HANDLE second = ActivateDeviceEx(u"Drivers\\BuiltIn\\Loop2", NULL, 0, NULL);
    ASSERT_NE((HANDLE)NULL, second);

    Handle zeroDevice(CreateFileW(u"LBK0:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(zeroDevice.valid());
    // Without an Index value the device takes the first free index from 1.
    Handle oneDevice(CreateFileW(u"LBK1:", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL));
    ASSERT_TRUE(oneDevice.valid());

    char echo[8] = {};
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(zeroDevice, jqplat::kLoopbackEcho, (LPVOID) "ping", 4, echo, sizeof echo, &n, NULL));
    EXPECT_EQ(std::string("ping"), std::string(echo, n));
    WCHAR context[64] = {};
    EXPECT_TRUE(DeviceIoControl(zeroDevice, jqplat::kLoopbackInitContext, NULL, 0, context, sizeof context, &n, NULL));
    EXPECT_EQ(std::u16string(u"Drivers\\BuiltIn\\Loop"), std::u16string(context));
    void *bus = nullptr;
    EXPECT_TRUE(DeviceIoControl(zeroDevice, jqplat::kLoopbackBusContext, NULL, 0, &bus, sizeof bus, &n, NULL));
    EXPECT_EQ(static_cast<void *>(&busParam), bus);
    EXPECT_EQ(2, LiveLoopbacks(oneDevice));

    // Deactivation calls Deinit: one loopback device is left.
    zeroDevice.reset();
    ASSERT_TRUE(DeactivateDevice(first));
    // Asked through the device that is still active. The drop from 2 to 1 shows that the first
    // one's Deinit ran.
    EXPECT_EQ(1, LiveLoopbacks(oneDevice));
    Handle gone(CreateFileW(u"LBK0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_FALSE(gone.valid());
    oneDevice.reset();
    ASSERT_TRUE(DeactivateDevice(second));
}

TEST_F(Devices, ActivateDeviceExFailuresNameTheirCause) {
    const DWORD zero = 0, ten = 10;
    // Each row spoils one thing and keeps the rest valid, so the error can be traced to that
    // cause. A null pointer stands for a value missing from the key.
    struct Row {
        const char *name;
        const char16_t *dll;
        const char16_t *prefix;
        const DWORD *index;
        bool makeKey;
        DWORD error;
    } const rows[] = {
        {"no such key", u"jqplatform.dll", u"LBK", &zero, false, ERROR_FILE_NOT_FOUND},
        {"no Dll value", nullptr, u"LBK", &zero, true, ERROR_FILE_NOT_FOUND},
        {"module not found", u"no_such_driver.dll", u"LBK", &zero, true, ERROR_FILE_NOT_FOUND},
        {"prefix not three letters", u"jqplatform.dll", u"LB", &zero, true, ERROR_INVALID_PARAMETER},
        {"index out of range", u"jqplatform.dll", u"LBK", &ten, true, ERROR_INVALID_PARAMETER},
        {"module lacks the entry points", u"jqplatform.dll", u"XYZ", &zero, true, ERROR_PROC_NOT_FOUND},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows use the same key path. Without the reset, a value that one row leaves out could
        // still be there from an earlier row.
        jqplat::ResetRegistry();
        if (row.makeKey) RegCloseKey(MakeDriverKey(u"Drivers\\BuiltIn\\Bad", row.dll, row.prefix, row.index));
        SetLastError(0xdeadbeef);
        EXPECT_EQ((HANDLE)NULL, ActivateDeviceEx(u"Drivers\\BuiltIn\\Bad", NULL, 0, NULL));
        EXPECT_EQ(row.error, GetLastError());
    }
    // After six failed activations no half-made LBK0 device may be left to open.
    Handle none(CreateFileW(u"LBK0:", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_FALSE(none.valid());
}

} // namespace
