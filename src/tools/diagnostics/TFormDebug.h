#pragma once

#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

/// The diagnostics window of the debug mode: a text area for what the program reports and a few test buttons.
/// It is made once and hidden; the debug mode is on exactly while it shows.
class TFormDebug : public QWidget
{
    Q_OBJECT

public:
    explicit TFormDebug(QWidget* parent = nullptr);

    QPlainTextEdit& Memo() const { return *m_memo; }
    QPushButton& ReadButton() const { return *m_read; }
    QPushButton& ReadServerTasksButton() const { return *m_readServerTasks; }
    QPushButton& TestHistoryGroupButton() const { return *m_testHistoryGroup; }
    QPushButton& FillHistoryButton() const { return *m_fillHistory; }

Q_SIGNALS:
    /// Shown or hidden, by the debug command or by the window's own close button.
    void visibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* m_read;
    QPlainTextEdit* m_memo;
    QPushButton* m_readServerTasks;
    QPushButton* m_testHistoryGroup;
    QPushButton* m_fillHistory;
    QListWidget* m_list;
};
