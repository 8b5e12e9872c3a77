/*
 * Rebuilds the tasks submenu each time the server popup is about to show, and runs the picked task
 * against the connection selected in the tree. TServerTaskRunner::Prepare turns the tasks, the
 * name and the connection's address into nothing to do, a refusal with a message, or a program
 * with its arguments. StartProgram launches that program. A launch that fails is reported through
 * the prompt.
 */
#include "TServerTasks.h"

#include "core/TAppCore.h"
#include "mainwindow/TServerSelection.h"
#include "support/IPrompt.h"

#include <QAction>
#include <QMenu>
#include <QProcess>

TServerTasks::TServerTasks(const TGuiServices& services, QMenu& serverPopup, QMenu& tasksMenu, QObject* parent)
    : QObject(parent)
    , StartProgram([](const QString& program, const QStringList& arguments) {
        // The default launcher starts a detached process. StartProgram is a public member, so
        // another launcher can take its place.
        return QProcess::startDetached(program, arguments);
    })
    , m_services(services)
    , m_tasksMenu(tasksMenu)
{
    connect(&serverPopup, &QMenu::aboutToShow, this, &TServerTasks::BuildServerTaskMenu);
}

void TServerTasks::BuildServerTaskMenu()
{
    m_tasksMenu.clear();
    for (const TServerTask& task : std::as_const(m_services.Core.Options.ServerTasks)) {
        if (task.Name.isEmpty())
            continue;
        // "&" would turn into a shortcut mark: the item shows the name exactly, and carries it as it is.
        QAction* item = m_tasksMenu.addAction(QString(task.Name).replace(u'&', QLatin1String("&&")));
        // The action carries the name as typed, so the text shown with doubled ampersands is never
        // used to find the task.
        item->setData(task.Name);
        connect(item, &QAction::triggered, this, [this, item] { RunServerTask(item->data().toString()); });
    }
}

void TServerTasks::RunServerTask(const QString& name)
{
    const TQVRDElement* e = m_services.Selection.GetSelectedElement();
    if (!e)
        return;
    const TTaskLaunch launch =
        TServerTaskRunner::Prepare(m_services.Core.Options.ServerTasks, name, e->RdpFile().FullAddress, FindProgram);
    switch (launch.What) {
    case TTaskLaunch::Outcome::Nothing:
        return;
    case TTaskLaunch::Outcome::Refused:
        m_services.Prompt.ShowMessage(launch.Message, IPrompt::Kind::Error);
        return;
    case TTaskLaunch::Outcome::Start:
        if (!StartProgram(launch.Program, launch.Arguments))
            m_services.Prompt.ShowMessage(
                QStringLiteral("The server task \"%1\" could not start \"%2\".").arg(name, launch.Program),
                IPrompt::Kind::Error);
        return;
    }
}
