#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvit {

// Windows-1251 is the code page of every text on disk; the windows and the command
// line speak UTF-8. Characters that Windows-1251 lacks become '?'.
std::string cp1251ToUtf8(std::string_view bytes);
// The same appended to `out`, without a string of its own.
void appendCp1251AsUtf8(std::string& out, std::string_view bytes);
std::string utf8ToCp1251(std::string_view utf8);
// True when every character of the UTF-8 text has a Windows-1251 byte.
bool fitsCp1251(std::string_view utf8);
// True when the text is well-formed UTF-8.
bool validUtf8(std::string_view text);
// The first character of a valid UTF-8 text that Windows-1251 lacks, as UTF-8; empty when none.
std::string firstCharacterOutsideCp1251(std::string_view utf8);

// The Ukrainian DOS code page 1125 of the persons file and the reporting package:
// only the Cyrillic letters and "№" move, every other byte stays. Both stop at the
// first zero byte.
std::string cp1251ToCp1125(std::string_view bytes);
std::string cp1125ToCp1251(std::string_view bytes);
// The same as written into a file others read in code page 1125, faithful to what they
// will see: the punctuation 1125 lacks becomes its plain look-alike (‘ ’ to ', « » „ “ ”
// to ", – — to -, … to ...), the no-break space, "·" and "¤" take their 1125 bytes. Any
// other character 1125 cannot hold gives nothing, with that character in `lacking` (UTF-8).
std::optional<std::string> cp1251ToCp1125Text(std::string_view bytes, std::string& lacking);

// The DOS code page 866 of other programs' tables, to Windows-1251: letters, "№" and the
// signs both code pages have move; the box-drawing and other signs Windows-1251 lacks
// become '?'. Bytes 0 to 127 stay.
std::string cp866ToCp1251(std::string_view bytes);

// Case folding of Windows-1251 bytes, Cyrillic included.
char upperCp1251(char c);
std::string upperCp1251(std::string_view bytes);

}  // namespace zvit
