#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "editing/RowValueTests.h"
#include "editing/RowsSuspension.h"
#include "store/DbfField.h"

#include <string>
#include <string_view>
#include <cstdint>
#include <optional>
#include <vector>

namespace zvit {

class BenefitPairs;
class RowReactions;
class DbfCursor;
class RecordView;

// One entry of "Перелік помилок і зауважень": an error (red) or a remark (yellow), its
// text and the NP of the row it concerns, as text.
struct CheckEntry {
    enum class Kind { Error, Remark };
    Kind kind = Kind::Error;
    std::string text;
    std::string np;

    bool operator==(const CheckEntry&) const = default;
};

// The rules of the document check, applied row after row. Each row gets, in this order:
// the key test (passport or tax number by the identification kind), the four amounts
// above a million, the income sign (100 to 999), the benefit sign (0 to 4), the sign pair
// against Checkplg.dbf, the correction mark, the two dates against each other and the
// quarter's end, the duplicate test, and last, in documents identified by tax number, the
// check digit of a ten-digit tax number (a remark). Empty numbers count as 0, an empty
// benefit sign included; dates compare as dates.
//
// A duplicate is a row whose TIN, OZN_DOX and OZN_PILG texts equal an earlier row's: it
// names the first row that had them. The first NP of each key is kept in a hash, so the
// check of a document takes time in proportion to its rows.
class DocumentCheck {
public:
    // The fields are those of the rows file; the pairs must live as long as this object.
    // expectedRows sizes the table of keys once (it grows past that when needed).
    DocumentCheck(const std::vector<DbfField>& fields, const RowContext& context, const BenefitPairs& pairs,
                  std::size_t expectedRows = 0);

    // Appends the row's entries, then remembers its key for the rows after it.
    void checkRow(const RecordView& row, std::vector<CheckEntry>& entries);

private:
    struct Fields {
        int np, tin, amounts[4], incomeSign, benefitSign, mark, hiring, dismissal;
    };
    // The first row of a key: where its key and NP texts lie in m_texts.
    struct FirstRow {
        std::uint64_t hash;
        std::uint32_t key, keyLength, np, npLength;
    };
    // The NP of the first row with this key, remembering the key when it is new.
    std::optional<std::string_view> firstRowOf(std::string_view key, std::string_view np);
    void growSlots();

    Fields m_f;
    RowContext m_context;
    Date m_quarterEnd;
    const BenefitPairs& m_pairs;
    // An open-addressing table of the keys met: slots hold 1 + an index into m_firstRows
    // (0 is free). Keys and numbers live one after another in m_texts, so a row costs no
    // allocation of its own and the table stays small enough for the cache.
    std::vector<std::uint32_t> m_slots;
    std::vector<FirstRow> m_firstRows;
    std::string m_texts;
    std::string m_key;  // the key being built, reused row after row
};

// The check of the open document (F4): under the progress window "Перевірка даних..."
// and with the row reactions suspended, every row the data set shows, in its order. With
// no entry it tells "Помилок не знайдено."; otherwise the entries come back for the error
// list. The data set is not moved and nothing is written. The frame closes on every way
// out; a row that cannot be read is an error of the check, not of the document.
Result<std::vector<CheckEntry>> checkDocument(RowReactions& reactions, const BenefitPairs& pairs,
                                              Prompter& prompter, RowsSuspension::Suspender suspend = {});

// The error list's double click: the data set goes to the first row whose NP equals the
// entry's (exactly, an empty one to a row without a number). False when there is none.
bool goToCheckedRow(DbfCursor& rows, const CheckEntry& entry);

// Whether a ten-digit tax number's tenth digit is its check digit: the sum of the first
// nine digits weighted -1, 5, 7, 9, 4, 6, 10, 5, 7, modulo 11, modulo 10. A text that is
// not ten digits has no check digit to test and passes.
bool taxNumberCheckDigitValid(std::string_view tin);

}  // namespace zvit
