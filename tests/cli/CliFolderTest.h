#pragma once

// What the command-line tests share: a program folder laid out by the real binary's "init"
// in a fresh folder, the binary run on it, and reading back what it wrote or printed.
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zvit::test {

// The lines of a command's output, without their line ends.
inline std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The command line over the program folder `home` (dir/prog), laid out by "init" before
// each test. A fixture that needs more in the folder puts it there in fill(), which runs
// only after "init" succeeded.
class CliFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = dir / "prog";
        const CliRun init = run("init " + shellQuote(home.string()));
        ASSERT_EQ(init.code, 0) << init.err;
        fill();
    }
    virtual void fill() {}

    // The binary with the words as they are (standard error apart in out and err).
    CliRun run(const std::string& args) { return runSplit(ZVIT_CLI, args, dir / "err"); }
    // The binary on the program folder.
    CliRun cli(const std::string& args) { return run("--home " + shellQuote(home.string()) + " " + args); }
    // A command that has to succeed.
    CliRun ok(const std::string& args)
    {
        CliRun r = cli(args);
        EXPECT_EQ(r.code, 0) << args << ": " << r.err;
        return r;
    }

    TempDir dir;
    std::filesystem::path home;
};

}  // namespace zvit::test
