#pragma once

#include "core/TServerTaskRunner.h"
#include "mainwindow/TGuiServices.h"

#include <QObject>

#include <functional>

class QMenu;

/// The "Server Tasks" submenu of the server popup: made anew from the options' tasks each time the popup
/// opens, one item a task, and running the chosen task against the server selected in the tree.
class TServerTasks : public QObject
{
    Q_OBJECT

public:
    TServerTasks(const TGuiServices& services, QMenu& serverPopup, QMenu& tasksMenu, QObject* parent = nullptr);

    void BuildServerTaskMenu();
    /// Runs the first task of that name against the selected connection; nothing without one.
    void RunServerTask(const QString& name);

    /// Where programs are looked up; a test may use a folder of its own.
    TServerTaskRunner::TFindProgram FindProgram = [](const QString& program) {
        return TServerTaskRunner::FindProgram(program);
    };
    /// Starts a program detached, in the current directory, with its arguments as they are.
    std::function<bool(const QString&, const QStringList&)> StartProgram;

private:
    TGuiServices m_services;
    QMenu& m_tasksMenu;
};
