#pragma once

#include "persist/TOptions.h"

#include <QDialog>

#include <functional>

class IPrompt;
class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QListWidget;
class QMenu;
class QStackedWidget;
class QUrl;
class TLogEventTable;
class TServerTaskGrid;

/// The options dialog: pages "Common" (connection root folder, auto filter, caption templates), "Extras" (server
/// tasks, switches, the folder drive redirection shares, the key that takes the keyboard back from a session) and
/// "LOG" (which session events are logged).
///
/// It edits copies: `LoadOptions` puts the live options into the controls, `SaveOptions` takes them back,
/// and what the user did in between stays in the controls only. The ticks of the log events are the
/// exception: they change the event table at once, whether the dialog ends with OK or Cancel. Options
/// without a control (the hidden recent-list count and caption) are never touched.
class TFormOptions : public QDialog
{
    Q_OBJECT

public:
    TFormOptions(IPrompt& prompt, const QString& startDir, QWidget* parent = nullptr);

    void LoadOptions(const TOptions& options, TLogEventTable& logEvents);
    void SaveOptions(TOptions& options) const;

    TServerTaskGrid& TaskGrid() const { return *m_tasks; }
    QListWidget& LogEventList() const { return *m_logEvents; }
    /// Opens a folder in the desktop's file manager; a test may look at the address instead.
    std::function<bool(const QUrl&)> OpenUrl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCommonPage();
    QWidget* buildExtrasPage();
    QWidget* buildLogPage();
    QLineEdit* captionField(const char* name, const QString& caption);
    QCheckBox* checkBox(const char* name, const QString& caption);

    void selectRootFolder();
    void openRootFolder();
    void rootFolderEdited(const QString& text);
    void selectSharedFolder();
    void insertPlaceholder(const QString& placeholder);
    void logEventTicked();
    /// Ticks every event (`tick` true), none (false) or inverts each (nullopt).
    void tickLogEvents(std::optional<bool> tick);

    IPrompt& m_prompt;
    QString m_startDir;
    QListWidget* m_pageList;
    QStackedWidget* m_pages;
    QLineEdit* m_rootFolder;
    QLineEdit* m_sharedFolder;
    QKeySequenceEdit* m_releaseKey;
    TServerTaskGrid* m_tasks;
    QListWidget* m_logEvents;
    QMenu* m_placeholders;
    /// The caption field whose menu is open.
    QLineEdit* m_placeholderTarget = nullptr;
    QList<std::pair<QCheckBox*, bool TOptions::*>> m_switches;
    QList<std::pair<QLineEdit*, QString TOptions::*>> m_texts;
    TLogEventTable* m_logTable = nullptr;
};
