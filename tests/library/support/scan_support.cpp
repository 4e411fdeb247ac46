// scan_support.cpp: helpers of the scanning tests.
#include "support/scan_support.h"

#include <cstring>
#include <iomanip>

namespace jqtest {

// ---- key events ---------------------------------------------------------------------------------

std::ostream &operator<<(std::ostream &out, const Key &key) {
    // The casts to int make the byte fields print as numbers, not characters. The width holds for
    // one field only and is set again, while hex lasts until dec: vk 13, scan 28, flags 2 prints
    // as {vk 0x0d, scan 0x1c, flags 2}.
    return out << "{vk 0x" << std::hex << std::setw(2) << std::setfill('0') << int(key.vk) << ", scan 0x"
               << std::setw(2) << int(key.scan) << ", flags " << std::dec << key.flags << "}";
}

DWORD TickStep() {
    DWORD step = 0;
    DWORD last = GetTickCount();
    const auto giveUp = Clock::now() + std::chrono::seconds(1);
    for (int changes = 0; changes < 4 && Clock::now() < giveUp;) {
        const DWORD now = GetTickCount();
        if (now == last) continue;
        if (changes > 0 && (step == 0 || now - last < step)) step = now - last; // the first may be partial
        last = now;
        ++changes;
    }
    return step == 0 ? 1 : step;
}

std::vector<Key> TypedKeys() {
    std::vector<Key> keys;
    for (const auto &e : jqplat::KeyJournal()) keys.push_back(Key{e.vk, e.scan, e.flags});
    return keys;
}

// ---- the recording callback ----------------------------------------------------------------------

DecodeRecorder &DecodeRecorder::Get() {
    // One instance for the process, because the library's callback has no context argument through
    // which it could find a particular recorder.
    static DecodeRecorder recorder;
    return recorder;
}

// JQImagerScanStart takes its callback as an integer, so the function's address is converted to
// one.
UINT_PTR DecodeRecorder::Address() { return reinterpret_cast<UINT_PTR>(&DecodeRecorder::Callback); }

int JQIMAGER_CALL DecodeRecorder::Callback(int nSymbology, const WCHAR *pszText, int nLength) {
    DecodeRecorder &self = Get();
    std::function<void(size_t)> hook;
    size_t number;
    {
        std::lock_guard<std::mutex> lock(self.mutex_);
        // A null text is recorded as an empty one. The text is copied up to its terminator and
        // nLength is stored separately, so a test can compare the two. The last field stays at the
        // default time point until the call returns.
        DecodeCall call{nSymbology, pszText ? U16(pszText) : std::u16string(), nLength,
                        GetCurrentThreadId(), Clock::now(), Clock::time_point()};
        number = self.calls_.size();
        self.calls_.push_back(call);
        // The hook is copied under the lock but run after it is released, since a hook that calls
        // Count() or Calls() takes the same mutex and would deadlock otherwise.
        hook = self.hook_;
        ++self.inside_;
    }
    jqplat::NotifyChange();
    if (hook) hook(number);
    {
        std::lock_guard<std::mutex> lock(self.mutex_);
        // The entry is found again by its index, because the vector may have moved its elements
        // when another call was added meanwhile.
        self.calls_[number].left = Clock::now();
        --self.inside_;
    }
    jqplat::NotifyChange();
    return 0;
}

// Must not run while a callback is inside, since Callback still writes to its entry in calls_
// afterwards. inside_ is left alone because each call takes back its own increment.
void DecodeRecorder::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    hook_ = nullptr;
}

void DecodeRecorder::SetHook(std::function<void(size_t)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<DecodeCall> DecodeRecorder::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

size_t DecodeRecorder::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.size();
}

int DecodeRecorder::Inside() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inside_;
}

// Satisfied by more calls than asked for too; a test that needs an exact number has to check
// Count() as well.
bool DecodeRecorder::WaitForCount(size_t count, DWORD timeoutMs) const {
    return jqplat::WaitFor([&] { return Count() >= count; }, timeoutMs, 5);
}

// ---- scripted results and the scan fixture --------------------------------------------------------

jqemu::DecodeResult Result(BYTE codeType, std::string_view data) {
    return jqemu::DecodeResult{codeType, Bytes(data.begin(), data.end()), 0};
}

jqemu::DecodeResult Result(BYTE codeType, const Bytes &data) { return jqemu::DecodeResult{codeType, data, 0}; }

void ScanTest::SetUp() {
    LibraryTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // library would be opened on an engine that is not active.
    if (HasFatalFailure()) return;
    decodes.Reset();
    // Set before the library opens, so the mode already holds for its first session.
    engine.SetManualSessions(true);
    OpenEngine();
    jqplat::ClearJournals();
}

void ScanTest::TearDown() {
    // The base closes the library first; only then is the recorder emptied, when no further decode
    // should arrive.
    LibraryTest::TearDown();
    decodes.Reset();
}

// No command object counts as not decoding, which lets WaitScanEnded succeed on a closed
// controller.
bool ScanTest::Decoding() {
    CSE4500_COMMAND *command = Controller()->OpenCommand();
    return command != nullptr && command->IsDecoding();
}

bool ScanTest::WorkerRunning() {
    CSE4500_COMMAND *command = Controller()->OpenCommand();
    return command != nullptr && command->IsWorkerRunning();
}

bool ScanTest::WaitForSession(DWORD before, DWORD timeoutMs) {
    // 'before' has to be read ahead of the call that starts the session. Read afterwards, it could
    // already include a quick session, and the wait would run into its timeout.
    return jqplat::WaitFor([&] { return engine.SessionsStarted() > before; }, timeoutMs, 5);
}

::testing::AssertionResult ScanTest::StartScan(UINT_PTR callback) {
    DWORD before = engine.SessionsStarted();
    int rc = JQImagerScanStart(callback);
    if (rc != JQIMAGER_OK) return ::testing::AssertionFailure() << "JQImagerScanStart answered " << rc;
    if (!WaitForSession(before)) return ::testing::AssertionFailure() << "no session started within 3 s";
    return ::testing::AssertionSuccess();
}

bool ScanTest::WaitScanEnded(DWORD timeoutMs) {
    // Both have to be over: the worker can still be running when decoding is no longer reported.
    return jqplat::WaitFor([] { return !Decoding() && !WorkerRunning(); }, timeoutMs, 5);
}

::testing::AssertionResult ScanTest::DecodeOnce(std::vector<jqemu::DecodeResult> results, UINT_PTR callback) {
    ::testing::AssertionResult started = StartScan(callback);
    if (!started) return started;
    // The results are put in place before the flag is raised, because the flag tells the library
    // to fetch them. StartScan has already waited for the session, so the event falls into a
    // running one.
    engine.SetResults(std::move(results));
    engine.RaiseFlags(SDL_DRV_EVENT_DECODE_COMPLETE);
    if (!WaitScanEnded()) return ::testing::AssertionFailure() << "the decode cycle did not end within 3 s";
    return ::testing::AssertionSuccess();
}

std::vector<DWORD> ScanTest::ReadIndices() const {
    std::vector<DWORD> indices;
    for (const auto &entry : engine.JournalOf(IOCTL_SDL_READ_DECODE_DATA)) {
        SDL_DECODE_DATA record;
        // Answers too short to hold a full record are skipped, so the list can be shorter than the
        // number of read requests.
        if (entry.output.size() < sizeof(record)) continue;
        std::memcpy(&record, entry.output.data(), sizeof(record));
        indices.push_back(record.dwIndex);
    }
    return indices;
}

void HearFailedReads() {
    JQImagerSetSoundType(0, 1);
    ASSERT_EQ(JQImagerSetSoundPath(0, TEXT("\\Nand\\bad.wav")), JQIMAGER_OK);
}

size_t FailedReadSounds() {
    size_t n = 0;
    for (const auto &s : jqplat::SoundJournal()) n += s.sound == u"\\Nand\\bad.wav";
    return n;
}

std::vector<std::u16string> ScanTest::Texts() const {
    std::vector<std::u16string> texts;
    for (const auto &c : decodes.Calls()) texts.push_back(c.text);
    return texts;
}

// ---- the application's window -------------------------------------------------------------------

namespace {
const WCHAR kFrameClass[] = TEXT("JqTestFrame");

void RegisterFrameClass() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kFrameClass;
    RegisterClassW(&wc); // fails harmlessly when already registered
}
} // namespace

HWND CreateFrameWindow() {
    RegisterFrameClass();
    return CreateWindowExW(0, kFrameClass, TEXT("Reader"), WS_OVERLAPPED | WS_VISIBLE, 0, 0, 240, 320, NULL, NULL, NULL,
                           NULL);
}

EditWindow::EditWindow() {
    ready_ = CreateEventW(NULL, TRUE, FALSE, NULL);
    thread_ = std::thread([this] { Run(); });
    // Once the event is set, the thread id and both window handles are filled in and may be used
    // from the test's thread. A timeout is reported as a failure, but the constructor still
    // completes.
    if (WaitForSingleObject(ready_, 3000) != WAIT_OBJECT_0) ADD_FAILURE() << "the window thread did not start";
}

EditWindow::~EditWindow() {
    // WM_QUIT ends the GetMessageW loop in Run. The event is closed only after the join, because
    // Run uses it.
    if (threadId_ != 0) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
}

void EditWindow::Run() {
    threadId_ = GetCurrentThreadId();
    frame_ = CreateFrameWindow();
    HWND edit = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 240, 300, frame_,
                                reinterpret_cast<HMENU>(1), NULL, NULL);
    SetForegroundWindow(frame_);
    SetFocus(edit);
    edit_ = edit;
    // The queue exists from here on: a WM_QUIT posted after ready is not lost.
    MSG msg;
    PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE);
    SetEvent(ready_);
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        if (msg.message == WM_CHAR && msg.hwnd == edit) {
            std::lock_guard<std::mutex> lock(mutex_);
            characters_.push_back(char16_t(msg.wParam));
        }
        DispatchMessageW(&msg);
    }
    DestroyWindow(frame_);
}

std::u16string EditWindow::Characters() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return characters_;
}

std::u16string EditWindow::Text() const {
    WCHAR buffer[1024] = {};
    // Returns at most 1023 units, as the buffer also holds the terminator; longer text is cut, so
    // WaitForText cannot match it.
    int n = GetWindowTextW(edit_, buffer, 1024);
    return U16(buffer, n > 0 ? size_t(n) : 0);
}

bool EditWindow::WaitForText(const std::u16string &text, DWORD timeoutMs) const {
    return jqplat::WaitFor([&] { return Text() == text; }, timeoutMs, 10);
}

} // namespace jqtest
