// The data folder's lock within one program: re-entrant for the operations one calls
// inside another, and refused, after its wait, while another program holds it (another
// open of the lock file stands for that program here).
#include "store/FolderLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zvit {
namespace {

using namespace std::chrono_literals;

// Another program's hold of the folder: its own open of the lock file.
class OtherProgram {
public:
    OtherProgram(const fs::path& folder, int operation)
        : m_fd(::open(FolderLock::lockFile(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, operation | LOCK_NB), 0);
    }
    ~OtherProgram() { ::close(m_fd); }

private:
    int m_fd;
};

TEST(FolderLock, OperationsInsideAnotherShareItsLock)
{
    test::TempDir dir;
    auto outer = FolderLock::exclusive(dir.path(), 0ms);
    ASSERT_TRUE(outer.ok());
    EXPECT_TRUE(fs::exists(FolderLock::lockFile(dir.path())));
    {
        auto inner = FolderLock::exclusive(dir.path(), 0ms);
        ASSERT_TRUE(inner.ok());
        auto reader = FolderLock::shared(dir.path() / "." , 0ms);  // the same folder, another spelling
        ASSERT_TRUE(reader.ok());
    }
    // Still held after the inner ones went: another program cannot get in.
    const int probe = ::open(FolderLock::lockFile(dir.path()).c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_NE(::flock(probe, LOCK_SH | LOCK_NB), 0);
    ::close(probe);
}

TEST(FolderLock, AReaderRaisedToAWriterForAnOperationIsAReaderAgainAfterIt)
{
    test::TempDir dir;
    auto reader = FolderLock::shared(dir.path(), 0ms);
    ASSERT_TRUE(reader.ok());
    {
        auto writer = FolderLock::exclusive(dir.path(), 0ms);
        ASSERT_TRUE(writer.ok());
        const int probe = ::open(FolderLock::lockFile(dir.path()).c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_NE(::flock(probe, LOCK_SH | LOCK_NB), 0);
        ::close(probe);
    }
    const int probe = ::open(FolderLock::lockFile(dir.path()).c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(probe, LOCK_SH | LOCK_NB), 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

TEST(FolderLock, WhileAnotherProgramWritesEveryoneWaitsThenIsRefused)
{
    test::TempDir dir;
    {
        OtherProgram writer(dir.path(), LOCK_EX);
        const auto started = std::chrono::steady_clock::now();
        for (auto take : {&FolderLock::exclusive, &FolderLock::shared}) {
            const auto refused = take(dir.path(), 300ms);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error().code, ErrorCode::Busy);
            EXPECT_EQ(refused.error().message,
                      "Дані в папці " + fs::weakly_canonical(dir.path()).string() +
                          " зараз змінює інша запущена копія програми; дочекатися її не вдалося. Нічого не "
                          "змінено, спробуйте ще раз пізніше.");
        }
        EXPECT_GE(std::chrono::steady_clock::now() - started, 600ms);
    }
    {
        // Readers share: another one reading keeps only writers out.
        OtherProgram reader(dir.path(), LOCK_SH);
        EXPECT_TRUE(FolderLock::shared(dir.path(), 0ms).ok());
        EXPECT_FALSE(FolderLock::exclusive(dir.path(), 100ms).ok());
    }
    EXPECT_TRUE(FolderLock::exclusive(dir.path(), 0ms).ok());
}

}  // namespace
}  // namespace zvit
