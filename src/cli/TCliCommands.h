#pragma once

#include <QStringList>
#include <QTextStream>

/// The headless companion's commands; each returns the process exit code.
namespace TCliCommands {
/// Runs the command named by the first argument.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
int show(const QString& fileName, QTextStream& out, QTextStream& err);
int rewrite(const QString& fileName, QTextStream& err);
int scan(const QString& rootFolder, QTextStream& out, QTextStream& err);
/// `import FORMAT FILE ROOT [--dry-run] [--override]`: the import wizard's readers and writer with its default
/// ticks (servers already below the root are left out); one line per connection says what became of it. A
/// document that cannot be read whole writes nothing; a bad port stops at its connection.
int importDocument(const QStringList& arguments, QTextStream& out, QTextStream& err);
/// `export ROOT [--fields NAME,...] [--separator TEXT] [--no-captions] [--output FILE]`: the export wizard's
/// text of every connection below the root, on standard output or into a CSV file.
int exportConnections(const QStringList& arguments, QTextStream& out, QTextStream& err);
} // namespace TCliCommands
