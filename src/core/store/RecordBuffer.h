#pragma once

#include <cstddef>
#include <string_view>

namespace zvit {

// The records of one open table in a single block of memory, owned by DbfTable.
// The block grows with realloc, which moves a large block by remapping its pages:
// appending row after row neither copies the table at every doubling nor brings in
// fresh memory for it again. Running out of memory throws std::bad_alloc, as a
// standard container would.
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
    std::string_view view() const { return {m_data, m_size}; }

    // New bytes are left as they are: the caller fills them.
    void resize(std::size_t size);
    void append(std::string_view bytes);
    void clear() { m_size = 0; }
    // Room for `capacity` bytes in all, so that appends up to it do not move the block.
    void reserve(std::size_t capacity);
    // Exchanges the blocks of two buffers (a table taking over another file's records).
    void swap(RecordBuffer& other) noexcept;

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace zvit
