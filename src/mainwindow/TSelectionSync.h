#pragma once

#include "mainwindow/TGuiServices.h"

#include <QObject>

#include <functional>

class QModelIndex;
class QTabWidget;
class TFrameOverview;
class TLogView;
class TQVRDElement;

/// Keeps the server tree, the overview list and the LOG page pointing at the same connection: a selected
/// node scrolls the overview to its row and may filter it; a selected overview or log row selects its server.
class TSelectionSync : public QObject
{
    Q_OBJECT

public:
    TSelectionSync(const TGuiServices& services, TFrameOverview& overview, TLogView& log, QTabWidget& pages,
                   std::function<bool()> splashShowing, QObject* parent = nullptr);

    /// Scrolls the overview to the selected connection's row.
    void ShowOverviewItem();

private:
    void TreeViewRDPChange(const QModelIndex& current);
    void FrameOverviewListViewOverviewFilterChange(TQVRDElement* element);
    void ListViewLogChange(const QString& server, bool hasLevel);
    bool following() const;

    TGuiServices m_services;
    TFrameOverview& m_overview;
    QTabWidget& m_pages;
    std::function<bool()> m_splashShowing;
};
