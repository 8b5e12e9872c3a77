/*
 * Builds the diagnostics tool window. Four buttons fill the top row; below them the text area
 * spans the first three columns and a list sits under the fourth, with column 1 and row 1 taking
 * any spare space. Show and hide events are turned into the visibilityChanged signal that the
 * debug mode listens to.
 */
#include "tools/diagnostics/TFormDebug.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TFormDebug::TFormDebug(QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_read(new QPushButton(QStringLiteral("Read")))
    , m_memo(new QPlainTextEdit(QStringLiteral("MemoDebug")))
    , m_readServerTasks(new QPushButton(QStringLiteral("READ SERVER TASKS")))
    , m_testHistoryGroup(new QPushButton(QStringLiteral("Button2")))
    , m_fillHistory(new QPushButton(QStringLiteral("Button3")))
    , m_list(new QListWidget)
{
    setObjectName(QStringLiteral("FormDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    resize(635, 341);
    m_read->setObjectName(QStringLiteral("Button1"));
    m_memo->setObjectName(QStringLiteral("MemoDebug"));
    // Without wrapping, each reported line stays on one row and the always-on bars scroll it.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_readServerTasks->setObjectName(QStringLiteral("ButtonReadServerTasks"));
    m_testHistoryGroup->setObjectName(QStringLiteral("Button2"));
    m_fillHistory->setObjectName(QStringLiteral("Button3"));
    m_list->setObjectName(QStringLiteral("ListView1"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_read, 0, 0);
    layout->addWidget(m_readServerTasks, 0, 1);
    layout->addWidget(m_testHistoryGroup, 0, 2);
    layout->addWidget(m_fillHistory, 0, 3);
    // Spans one row and three columns, from column 0 to column 2.
    layout->addWidget(m_memo, 1, 0, 1, 3);
    layout->addWidget(m_list, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
}

void TFormDebug::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Emitted after the base handler, on every show, whoever caused it.
    Q_EMIT visibilityChanged(true);
}

void TFormDebug::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged(false);
}
