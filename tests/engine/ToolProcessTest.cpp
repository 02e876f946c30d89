// The tool runner under Wine: interpreter lines carried out without the interpreter, the output
// redirect, exit codes, stop requests and the end of every process a stopped tool started.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/SystemHelpers.h"
#include "engine/ToolProcess.h"
#include "framework/Effects.h"
#include "encoder_test_support.h"
#include "media_test_support.h"

using namespace enginetest;

namespace {

// Add returns -1 for null or empty text and leaves the line as it was. Each accepted piece is
// joined to the last by one blank, so "-y" and then "\"a b\"" give "-y \"a b\"", and a refused Add
// in between adds no extra blank.
TEST(CommandLine, AddRefusesNullAndEmptyAndSeparatesByOneBlank)
{
    CCommandLine cl;
    EXPECT_EQ(-1, cl.Add(nullptr));
    EXPECT_EQ(-1, cl.Add(L""));
    EXPECT_STREQ(L"", cl.GetText());
    EXPECT_EQ(0, cl.Add(L"-y"));
    EXPECT_STREQ(L"-y", cl.GetText());
    EXPECT_EQ(-1, cl.Add(L""));
    EXPECT_EQ(0, cl.Add(L"\"a b\""));
    EXPECT_STREQ(L"-y \"a b\"", cl.GetText());
}

// When either half of a pair is null, the other half is added alone: "-map" with null and then
// null with "0:v" together read "-map 0:v". An option's value is formatted with printf rules, and
// a null name adds the value alone. A null format adds the name alone, and nulls for both add
// nothing.
TEST(CommandLine, PairsAndOptions)
{
    CCommandLine cl;
    cl.AddPair(L"-map", nullptr);
    cl.AddPair(nullptr, L"0:v");
    cl.AddPair(L"-c", L"copy");
    cl.AddOption(L"-f", L"%s", L"mp4");
    cl.AddOption(L"-metadata", L"%s", L"");   // an empty value adds the name alone
    cl.AddOption(nullptr, L"\"%s\"", L"C:\\a b\\c.mp4");
    cl.AddOption(L"-callback_context", L"%I64d", (__int64)-123);
    cl.AddOption(L"-an");
    cl.AddOption(nullptr, nullptr);
    // The "%I64d" option shows that a negative 64-bit value is formatted with its sign, as "-123".
    EXPECT_STREQ(L"-map 0:v -c copy -f mp4 -metadata \"C:\\a b\\c.mp4\" -callback_context -123 -an", cl.GetText());
}

// The quoted tool and its arguments get one more pair of quotes after "CMD /C". A redirect, " >"
// and the quoted file, goes after the arguments but inside those outer quotes.
TEST(CommandLine, ToolCommandsWrapTheQuotedToolForTheInterpreter)
{
    EXPECT_STREQ(L"CMD /C \"\"C:\\t x\\Quisset.exe\" -i \"a b\"\"", MakeToolCommand(L"C:\\t x\\Quisset.exe", L"-i \"a b\""));
    EXPECT_STREQ(L"CMD /C \"\"C:\\t\\Q.exe\" -v quiet >\"C:\\o u.txt\"\"",
                 MakeToolCommandWithOutput(L"C:\\t\\Q.exe", L"-v quiet", L"C:\\o u.txt"));
}

// SplitToolCommand undoes MakeToolCommand and MakeToolCommandWithOutput. It gives back the tool
// without its quotes, the arguments as written, and the redirect's file, or an empty output when
// there is none. Names such as %OS% are kept as they are, not expanded.
TEST(CommandLine, InterpreterLinesSplitIntoToolArgumentsAndRedirect)
{
    CString tool, args, output;
    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommand(L"C:\\t x\\Q.exe", L"-i \"a b\" -y"), tool, args, output));
    EXPECT_STREQ(L"C:\\t x\\Q.exe", tool);
    EXPECT_STREQ(L"-i \"a b\" -y", args);
    EXPECT_STREQ(L"", output);

    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommandWithOutput(L"C:\\t\\Q.exe", L"\"C:\\in %OS%.mp4\" -v quiet",
                                                                   L"C:\\o %TEMP%.txt"),
                                         tool, args, output));
    EXPECT_STREQ(L"C:\\t\\Q.exe", tool);
    EXPECT_STREQ(L"\"C:\\in %OS%.mp4\" -v quiet", args);
    EXPECT_STREQ(L"C:\\o %TEMP%.txt", output);

    // No arguments at all, with and without a redirect.
    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommand(L"C:\\Q.exe", L""), tool, args, output));
    // With no arguments, the blank after the tool's closing quote must still be accepted, and args
    // comes back empty.
    EXPECT_STREQ(L"", args);
    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommandWithOutput(L"C:\\Q.exe", L"", L"C:\\o"), tool, args, output));
    EXPECT_STREQ(L"", args);
    EXPECT_STREQ(L"C:\\o", output);

    // A quoted last argument is no redirect unless a '>' starts it.
    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommand(L"C:\\V.exe", L"-i \"a\" \"C:\\out.mp4\""), tool, args, output));
    // The trailing quoted path has no '>' before it, so it stays among the arguments.
    EXPECT_STREQ(L"-i \"a\" \"C:\\out.mp4\"", args);
    EXPECT_STREQ(L"", output);
    ASSERT_TRUE(detail::SplitToolCommand(MakeToolCommand(L"C:\\V.exe", L"-x a>\"b\""), tool, args, output));
    // Here the '>' sits inside an argument ("a>"), not at the start of one, so this is no redirect
    // either.
    EXPECT_STREQ(L"-x a>\"b\"", args);

    // Other lines are not the interpreter form.
    for (LPCWSTR line : {L"\"C:\\V.exe\" -y", L"CMD /C \"C:\\V.exe -y\"", L"CMD /C \"\"\" -y\"", L"CMD /K \"\"C:\\V.exe\" -y\"",
                         L"CMD /C \"\"C:\\V.exe\"-y\"", L""})
        EXPECT_FALSE(detail::SplitToolCommand(line, tool, args, output)) << CStringA(line).GetString();
    // A null line is refused like the forms in the loop above: no CMD /C wrapper, an unquoted
    // tool, an empty tool name, /K instead of /C, and no blank after the tool's closing quote.
    EXPECT_FALSE(detail::SplitToolCommand(nullptr, tool, args, output));
}

// Each test gets its own fresh folder holding a fake tool named Velkor.exe, and a stop grace short
// enough to measure.
class ToolRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grace is how long a stopped run waits for the tool before ending it. It is set
        // through a static call, so it holds for every runner until TearDown puts it back.
        CToolProcessBase::SetStopGraceForTests(kGraceMs);
        m_folder = MakeAwkwardFolder(L"run");
        ASSERT_FALSE(m_folder.IsEmpty());
        m_tool = InstallFakeTool(m_folder, L"Velkor.exe");
        ASSERT_FALSE(m_tool.IsEmpty());
    }
    // Puts the grace back to 10000 ms, because the setting outlives the fixture.
    void TearDown() override { CToolProcessBase::SetStopGraceForTests(10000); }

    CString In(LPCWSTR name) const { return m_folder + L"\\" + name; }

    // Wraps args in the interpreter line for the fake tool. Run's result, as these tests show, is
    // 0 for exit code 0, -1 for a failure, and 1 when the stop flag was raised.
    int RunTool(LPCWSTR args, const volatile int* stopFlag = nullptr)
    {
        CToolProcessBase runner;
        runner.SetPath(m_tool);
        return runner.Run(MakeToolCommand(m_tool, args), stopFlag);
    }

    // Used both as the grace handed to the runner and as the lower bound the stop test measures
    // against.
    static const DWORD kGraceMs = 400;
    CString m_folder;
    CString m_tool;
};

// The fake tool writes its whole command line to the -fake_log file, then one "arg:" line for each
// argument with its quotes removed.
TEST_F(ToolRunner, ArgumentsWithBlanksAmpersandsParenthesesAndNonAsciiArriveExactly)
{
    CString input = In(L"in \u00e9 & (1) \u0436.mp4");
    CString output = In(L"out (2) & \u00fc.mp4");
    CString log = In(L"log.txt");
    CCommandLine cl;
    cl.AddOption(L"-i", L"\"%s\"", input.GetString());
    cl.AddOption(L"-fake_log", L"\"%s\"", log.GetString());
    cl.AddOption(L"-vf", L"\"%s\"", L"scale=320:-1,setpts=2.000000*PTS");
    cl.AddOption(L"-metadata", L"\"%s\"", L"title=a & b (c)");
    cl.AddOption(nullptr, L"\"%s\"", output.GetString());

    ASSERT_EQ(0, RunTool(cl));

    // The first log line shows the tool got the quoted path and the text of cl, and nothing of the
    // "CMD /C" wrapper.
    std::vector<CString> lines = ReadLines(log);
    std::vector<CString> expected = {
        L"cmdline: \"" + m_tool + L"\" " + cl.GetText(),
        L"arg: -i", L"arg: " + input,
        L"arg: -fake_log", L"arg: " + log,
        L"arg: -vf", L"arg: scale=320:-1,setpts=2.000000*PTS",
        L"arg: -metadata", L"arg: title=a & b (c)",
        L"arg: " + output,
    };
    // An exact line count shows that no argument was split at a blank, '&' or '('.
    ASSERT_EQ(expected.size(), lines.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(expected[i], lines[i]) << i;
}

// The interpreter expands %NAME% even inside quotes: a path holding one named another file.
TEST_F(ToolRunner, PercentAndExclamationNamesReachTheToolUnexpanded)
{
    // Gives ENGINE_RUN_VAR a value for this scope, so any expansion of %ENGINE_RUN_VAR% or
    // !ENGINE_RUN_VAR! would change a name.
    mediatest::CScopedEnv env(L"ENGINE_RUN_VAR", L"expanded");
    CString folder = In(L"clips %OS% !ENGINE_RUN_VAR! %ENGINE_RUN_VAR%");
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    // The caret and ampersand are further characters the interpreter would treat specially if it
    // read this line.
    CString input = folder + L"\\in %ENGINE_RUN_VAR% ^ & (1).mp4";
    CString log = folder + L"\\log %ENGINE_RUN_VAR%.txt";
    CString args;
    // In Format, "%%" yields one '%', so the tool must receive "title=100% %PATH%" exactly.
    args.Format(L"-i \"%s\" -fake_log \"%s\" -metadata \"title=100%% %%PATH%%\"", input.GetString(), log.GetString());
    ASSERT_EQ(0, RunTool(args));
    std::vector<CString> lines = ReadLines(log);
    // Seven lines are the command line plus six arguments. If the log's name had been expanded,
    // the tool would have written it under another name and this file would be empty.
    ASSERT_EQ(7u, lines.size()) << "the log went elsewhere";
    EXPECT_STREQ(L"cmdline: \"" + m_tool + L"\" " + args, lines[0]);
    // Index 2 is the input path: it follows the command line (index 0) and "-i" (index 1).
    EXPECT_STREQ(L"arg: " + input, lines[2]);
    EXPECT_STREQ(L"arg: title=100% %PATH%", lines[6]);

    // The redirect's file and the tool's own input file keep their names too.
    CString json = folder + L"\\probe %OS%.json";
    // -fake_stdout_file makes the tool copy this file to its standard output, and the redirect
    // must then land in the file named with "%ENGINE_RUN_VAR%".
    ASSERT_TRUE(WriteUtf8File(json, L"{\"format\": {}}"));
    CString output = folder + L"\\out %ENGINE_RUN_VAR%.txt";
    args.Format(L"-fake_stdout_file \"%s\"", json.GetString());
    CToolProcessBase runner;
    runner.SetPath(m_tool);
    ASSERT_EQ(0, runner.Run(MakeToolCommandWithOutput(m_tool, args, output), nullptr));
    EXPECT_STREQ(L"{\"format\": {}}", ReadUtf8File(output));
}

// The redirected file must hold the tool's standard output unchanged, including line breaks, a
// doubled backslash and non-ASCII text.
TEST_F(ToolRunner, RedirectWritesTheToolsStandardOutputToTheFile)
{
    CString json = In(L"probe \u00e9.json");
    const wchar_t* body = L"{\n  \"format\": { \"filename\": \"C:\\\\a & (b) \u00e9\u0436.mp4\" }\n}\n";
    ASSERT_TRUE(WriteUtf8File(json, body));
    CString output = In(L"out & (1) \u00e9.txt");
    CString args;
    args.Format(L"-v quiet -print_format json -fake_stdout_file \"%s\"", json.GetString());

    CToolProcessBase runner;
    runner.SetPath(m_tool);
    ASSERT_EQ(0, runner.Run(MakeToolCommandWithOutput(m_tool, args, output), nullptr));
    EXPECT_STREQ(body, ReadUtf8File(output));
}

// Every non-zero exit code, 3 or -1 alike, comes back as -1. Only 0 counts as success.
TEST_F(ToolRunner, ExitCodeIsTheTools)
{
    EXPECT_EQ(0, RunTool(L"-fake_exit 0"));
    EXPECT_EQ(-1, RunTool(L"-fake_exit 3"));
    EXPECT_EQ(-1, RunTool(L"-fake_exit -1"));
    volatile int flag = 0;
    EXPECT_EQ(0, RunTool(L"-fake_exit 0", &flag));   // a flag that stayed 0 is no stop
    // A flag left at 0 does not turn a failure into a stop: the result stays -1, not 1.
    EXPECT_EQ(-1, RunTool(L"-fake_exit 7", &flag));
}

TEST_F(ToolRunner, ScriptBesideTheToolSetsItsBehaviour)
{
    // A "Velkor.fake" file next to Velkor.exe holds a script for the fake tool. Here it makes the
    // tool exit with 9, which the runner reports as -1.
    ASSERT_TRUE(WriteUtf8File(In(L"Velkor.fake"), L"# a tool that fails\nexit 9\n"));
    EXPECT_EQ(-1, RunTool(L"-i x"));
    EXPECT_EQ(0, RunTool(L"-fake_exit 0"));   // the command line overrides the script
}

// The tool hangs and ignores the stop. It starts a child and writes both process ids to the pid
// file, the tool's first.
TEST_F(ToolRunner, StopEndsAToolThatIgnoresItAndTheChildItStarted)
{
    CString pidFile = In(L"pids.txt");
    CString args;
    args.Format(L"-fake_hang -fake_child -fake_pid_file \"%s\"", pidFile.GetString());
    volatile int flag = 0;
    int result = 99;
    DWORD stoppedAt = 0, endedAt = 0;
    {
        // The run goes on its own thread, so this thread can watch the pid file and raise the flag
        // while Run still waits.
        CPumpedThread run([&] {
            result = RunTool(args, &flag);
            // Taken right after Run returns, so it can be compared with the moment the flag was
            // raised.
            endedAt = GetTickCount();
        });
        // Both ids are written only once the child has been started, so waiting for two entries
        // means both processes exist.
        ASSERT_TRUE(WaitUntil([&] { return ReadPids(pidFile).size() == 2; }, 30000));
        std::vector<DWORD> pids = ReadPids(pidFile);
        EXPECT_TRUE(IsProcessListed(pids[0]));
        EXPECT_TRUE(IsProcessListed(pids[1]));
        Sleep(300);
        // Join(0) only checks: false means the hanging run is still going, so the stop below has
        // something to end.
        EXPECT_FALSE(run.Join(0)) << "the run ended before it was stopped";
        stoppedAt = GetTickCount();
        // A value of 2 asks for a stop that ends a tool still running once the grace is over. The
        // flag 1 test below shows that 1 does not.
        flag = 2;
        ASSERT_TRUE(run.Join(60000));
    }
    EXPECT_EQ(1, result);
    // The 50 ms slack allows for the coarse steps of GetTickCount. Unsigned subtraction keeps the
    // difference right across a counter wrap.
    EXPECT_GE(endedAt - stoppedAt, kGraceMs - 50) << "the grace was not given";
    EXPECT_LT(endedAt - stoppedAt, kGraceMs + 20000);
    // Neither the tool nor its child may be left running after a stopped run.
    for (DWORD pid : ReadPids(pidFile))
        EXPECT_FALSE(IsProcessListed(pid)) << "process " << pid << " still runs";
}

// The flag is raised before the start and the grace is 60 s. The tool exits by itself after 200
// ms, and the run must return then, reported as stopped (1).
TEST_F(ToolRunner, StopDoesNotWaitOutTheGraceWhenTheToolEnds)
{
    CToolProcessBase::SetStopGraceForTests(60000);
    volatile int flag = 2;
    DWORD start = GetTickCount();
    EXPECT_EQ(1, RunTool(L"-fake_delay 200 -fake_exit 0", &flag));
    EXPECT_LT(GetTickCount() - start, 40000u);
}

// Flag 1 lets the tool run its full 800 ms, so at least 750 ms pass. The run still reports 1
// although the tool exits with 3.
TEST_F(ToolRunner, FlagOneDoesNotShortenTheWaitButMarksTheRunStopped)
{
    volatile int flag = 1;
    DWORD start = GetTickCount();
    EXPECT_EQ(1, RunTool(L"-fake_delay 800 -fake_exit 3", &flag));
    EXPECT_GE(GetTickCount() - start, 750u);
}

// The tool starts a child, waits 700 ms and exits with 0. The run must also end the child it
// leaves behind, the second id in the file.
TEST_F(ToolRunner, WhatAToolLeftRunningEndsWithTheRun)
{
    CString pidFile = In(L"pids.txt");
    CString args;
    args.Format(L"-fake_child -fake_delay 700 -fake_pid_file \"%s\"", pidFile.GetString());
    EXPECT_EQ(0, RunTool(args));
    std::vector<DWORD> pids = ReadPids(pidFile);
    ASSERT_EQ(2u, pids.size());
    EXPECT_FALSE(IsProcessListed(pids[1])) << "the tool's child outlived the run";
}

// Moving the current folder to TEST_BIN_DIR gives a relative name a folder to resolve against.
// Relative, root-relative, empty and null paths must still fail with -1.
TEST_F(ToolRunner, MissingRelativeOrFolderPathsFailWithoutStartingAnything)
{
    CString log = In(L"never.txt");
    CString args;
    args.Format(L"-fake_log \"%s\"", log.GetString());
    CString binDir = GetEnv(L"TEST_BIN_DIR");
    // Leaves room for MAX_PATH characters plus the terminator; the folder is restored after the
    // loop.
    wchar_t saved[MAX_PATH + 1] = L"";
    GetCurrentDirectoryW(MAX_PATH + 1, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(binDir));

    const wchar_t* paths[] = {L"faketool.exe", L".\\faketool.exe", L"\\faketool.exe", L"", nullptr};
    for (const wchar_t* path : paths) {
        CToolProcessBase runner;
        runner.SetPath(path);
        EXPECT_EQ(-1, runner.Run(MakeToolCommand(path, args), nullptr)) << (path ? CStringA(path).GetString() : "null");
    }
    CToolProcessBase missing;
    missing.SetPath(In(L"Quisset.exe"));
    EXPECT_EQ(-1, missing.Run(MakeToolCommand(In(L"Quisset.exe"), args), nullptr));
    CToolProcessBase folder;
    folder.SetPath(m_folder);
    EXPECT_EQ(-1, folder.Run(MakeToolCommand(m_folder, args), nullptr));

    // Restored before the last check, so later tests do not run from TEST_BIN_DIR.
    SetCurrentDirectoryW(saved);
    // A size of -1 means the log file does not exist, so none of these runs started the fake tool.
    EXPECT_EQ(-1, GetFileSize64(log)) << "something was started";
}

// The system's refusals of a start, decided by the test: the first 'refusals' starts fail with
// 'error'; the others start the program.
struct CStartRefusals {
    // How many of the first calls fail.
    static int refusals;
    static DWORD error;
    // Counts every call, both refused and passed on, and is reset by each constructor.
    static int calls;
    // The start function that was in place before this one; calls past the refusals go to it, and
    // the destructor puts it back.
    static FwCreateProcessFn next;
    static BOOL WINAPI Start(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                             LPSECURITY_ATTRIBUTES threadAttributes, BOOL inherit, DWORD flags, LPVOID environment,
                             LPCWSTR folder, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info)
    {
        // The increment happens after the check, so with refusals = 2 calls 0 and 1 fail and call
        // 2 starts the program: three calls for one run.
        if (calls++ < refusals) {
            SetLastError(error);
            return FALSE;
        }
        return next(application, commandLine, processAttributes, threadAttributes, inherit, flags, environment, folder,
                    startup, info);
    }
    // All state is static, so two instances must not be alive at once. The second would overwrite
    // next with Start, and the first's destructor would then install Start for good.
    CStartRefusals(int n, DWORD e)
    {
        refusals = n;
        error = e;
        calls = 0;
        next = FwSetCreateProcessFunction(&Start);
    }
    ~CStartRefusals() { FwSetCreateProcessFunction(next); }
};
int CStartRefusals::refusals = 0;
DWORD CStartRefusals::error = 0;
int CStartRefusals::calls = 0;
FwCreateProcessFn CStartRefusals::next = nullptr;

// A loaded Wine now and then fails to start a program that is there (ERROR_INTERNAL_ERROR), as a
// system short of resources does: that start is tried again. A program that cannot be started at
// all is not, and a stop ends the tries.
TEST_F(ToolRunner, AStartTheSystemRefusesForAMomentIsTriedAgain)
{
    CString log = In(L"started.txt"), output = In(L"redirected.txt");
    CString args;
    args.Format(L"-fake_log \"%s\" -fake_stdout_text answered", log.GetString());
    {
        // Two ERROR_INTERNAL_ERROR refusals, then a start: three calls, and the run still
        // succeeds.
        CStartRefusals refusals(2, ERROR_INTERNAL_ERROR);
        EXPECT_EQ(0, RunTool(args));
        EXPECT_EQ(3, CStartRefusals::calls);
    }
    // Refused starts launch nothing, so the log holds one run.
    EXPECT_EQ(1u, enctest::ReadRuns(log).size()) << "the tool ran once";
    {
        // ERROR_NOT_ENOUGH_MEMORY is retried too; one refusal plus the real start makes two calls.
        CStartRefusals refusals(1, ERROR_NOT_ENOUGH_MEMORY);
        CToolProcessBase runner;
        runner.SetPath(m_tool);
        EXPECT_EQ(0, runner.Run(MakeToolCommandWithOutput(m_tool, args, output), nullptr));
        EXPECT_EQ(2, CStartRefusals::calls);
    }
    EXPECT_STREQ(L"answered", ReadUtf8File(output)) << "a redirected run writes its output after a refusal";
    {
        // A start that is never allowed is tried more than once but gives up within 20 calls,
        // returning -1.
        CStartRefusals refusals(1000, ERROR_INTERNAL_ERROR);
        EXPECT_EQ(-1, RunTool(args));
        EXPECT_GT(CStartRefusals::calls, 1);
        EXPECT_LT(CStartRefusals::calls, 20) << "a start refused for good fails in the end";
    }
    {
        CStartRefusals refusals(1000, ERROR_BAD_EXE_FORMAT);
        EXPECT_EQ(-1, RunTool(args));
        EXPECT_EQ(1, CStartRefusals::calls) << "no program: nothing to try again";
    }
    {
        // The stop flag is already 2, so after the first refusal the runner stops trying and
        // reports the run as stopped (1).
        CStartRefusals refusals(1000, ERROR_INTERNAL_ERROR);
        volatile int stop = 2;
        EXPECT_EQ(1, RunTool(args, &stop));
        EXPECT_EQ(1, CStartRefusals::calls) << "a stopped run tries no more";
    }
    // Only the first two blocks got past their refusals and ran the tool.
    EXPECT_EQ(2u, enctest::ReadRuns(log).size()) << "the two runs that started, and no other";
}

// The tools need no folder of their own (every path on their command lines is absolute), but a
// folder a child cannot start in fails the start: under Wine one past MAX_PATH even corrupts our
// heap. The relative name of the tool's output file shows where it ran.
TEST_F(ToolRunner, AFolderTooLongForAChildIsNotHandedToTheTool)
{
    // 300 characters is longer than MAX_PATH. Each folder below holds a where.txt naming it, and
    // the tool prints the one in the folder it runs in.
    const CString deep = MakeDeepFolder(L"deep run", 300);
    ASSERT_EQ(300, deep.GetLength());
    const CString shallow = In(L"shallow");
    const CString ours = In(L"ours");
    ASSERT_TRUE(CreateDirectoryW(shallow, nullptr));
    ASSERT_TRUE(CreateDirectoryW(ours, nullptr));
    ASSERT_TRUE(WriteUtf8File(deep + L"\\where.txt", L"deep"));
    ASSERT_TRUE(WriteUtf8File(shallow + L"\\where.txt", L"shallow"));
    ASSERT_TRUE(WriteUtf8File(ours + L"\\where.txt", L"ours"));
    wchar_t saved[MAX_PATH + 1] = L"";
    GetCurrentDirectoryW(MAX_PATH + 1, saved);
    // With "ours" as the current folder, a tool that gets no folder of its own starts here and
    // prints "ours".
    ASSERT_TRUE(SetCurrentDirectoryW(ours));

    // The output path is absolute, but "where.txt" is relative, so what lands in the output shows
    // the folder the tool ran in.
    auto RunIn = [&](const CString& folder, const CString& output) {
        CToolProcessBase runner;
        runner.SetPath(m_tool);
        runner.m_strWorkingFolder = folder;
        return runner.Run(MakeToolCommandWithOutput(m_tool, L"-fake_stdout_file where.txt", output), nullptr);
    };
    EXPECT_EQ(0, RunIn(shallow, In(L"1.txt")));
    EXPECT_STREQ(L"shallow", ReadUtf8File(In(L"1.txt"))) << "a folder the tool can take is its";
    EXPECT_EQ(0, RunIn(deep, In(L"2.txt")));
    EXPECT_STREQ(L"ours", ReadUtf8File(In(L"2.txt"))) << "too long: the tool runs where we are";

    // Our own folder too long as well (Wine lets a process have one): the tool still starts.
    const bool deepCurrent = SetCurrentDirectoryW(deep) != FALSE;
    const int fromDeep = RunIn(deep, In(L"3.txt"));
    const int withoutFolder = RunIn(CString(), In(L"4.txt"));
    // Restored before the checks, so a failed expectation cannot leave this process in the deep
    // folder.
    SetCurrentDirectoryW(saved);
    if (deepCurrent) {
        EXPECT_EQ(0, fromDeep);
        EXPECT_EQ(0, withoutFolder);
        // An empty output means the tool found none of the three where.txt files in the folder it
        // ran in.
        EXPECT_STREQ(L"", ReadUtf8File(In(L"4.txt"))) << "it ran in a folder of its own choosing";
    }
    // GetToolStartFolder returns a usable folder as it is. It returns an empty string for a folder
    // too long or missing, and then no folder is handed to the tool.
    EXPECT_STREQ(shallow, GetToolStartFolder(shallow));
    EXPECT_STREQ(L"", GetToolStartFolder(deep)) << "our own folder, short again";
    EXPECT_STREQ(L"", GetToolStartFolder(In(L"no such folder")));
}

CString g_openedFile;
int g_openedShow = -1;
// Records the file that was opened. show becomes -2 when a verb or parameters were passed, so the
// SW_HIDE check also proves none were. 33 is above 32, which ShellExecute callers read as success.
HINSTANCE WINAPI RecordShellOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT show)
{
    g_openedFile = file;
    g_openedShow = (verb || parameters) ? -2 : show;
    return (HINSTANCE)33;
}

TEST_F(ToolRunner, ProbeWarmStartOpensAnExistingFileHidden)
{
    FwShellExecuteFn previous = FwSetShellExecuteFunction(RecordShellOpen);
    // A missing file or a null path returns -1 without reaching the shell call, as the empty
    // g_openedFile shows.
    EXPECT_EQ(-1, StartProbeToolHidden(In(L"Quisset.exe")));
    EXPECT_EQ(-1, StartProbeToolHidden(nullptr));
    EXPECT_TRUE(g_openedFile.IsEmpty());
    EXPECT_EQ(0, StartProbeToolHidden(m_tool));
    // The previous function is restored before the checks, so a failing expectation cannot leave
    // the recorder installed.
    FwSetShellExecuteFunction(previous);
    EXPECT_STREQ(m_tool, g_openedFile);
    EXPECT_EQ(SW_HIDE, g_openedShow);
}

}  // namespace
