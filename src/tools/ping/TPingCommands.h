#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class TFormPing;

/// "Keep alive ping": shows the ping dialog over every connection in list order, and gives each server that
/// answered the tree picture for an answer. That picture stays until the connection's next state change or
/// the tree's next rebuild.
class TPingCommands : public QObject
{
    Q_OBJECT

public:
    TPingCommands(const TGuiServices& services, TFormPing& dialog, QObject* parent = nullptr);

    TFormPing& Dialog() const { return m_dialog; }

    /// Shows the dialog modally; returns when it is closed.
    void acServerPingExecute();

private:
    void markAnswered(int elementNumber);

    TGuiServices m_services;
    TFormPing& m_dialog;
};
