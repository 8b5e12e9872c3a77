#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

class QWidget;
class TQVRDElement;

/// The captions of the server nodes, favorites and history entries made from their templates, kept up to date
/// as connections change and the tree is rebuilt.
class TTreeCaptions : public QObject
{
    Q_OBJECT

public:
    TTreeCaptions(const TGuiServices& services, QWidget& window, QObject* parent = nullptr);

    /// Makes every connection's caption anew (once the window shows, after rebuilds while it shows).
    void SetServerListCaption();
    /// Makes one connection's captions anew: what a change of that connection alone needs, also with ten
    /// thousand others in the tree.
    void UpdateCaption(TQVRDElement* element);

    TGuiServices m_services;
    QWidget& m_window;
};
