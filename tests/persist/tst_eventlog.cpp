/*
 * Tests how log lines are parsed and formatted, and how TEventLog behaves as an item model. The
 * model loads from and saves to a file, shows the newest entry first and handles entries whose
 * level word is unknown. It reports file errors as messages and asks for balloons depending on the
 * level and an enabled flag. pinnedLog gives every log a C-locale date format and a constant
 * clock, so every entry gets the same timestamp and saved text can be compared byte for byte.
 */
#include "../TestFiles.h"
#include "persist/TEventLog.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Registers std::optional<TLogLevel> so it can serve as a QTest data column and be fetched.
Q_DECLARE_METATYPE(std::optional<TLogLevel>)

namespace {
// The log is parented to the test object, so it is deleted when the test object is.
TEventLog* pinnedLog(QObject* parent)
{
    auto* log = new TEventLog(parent);
    log->SetDateFormat(TDateFormat(QLocale::c()));
    log->SetClock([] { return QDateTime(QDate(2026, 12, 11), QTime(12, 30, 5)); });
    return log;
}
} // namespace

class TestEventLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<std::optional<TLogLevel>>("level");
        QTest::addColumn<QStringList>("fields");
        using L = std::optional<TLogLevel>;
        // The layout is level word, timestamp, server, message and details, separated by
        // semicolons; empty fields stay empty strings.
        QTest::newRow("written line") << "START;11/12/2026 12:00:00;;Application Start;" << true << L(TLogLevel::Start)
                                      << QStringList{"11/12/2026 12:00:00", "", "Application Start", ""};
        // An unquoted semicolon splits the message: "a;b;c" yields message a and details b, and c
        // is dropped.
        QTest::newRow("semicolon shifts the fields")
            << "INFO;t;srv;a;b;c" << true << L(TLogLevel::Info) << QStringList{"t", "srv", "a", "b"};
        // A middle dot in a field is read back as a space.
        QTest::newRow("middle dot comes back as blank")
            << "INFO;t;s;a·b;" << true << L(TLogLevel::Info) << QStringList{"t", "s", "a b", ""};
        QTest::newRow("tab splits a field")
            << "INFO;t;s;a\tb;" << true << L(TLogLevel::Info) << QStringList{"t", "s", "a", "b"};
        // Level words are matched case-sensitively: a lowercase word still gives an entry, but
        // with no level.
        QTest::newRow("unknown level word") << "info;t;s;m;d" << true << L() << QStringList{"t", "s", "m", "d"};
        QTest::newRow("four fields read with empty details")
            << "ERROR;t;s;m" << true << L(TLogLevel::Error) << QStringList{"t", "s", "m", ""};
        // A quoted field keeps semicolons, and a doubled quote inside it stands for one quote
        // character.
        QTest::newRow("quoted field keeps its semicolon")
            << "ERROR;t;s;\"a;b \"\"c\"\"\";d" << true << L(TLogLevel::Error)
            << QStringList{"t", "s", "a;b \"c\"", "d"};
        // Fewer than four fields after the level word give no entry at all.
        QTest::newRow("three fields are skipped") << "INFO;t;s" << false << L() << QStringList();
        QTest::newRow("empty line is skipped") << "" << false << L() << QStringList();
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(std::optional<TLogLevel>, level);
        QFETCH(QStringList, fields);
        const std::optional<TLogEntry> entry = TLogFileFormat::ParseLine(line);
        QCOMPARE(entry.has_value(), read);
        if (!entry)
            return;
        QCOMPARE(entry->Level, level);
        QCOMPARE((QStringList{entry->Timestamp, entry->Server, entry->Message, entry->Details}), fields);
    }

    void entriesSurviveSaveAndReload_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain with blanks") << "Connection Settings changed"
                                           << "Connection Settings changed";
        QTest::newRow("semicolon") << "a;b"
                                   << "a;b";
        QTest::newRow("double quote") << "say \"hi\""
                                      << "say \"hi\"";
        QTest::newRow("tab") << "a\tb"
                             << "a\tb";
        QTest::newRow("leading quote") << "\"x"
                                       << "\"x";
        // Each of the two line-break characters becomes its own blank, hence two spaces.
        QTest::newRow("line break becomes blank") << "a\r\nb"
                                                  << "a  b";
        // Vertical tab, form feed, U+0085, U+2028 and U+2029 each turn into one blank, so the line
        // stays a single line.
        QTest::newRow("every line-ending character becomes blank") << "a\vb\fc\u0085d\u2028e\u2029f"
                                                                   << "a b c d e f";
        QTest::newRow("empty") << ""
                               << "";
    }
    void entriesSurviveSaveAndReload()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        // The text is used in all four fields for each level value from 0 through 6.
        for (int level = 0; level <= 6; ++level) {
            const TLogEntry entry{text, text, text, text, TLogLevel(level)};
            const std::optional<TLogEntry> parsed = TLogFileFormat::ParseLine(TLogFileFormat::FormatLine(entry));
            QVERIFY(parsed);
            QCOMPARE(*parsed, (TLogEntry{readBack, readBack, readBack, readBack, TLogLevel(level)}));
        }
    }

    void firstStartAndShutdown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvrd.log"));
        TEventLog* log = pinnedLog(this);
        // The tester checks the model's consistency on every insert made through AddLog.
        QAbstractItemModelTester tester(log);
        // A missing log file gives no messages and is created empty.
        QVERIFY(log->LoadLog(path).isEmpty());
        QCOMPARE(TestFiles::read(path), QByteArray());
        log->AddLog({}, QStringLiteral("Application Start"), {}, TLogLevel::Start);
        log->AddLog(QStringLiteral("web"), QStringLiteral("Connected"), QStringLiteral("0"), TLogLevel::Connecting);
        log->AddLog({}, QStringLiteral("Application Stop"), {}, TLogLevel::Stop);
        QCOMPARE(log->rowCount(), 3);
        // Row 0 is the last entry added, so the model lists the newest first.
        QCOMPARE(log->index(0, TEventLog::MessageColumn).data().toString(), QStringLiteral("Application Stop"));
        // The image index follows the level; Stop and Connecting rows give the values compared
        // here.
        QCOMPARE(log->index(0, 0).data(TEventLog::ImageIndexRole).toInt(), 47);
        QCOMPARE(log->index(1, 0).data(TEventLog::ImageIndexRole).toInt(), 2);
        QVERIFY(log->SaveLog(path).ok());
        // The expected stamp uses the same C-locale format as pinnedLog, so the comparison does
        // not depend on the machine's locale.
        const QString stamp = TDateFormat(QLocale::c()).formatShortDate(QDate(2026, 12, 11)) + " 12:30:05";
        // Lines are saved in row order, newest first, each ending in CRLF, with empty server or
        // details written as empty fields.
        QCOMPARE(QString::fromUtf8(TestFiles::read(path)), QString("STOP;%1;;Application Stop;\r\n"
                                                                   "CONNECTING;%1;web;Connected;0\r\n"
                                                                   "START;%1;;Application Start;\r\n")
                                                               .arg(stamp));

        TEventLog* reread = pinnedLog(this);
        QVERIFY(reread->LoadLog(path).isEmpty());
        // Reloading the saved file gives the same entries in the same order, so loading keeps the
        // file's order.
        QCOMPARE(reread->Entries(), log->Entries());
    }

    void unknownLevelIsWrittenWithoutWord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvrd.log"));
        // LF-only endings are read; the second line has too few fields and is dropped, which
        // leaves one row.
        QVERIFY(TestFiles::write(path, "info;t;web;m;d\nINFO;t\n"));
        TEventLog* log = pinnedLog(this);
        QVERIFY(log->LoadLog(path).isEmpty());
        QCOMPARE(log->rowCount(), 1);
        QVERIFY(!log->index(0, 0).data(TEventLog::HasLevelRole).toBool());
        // An entry with no level has no image, shown as -1.
        QCOMPARE(log->index(0, 0).data(TEventLog::ImageIndexRole).toInt(), -1);
        QVERIFY(log->SaveLog(path).ok());
        // An entry without a level is saved with an empty level word, so the line starts with a
        // semicolon.
        QCOMPARE(TestFiles::read(path), QByteArray(";t;web;m;d\r\n"));
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone/qvrd.log"));
        TEventLog* log = pinnedLog(this);
        // With the directory absent, loading reports two messages: creating the file failed and
        // reading it failed.
        QCOMPARE(log->LoadLog(missing), (QStringList{"Error creating LOG File \"" + missing + "\"!",
                                                     "Error reading LOG File \"" + missing + "\"!"}));
        log->AddLog({}, QStringLiteral("x"), {}, TLogLevel::Info);
        // SaveLog returns a TStatus, which carries the error text when saving fails.
        const TStatus saved = log->SaveLog(missing);
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error(), "Error saving LOG File \"" + missing + "\"!");
    }

    void balloons_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("kind");
        QTest::newRow("info when enabled") << int(TLogLevel::Info) << true << int(TBalloonKind::Information);
        QTest::newRow("warning when enabled") << int(TLogLevel::Warning) << true << int(TBalloonKind::Warning);
        QTest::newRow("error when enabled") << int(TLogLevel::Error) << true << int(TBalloonKind::Error);
        QTest::newRow("disconnecting when enabled")
            << int(TLogLevel::Disconnecting) << true << int(TBalloonKind::Information);
        // Start and Stop never raise a balloon, even when balloons are enabled; -1 marks rows that
        // expect no signal.
        QTest::newRow("start never") << int(TLogLevel::Start) << true << -1;
        QTest::newRow("stop never") << int(TLogLevel::Stop) << true << -1;
        QTest::newRow("error when disabled") << int(TLogLevel::Error) << false << -1;
    }
    void balloons()
    {
        QFETCH(int, level);
        QFETCH(bool, enabled);
        QFETCH(int, kind);
        TEventLog* log = pinnedLog(this);
        // The flag comes from a function supplied here rather than from a stored value.
        log->SetBalloonsEnabled([enabled] { return enabled; });
        QSignalSpy spy(log, &TEventLog::balloonRequested);
        log->AddLog(QStringLiteral("web"), QStringLiteral("Disconnected"), {}, TLogLevel(level));
        QCOMPARE(spy.size(), kind < 0 ? 0 : 1);
        if (kind >= 0) {
            // The arguments are the title, "server: message", the balloon kind mapped from the
            // level, and 10.
            QCOMPARE(spy[0][0].toString(), QStringLiteral("Velmora Connection Manager"));
            QCOMPARE(spy[0][1].toString(), QStringLiteral("web: Disconnected"));
            QCOMPARE(int(spy[0][2].value<TBalloonKind>()), kind);
            QCOMPARE(spy[0][3].toInt(), 10);
        }
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
