#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zvit {

// What every writer of a user's text checks before it stores it, so that no text is
// changed on the way to the disk: the windows, the command line and the operations of
// core refuse the same texts with the same messages.

// Why a UTF-8 text cannot be stored in a Windows-1251 field `width` characters wide:
// not valid UTF-8, a line break or another control character (every field holds one
// line), a character Windows-1251 lacks, longer than the field. None when it
// can be stored exactly. `what` names the field or box the message speaks of.
std::optional<std::string> storedTextRefusal(std::string_view what, std::string_view utf8, std::size_t width);

// Why a value that must stay on one line cannot (a settings value, for one): a line
// break, a tab or another control character. None when it has none.
std::optional<std::string> controlCharacterRefusal(std::string_view what, std::string_view utf8);

}  // namespace zvit
