#include "../TestPrompt.h"
#include "../core/TLocalHttpServer.h"
#include "../mainwindow/TWindowFixture.h"
#include "core/TUpdateCheck.h"
#include "support/TQVAppInfo.h"
#include "tools/about/TFormInfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace {
const QByteArray Newer = "[Velmora]\r\nmajor=0\r\nminor=9\r\nrelease=8\r\nbuild=9\r\n";
const QByteArray Equal = "[Velmora]\r\nmajor=0\r\nminor=9\r\nrelease=8\r\nbuild=8\r\n";

/// A click on a label's link, where a person would click: the label is as wide as its text.
void clickLink(QLabel& label)
{
    QTest::mouseClick(&label, Qt::LeftButton, {}, label.rect().center());
}
} // namespace

/// The about box: its lines, its links clicked with the mouse, the update check it starts, and the silent
/// check at start-up, against a web server of the test's own on 127.0.0.1.
class TestFormInfo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_startDir;
    TLocalHttpServer m_server;

    static void checkShownBox(TFormInfo& box, bool& seen)
    {
        QTRY_VERIFY(box.isVisible());
        seen = true;
        QCOMPARE(box.windowTitle(), QStringLiteral("Velmora - Info"));
        QCOMPARE(box.VersionLines(), QStringLiteral("Version: 1.0\nBuild: 0.9.8.8"));
        QVERIFY(box.CheckLink().isEnabled());
        QTest::keyClick(&box, Qt::Key_Escape);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestFiles::useOwnHome(m_home));
        QVERIFY(m_server.Listen());
        QVERIFY(QDir::setCurrent(m_startDir.path()));
    }

    void init()
    {
        m_server.Answers.clear();
        m_server.Requests.clear();
    }

    void linksOpenWebPage_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("About Orvane") << "lblAbout";
        QTest::newRow("the maker's web address") << "lblWebAddress";
    }

    void linksOpenWebPage()
    {
        QFETCH(QString, link);
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        TFormInfo box(info, prompt, QIcon());
        QList<QUrl> opened;
        box.OpenUrl = [&opened](const QUrl& url) {
            opened.append(url);
            return true;
        };
        box.SetWebPage(QUrl(QStringLiteral("https://velmora.example/product/")));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.WebAddressLink().text().contains(QStringLiteral("velmora.example")));
        clickLink(*box.findChild<QLabel*>(link));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://velmora.example/product/"))});
        QVERIFY(m_server.Requests.isEmpty());
    }

    void checkLink_data()
    {
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("pagesOpened");
        QTest::newRow("up to date: the message")
            << Equal << QStringList{"Current Velmora version \"1.0\" is up to date!"} << 0;
        QTest::newRow("newer, answered No: the web page") << Newer << QStringList() << 1;
    }

    /// "Check for Updates" clicked: the link is disabled until the (slow) check has ended, and the box
    /// stays usable meanwhile.
    void checkLink()
    {
        QFETCH(QByteArray, announced);
        QFETCH(QStringList, messages);
        QFETCH(int, pagesOpened);
        m_server.Answers.insert(TUpdateCheck::VersionFilePath, {200, announced, 400, false});
        const TQVAppInfo info(m_startDir.filePath(QStringLiteral("velmora")));
        TestPrompt prompt;
        prompt.answer = false;
        TFormInfo box(info, prompt, QIcon());
        box.Updates().SetUpdateHost(m_server.Url());
        int opened = 0;
        box.OpenUrl = [&opened](const QUrl&) { return ++opened > 0; };
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        clickLink(box.CheckLink());
        QVERIFY(!box.CheckLink().isEnabled());
        // The box answers input while the server takes its time.
        QTest::qWait(100);
        QVERIFY(box.Updates().Running());
        QTest::keyClick(&box, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(box.CheckLink().isEnabled(), 5000);
        QCOMPARE(prompt.messages, messages);
        QCOMPARE(opened, pagesOpened);
        QCOMPARE(m_server.Requests, QStringList{TUpdateCheck::VersionFilePath});
    }

    void windowStartupCheck_data()
    {
        QTest::addColumn<bool>("autoUpdateCheck");
        QTest::newRow("option on: asks about the newer version") << true;
        QTest::newRow("option off: asks no server") << false;
    }

    /// The window's start-up check follows the option; the ribbon's "Info" shows the box with its lines.
    void windowStartupCheck()
    {
        QFETCH(bool, autoUpdateCheck);
        m_server.Answers.insert(TUpdateCheck::VersionFilePath, {200, Newer, 0, false});
        TWindowFixture f;
        QVERIFY(TestFiles::write(f.StartDir() + "qvrd.ini",
                                 "[OPTIONS]\r\nAutoUpdateCheck=" + QByteArray(autoUpdateCheck ? "1" : "0") + "\r\n"));
        f.Prompt.answer = false;
        TFormMain& window = f.Open(false);
        TFormInfo& box = window.About();
        // The check begins once the event loop runs, so the test's server can be set before.
        box.Updates().SetUpdateHost(m_server.Url());
        QList<QUrl> opened;
        box.OpenUrl = [&opened](const QUrl& url) {
            opened.append(url);
            return true;
        };
        f.ShowActive();
        if (autoUpdateCheck) {
            QTRY_COMPARE(f.Prompt.questions.size(), 1);
            QCOMPARE(f.Prompt.questions.at(0), QStringLiteral("Velmora|New Velmora version \"0.9.8.9\" available! "
                                                              "Do you want to download the new version?"));
            QCOMPARE(opened, QList<QUrl>{box.WebPage()});
        } else {
            QTest::qWait(200);
            QCOMPARE(m_server.Requests, QStringList());
        }
        QTRY_VERIFY(!box.Updates().Running());

        window.Ribbon().SetTabGroupsVisible(true);
        QToolButton* info = f.RibbonButton("acInfo");
        QVERIFY(info && info->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, &box, [&] {
            checkShownBox(box, seen);
            // A failed check must not leave the test in the box's event loop.
            if (box.isVisible())
                box.reject();
        });
        QTest::mouseClick(info, Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(TestFormInfo)
#include "tst_forminfo.moc"
