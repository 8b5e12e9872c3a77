#pragma once

#include <QString>

/// Connection, settings and log files hold one value a line: a line break inside a value would start a
/// line of its own, which the reader takes for another key or entry.
namespace TSingleLine {
/// Whether the character ends a line for some reader: CR, LF, VT, FF, NEL, and the Unicode line and
/// paragraph separators.
bool isLineBreak(QChar c);
/// The text with every line-ending character replaced by a blank.
QString flatten(QString text);
} // namespace TSingleLine
