#pragma once

#include "support/TResult.h"

#include <QString>
#include <QStringList>

/// What Velmora takes from its command line once Qt has taken its own options: at most one connection file.
namespace TStartArguments {
struct TFile
{
    QString Path;
};
/// The file to open as an absolute, cleaned path (a `file:` URL as its local path); empty without one.
/// Words that begin with "-" are options of others and never a file. More than one file is refused.
/// `arguments` leaves out the program; relative paths are taken from `currentDir`.
TExpected<TFile> FileArgument(const QStringList& arguments, const QString& currentDir);
/// The line that explains the command line.
QString Usage();
} // namespace TStartArguments
