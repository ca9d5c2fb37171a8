#pragma once

// What the fuzz targets share: a scratch folder of the process, files written from the
// input, one input split into several files, the shipped tables made from their field
// lists, and a prompter that answers every question with its default button.
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/QuietPrompter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {
class DbfTable;
}

namespace zvit::fuzz {

// The day every target's clock stands at.
const Clock& fuzzClock();

// A folder of this process under the temporary folder, made on first use and removed
// with everything in it when the process ends.
const fs::path& scratchFolder();

// Writes the bytes as the whole file; false when it cannot.
bool writeBytes(const fs::path& file, std::string_view bytes);

// Removes a folder with everything in it; a missing one is no error.
void removeFolder(const fs::path& folder);

// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits one input into `count` parts at the lines "--part--" (the separator with its line
// breaks "\n--part--\n"): the last part takes whatever follows; parts missing are empty.
inline constexpr std::string_view kPartSeparator = "\n--part--\n";
std::vector<std::string_view> splitParts(std::string_view input, std::size_t count);

// A shipped table made from its field list in the sources (data/db/<name>.fields, or
// data/tmpl for 1DF2), once per process, in a folder that the targets only copy from.
const fs::path& shippedTable(const std::string& name);
// Copies a shipped table to `into/<as>` (its own name when `as` is empty).
bool copyShipped(const std::string& name, const fs::path& into, const std::string& as = {});

// Reads every value of every record of the table, in each way a value can be read.
void readWholeTable(std::shared_ptr<DbfTable> table);

// Stops the process as a crash does, so that libFuzzer keeps the input: for a reader that
// answered something it must not (a value its own check refuses, a text that does not
// read back as written).
[[noreturn]] void fail(const char* what);

}  // namespace zvit::fuzz
