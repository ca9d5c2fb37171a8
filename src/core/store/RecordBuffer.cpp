#include "store/RecordBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace zvit {

namespace {

// Blocks from this size on are mappings of their own, grown by remapping their pages:
// growing never copies them, whatever the allocator's own threshold has become (glibc's
// rises after every large block freed, and realloc then copies the block at each
// doubling). A smaller block comes from the heap. The capacity alone tells which a block
// is: a mapped one is always at least this large.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

std::size_t pageRounded(std::size_t size)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

void release(char* data, std::size_t capacity)
{
    if (!data)
        return;
    if (capacity >= kMappedFrom)
        ::munmap(data, capacity);
    else
        std::free(data);
}

}  // namespace

RecordBuffer::~RecordBuffer() { release(m_data, m_capacity); }

RecordBuffer::RecordBuffer(RecordBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept
{
    if (this != &other) {
        release(m_data, m_capacity);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void RecordBuffer::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    if (capacity < kMappedFrom) {
        void* grown = std::realloc(m_data, capacity);
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<char*>(grown);
        m_capacity = capacity;
        return;
    }
    capacity = pageRounded(capacity);
    void* grown = MAP_FAILED;
#ifdef __linux__
    if (m_capacity >= kMappedFrom)
        grown = ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
#endif
    if (grown == MAP_FAILED) {
        grown = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        if (m_size > 0)
            std::memcpy(grown, m_data, m_size);
        release(m_data, m_capacity);
    }
    m_data = static_cast<char*>(grown);
    m_capacity = capacity;
}

void RecordBuffer::swap(RecordBuffer& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

void RecordBuffer::resize(std::size_t size)
{
    reserve(size);
    m_size = size;
}

void RecordBuffer::append(std::string_view bytes)
{
    if (m_size + bytes.size() > m_capacity)
        reserve(std::max({m_size + bytes.size(), 2 * m_capacity, std::size_t{64} << 10}));
    if (!bytes.empty())
        std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
}

}  // namespace zvit
