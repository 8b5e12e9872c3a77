/*
 * Drives a search line edit over the server tree. Each edit of the text searches the model from
 * the top, and the leading arrow action or the Up and Down keys continue after the current node.
 * The trailing action empties the box. A match comes back from the model as an absolute index,
 * which the tree view turns into a selected node scrolled into sight. The text is set to the
 * greyed colour before each search and set back to the normal colour only when something matches.
 */
#include "mainwindow/servers/TServerSearch.h"

#include "core/TServerTreeModel.h"
#include "mainwindow/servers/TServerTreeView.h"
#include "mainwindow/widgets/TPaletteColor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

TServerSearch::TServerSearch(QLineEdit& box, TServerTreeView& tree, TServerTreeModel& model, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_tree(tree)
    , m_model(model)
    , m_findNext(box.addAction(box.style()->standardIcon(QStyle::SP_ArrowForward), QLineEdit::LeadingPosition))
    , m_clear(box.addAction(box.style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition))
{
    m_findNext->setToolTip(QStringLiteral("Find next"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    // Every edit restarts at absolute index 0, so the first match from the top is selected, not
    // the next one after the current node.
    connect(&box, &QLineEdit::textChanged, this, [this] { FindServer(0); });
    connect(m_findNext, &QAction::triggered, this, &TServerSearch::FindNext);
    connect(m_clear, &QAction::triggered, this, &TServerSearch::Clear);
    box.installEventFilter(this);
}

bool TServerSearch::FindServer(int start)
{
    setMatched(false);
    const int found = m_model.FindServer(m_box.text(), start);
    if (found < 0)
        return false;
    m_tree.SelectAbsolute(found);
    setMatched(true);
    return true;
}

void TServerSearch::FindNext()
{
    const int selected = m_model.AbsoluteIndex(m_tree.currentIndex());
    // Wraps: with node 5 current the search runs from 6, and only when nothing matches from there
    // does it start again at 0, which can land on node 5 itself.
    if (!FindServer(selected + 1))
        FindServer(0);
}

void TServerSearch::Clear()
{
    m_box.clear();
    m_box.setFocus();
}

void TServerSearch::setMatched(bool matched)
{
    // The desktop's own colours, so that a dark theme keeps the text readable: its text, or its greyed text.
    const QPalette desktop = QApplication::palette(&m_box);
    SetPaletteColor(m_box, QPalette::Text,
                    desktop.color(matched ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}

bool TServerSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both arrows step forward through the matches and are consumed, so the text cursor does
        // not move in the box.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            FindNext();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT connectRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
