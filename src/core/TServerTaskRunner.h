#pragma once

#include "persist/TOptions.h"

#include <QString>
#include <QStringList>

#include <functional>

/// What running a server task against a connection comes to: the program to start with its arguments, a
/// message why it cannot run, or nothing at all (no such task, an empty command).
struct TTaskLaunch
{
    enum class Outcome { Nothing, Start, Refused };
    Outcome What = Outcome::Nothing;
    QString Program;
    QStringList Arguments;
    QString Message;
};

/// Turns a server task into a program and its arguments; no shell ever sees them.
///
/// The command is split into words (`TCommandLine::Split`); the first is the program, the others its
/// arguments, in which every "%IP%" (exact case) becomes the connection's address as stored. The program word
/// is never substituted. An address that begins with "-" is refused: no host name does, and any program
/// would read it as an option ("-oProxyCommand=..." runs a command through ssh).
///
/// A command of the form `x-terminal-emulator -e PROGRAM ARGS...` runs in a terminal that stays open when
/// the program ends: the desktop's terminal with its keep-open option when it is one that has such an option,
/// else `xterm -hold`, else the desktop's terminal as it is. PROGRAM, like the program of any task, is not
/// substituted and must exist.
class TServerTaskRunner
{
public:
    /// The full path of a program the way the system would find it; empty when there is none.
    using TFindProgram = std::function<QString(const QString& program)>;

    static inline const QString Terminal = QStringLiteral("x-terminal-emulator");
    static inline const QString FallbackTerminal = QStringLiteral("xterm");

    /// The first task named `name` (exact case) in list order, run against `address`.
    static TTaskLaunch Prepare(const QList<TServerTask>& tasks, const QString& name, const QString& address,
                               const TFindProgram& find);
    /// Looks the program up in `searchPaths`, or on PATH when they are empty; a name with a "/" is taken as a
    /// path. Empty when there is no such executable file.
    static QString FindProgram(const QString& program, const QStringList& searchPaths = {});
};
