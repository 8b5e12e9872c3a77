#pragma once

#include "../TestFiles.h"
#include "../TestPrompt.h"
#include "core/TAppCore.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TMainActions.h"
#include "session/TFakeRdpClient.h"
#include "support/TQVAppInfo.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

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
        m_window = std::make_unique<TFormMain>(*m_info, Prompt, [this](QObject* parent) -> TMsRdpClient5* {
            if (!ClientsAvailable)
                return nullptr;
            auto* client = new TFakeRdpClient(parent);
            Clients.append(client);
            return client;
        });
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
    QAction* Action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }
    void Trigger(const char* name) const
    {
        QAction* action = Action(name);
        QVERIFY2(action, name);
        action->trigger();
    }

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
