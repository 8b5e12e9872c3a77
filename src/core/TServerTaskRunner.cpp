/*
 * Turns a named server task into a program path and an argument list for starting without a shell.
 * Prepare splits the task's command and substitutes the address into the argument words. It then
 * checks through the caller's find function that the program exists, and for terminal commands it
 * picks a terminal that keeps its window open. FindProgram is a lookup such a find function can
 * use, and failures come back as Refused launches carrying a message for the user.
 */
#include "TServerTaskRunner.h"

#include "TCommandLine.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString kPlaceholder = QStringLiteral("%IP%");
const QString kExecute = QStringLiteral("-e");

/// Terminals that can keep their window open once the program in it has ended, and the option that does it.
/// Others (GNOME's, for one) close at once, taking a finished ping's output with them.
const std::pair<const char*, const char*> kHoldOptions[] = {
    {"xterm", "-hold"}, {"uxterm", "-hold"}, {"lxterm", "-hold"},   {"koi8rxterm", "-hold"},
    {"urxvt", "-hold"}, {"rxvt", "-hold"},   {"konsole", "--hold"},
};

// Matches by the exact file name of the resolved path; canonicalFilePath is empty when the path
// does not exist, and then the given path's own name is used. A terminal not in the list yields an
// empty option.
QString holdOption(const QString& terminalPath)
{
    // The desktop's terminal is a link (through the alternatives) to the real one.
    const QString real = QFileInfo(terminalPath).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? terminalPath : real).fileName();
    for (const auto& [terminal, option] : kHoldOptions) {
        if (name == QLatin1String(terminal))
            return QLatin1String(option);
    }
    return {};
}

TTaskLaunch refused(const QString& message)
{
    TTaskLaunch launch;
    launch.What = TTaskLaunch::Outcome::Refused;
    launch.Message = message;
    return launch;
}

/// The Debian packages of the programs the default tasks use.
const std::pair<const char*, const char*> kPackages[] = {
    {"ping", "iputils-ping"}, {"traceroute", "traceroute"}, {"mtr", "mtr-tiny"}, {"nc", "netcat-openbsd"}};

// The Debian hint is added only for the programs in kPackages; for any other program the message
// just says "Install it".
QString notFound(const QString& program, const QString& task)
{
    QString install = QStringLiteral("Install it");
    for (const auto& [name, package] : kPackages) {
        if (program == QLatin1String(name))
            install += QStringLiteral(" (Debian: the package %1)").arg(QLatin1String(package));
    }
    return QStringLiteral("The program \"%1\" of the server task \"%2\" was not found.\n\n"
                          "%3, or change the task in the options (Extras).")
        .arg(program, task, install);
}
} // namespace

TTaskLaunch TServerTaskRunner::Prepare(const QList<TServerTask>& tasks, const QString& name, const QString& address,
                                       const TFindProgram& find)
{
    const auto task = std::find_if(tasks.begin(), tasks.end(), [&](const TServerTask& t) { return t.Name == name; });
    // No task of that name, or an empty command, gives Nothing, not an error.
    if (task == tasks.end() || task->Command.isEmpty())
        return {};
    const TExpected<QStringList> split = TCommandLine::Split(task->Command);
    if (!split)
        return refused(QStringLiteral("The server task \"%1\" cannot run: %2").arg(name, split.error()));
    QStringList words = split.value();
    if (words.isEmpty())
        return {};

    // In a terminal command the program inside the terminal is a program word too.
    const bool inTerminal = words.size() >= 3 && words[0] == Terminal && words[1] == kExecute;
    const qsizetype firstArgument = inTerminal ? 3 : 1;
    for (qsizetype i = firstArgument; i < words.size(); ++i) {
        if (!words[i].contains(kPlaceholder))
            continue;
        // The address is checked only when a word uses the placeholder, and a word such as
        // "host=%IP%" is refused as well.
        if (address.startsWith(u'-'))
            return refused(QStringLiteral("The server task \"%1\" does not run against the address \"%2\": an "
                                          "address never begins with \"-\", and the program would take it for an "
                                          "option.")
                               .arg(name, address));
        words[i].replace(kPlaceholder, address);
    }

    TTaskLaunch launch;
    launch.What = TTaskLaunch::Outcome::Start;
    if (!inTerminal) {
        launch.Program = find(words[0]);
        if (launch.Program.isEmpty())
            return refused(notFound(words[0], name));
        launch.Arguments = words.mid(1);
        return launch;
    }

    if (find(words[2]).isEmpty())
        return refused(notFound(words[2], name));
    const QString terminal = find(Terminal);
    const QString hold = terminal.isEmpty() ? QString() : holdOption(terminal);
    // xterm is looked up only when the desktop's terminal is missing or has no known keep-open
    // option.
    const QString fallback = hold.isEmpty() ? find(FallbackTerminal) : QString();
    if (!hold.isEmpty()) {
        launch.Program = terminal;
        // words.mid(1) keeps "-e": when the desktop's terminal resolves to konsole,
        // "x-terminal-emulator -e ping %IP%" becomes that terminal's path with "--hold", "-e",
        // "ping" and the address.
        launch.Arguments = QStringList{hold} + words.mid(1);
    } else if (!fallback.isEmpty()) {
        launch.Program = fallback;
        launch.Arguments = QStringList{QStringLiteral("-hold")} + words.mid(1);
    } else if (!terminal.isEmpty()) {
        // The last choice runs the desktop's terminal without a keep-open option, so its window
        // may close when the program ends.
        launch.Program = terminal;
        launch.Arguments = words.mid(1);
    } else {
        return refused(QStringLiteral("The server task \"%1\" runs in a terminal, but neither %2 nor %3 was found."
                                      "\n\nInstall a terminal (Debian: the package xterm).")
                           .arg(name, Terminal, FallbackTerminal));
    }
    return launch;
}

QString TServerTaskRunner::FindProgram(const QString& program, const QStringList& searchPaths)
{
    if (program.isEmpty())
        return {};
    // A name containing "/" skips the search; QStandardPaths::findExecutable searches PATH when
    // searchPaths is empty.
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program, searchPaths);
    const QFileInfo info(path);
    // The path must name an executable file, so a directory or a non-executable file gives an
    // empty result.
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? path : QString();
}
