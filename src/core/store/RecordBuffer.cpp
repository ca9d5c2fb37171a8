#include "store/RecordBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace zvit {

RecordBuffer::~RecordBuffer() { std::free(m_data); }

RecordBuffer::RecordBuffer(RecordBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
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
    void* grown = std::realloc(m_data, capacity);
    if (!grown)
        throw std::bad_alloc();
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
