#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "print/ReportLayout.h"

#include <string>
#include <string_view>

namespace zvit {

// The layout file of the printed form: plain text, one statement a line, Windows-1251 on
// disk (the readable source in the program's sources is UTF-8). For example:
//
//   # comment lines start with "#" and stay with the statement below them
//   layout 1
//   page width=210 height=297 left=10 top=8 right=10 bottom=8 font="Arial" size=8
//   band title height=95
//   text x=0 y=0 w=60 h=20 size=6 align=center valign=top frame=ltrb wrap "Відмітка про одержання"
//   text x=70 y=24 w=45 h=6 cells=10 "[frClientDataSet1.EDRPOU]"
//   text x=0 y=40 w=20 h=5 when="frClientDataSet2.SETPORTION=0" "Порція №"
//   line x=0 y=60 w=190 h=0 width=0.3
//
// Boxes belong to the band above them; measures are millimetres with "." for decimals,
// font sizes points. Texts are quoted, with \" \\ and \n inside.
namespace layout_file {

// The name the messages give the shipped file.
inline constexpr const char* kLabel = "TMPL\\J0500103.frf";

// Reads a layout from UTF-8 text. A damaged text gives ErrorCode::Damaged with a message
// naming the file by `label` and the line ("… пошкоджено: рядок 12: …").
Result<ReportLayout> parse(std::string_view utf8, std::string_view label = kLabel);
// The layout as text, every statement in its normal form; comments are kept.
std::string format(const ReportLayout& layout);

// The file on disk (Windows-1251). A missing file gives ErrorCode::NotFound.
Result<ReportLayout> read(const fs::path& file, std::string_view label = kLabel);
// Writes the file whole or not at all; a text Windows-1251 cannot hold is refused
// before anything is written.
Status write(const fs::path& file, const ReportLayout& layout);

}  // namespace layout_file

}  // namespace zvit
