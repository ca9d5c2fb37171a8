#pragma once

#include "common/Result.h"
#include "store/DbfField.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class DbfCursor;
class RecordView;

// Copies the values of one table's records into another table's records field by field,
// matching the fields by name (without regard to case). Fields of the same kind and size
// are copied as stored, texts cut or padded to the target's width (no code-page change),
// numbers of other widths by value, exactly; any other pair goes through the value's
// text, as a typed value would.
class FieldCopy {
public:
    // Every field of `from` except those named in `skip` must have a namesake in `to`;
    // the first that has none gives ErrorCode::NotFound naming the field and toName.
    static Result<FieldCopy> byName(const std::vector<DbfField>& from, const std::vector<DbfField>& to,
                                    const std::string& toName, std::span<const std::string_view> skip = {});

    // Writes the source record's values into the target's edit buffer. A value the target
    // field cannot hold (too wide a number, a text that is no date) throws DbfError.
    void apply(const RecordView& source, DbfCursor& target) const;

    // The name of the first target text field that apply would have to cut for this record
    // (a value longer than the field, trailing blanks aside); empty when every value fits.
    std::string firstCut(const RecordView& source) const;

private:
    enum class Way { Stored, Bytes, Number, Text };
    struct Pair {
        int from;
        int to;
        int fromDecimals;
        Way way;
        int toLength;  // set for a text target that is narrower than its source, else 0
        std::string toName;
    };

    std::vector<Pair> m_pairs;
};

}  // namespace zvit
