#pragma once

#include <string>
#include <string_view>

namespace zvit {

// A block of the reporting package made as its data comes: every full chunk is packed as
// soon as its last byte arrives, so that no more than one chunk of the unpacked data is
// held at a time. The block is the same, byte for byte, as package_chunks::packBlock of
// all the data appended.
class PackageBlockWriter {
public:
    void append(std::string_view bytes);
    // The block: the chunks packed so far and the last, shorter one. The writer starts
    // again empty.
    std::string finish();

private:
    void packPending();

    std::string m_pending;  // the data of the chunk not yet full
    std::string m_block;
};

}  // namespace zvit
