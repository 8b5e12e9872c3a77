#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;

/// The frame the import and export wizards share: a stack of pages above "< Back", "Next >" and "Cancel".
/// A wizard adds its pages in order and decides in `backClicked` and `nextClicked` where each button leads.
class TWizardDialog : public QDialog
{
    Q_OBJECT

public:
    QPushButton& NextButton() const { return *m_next; }
    QPushButton& BackButton() const { return *m_back; }
    int CurrentPage() const;
    /// The last page's line that says what the run did.
    QLabel& SummaryLabel() const { return *m_summary; }

protected:
    TWizardDialog(const char* name, const QString& title, QWidget* parent);

    virtual void backClicked() = 0;
    virtual void nextClicked() = 0;

    static inline const QString kNextCaption = QStringLiteral("&Next >");
    /// A page's bold title.
    static QLabel* heading(const QString& text);
    /// A named button that Enter does not press unless it is the default.
    static QPushButton* button(const char* name, const QString& caption);
    static QAction* menuItem(QMenu& menu, const char* name, const QString& caption);
    /// The last page: its title and the summary line.
    QWidget* buildEndPage();

    QStackedWidget* m_pages;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancel;
    QLabel* m_summary = nullptr;
};
