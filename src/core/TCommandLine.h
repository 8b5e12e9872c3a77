#pragma once

#include "support/TResult.h"

#include <QString>
#include <QStringList>

/// Command lines as the user writes them, taken apart without a shell: nothing in them is ever expanded,
/// piped or run as a second command.
namespace TCommandLine {
/// The words of `command`, split at blanks (spaces and tabs). A pair of double or single quotes groups the
/// text between them into the word, blanks included, and is itself dropped ("a b"c gives `a bc`, "" an empty
/// word); there are no escapes. A quote that is never closed is refused.
TExpected<QStringList> Split(const QString& command);
} // namespace TCommandLine
