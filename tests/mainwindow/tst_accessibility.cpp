#include "../TestDialogs.h"
#include "TWindowFixture.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/editor/TFormServerAdd.h"
#include "mainwindow/servers/TFormFolder.h"
#include "session/TSessionPromptDialogs.h"
#include "tools/about/TFormInfo.h"
#include "tools/export/TFormExport.h"
#include "tools/import/TFormImport.h"
#include "tools/options/TFormOptions.h"
#include "tools/ping/TFormPing.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>

namespace {
/// Where a control sits: the object names (or classes) from the window down.
QString pathOf(const QObject* object)
{
    QStringList names;
    for (; object; object = object->parent())
        names.prepend(object->objectName().isEmpty() ? QLatin1String(object->metaObject()->className())
                                                     : object->objectName());
    return names.join(u'/');
}

/// Every control of the accessibility tree below `iface` that takes the keyboard but has no name, as a
/// screen reader would meet it. The rows and cells of item views are named by their data and not looked at.
void collectUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    // A combo box's own list carries no name of its own: the reader announces it with the box's.
    const QObject* object = iface->object();
    const bool comboPart = object && object->parent() && qobject_cast<QComboBox*>(object->parent()->parent());
    const QAccessible::State state = iface->state();
    if (state.focusable && !comboPart && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(pathOf(iface->object()) + QStringLiteral(" (role %1)").arg(int(iface->role())));
    if (iface->tableInterface())
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed, depth + 1);
}

/// Fails with every unnamed control of the window listed.
void expectAllNamed(QWidget& top)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(&top), unnamed);
    for (const QString& control : std::as_const(unnamed))
        qWarning("without a name: %s", qPrintable(control));
    QVERIFY2(
        unnamed.isEmpty(),
        qPrintable(
            QStringLiteral("%1 controls without a name in %2").arg(unnamed.size()).arg(top.metaObject()->className())));
}
} // namespace

/// Every control that takes the keyboard has a name for a screen reader, in the main window and its dialogs.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowWithASession()
    {
        TWindowFixture f;
        QVERIFY(f.Write("Prod/web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        QVERIFY(window.Selection().SelectServerNode(f.Element("web")));
        f.Trigger("acServerConnect");
        f.Clients.value(0)->Emit(TClientEvent::Connected);
        expectAllNamed(window);
    }

    /// The dialogs as the window made them, every page of them (hidden pages too): a control on a page the
    /// test did not open is still met by a user.
    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog :
             {"options", "server editor", "multi-edit", "folder", "import", "export", "ping", "about"})
            QTest::newRow(dialog) << QString::fromLatin1(dialog);
    }
    void dialogs()
    {
        QFETCH(QString, dialog);
        TWindowFixture f;
        QVERIFY(f.Write("web.rdp", "full address:s:web\r\n"));
        TFormMain& window = f.Open();
        QDialog* shown = nullptr;
        if (dialog == QLatin1String("options")) {
            shown = window.findChild<TFormOptions*>();
        } else if (dialog == QLatin1String("server editor") || dialog == QLatin1String("multi-edit")) {
            window.ServerDialog().Prepare(dialog == QLatin1String("multi-edit"));
            shown = &window.ServerDialog();
        } else if (dialog == QLatin1String("folder")) {
            auto* folder = window.findChild<TFormFolder*>();
            folder->SetFolderDialogMode(TFormFolder::Mode::Add);
            shown = folder;
        } else if (dialog == QLatin1String("import")) {
            shown = window.findChild<TFormImport*>();
        } else if (dialog == QLatin1String("export")) {
            shown = window.findChild<TFormExport*>();
        } else if (dialog == QLatin1String("ping")) {
            shown = window.findChild<TFormPing*>();
        } else if (dialog == QLatin1String("about")) {
            shown = &window.About();
        }
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        expectAllNamed(*shown);
        shown->hide();
    }

    /// The questions a session asks, met on screen as the user meets them.
    void sessionPrompts()
    {
        QWidget parent;
        TSessionPromptDialogs prompts(&parent);
        bool walked = false;
        TestDialogs::WhenDialogShows([&walked](QWidget& dialog) {
            expectAllNamed(dialog);
            walked = true;
            static_cast<QDialog&>(dialog).reject();
        });
        QVERIFY(!prompts.AskCredentials(QStringLiteral("web"), {QStringLiteral("user"), {}, {}, false}));
        QVERIFY(walked);

        walked = false;
        TestDialogs::WhenDialogShows([&walked](QWidget& dialog) {
            expectAllNamed(dialog);
            walked = true;
            static_cast<QDialog&>(dialog).reject();
        });
        TCertificateInfo certificate;
        certificate.Host = QStringLiteral("web");
        certificate.Port = 3389;
        certificate.Fingerprint = QStringLiteral("ab:cd");
        QCOMPARE(prompts.VerifyCertificate(certificate), TCertificateDecision::Reject);
        QVERIFY(walked);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
