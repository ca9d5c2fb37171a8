/*
 * Checks a user's text in a fixed order and returns the first refusal as a Ukrainian message:
 * valid UTF-8, then control bytes, then Windows-1251 coverage, then encoded length.
 */
#include "common/StoredText.h"

#include "common/CodePage.h"

namespace zvit {

std::optional<std::string> storedTextRefusal(std::string_view what, std::string_view utf8, std::size_t width)
{
    const std::string name(what);
    if (!validUtf8(utf8))
        return name + ": текст містить байти, що не є символами UTF-8; його не збережено";
    // Every stored text is one line: a break would end up inside a fixed-width field of a file.
    if (auto control = controlCharacterRefusal(what, utf8))
        return control;
    if (const std::string lacking = firstCharacterOutsideCp1251(utf8); !lacking.empty())
        return name + ": символ \"" + lacking + "\" відсутній у кодуванні Windows-1251 (символи поза кодуванням "
                                                "Windows-1251 не зберігаються)";
    // The width is measured after conversion, in single-byte Windows-1251, so a Cyrillic letter of
    // two UTF-8 bytes counts once.
    if (utf8ToCp1251(utf8).size() > width)
        return name + ": не більше " + std::to_string(width) + " символів";
    return std::nullopt;
}

std::optional<std::string> controlCharacterRefusal(std::string_view what, std::string_view utf8)
{
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes are tested one at a time, which works because every byte of a multibyte UTF-8
        // character is 0x80 or above and never matches.
        if (b < 0x20 || b == 0x7F)
            return std::string(what) + ": значення не може містити перенесення рядка, табуляцію чи інші керівні "
                                       "символи";
    }
    return std::nullopt;
}

}  // namespace zvit
