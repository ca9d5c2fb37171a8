/*
 * Builds a package block as data arrives. append fills m_pending up to package_chunks::kChunkSize
 * and packs it the moment it is full; packPending adds the packed chunk, with its length in front,
 * to m_block; finish packs the remainder and hands the block out.
 */
#include "exchange/PackageBlockWriter.h"

#include "exchange/PackageChunks.h"

#include <algorithm>
#include <cstdint>

namespace zvit {

void PackageBlockWriter::append(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t room = package_chunks::kChunkSize - m_pending.size();
        const std::size_t taken = std::min(room, bytes.size());
        m_pending.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (m_pending.size() == package_chunks::kChunkSize)
            packPending();
    }
}

std::string PackageBlockWriter::finish()
{
    if (!m_pending.empty())
        packPending();
    std::string block = std::move(m_block);
    m_block.clear();
    return block;
}

void PackageBlockWriter::packPending()
{
    const std::string packed = package_chunks::packChunk(m_pending);
    // A packed chunk is its 2-byte method word and at most kChunkSize bytes, so at most 65502
    // bytes, which the 16-bit length holds.
    const auto size = static_cast<std::uint16_t>(packed.size());
    m_block += static_cast<char>(size & 0xFF);
    m_block += static_cast<char>(size >> 8);
    m_block += packed;
    m_pending.clear();
}

}  // namespace zvit
