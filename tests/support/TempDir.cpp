/*
 * Gives each test its own temporary folder and runs shell commands with their output caught.
 * TempDir makes a uniquely named folder with mkdtemp and removes it with its contents on
 * destruction. runCommand reads a command's merged output through popen. runSplit sends standard
 * error to a file first, so that its output and error come back apart.
 */
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace zvit::test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X characters in the buffer itself, so pattern holds the folder's
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "zvit-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are put back first, so a folder a test made read-only can still be
    // emptied; errors go to ec so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

int runCommand(const std::string& command, std::string* output)
{
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buf;
    std::string text;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        text.append(buf.data(), n);
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    // Only a normal exit gives its code; a command ended by a signal gives -1, like a failed
    // popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellQuote(const std::string& text)
{
    // Inside single quotes the shell expands nothing; an embedded quote closes the quoting, adds
    // an escaped quote and reopens it, so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace zvit::test

namespace zvit::test {

CliRun runSplit(const std::string& program, const std::string& args, const std::filesystem::path& errFile)
{
    CliRun r;
    // Grouped, so that the runner's own 2>&1 does not take standard error back.
    r.code = runCommand("{ " + shellQuote(program) + " " + args + " 2>" + shellQuote(errFile.string()) + "; }", &r.out);
    // The file is read after the command has finished; if it cannot be opened, err stays empty.
    std::FILE* in = std::fopen(errFile.c_str(), "rb");
    if (in) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
            r.err.append(buf.data(), n);
        std::fclose(in);
    }
    return r;
}

}  // namespace zvit::test
