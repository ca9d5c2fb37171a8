// How values are laid into the bytes of a field, at the edges: empty texts, texts longer
// than the field. The sanitizer build runs these too, so a copy from no memory at all
// shows there.
#include "store/FieldCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace zvit {
namespace {

TEST(FieldCodec, TextsAreBlankPaddedOrCutToTheFieldWhateverViewTheyComeIn)
{
    const DbfField field{"TIN", FieldKind::Character, 5, 0, 0};
    struct Case {
        const char* what;
        std::string_view text;
        std::string expected;
    };
    // A default-made view has no pointer at all; the service records of the export write one.
    const Case cases[] = {
        {"a view without a pointer", std::string_view(), "     "},
        {"an empty literal", std::string_view(""), "     "},
        {"shorter than the field", std::string_view("12"), "12   "},
        {"exactly the field", std::string_view("12345"), "12345"},
        {"longer than the field", std::string_view("1234567"), "12345"},
    };
    for (const Case& c : cases) {
        std::string out(5, 'x');
        field_codec::putText(out.data(), field, c.text);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace zvit
