// The executable's command line, run as a player runs it (the built `solitaire`, a child
// process): a bad option or value is named in one line, the usage follows and it exits 2
// without starting; a script that is no file is refused at once; without a display it says so
// and points to --offscreen. A child that outlives its time is killed and fails its case.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/tempDir.h"

namespace {

namespace fs = std::filesystem;

// Found from the resource folder's parent: /b/res gives /b/platform/solitaire. SOL_RES_DIR must
// not end in a slash, since parent_path would then strip only the slash.
const std::string kShell = (fs::path(SOL_RES_DIR).parent_path() / "platform" / "solitaire").string();

struct ShellRun {
    bool finished = false;  // within its time
    // Stays -1 when the child was killed or ended by a signal; 127 means that execv itself failed.
    int code = -1;          // the exit code
    std::string out, err;
};

// Runs the shell with args; withoutDisplay clears what SDL looks for a display with.
ShellRun runShell(const std::vector<std::string>& args, bool withoutDisplay = false) {
    // The output goes to files and not to pipes, so a child that prints a lot cannot block on a
    // full pipe while the parent only polls. The folder must last until both files are read below.
    testsupport::TempDir streams;
    const std::string out = streams.file("out"), err = streams.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // Done after the fork, so only the child loses these names and the test process keeps its
        // own environment.
        if (withoutDisplay)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
        // The program's path stands first, as argv[0]. The casts only suit execv's signature,
        // which takes char* but does not change the strings.
        std::vector<char*> argv{const_cast<char*>(kShell.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null.
        argv.push_back(nullptr);
        ::execv(kShell.c_str(), argv.data());
        ::_exit(127);
    }
    ShellRun r;
    int status = 0;
    // A steady clock, so a change of the system time neither shortens nor stretches the limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && !r.finished) {
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended; only
        // then is status filled in.
        r.finished = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!r.finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The second waitpid blocks until the killed child is reaped, so none is left as a zombie.
    // finished stays false, which is how the tests tell a timeout from an exit.
    if (!r.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        r.code = WEXITSTATUS(status);
    }
    r.out = streams.read("out");
    r.err = streams.read("err");
    return r;
}

// Without a newline, find gives npos and substr returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
// "a\nb\nc" gives "b"; a text of one line gives "".
std::string secondLine(const std::string& text) {
    const std::size_t start = text.find('\n');
    return start == std::string::npos ? "" : firstLine(text.substr(start + 1));
}

TEST(ShellCommandLine, ABadCommandLineIsNamedThenTheUsageAndNothingStarts) {
    ASSERT_TRUE(fs::exists(kShell)) << kShell;
    testsupport::TempDir dir;
    // Only named here, not made: that it is still missing after a run is the sign that the app
    // never started.
    const std::string data = dir.file("data");
    struct Case {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--bogus", "--offscreen"}, "solitaire: unknown option --bogus"},
        {{"--offscreen", "--size", "12"}, "solitaire: --size wants WxH, 16 to 8192 each: \"12\""},
        {{"--offscreen", "--frames", "many"}, "solitaire: --frames wants a count from 0 to 10000000: \"many\""},
        {{"--offscreen", "--frames"}, "solitaire: --frames needs a value"},
        {{"--offscreen", "--scene", "splash"}, "solitaire: --scene: no first scene \"splash\""},
        {{"--offscreen", "table.json"}, "solitaire: unexpected argument \"table.json\""},
    };
    for (const Case& c : cases) {
        // --data goes first so that each case's own arguments stay last: in the case of "--frames"
        // without a value, anything after it would be taken as its value.
        std::vector<std::string> args = {"--data", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ShellRun r = runShell(args);
        const std::string what = c.args.front() + " " + c.args.back();
        ASSERT_TRUE(r.finished) << what << ": still running";
        EXPECT_EQ(r.code, 2) << what;
        EXPECT_EQ(firstLine(r.err), c.line) << what;
        EXPECT_EQ(secondLine(r.err), "Usage: solitaire [options]") << what;
        EXPECT_FALSE(fs::exists(data)) << what << ": the app's folders were made, so it started";
    }
}

TEST(ShellCommandLine, HelpListsEveryFirstScene) {
    const ShellRun r = runShell({"--help"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0);
    // Matches the column spacing and the order of the scenes too, so a change to either in the
    // help text has to be made here as well.
    EXPECT_NE(r.out.find("--scene NAME     first scene: simulation, simulation2, settings, or enginetest"),
              std::string::npos)
        << r.out;
}

// A FIFO would block the reader for ever; a folder is no script either.
TEST(ShellCommandLine, AScriptThatIsNoFileIsRefusedAtOnce) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0644), 0);
    fs::create_directory(dir.file("folder.json"));
    for (const char* name : {"fifo.json", "folder.json"}) {
        // A data folder for each name, so that a start in the first pass cannot fail the check of
        // the second.
        const std::string data = dir.file(std::string("data-") + name);
        const ShellRun r = runShell({"--offscreen", "--script", dir.file(name), "--data", data});
        ASSERT_TRUE(r.finished) << name << ": still waiting";
        // A script that cannot be read exits 1, apart from the 2 of a bad command line.
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_NE(r.err.find("Script error: cannot read " + dir.file(name) + ": not a regular file"), std::string::npos)
            << name << ":\n" << r.err;
        EXPECT_FALSE(fs::exists(data)) << name << ": the app started";
    }
}

TEST(ShellCommandLine, WithoutADisplayItSaysSoAndPointsToOffscreen) {
    testsupport::TempDir dir;
    // No --offscreen here, so the shell has to look for a real display, and the cleared variables
    // leave it none.
    const ShellRun r = runShell({"--data", dir.file("data")}, true);
    ASSERT_TRUE(r.finished) << "still running, on no screen";
    // A crash (-1) or a failed execv (127) would pass this line as well; the two messages below
    // rule them out.
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("No display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--offscreen"), std::string::npos) << r.err;
}

}  // namespace
