/*
 * Cuts data into chunks and packs each one with zlib's raw DEFLATE, storing the chunk itself when
 * compression does not make it shorter; packBlock puts each packed chunk's 2-byte length in front
 * of it.
 */
#include "exchange/PackageChunks.h"

#include <zlib.h>

#include <cassert>
#include <stdexcept>

namespace zvit::package_chunks {

namespace {

void appendWord(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// The raw DEFLATE stream (no zlib or gzip wrapper) of the bytes at level 9.
std::string deflateRaw(std::string_view bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: deflateInit2 failed");
    // deflateBound gives the most output this input can produce, so the buffer is sized once and
    // then trimmed to total_out.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The resize and deflateEnd come before the result check, so the stream is released even when
    // the exception below is thrown.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // The output buffer is deflateBound's, so one call always finishes the stream.
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib: deflate did not finish");
    return out;
}

}  // namespace

std::string packChunk(std::string_view chunk)
{
    assert(chunk.size() <= kChunkSize);
    std::string packed = deflateRaw(chunk);
    std::string out;
    // Only a strictly shorter stream is kept: an empty chunk, or one that deflate cannot shrink,
    // is stored as it is, so the packed form is never more than the 2-byte word longer than the
    // chunk.
    if (packed.size() < chunk.size()) {
        appendWord(out, kDeflated);
        out += packed;
    } else {
        appendWord(out, kStored);
        out += chunk;
    }
    return out;
}

std::string packBlock(std::string_view data)
{
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += kChunkSize) {
        const std::string packed = packChunk(data.substr(at, kChunkSize));
        appendWord(out, static_cast<std::uint16_t>(packed.size()));
        out += packed;
    }
    return out;
}

}  // namespace zvit::package_chunks
