#include "TWindowFixture.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/editor/TConnectionSettingsPanel.h"
#include "mainwindow/overview/TFrameOverview.h"
#include "mainwindow/widgets/TRibbon.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

/// Colour schemes, working sizes and what the window keeps of its look.
class TestViewState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourSchemeCommands()
    {
        TWindowFixture f;
        TFormMain& window = f.Open(false);
        const QLabel& name = window.SettingsPanel().LabelName();
        const QLabel& lookFor = window.Overview().LookForLabel();
        window.findChild<QAction*>("blbBlack")->trigger();
        QCOMPARE(window.Ribbon().ColorScheme(), QStringLiteral("Black"));
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(Qt::white));
        // White on the scheme's dark strip, not on the window's light background.
        QVERIFY(name.parentWidget()->autoFillBackground());
        QCOMPARE(name.parentWidget()->palette().color(QPalette::Window), window.Ribbon().SchemeBackground());
        QCOMPARE(lookFor.palette().color(QPalette::WindowText), QColor(Qt::white));
        window.findChild<QAction*>("blbSilver")->trigger();
        QCOMPARE(name.palette().color(QPalette::WindowText), QColor(21, 66, 139));
        window.findChild<QAction*>("blbBlack")->trigger();
        QCOMPARE(window.findChild<QMenu*>("pomServer")->actions().last()->text(), QStringLiteral("Full collapse"));
        f.ShowActive();
        // The first activation brought back the stored (default) scheme; the user picks Black again.
        window.findChild<QAction*>("blbBlack")->trigger();
        window.close();
        QCOMPARE(TIniFile(f.StartDir() + "qvrd.ini").ReadString("MAIN", "ColorSchemeName", {}),
                 QStringLiteral("Black"));
    }

    void workingSizes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QSize>("size");
        QTest::newRow("800 x 600") << "ac600_800" << QSize(800, 600);
        QTest::newRow("1280 x 1024") << "ac1024_1280" << QSize(1280, 1024);
    }

    void workingSizes()
    {
        TWindowFixture f;
        QFETCH(QString, command);
        QFETCH(QSize, size);
        TFormMain& window = f.Open();
        window.findChild<QAction*>(command)->trigger();
        QTRY_COMPARE(window.Pages().size(), size);
        window.close();
    }
};

QTEST_MAIN(TestViewState)
#include "tst_viewstate.moc"
