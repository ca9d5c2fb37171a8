#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zvit::package_chunks {

// A block of the reporting package is its data cut into chunks of at most kChunkSize
// bytes; each chunk is written as a 2-byte length C and C bytes: a 2-byte method word
// and the chunk's raw DEFLATE stream (method 8, level 9) or, when that would not be
// shorter, the chunk itself (method 0). Lengths are little-endian.
constexpr std::size_t kChunkSize = 65500;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// The method word and the chunk's packed form; the chunk is at most kChunkSize bytes.
std::string packChunk(std::string_view chunk);

// Every chunk of the data with its length in front, in order. Empty data gives nothing.
std::string packBlock(std::string_view data);

}  // namespace zvit::package_chunks
