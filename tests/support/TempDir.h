#pragma once

#include <filesystem>
#include <string>

namespace zvit::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Runs a shell command; returns its exit code and fills `output` with what it printed.
int runCommand(const std::string& command, std::string* output = nullptr);

// Quotes a text for the shell.
std::string shellQuote(const std::string& text);

}  // namespace zvit::test

namespace zvit::test {

// What a command printed, standard output and standard error apart.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Runs a program with its arguments (already quoted for the shell); standard error goes
// through errFile so that out holds only standard output.
CliRun runSplit(const std::string& program, const std::string& args, const std::filesystem::path& errFile);

}  // namespace zvit::test
