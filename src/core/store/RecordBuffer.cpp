#include "store/RecordBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace zvit {

namespace {

constexpr std::size_t kPage = std::size_t{2} << 20;  // the large page the block is aligned to
// A freed block larger than this goes back to the system at once.
constexpr std::size_t kKeptAtMost = std::size_t{512} << 20;

std::size_t roundUpToPage(std::size_t n) { return (n + kPage - 1) & ~(kPage - 1); }

// A fresh range of `size` bytes (a multiple of kPage) starting on a kPage boundary, or
// nullptr. Nothing in it is touched: its memory comes in as it is first written.
char* mapAligned(std::size_t size)
{
    void* p = ::mmap(nullptr, size + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kPage - 1) & ~static_cast<std::uintptr_t>(kPage - 1);
    if (aligned > start)
        ::munmap(p, aligned - start);
    const std::uintptr_t tail = start + size + kPage - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Large pages where the system gives them for the asking; a refusal only costs speed.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// The last large block given up, for the next table that needs one.
struct KeptBlock {
    std::mutex mutex;
    char* data = nullptr;
    std::size_t capacity = 0;
};

KeptBlock& keptBlock()
{
    // Never destroyed: a table may give up its block while the program ends.
    static KeptBlock* kept = new KeptBlock;
    return *kept;
}

// A kept block of at least `size` bytes, taken, or nullptr.
char* takeKept(std::size_t size, std::size_t& capacity)
{
    KeptBlock& kept = keptBlock();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (!kept.data || kept.capacity < size)
        return nullptr;
    capacity = kept.capacity;
    kept.capacity = 0;
    return std::exchange(kept.data, nullptr);
}

void keep(char* data, std::size_t capacity) noexcept
{
    if (capacity <= kKeptAtMost) {
        KeptBlock& kept = keptBlock();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        // The larger of the two stays: it serves more tables.
        if (kept.capacity < capacity) {
            std::swap(kept.data, data);
            std::swap(kept.capacity, capacity);
        }
    }
    if (data)
        ::munmap(data, capacity);
}

}  // namespace

RecordBuffer::~RecordBuffer() { release(); }

void RecordBuffer::release() noexcept
{
    if (m_mapped)
        keep(m_data, m_capacity);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_mapped = false;
}

RecordBuffer::RecordBuffer(RecordBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_mapped(std::exchange(other.m_mapped, false))
{
}

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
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
    std::size_t keptCapacity = 0;
    if (char* kept = takeKept(capacity, keptCapacity)) {
        if (m_size > 0)
            std::memcpy(kept, m_data, m_size);
        const std::size_t size = m_size;
        release();
        m_data = kept;
        m_size = size;
        m_capacity = keptCapacity;
        m_mapped = true;
        return;
    }
    const std::size_t mapped = roundUpToPage(capacity);
    char* range = mapAligned(mapped);
    if (!range)
        throw std::bad_alloc();
    if (m_mapped) {
        // The pages move to the new range as they are; the old range is gone after.
        void* moved = ::mremap(m_data, m_capacity, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, range);
        if (moved != MAP_FAILED) {
            ::madvise(range, mapped, MADV_HUGEPAGE);
            m_data = range;
            m_capacity = mapped;
            return;
        }
    }
    if (m_size > 0)
        std::memcpy(range, m_data, m_size);
    const std::size_t size = m_size;
    release();
    m_data = range;
    m_size = size;
    m_capacity = mapped;
    m_mapped = true;
}

void RecordBuffer::swap(RecordBuffer& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_mapped, other.m_mapped);
}

void RecordBuffer::resize(std::size_t size)
{
    reserve(size);
    m_size = size;
}

void RecordBuffer::grow(std::size_t needed)
{
    reserve(std::max({needed, 2 * m_capacity, std::size_t{64} << 10}));
}

}  // namespace zvit
