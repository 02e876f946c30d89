// The fake tool that the tests hold at its gates: a run goes on once the test opens its gate (or
// makes the file a slow run waits for), and a gate that nobody opens ends the run as failed once
// its bound has passed, saying which gate, so a test that failed before it opened one is not left
// waiting on the tool.
#include "host.h"

#include <gtest/gtest.h>

#include <string>

using namespace playtest;

namespace {

constexpr DWORD kGateNotOpened = 124;

class FakePlaybackTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring bin = Env(L"TEST_BIN_DIR"), temp = Env(L"TEST_TEMP_DIR");
        ASSERT_FALSE(bin.empty() || temp.empty()) << "TEST_BIN_DIR, TEST_TEMP_DIR";
        tool_ = bin + L"\\faketool.exe";
        const std::wstring folder = temp + L"\\fake playback tool";
        CreateDirectoryW(folder.c_str(), nullptr);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test->name();
        work_ = folder + L"\\" + std::wstring(name.begin(), name.end());
        CreateDirectoryW(work_.c_str(), nullptr);
        gates_ = work_ + L"\\gates";
        CreateDirectoryW(gates_.c_str(), nullptr);
        log_ = work_ + L"\\runs.txt";
        DeleteFileW(log_.c_str());
        input_ = work_ + L"\\clip (1).mp4";
        for (const wchar_t* gate : {L".start", L".end"})
            DeleteFileW(Gate(gate).c_str());
    }

    std::wstring Gate(const wchar_t* which) const { return gates_ + L"\\clip (1).mp4" + which; }
    void Open(const wchar_t* which) const
    {
        HANDLE f = CreateFileW(Gate(which).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        CloseHandle(f);
    }

    // Starts a gated run into `host` whose gates stay shut for at most `limitMs`; the tick of the start.
    ULONGLONG Start(ToolProcess& tool, const HostWindow& host, int limitMs)
    {
        const std::wstring args = L"-fake_noscript -fake_log \"" + log_ + L"\" -fake_start_gate \"" + gates_ +
                                  L"\" -fake_end_gate \"" + gates_ + L"\" -fake_gate_limit " +
                                  std::to_wstring(limitMs) + L" -fake_interval 50 -fake_play_ms 600000 -i \"" +
                                  input_ + L"\" -play_window " +
                                  std::to_wstring(reinterpret_cast<uintptr_t>(host.Handle())) +
                                  L" -callback_context 1";
        const ULONGLONG start = GetTickCount64();
        EXPECT_TRUE(tool.Start(tool_, args));
        return start;
    }

    std::string Log() const
    {
        std::vector<uint8_t> bytes;
        ReadFileBytes(log_, &bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // As the tool writes its log.
    static std::string Utf8(const std::wstring& text)
    {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                          nullptr);
        std::string out(n > 0 ? n : 0, '\0');
        if (n > 0)
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
        return out;
    }

    std::wstring tool_, work_, gates_, log_, input_;
};

TEST_F(FakePlaybackTool, AStartGateNobodyOpensEndsTheRunAsFailedAfterItsBound)
{
    HostWindow host(100, 100, 160, 120);
    ToolProcess tool;
    const ULONGLONG started = Start(tool, host, 1500);
    DWORD code = 0;
    ASSERT_TRUE(tool.WaitExit(60000, &code)) << "the run waits for its gate without end";
    EXPECT_GE(GetTickCount64() - started, 1500u) << "ended before its bound";
    EXPECT_EQ(kGateNotOpened, code);
    EXPECT_TRUE(host.Records().empty()) << "a run held at its start reports nothing";
    EXPECT_NE(std::string::npos, Log().find("gate not opened within 1500 ms: " + Utf8(Gate(L".start")))) << Log();
}

TEST_F(FakePlaybackTool, AnEndGateNobodyOpensEndsTheStoppedRunAsFailedAfterItsBound)
{
    Open(L".start");
    HostWindow host(100, 100, 160, 120);
    ToolProcess tool;
    Start(tool, host, 1500);
    ASSERT_TRUE(PumpUntil([&] { return host.Find(drumlin::kStatusStarted) != nullptr; }, 30000));
    ULONGLONG stopped = 0;
    host.onRecord = [&](const Received& r) {
        if (r.Code() == drumlin::kStatusEnded)
            stopped = GetTickCount64();
    };
    EXPECT_EQ(1, host.Command(drumlin::kCommandStop));
    DWORD code = 0;
    ASSERT_TRUE(tool.WaitExit(60000, &code)) << "the stopped run waits for its gate without end";
    ASSERT_NE(0u, stopped) << "the end was told";
    EXPECT_GE(GetTickCount64() - stopped, 1500u) << "ended before its bound";
    EXPECT_EQ(kGateNotOpened, code);
    EXPECT_NE(std::string::npos, Log().find("gate not opened within 1500 ms: " + Utf8(Gate(L".end")))) << Log();
}

// Opened while the run waits at it, each gate lets the run go on: it ends as a stopped run does.
TEST_F(FakePlaybackTool, GatesOpenedWithinTheBoundLetTheRunGoOn)
{
    HostWindow host(100, 100, 160, 120);
    ToolProcess tool;
    Start(tool, host, 600000);
    ASSERT_TRUE(PumpUntil([&] { return Log().find("cmdline:") != std::string::npos; }, 30000));
    Pump(300);
    EXPECT_TRUE(host.Records().empty()) << "reported before its start gate was opened";
    Open(L".start");
    ASSERT_TRUE(PumpUntil([&] { return host.Find(drumlin::kStatusStarted) != nullptr; }, 30000));
    host.onRecord = [&](const Received& r) {
        if (r.Code() == drumlin::kStatusEnded)
            Open(L".end");
    };
    EXPECT_EQ(1, host.Command(drumlin::kCommandStop));
    DWORD code = 0;
    ASSERT_TRUE(tool.WaitExit(60000, &code));
    EXPECT_EQ(255u, code) << "the code of a run that obeyed a stop";
    EXPECT_EQ(std::string::npos, Log().find("gate not opened")) << Log();
}

// A slow run waits for the file its test makes, within the same bound: a file that never comes
// ends the run as failed, saying which file; one that comes lets the run finish as its script says.
TEST_F(FakePlaybackTool, AFileASlowRunWaitsForThatNeverComesEndsTheRunAfterItsBound)
{
    const std::wstring release = work_ + L"\\release me";
    DeleteFileW(release.c_str());
    const std::wstring args = L"-fake_noscript -fake_log \"" + log_ + L"\" -fake_wait_file \"" + release +
                              L"\" -fake_gate_limit 1500 -fake_exit 7";
    ToolProcess waiting;
    const ULONGLONG started = GetTickCount64();
    ASSERT_TRUE(waiting.Start(tool_, args));
    DWORD code = 0;
    ASSERT_TRUE(waiting.WaitExit(60000, &code)) << "the run waits for its file without end";
    EXPECT_GE(GetTickCount64() - started, 1500u) << "ended before its bound";
    EXPECT_EQ(kGateNotOpened, code);
    EXPECT_NE(std::string::npos, Log().find("gate not opened within 1500 ms: " + Utf8(release))) << Log();

    DeleteFileW(log_.c_str());
    ToolProcess released;
    ASSERT_TRUE(released.Start(tool_, args));
    ASSERT_TRUE(PumpUntil([&] { return Log().find("cmdline:") != std::string::npos; }, 30000));
    HANDLE f = CreateFileW(release.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    CloseHandle(f);
    ASSERT_TRUE(released.WaitExit(60000, &code));
    EXPECT_EQ(7u, code) << "the code its script gives";
    EXPECT_EQ(std::string::npos, Log().find("gate not opened")) << Log();
}

}  // namespace
