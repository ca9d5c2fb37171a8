// The one check every writer of a user's text makes before storing it.
#include "common/CodePage.h"
#include "common/StoredText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvit {
namespace {

TEST(StoredText, ValidUtf8IsToldFromBrokenAndOverlongSequences)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Іван Петренко", true},
        {"\xef\xbf\xbd", true},          // U+FFFD written as itself
        {"\xf0\x9f\x98\x80", true},      // an emoji: valid, though Windows-1251 lacks it
        {"\xff\xfe(", false},            // bytes no UTF-8 text has
        {"\xd0", false},                 // a sequence cut short at the end
        {"\xd0(", false},                // ... or in the middle
        {"\xc0\x80", false},             // an overlong zero
        {"\xe0\x80\xaf", false},         // an overlong slash
        {"\xed\xa0\x80", false},         // a surrogate
        {"\xf4\x90\x80\x80", false},     // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
}

TEST(StoredText, RefusalsNameTheFieldAndTheReason)
{
    struct Case {
        std::string text;
        std::size_t width;
        std::string refusal;  // empty: stored as it is
    };
    const Case cases[] = {
        {"Петренко І.П.", 51, ""},
        {"", 0, ""},
        {"12345", 5, ""},
        {"123456", 5, "RUKFIO: не більше 5 символів"},
        {"ЇЇЇЇЇЇ", 5, "RUKFIO: не більше 5 символів"},  // six characters, twelve bytes of UTF-8
        {"ЇЇЇЇЇ", 5, ""},
        {"\xff\xfe(", 51, "RUKFIO: текст містить байти, що не є символами UTF-8; його не збережено"},
        {"a\xf0\x9f\x98\x80", 51,
         "RUKFIO: символ \"\xf0\x9f\x98\x80\" відсутній у кодуванні Windows-1251 (символи поза кодуванням "
         "Windows-1251 не зберігаються)"},
    };
    for (const Case& c : cases) {
        const auto refusal = storedTextRefusal("RUKFIO", c.text, c.width);
        EXPECT_EQ(refusal.value_or(""), c.refusal) << c.text;
    }
    EXPECT_FALSE(controlCharacterRefusal("KEY", "5 і більше").has_value());
    for (const std::string& bad :
         std::vector<std::string>{"5\n[Evil]", "5\r", std::string("5\0", 2), "a\tb", "\x7f"})
        EXPECT_TRUE(controlCharacterRefusal("KEY", bad).has_value()) << bad;
}

}  // namespace
}  // namespace zvit
