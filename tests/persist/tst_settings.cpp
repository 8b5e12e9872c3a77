/*
 * Tests TQVSettings together with the objects it fills from one INI file: options, server tasks,
 * the log event table, history, favorites, recent edits, export settings and the window layout.
 * Session builds the objects of one run on a single TIniFile, and its load and save follow the
 * order a run uses. FakeWindow implements IWindowSettings with plain fields, so the tests can set
 * the layout and column widths it reports and inspect what loading applies to it. Most tests save
 * through one Session, then open a new Session on the same file and compare. Others check which
 * sections the file holds, what defaults a first start gets, and that sections a run never read
 * are left as they were.
 */
#include "core/THistory.h"
#include "core/TQVRDElementList.h"
#include "persist/TIniFile.h"
#include "persist/TLogEventTable.h"
#include "persist/TOptions.h"
#include "persist/TQVSettings.h"
#include "support/TDateFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Each getter returns its field, ApplyMainLayout overwrites layout, and ApplyOverviewColumnWidths
// only records the map it is given, so a test can tell which widths loading applied.
class FakeWindow : public IWindowSettings
{
public:
    TMainLayout layout;
    // Reported widths, index by index; the -1 at index 2 must come back unchanged after saving.
    QList<int> widths = QList<int>() << 200 << 100 << -1;
    QMap<int, int> appliedWidths;

    TMainLayout MainLayout() const override { return layout; }
    void ApplyMainLayout(const TMainLayout& l) override { layout = l; }
    QList<int> OverviewColumnWidths() const override { return widths; }
    void ApplyOverviewColumnWidths(const QMap<int, int>& w) override { appliedWidths = w; }
};

/// Everything one run of the program keeps, built on one settings file.
struct Session
{
    // Members are built in declaration order, not in this list's order. ini, options, logEvents,
    // list and dates are declared before settings and history, which take them as arguments, so
    // moving those declarations below would pass objects that are not built yet.
    explicit Session(const QString& path)
        : ini(path)
        , settings(ini, options, logEvents, dates)
        , history(list, settings)
    {}
    TIniFile ini;
    TOptions options;
    TLogEventTable logEvents;
    TQVRDElementList list;
    TDateFormat dates{QLocale::c()};
    TQVSettings settings;
    THistory history;

    TQVRDElement* add(const QString& path) { return list.Add(std::make_unique<TRDPFile>(path)); }
    /// Reads everything a run reads, the window's sections through `window`.
    void load(IWindowSettings* window)
    {
        // Skipping one of these calls leaves its sections unread; sectionsNotReadAreNotWritten
        // relies on that to keep them from being written.
        settings.ReadFavorites();
        settings.LoadOptions();
        settings.ReadHistory();
        settings.LoadSettings(window);
        history.LinkRecentFiles();
    }
    QList<TQVRDElement*> elements() const
    {
        QList<TQVRDElement*> all;
        for (int i = 0; i < list.Count(); ++i)
            all.append(list.At(i));
        return all;
    }
    // PrepareSave runs before SaveSettings, using the current favorites.
    TStatus save(IWindowSettings* window)
    {
        history.PrepareSave(settings.Favorites);
        return settings.SaveSettings(window);
    }
};

// Returns header names in file order, or an empty list if the file cannot be opened. CRs are
// removed so that '$' matches at the end of CRLF lines.
QStringList sectionsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sections;
    // Static, so it is compiled once; the multiline option makes '^' and '$' match at each line.
    static const QRegularExpression header(QStringLiteral("^\\[(.*)\\]$"), QRegularExpression::MultilineOption);
    auto it = header.globalMatch(QString::fromUtf8(file.readAll()).remove(u'\r'));
    while (it.hasNext())
        sections.append(it.next().captured(1));
    return sections;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("qvrd.ini")); }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    // With no file present, LoadSettings must supply every default and must not create the file.
    // The defaults are five server tasks, 26 log events that are all enabled, a default layout
    // with the Blue scheme, and a root folder of Connections under the start directory.
    void firstStartDefaults()
    {
        Session s(path());
        FakeWindow window;
        // Cleared first, so the defaults checked below must come from loading and not from the
        // TOptions constructor.
        s.options.ServerTasks.clear();
        s.settings.LoadSettings(&window);
        QCOMPARE(s.options.ServerTasks, TOptions::DefaultServerTasks());
        QCOMPARE(s.options.ServerTasks.size(), 5);
        QCOMPARE(s.logEvents.Entries().size(), 26);
        QVERIFY(std::all_of(s.logEvents.Entries().begin(), s.logEvents.Entries().end(),
                            [](const auto& e) { return e.Enabled; }));
        QCOMPARE(window.layout, TMainLayout());
        QVERIFY(!window.layout.Height && !window.layout.ShowTabGroups && window.layout.ShowTabHeaders);
        QCOMPARE(window.layout.ColorSchemeName, QStringLiteral("Blue"));
        QCOMPARE(s.options.ResolveConnectionRootFolder(m_dir.path() + u'/'), m_dir.path() + "/Connections");
        QVERIFY(!QFile::exists(path()));
    }

    // A full save writes eleven sections in a fixed order, and a new Session restores them.
    // Entries naming a file absent from the list are gone, recent files drop from twelve to the
    // first ten, and history keeps only the day of LastUsed, so 9:00 comes back as midnight.
    void fullSaveWritesEverySectionAndReadsBack()
    {
        FakeWindow window;
        window.layout.Height = 600;
        window.layout.Left = -8;
        window.layout.ColorSchemeName = QStringLiteral("Black");
        window.layout.ShowTabGroups = true;
        window.layout.FavHeight = 150;
        {
            Session s(path());
            FakeWindow loaded;
            s.load(&loaded);
            TQVRDElement* web = s.add(QStringLiteral("/c/web.rdp"));
            s.add(QStringLiteral("/c/db.rdp"))->LastUsed = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
            web->LastUsed = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
            s.settings.Favorites = {{"web", "/c/web.rdp"}, {"gone", "/c/gone.rdp"}};
            s.settings.LastEditFiles = {{"web.rdp", "/c/web.rdp"}, {"gone", "/c/gone.rdp"}};
            for (int i = 0; i < 12; ++i)
                s.list.RecentFiles.append(QStringLiteral("/c/r%1.rdp").arg(i));
            // Captions off, a lone blank as separator, a file name, and field 0 on and field 3
            // off; the blank must survive the INI round-trip.
            s.settings.Export = {false, QStringLiteral(" "), QStringLiteral("out.csv"), {{0, true}, {3, false}}};
            s.options.Foldername = true;
            s.options.ConnectionRootFolder = QStringLiteral("/srv/rdp");
            s.options.ServerTasks = {{"Ping", "ping %IP%"}};
            // Set with Warning first; after reloading, connected comes first.
            s.logEvents.SetEntries({{"Warning", true}, {"connected", false}});
            QVERIFY(s.save(&window).ok());
        }
        QCOMPARE(sectionsOf(path()),
                 (QStringList{"MAIN", "FAVORITES", "OPTIONS", "SERVER TASKS", "OVERVIEW", "History", "LAST USED",
                              "LAST EDIT RDP FILES", "EXPORT", "ExportFields", "LOG EVENTS"}));

        Session s(path());
        s.add(QStringLiteral("/c/web.rdp"));
        s.add(QStringLiteral("/c/db.rdp"));
        FakeWindow restored;
        s.load(&restored);
        // ReadHistory only loads the stored days; LastUsed is set only when ApplyStoredDays is
        // called with the elements.
        s.history.ApplyStoredDays(s.elements());
        QCOMPARE(restored.layout, window.layout);
        QCOMPARE(restored.appliedWidths, (QMap<int, int>{{0, 200}, {1, 100}, {2, -1}}));
        QCOMPARE(s.settings.Favorites, (QList<TNamedPath>{{"web", "/c/web.rdp"}}));
        QCOMPARE(s.settings.LastEditFiles, (QList<TNamedPath>{{"web.rdp", "/c/web.rdp"}}));
        QCOMPARE(s.list.RecentFiles.size(), 10);
        QCOMPARE(s.list.RecentFiles.first(), QStringLiteral("/c/r0.rdp"));
        QCOMPARE(s.settings.Export.Separator, QStringLiteral(" "));
        QCOMPARE(s.settings.Export.Captions, false);
        QCOMPARE(s.settings.Export.Fields, (QMap<int, bool>{{0, true}, {3, false}}));
        QVERIFY(s.options.Foldername);
        QCOMPARE(s.options.ConnectionRootFolder, QStringLiteral("/srv/rdp"));
        QCOMPARE(s.options.ServerTasks, (QList<TServerTask>{{"Ping", "ping %IP%"}}));
        QCOMPARE(s.logEvents.Entries(), (QList<TLogEventTable::Entry>{{"connected", false}, {"Warning", true}}));
        QCOMPARE(s.list.FindByFileName("/c/web.rdp")->LastUsed, QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
        QCOMPARE(s.list.FindByFileName("/c/db.rdp")->LastUsed.date(), QDate(2026, 12, 1));
    }

    // Two uses on the same day at different times become equal, an element never used is not
    // stored, and a stored date that does not parse clears a LastUsed that was already set. The
    // History section ends up with three keys, for a, b and bad.
    void historyKeepsOnlyDays()
    {
        {
            Session s(path());
            s.load(nullptr);
            s.add("/a.rdp")->LastUsed = QDateTime(QDate(2026, 12, 11), QTime(9, 0));
            s.add("/b.rdp")->LastUsed = QDateTime(QDate(2026, 12, 11), QTime(17, 0));
            s.add("/never.rdp");
            QVERIFY(s.save(nullptr).ok());
        }
        // Written after the first Session is destroyed, so it is not overwritten by that Session's
        // save.
        QVERIFY(TIniFile(path()).WriteString("History", "/bad.rdp", "someday").ok());
        Session s(path());
        TQVRDElement* a = s.add("/a.rdp");
        TQVRDElement* b = s.add("/b.rdp");
        TQVRDElement* bad = s.add("/bad.rdp");
        bad->LastUsed = QDateTime::currentDateTime();
        s.settings.ReadHistory();
        s.history.ApplyStoredDays(s.elements());
        QCOMPARE(a->LastUsed, b->LastUsed);
        QVERIFY(!bad->LastUsed.isValid());
        QCOMPARE(TIniFile(path()).ReadSection("History").size(), 3);
    }

    // A single stored key replaces all 26 defaults instead of merging with them, and an event with
    // no entry still counts as logged.
    void logEventsHoldExactlyTheStoredKeys()
    {
        QVERIFY(TIniFile(path()).WriteString("LOG EVENTS", "Connected", "0").ok());
        Session s(path());
        s.settings.LoadSettings(nullptr);
        QCOMPARE(s.logEvents.Entries(), (QList<TLogEventTable::Entry>{{"Connected", false}}));
        QVERIFY(!s.logEvents.IsEventLogged("Connected"));
        QVERIFY(s.logEvents.IsEventLogged("Disconnected"));
    }

    // A task with an empty name is not written, but the section still is, and loading an empty
    // section falls back to the defaults. Names match without regard to case, so Ping and PING
    // become one task that keeps the first spelling and the last command.
    void serverTaskRules()
    {
        {
            Session s(path());
            s.options.ServerTasks = {{"", "ignored"}};
            QVERIFY(s.options.SaveOptions(s.ini).ok());
        }
        QVERIFY(TIniFile(path()).SectionExists("SERVER TASKS"));
        {
            Session s(path());
            s.options.LoadOptions(s.ini);
            QCOMPARE(s.options.ServerTasks, TOptions::DefaultServerTasks());
            s.options.ServerTasks = {{"Ping", "one"}, {"PING", "two"}};
            QVERIFY(s.options.SaveOptions(s.ini).ok());
        }
        Session s(path());
        s.options.LoadOptions(s.ini);
        QCOMPARE(s.options.ServerTasks, (QList<TServerTask>{{"Ping", "two"}}));
    }

    void namedEntriesReadBackAsWritten_data()
    {
        // Favorites, recent edits and history are keyed by names and paths that come from the user's files.
        QTest::addColumn<QList<TNamedPath>>("entries");
        const auto one = [](const QString& name) {
            return QList<TNamedPath>{{name, "/c/" + name + ".rdp"}, {"after", "/c/after.rdp"}};
        };
        QTest::newRow("section header") << one("[PROD] web01");
        QTest::newRow("comment") << one(";old");
        QTest::newRow("equals sign") << one("a=b");
        QTest::newRow("blanks around") << one(" padded ");
        QTest::newRow("duplicate marker lookalike") << one("web [2]");
        QTest::newRow("plain") << one("db01");
        // Connections of one name in different folders; keys match without regard to case.
        QTest::newRow("one name, several folders") << QList<TNamedPath>{
            {"web", "/a/web.rdp"}, {"WEB", "/b/WEB.rdp"}, {"web", "/c/web.rdp"}, {"web [2]", "/d/web [2].rdp"}};
        // web [2] sits between two plain web entries, so reading back must not merge or renumber
        // any of them.
        QTest::newRow("a name like a marked duplicate after its plain form")
            << QList<TNamedPath>{{"web", "/a/web.rdp"}, {"web [2]", "/d/web [2].rdp"}, {"web", "/c/web.rdp"}};
    }

    void namedEntriesReadBackAsWritten()
    {
        QFETCH(QList<TNamedPath>, entries);
        {
            Session s(path());
            s.load(nullptr);
            for (const TNamedPath& entry : entries)
                s.add(entry.Path);
            // Only the first element gets a LastUsed, so History must hold exactly that one path,
            // with its day.
            s.list.At(0)->LastUsed = QDateTime(QDate(2026, 12, 11), QTime(9, 0));
            s.settings.Favorites = entries;
            s.settings.LastEditFiles = entries;
            QVERIFY(s.save(nullptr).ok());
        }
        Session s(path());
        s.load(nullptr);
        QCOMPARE(s.settings.Favorites, entries);
        QCOMPARE(s.settings.LastEditFiles, entries);
        QCOMPARE(s.settings.History, (QList<TDatedPath>{{entries[0].Path, QDate(2026, 12, 11)}}));
    }

    void sectionsNotReadAreNotWritten()
    {
        // A run closed before the window read its sections must not write defaults over the user's.
        QVERIFY(TIniFile(path()).WriteSection("LAST USED", {{"1", "/c/a.rdp"}}).ok());
        QVERIFY(TIniFile(path()).WriteString("LOG EVENTS", "Connected", "0").ok());
        QVERIFY(TIniFile(path()).WriteString("EXPORT", "Separator", ",").ok());
        QVERIFY(TIniFile(path()).WriteString("MAIN", "ColorSchemeName", "Black").ok());
        QVERIFY(TIniFile(path()).WriteString("OVERVIEW", "0", "300").ok());
        QVERIFY(TIniFile(path()).WriteString("LAST EDIT RDP FILES", "a", "/c/a.rdp").ok());
        {
            // This Session reads favorites, options and history but never calls LoadSettings.
            // After saving, each of the six sections written above must still hold its stored
            // value.
            Session s(path());
            s.settings.ReadFavorites();
            s.settings.LoadOptions();
            s.settings.ReadHistory();
            s.add("/c/a.rdp");
            FakeWindow window;
            QVERIFY(s.save(&window).ok());
        }
        const TIniFile after(path());
        QCOMPARE(after.ReadString("LAST USED", "1", {}), QStringLiteral("/c/a.rdp"));
        QCOMPARE(after.ReadString("LOG EVENTS", "Connected", {}), QStringLiteral("0"));
        QCOMPARE(after.ReadString("EXPORT", "Separator", {}), QStringLiteral(","));
        QCOMPARE(after.ReadString("MAIN", "ColorSchemeName", {}), QStringLiteral("Black"));
        QCOMPARE(after.ReadSectionValues("OVERVIEW"), (QList<QPair<QString, QString>>{{"0", "300"}}));
        QCOMPARE(after.ReadString("LAST EDIT RDP FILES", "a", {}), QStringLiteral("/c/a.rdp"));
    }

    // Only -3 and the non-numeric value are skipped; 120 and -2 are applied at their indexes.
    void overviewWidthsSkipInvalidEntries()
    {
        QVERIFY(
            TIniFile(path()).WriteSection("OVERVIEW", {{"0", "120"}, {"1", "-3"}, {"2", "wide"}, {"3", "-2"}}).ok());
        Session s(path());
        FakeWindow window;
        s.settings.LoadSettings(&window);
        QCOMPARE(window.appliedWidths, (QMap<int, int>{{0, 120}, {3, -2}}));
    }

    // The key is found in any case. Text that does not parse gives Top a value of 0, while the
    // geometry keys that are absent stay empty optionals.
    void geometryOnlyWhenPresent()
    {
        QVERIFY(TIniFile(path()).WriteString("MAIN", "TOP", "junk").ok());
        Session s(path());
        const TMainLayout layout = s.settings.ReadMainLayout();
        QCOMPARE(layout.Top, std::optional<int>(0));
        QVERIFY(!layout.Height && !layout.Left && !layout.Width);
    }

    // Saving into a folder that does not exist fails, and the error names the full path.
    void saveFailureNamesTheFile()
    {
        const QString unwritable = m_dir.filePath(QStringLiteral("gone/qvrd.ini"));
        Session s(unwritable);
        s.load(nullptr);
        const TStatus status = s.save(nullptr);
        QVERIFY(!status.ok());
        QVERIFY(status.error().contains(unwritable));
    }

    // Relative settings are resolved against the start directory passed in with a trailing slash.
    // Backslashes become slashes, a leading backslash still counts as relative, trailing
    // delimiters are dropped, an absolute path is kept, and an empty setting gives the start
    // directory without its slash.
    void rootFolder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("stored default") << "\\Connections"
                                        << "/opt/velmora/Connections";
        QTest::newRow("relative name") << "Servers"
                                       << "/opt/velmora/Servers";
        QTest::newRow("relative with backslashes") << "a\\b\\"
                                                   << "/opt/velmora/a/b";
        QTest::newRow("absolute with trailing delimiter") << "/srv/rdp/"
                                                          << "/srv/rdp";
        QTest::newRow("empty is the start directory") << ""
                                                      << "/opt/velmora";
    }
    void rootFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, resolved);
        QCOMPARE(TOptions::ResolveConnectionRootFolder(setting, QStringLiteral("/opt/velmora/")), resolved);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
