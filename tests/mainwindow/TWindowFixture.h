#pragma once

#include "../TestFiles.h"
#include "../TestPrompt.h"
#include "core/TAppCore.h"
#include "core/TUpdateCheck.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/widgets/TRibbon.h"
#include "session/TFakeRdpClient.h"
#include "support/TQVAppInfo.h"
#include "tools/about/TFormInfo.h"

#include <QAction>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

/// The real main window on a temporary start directory of its own, answering every box through `Prompt`.
/// Connection files are written below "Connections" before the window opens; commands are triggered by
/// their object names, as a user's click on any of their buttons would. Sessions go to fake clients (the
/// real client has tests of its own against real servers); `Clients` holds them in the order they were made.
class TWindowFixture
{
public:
    TestPrompt Prompt;
    QList<QPointer<TFakeRdpClient>> Clients;
    /// While false, no client can be made (as when the client library is missing).
    bool ClientsAvailable = true;
    /// Sessions go to the real FreeRDP client the program itself would make, instead of fake clients.
    bool RealClients = false;
    /// When set, sessions go to the clients this makes (a test's own real client, say); it wins over the above.
    TClientFactory Factory;

    QString StartDir() const { return m_dir.path() + u'/'; }
    QString Root() const { return StartDir() + QStringLiteral("Connections/"); }
    /// Writes a connection file (or any file) below the connection root folder.
    bool Write(const QString& relativePath, const QByteArray& bytes) const
    {
        return TestFiles::write(Root() + relativePath, bytes);
    }

    /// Builds the window; shown, it also waits for its first activation (which loads the stored settings).
    TFormMain& Open(bool show = true)
    {
        m_info = std::make_unique<TQVAppInfo>(StartDir() + QStringLiteral("velmora"));
        TClientFactory factory;
        if (Factory)
            factory = Factory;
        else if (!RealClients)
            factory = [this](QObject* parent) -> TMsRdpClient5* {
                if (!ClientsAvailable)
                    return nullptr;
                auto* client = new TFakeRdpClient(parent);
                Clients.append(client);
                return client;
            };
        // An empty factory makes the window use FreeRDP, as the program does.
        m_window = std::make_unique<TFormMain>(*m_info, Prompt, factory);
        // A run whose stored options check for updates asks a port where nothing listens, never the internet.
        m_window->About().Updates().SetUpdateHost(QUrl(QStringLiteral("http://127.0.0.1:9")));
        if (show)
            ShowActive();
        return *m_window;
    }
    void ShowActive()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    TFormMain& Window() const { return *m_window; }
    TAppCore& Core() const { return m_window->Core(); }
    TQVRDElement* Element(const QString& name) const { return Core().List->FindByName(name); }
    /// The ribbon's visible button for a command, with its ribbon tab brought to the front; none when no
    /// shown group holds it.
    QToolButton* RibbonButton(const char* action) const
    {
        TRibbon& ribbon = m_window->Ribbon();
        for (int tab = 0; tab < ribbon.TabCount(); ++tab) {
            ribbon.SetActiveTab(tab);
            for (QToolButton* button : ribbon.findChildren<QToolButton*>()) {
                if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action) &&
                    button->isVisible())
                    return button;
            }
        }
        return nullptr;
    }
    /// Clicks the ribbon's button for a command, which must be there and enabled. The ribbon's groups are
    /// shown first, since a first start shows the tab headers only.
    void ClickRibbonButton(const char* action) const
    {
        m_window->Ribbon().SetTabGroupsVisible(true);
        QToolButton* button = RibbonButton(action);
        QVERIFY2(button, action);
        QVERIFY2(button->isEnabled(), action);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    /// The tree node at a tree path ("/Prod/web"); invalid when there is none.
    QModelIndex Node(const QString& path) const
    {
        const TServerTreeModel& tree = Core().Tree;
        for (int i = 0; i < tree.NodeCount(); ++i) {
            if (tree.GetNodePath(tree.NodeAtAbsoluteIndex(i)) == path)
                return tree.NodeAtAbsoluteIndex(i);
        }
        return {};
    }
    /// The page index of the connection's session tab; -1 without one.
    int TabOf(const QString& name) const
    {
        return m_window->Pages().indexOf(qobject_cast<QWidget*>(Element(name)->TabSheet));
    }
    QAction* Action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    void Trigger(const char* name) const
    {
        QAction* action = Action(name);
        QVERIFY2(action, name);
        action->trigger();
    }

    /// Destroys the window now (a closed window ends its sessions as it goes).
    void Destroy() { m_window.reset(); }

    ~TWindowFixture()
    {
        m_window.reset();
        m_info.reset();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TQVAppInfo> m_info;
    std::unique_ptr<TFormMain> m_window;
};
