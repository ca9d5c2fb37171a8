// The records' block across its two kinds of memory: heap blocks, and mappings of their
// own from a few megabytes up that grow by moving their pages and are kept for the next
// table when given up. Every byte written must still be there after each move.
#include "store/RecordBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zvit {
namespace {

// A record of `size` bytes that tells its number apart from its neighbours'.
std::string record(std::size_t number, std::size_t size)
{
    std::string r(size, static_cast<char>('A' + number % 26));
    r[0] = static_cast<char>(number % 251);
    r[size - 1] = static_cast<char>(number / 251 % 251);
    return r;
}

bool holdsRecords(const RecordBuffer& buffer, std::size_t count, std::size_t size)
{
    if (buffer.size() != count * size)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (buffer.view().substr(i * size, size) != record(i, size))
            return false;
    }
    return true;
}

TEST(RecordBuffer, AppendedRecordsSurviveEveryGrowthOnTheHeapAndInMappings)
{
    struct Case {
        const char* what;
        std::size_t recordSize;
        std::size_t count;
        std::size_t reserveFirst;  // 0: grown by appends alone
    };
    const Case cases[] = {
        {"a small table stays on the heap", 172, 1000, 0},
        {"growing through the mapped size", 172, 100000, 0},
        {"odd record size past several doublings", 1021, 30000, 0},
        {"room made for all at once", 184, 100000, 100000 * 184},
        {"room made short of what comes", 102, 120000, 5u << 20},
    };
    for (const Case& c : cases) {
        RecordBuffer buffer;
        if (c.reserveFirst)
            buffer.reserve(c.reserveFirst);
        for (std::size_t i = 0; i < c.count; ++i)
            buffer.append(record(i, c.recordSize));
        EXPECT_TRUE(holdsRecords(buffer, c.count, c.recordSize)) << c.what;
        EXPECT_GE(buffer.capacity(), buffer.size()) << c.what;
        if (c.count * c.recordSize >= RecordBuffer::kMappedFrom) {
            EXPECT_GE(buffer.capacity(), RecordBuffer::kMappedFrom) << c.what;
        }
    }
}

TEST(RecordBuffer, BlocksMoveSwapAndAreTakenAgainWithoutLosingBytes)
{
    const std::size_t size = 172;
    const std::size_t many = (RecordBuffer::kMappedFrom * 3) / size;  // a mapping of its own
    RecordBuffer large;
    for (std::size_t i = 0; i < many; ++i)
        large.append(record(i, size));
    RecordBuffer small;
    for (std::size_t i = 0; i < 10; ++i)
        small.append(record(i, size));

    large.swap(small);
    EXPECT_TRUE(holdsRecords(small, many, size));
    EXPECT_TRUE(holdsRecords(large, 10, size));

    RecordBuffer moved(std::move(small));
    EXPECT_TRUE(holdsRecords(moved, many, size));
    EXPECT_EQ(small.size(), 0u);

    // A mapping given up is taken by the next large block, which must still be written whole.
    { RecordBuffer gone(std::move(moved)); }
    RecordBuffer next;
    next.resize(many * size);
    for (std::size_t i = 0; i < many; ++i) {
        const std::string r = record(many - i, size);
        std::copy(r.begin(), r.end(), next.data() + i * size);
    }
    for (std::size_t i = 0; i < many; ++i)
        ASSERT_EQ(next.view().substr(i * size, size), record(many - i, size)) << i;

    // A heap block moved into a mapped one replaces it; the mapping goes back to be kept.
    next = std::move(large);
    EXPECT_TRUE(holdsRecords(next, 10, size));
    next.resize(5 * size);
    next.clear();
    EXPECT_EQ(next.size(), 0u);
}

}  // namespace
}  // namespace zvit
