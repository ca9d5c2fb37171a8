#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zvit {

// The records of one open table in a single block of memory, owned by DbfTable.
//
// A small block comes from the heap and grows with realloc. A large one (a few
// megabytes and up) is a mapping of its own, aligned to and backed by 2 MiB pages where
// the system gives them: bringing in fresh memory page by page is what costs most when
// a large table is read or appended to, and a 2 MiB page costs about what one 4 KiB
// page does. A large block grows by moving its pages to a larger range, without copying
// them. The last large block given up is kept for the next one (as the heap keeps its
// freed memory), so that a table opened again does not bring in fresh pages either.
// Running out of memory throws std::bad_alloc, as a standard container would.
class RecordBuffer {
public:
    RecordBuffer() = default;
    ~RecordBuffer();
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;
    // A table read again takes the block read; the one it had goes.
    RecordBuffer(RecordBuffer&& other) noexcept;
    RecordBuffer& operator=(RecordBuffer&& other) noexcept;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return {m_data, m_size}; }

    // New bytes are left as they are: the caller fills them.
    void resize(std::size_t size);
    void append(std::string_view bytes)
    {
        if (bytes.size() > m_capacity - m_size)
            grow(m_size + bytes.size());
        if (!bytes.empty())
            std::memcpy(m_data + m_size, bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    void clear() { m_size = 0; }
    // Room for `capacity` bytes in all, so that appends up to it do not move the block.
    void reserve(std::size_t capacity);
    // Exchanges the blocks of two buffers (a table taking over another file's records).
    void swap(RecordBuffer& other) noexcept;

    // Blocks of this size and larger are mappings of their own.
    static constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

private:
    void grow(std::size_t needed);
    void release() noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_mapped = false;  // a mapping of its own rather than heap memory
};

}  // namespace zvit
