#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class QAction;
class QWidget;
class TQVRDElement;
class TSessionCommands;
class TSessionPages;
class TTreeRefresh;

/// Opens connection files handed to the window from outside (the command line, a later start, the file
/// manager). A file of the catalogue is selected in the tree and connected or shown as a double click would.
/// A file elsewhere is opened as it is, in a session of a connection the tree does not show (the list keeps
/// it for the run), and the user is asked whether to copy it into the connection root folder.
///
/// Requests wait while a dialog waits for an answer and are taken one at a time, in the order they came.
class TOpenFileCommand : public QObject
{
    Q_OBJECT

public:
    /// `showWindow` brings the window back from the tray.
    TOpenFileCommand(const TGuiServices& services, TSessionCommands& commands, TSessionPages& sessions,
                     TTreeRefresh& refresh, QAction& showWindow, QObject* parent = nullptr);

    /// Brings the window to the front, then opens the file at the absolute `path`; an empty path only brings
    /// the window. A file that cannot be opened is reported in a message.
    void Open(const QString& path);

    static constexpr int RetryInterval = 250;

private:
    void takeNext();
    void open(const QString& path);
    void bringWindow();
    /// The catalogue's element of the file, after a refresh when the tree does not know it yet; none when
    /// the tree still does not show it.
    TQVRDElement* catalogueElement(const QString& path);
    /// The run's element of a file outside the catalogue, read anew unless its session is busy.
    TQVRDElement* outsideElement(const QString& path);
    void connectOrShow(TQVRDElement& element);
    /// Copies the file under its own name into the connection root folder, never replacing a file there; the
    /// element then stands for the copy and the tree shows it, its session going on.
    void addToCatalogue(int number, const QString& source);
    bool gone() const;

    TGuiServices m_services;
    TSessionCommands& m_commands;
    TSessionPages& m_sessions;
    TTreeRefresh& m_refresh;
    QAction& m_showWindow;
    QStringList m_pending;
    QTimer m_next;
    bool m_busy = false;
};
