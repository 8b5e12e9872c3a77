/*
 * Checks how server tasks become a program path and an argument list with no shell in between. The
 * split tests pass command strings to TCommandLine::Split and compare the words it returns. The
 * prepare tests first build stub programs in five folders of a temporary directory. Each row then
 * calls TServerTaskRunner::Prepare with the fixed task list, a server address and a finder limited
 * to one folder. The row expects an outcome of Nothing, Start or Refused, plus either the absolute
 * program with its arguments or a fragment the refusal message must contain. initTestCase must run
 * first, since every finder only sees the files it created.
 */
#include "../TestFiles.h"
#include "core/TCommandLine.h"
#include "core/TServerTaskRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

/// Server tasks taken apart without a shell: the words of a command, "%IP%" inside arguments only, an
/// address that can never become a command or an option, the terminal that stays open, and the programs
/// that are missing.
class TestServerTaskRunner : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the stub programs stay on disk for every test function
    // and are removed with the object.
    QTemporaryDir m_dir;

    /// Folders of programs as different desktops have them. Each holds "ping", "record" and "nc"; besides:
    ///   xterm-alt   x-terminal-emulator -> xterm (Debian's default alternative), xterm
    ///   gnome-alt   x-terminal-emulator -> gnome-terminal.wrapper, xterm
    ///   gnome-only  x-terminal-emulator -> gnome-terminal.wrapper
    ///   xterm-only  xterm
    ///   bare        no terminal at all
    QString bin(const QString& name) const { return m_dir.filePath(name); }

    // Writes a one-line shell script and makes it readable and executable by the owner only; false
    // from either step makes the QVERIFY in initTestCase fail.
    bool program(const QString& folder, const QString& name) const
    {
        const QString path = bin(folder) + u'/' + name;
        return TestFiles::write(path, "#!/bin/sh\n") &&
               QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    // Passes the one folder as the only search path, so each prepare row sees exactly the programs
    // its folder holds.
    TServerTaskRunner::TFindProgram finder(const QString& folder) const
    {
        return [path = bin(folder)](const QString& program) { return TServerTaskRunner::FindProgram(program, {path}); };
    }

    // Built fresh for each prepare row. "Twice" mixes exact placeholders with lower-case "%ip%",
    // which must stay as written. "Dup" appears twice to show that the first match wins.
    // "Unclosed" has an open quote. "Quoted program" quotes an absolute path with a blank, taken
    // from bin so it points at the stub made in initTestCase.
    QList<TServerTask> tasks() const
    {
        return {
            {"Ping", "x-terminal-emulator -e ping -c 4 %IP%"},
            {"Record", "record %IP%"},
            {"Twice", "record %IP%:%IP% %ip% --to=%IP%"},
            {"Program word", "%IP% x"},
            {"In terminal, program word", "x-terminal-emulator -e %IP% x"},
            {"Bare", "record"},
            {"Empty", ""},
            {"Dup", "record first"},
            {"Dup", "record second"},
            {"Unclosed", "record \"%IP%"},
            {"Pathping", "x-terminal-emulator -e mtr %IP%"},
            {"Quoted program", QStringLiteral("'%1' \"%IP% and more\"").arg(bin("bare/my tools/record"))},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every folder gets the same three ordinary programs, so the rows differ only in which
        // terminal programs exist.
        for (const QString folder : {"xterm-alt", "gnome-alt", "gnome-only", "xterm-only", "bare"}) {
            for (const QString name : {"ping", "record", "nc"})
                QVERIFY(program(folder, name));
        }
        QVERIFY(program("xterm-alt", "xterm"));
        // In xterm-alt the desktop alternative is a symbolic link to xterm; the rows expect that
        // link to be run with "-hold".
        QVERIFY(QFile::link(bin("xterm-alt/xterm"), bin("xterm-alt/x-terminal-emulator")));
        for (const QString folder : {"gnome-alt", "gnome-only"}) {
            QVERIFY(program(folder, "gnome-terminal.wrapper"));
            // Both gnome folders link the alternative to the wrapper, which the rows treat as a
            // terminal that closes when its command ends.
            QVERIFY(QFile::link(bin(folder + "/gnome-terminal.wrapper"), bin(folder + "/x-terminal-emulator")));
        }
        QVERIFY(program("gnome-alt", "xterm"));
        QVERIFY(program("xterm-only", "xterm"));
        // A stub in a subfolder whose name holds a blank, reachable only through the quoted
        // absolute path of "Quoted program".
        QVERIFY(program("bare", "my tools/record"));
    }

    void split_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks and tabs, in runs") << " ping \t-c  4 host " << QStringList{"ping", "-c", "4", "host"};
        QTest::newRow("double quotes keep blanks")
            << "\"/opt/my tools/run\" \"a  b\"" << QStringList{"/opt/my tools/run", "a  b"};
        QTest::newRow("single quotes keep double ones")
            << "say 'he said \"hi\"'" << QStringList{"say", "he said \"hi\""};
        // Quoted and unquoted text that touch form one word: a"b c"d yields "ab cd".
        QTest::newRow("quoted part joins its word") << "a\"b c\"d" << QStringList{"ab cd"};
        // An empty quoted pair still yields a word, while plain blanks yield none.
        QTest::newRow("empty quotes make an empty word") << "x \"\" y" << QStringList{"x", "", "y"};
        // Shell operators have no meaning here; only blanks split, so "a;b" stays one word and "|"
        // stands alone.
        QTest::newRow("shell characters are plain text")
            << "a;b | c $(d) `e` > f" << QStringList{"a;b", "|", "c", "$(d)", "`e`", ">", "f"};
        // A backslash is an ordinary character, so Windows-style paths come through unchanged.
        QTest::newRow("no escapes: backslashes stay") << "C:\\tools\\x a\\b" << QStringList{"C:\\tools\\x", "a\\b"};
        // A command of only blanks gives an empty list, not an error.
        QTest::newRow("nothing") << "   " << QStringList{};
    }

    void split()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, words);
        const TExpected<QStringList> split = TCommandLine::Split(command);
        // On failure the error text of the TExpected is printed instead of comparing words.
        QVERIFY2(split, qPrintable(split.error()));
        QCOMPARE(split.value(), words);
    }

    void splitRefusesAnOpenQuote()
    {
        // An unclosed quote is an error, and its message repeats the whole command.
        const TExpected<QStringList> split = TCommandLine::Split("ping \"host");
        QVERIFY(!split);
        QVERIFY(split.error().contains("ping \"host"));
    }

    void prepare_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("program"); // relative to the fixture; for a refusal, part of the message
        QTest::addColumn<QStringList>("arguments");
        // Outcomes are stored as int so the data columns need no metatype for the enum; prepare
        // compares them as int too.
        const int nothing = int(TTaskLaunch::Outcome::Nothing);
        const int start = int(TTaskLaunch::Outcome::Start);
        const int refused = int(TTaskLaunch::Outcome::Refused);

        // With "srv01:3390", each exact "%IP%" is replaced inside its word: "%IP%:%IP%" becomes
        // "srv01:3390:srv01:3390" and "--to=%IP%" becomes "--to=srv01:3390".
        QTest::newRow("address with its port, every exact placeholder")
            << "Twice"
            << "srv01:3390"
            << "bare" << start << "bare/record" << QStringList{"srv01:3390:srv01:3390", "%ip%", "--to=srv01:3390"};
        // Addresses with semicolons, command substitution, blanks, quotes or a newline must each
        // arrive as one argument equal to the input.
        for (const char* hostile : {"x; touch /tmp/pwned", "$(id)", "`id`", "a b", "\"a\" 'b'", "x\ny"})
            QTest::newRow(qPrintable(QStringLiteral("one literal argument: %1").arg(hostile)))
                << "Record" << hostile << "bare" << start << "bare/record" << QStringList{hostile};
        // An address that starts with "-" is refused, because the program would read it as an
        // option.
        QTest::newRow("an address like an option is refused")
            << "Record"
            << "-oProxyCommand=touch /tmp/pwned"
            << "bare" << refused << "begins with \"-\"" << QStringList{};
        // With no placeholder the address is never looked at, so even one that starts with a dash
        // lets the task start.
        QTest::newRow("no placeholder: the address is not used") << "Bare"
                                                                 << "-oProxyCommand=x"
                                                                 << "bare" << start << "bare/record" << QStringList{};
        QTest::newRow("quoted program with blanks")
            << "Quoted program"
            << "srv"
            << "bare" << start << "bare/my tools/record" << QStringList{"srv and more"};
        // The program word is left alone even when the address names a real program, so "%IP% x"
        // is refused; the next row checks the same for the word after "-e".
        QTest::newRow("the program word is never substituted")
            << "Program word"
            << "record"
            << "bare" << refused << "\"%IP%\" of the server task" << QStringList{};
        QTest::newRow("nor the program inside the terminal")
            << "In terminal, program word"
            << "record"
            << "xterm-alt" << refused << "\"%IP%\" of the server task" << QStringList{};
        QTest::newRow("two tasks of one name: the first runs")
            << "Dup"
            << "srv"
            << "bare" << start << "bare/record" << QStringList{"first"};
        QTest::newRow("an open quote") << "Unclosed"
                                       << "srv"
                                       << "bare" << refused << "never closed" << QStringList{};
        // An unknown name, a name that differs only in case, or an empty command gives Nothing,
        // with empty program and message columns.
        QTest::newRow("no such task: nothing") << "Nobody"
                                               << "srv"
                                               << "bare" << nothing << "" << QStringList{};
        QTest::newRow("names match in exact case") << "ping"
                                                   << "srv"
                                                   << "bare" << nothing << "" << QStringList{};
        QTest::newRow("empty command: nothing") << "Empty"
                                                << "srv"
                                                << "bare" << nothing << "" << QStringList{};

        // The "Ping" words after the terminal, with "%IP%" replaced by "srv"; the terminal rows
        // differ only in the program and a leading "-hold".
        const QStringList ping = {"-e", "ping", "-c", "4", "srv"};
        QTest::newRow("terminal that can hold: the desktop's, kept open")
            << "Ping"
            << "srv"
            << "xterm-alt" << start << "xterm-alt/x-terminal-emulator" << QStringList{"-hold"} + ping;
        // When the alternative leads to the wrapper and xterm exists, xterm with "-hold" is chosen
        // over the alternative.
        QTest::newRow("terminal that closes at once: xterm -hold instead")
            << "Ping"
            << "srv"
            << "gnome-alt" << start << "gnome-alt/xterm" << QStringList{"-hold"} + ping;
        // With only the wrapper, the alternative is started without "-hold".
        QTest::newRow("only a terminal that closes: it is still better than nothing")
            << "Ping"
            << "srv"
            << "gnome-only" << start << "gnome-only/x-terminal-emulator" << ping;
        QTest::newRow("no desktop terminal: xterm -hold")
            << "Ping"
            << "srv"
            << "xterm-only" << start << "xterm-only/xterm" << QStringList{"-hold"} + ping;
        // With no terminal at all, the refusal names the xterm package to install.
        QTest::newRow("no terminal at all") << "Ping"
                                            << "srv"
                                            << "bare" << refused << "the package xterm" << QStringList{};
        // A missing program after "-e" is refused with a message that names both the program and
        // the task; the next row checks the package named for it.
        QTest::newRow("the program in the terminal is missing")
            << "Pathping"
            << "srv"
            << "xterm-alt" << refused << "\"mtr\" of the server task \"Pathping\" was not found" << QStringList{};
        QTest::newRow("a missing program names its package")
            << "Pathping"
            << "srv"
            << "xterm-alt" << refused << "the package mtr-tiny" << QStringList{};
    }

    void prepare()
    {
        QFETCH(QString, task);
        QFETCH(QString, address);
        QFETCH(QString, folder);
        QFETCH(int, outcome);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const TTaskLaunch launch = TServerTaskRunner::Prepare(tasks(), task, address, finder(folder));
        QCOMPARE(int(launch.What), outcome);
        // For a refusal only the message is checked; Program and Arguments are ignored.
        if (launch.What == TTaskLaunch::Outcome::Refused) {
            QVERIFY2(launch.Message.contains(program), qPrintable(launch.Message));
            return;
        }
        // The empty check keeps Nothing rows from expecting bin(""), which would be the fixture
        // folder itself instead of an empty path.
        QCOMPARE(launch.Program, program.isEmpty() ? QString() : bin(program));
        QCOMPARE(launch.Arguments, arguments);
    }
};

QTEST_GUILESS_MAIN(TestServerTaskRunner)
#include "tst_servertaskrunner.moc"
