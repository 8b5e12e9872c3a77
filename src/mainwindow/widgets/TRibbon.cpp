/*
 * Implements a ribbon-style command bar. A top row holds the application menu button, the
 * quick-access buttons and the tab headers; below it a stacked widget holds one page of command
 * groups per tab. A tab is addressed by its page index, which matches its header's position in
 * m_headers. When the groups are hidden, the same page stack is lent to a popup frame under the
 * headers and moved back into the ribbon's layout when the popup hides. The recent part of the
 * application menu is rebuilt only when it is stale, and colour schemes set palettes from a fixed
 * table.
 */
#include "mainwindow/widgets/TRibbon.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// The palette colours of one scheme: the ribbon background, the group area under it, buttons, and
// text.
struct Scheme
{
    const char* name;
    QColor background;
    QColor groups;
    QColor button;
    QColor text;
};

const Scheme kSchemes[] = {
    {"Blue", QColor(0xd5, 0xe4, 0xf5), QColor(0xe8, 0xf0, 0xfa), QColor(0xc3, 0xd7, 0xee), QColor(21, 66, 139)},
    {"Black", QColor(0x3b, 0x3e, 0x44), QColor(0x52, 0x56, 0x5d), QColor(0x66, 0x6b, 0x74), QColor(Qt::white)},
    {"Silver", QColor(0xe3, 0xe6, 0xea), QColor(0xf1, 0xf3, 0xf5), QColor(0xd2, 0xd6, 0xdc), QColor(21, 66, 139)},
};

// An unknown or empty name falls back to the first scheme in the table.
const Scheme& schemeNamed(const QString& name)
{
    for (const Scheme& scheme : kSchemes) {
        if (name == QLatin1String(scheme.name))
            return scheme;
    }
    return kSchemes[0];
}
} // namespace

TRibbon::TRibbon(QWidget* parent)
    : QWidget(parent)
    , m_applicationButton(new QToolButton)
    , m_applicationMenu(new QMenu(this))
    , m_quickAccessLayout(new QHBoxLayout)
    , m_headerBar(new QWidget)
    , m_headerLayout(new QHBoxLayout(m_headerBar))
    , m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("ribbon"));
    setAutoFillBackground(true);
    m_applicationButton->setObjectName(QStringLiteral("applicationButton"));
    m_applicationButton->setText(QStringLiteral("Menu"));
    m_applicationButton->setPopupMode(QToolButton::InstantPopup);
    m_applicationButton->setMenu(m_applicationMenu);
    // The recent entries become actions only when the menu is about to open.
    connect(m_applicationMenu, &QMenu::aboutToShow, this, &TRibbon::buildRecentActions);
    m_applicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    top->setSpacing(6);
    top->addWidget(m_applicationButton);
    m_quickAccessLayout->setSpacing(0);
    top->addLayout(m_quickAccessLayout);
    m_headerLayout->setContentsMargins(8, 0, 0, 0);
    m_headerLayout->setSpacing(2);
    // AddTab inserts headers before this stretch, which keeps them on the left.
    m_headerLayout->addStretch();
    top->addWidget(m_headerBar, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    // Sets up the palettes the same way a later SetColorScheme call does.
    SetColorScheme(QStringLiteral("Blue"));
}

int TRibbon::AddTab(const QString& caption)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // The trailing stretch keeps groups on the left, and AddGroup inserts in front of it.
    row->addStretch();
    // The page index is the tab id. Headers are appended in the same order, so m_headers[tab] is
    // that tab's header.
    const int tab = m_pages->addWidget(page);

    auto* header = new QToolButton;
    header->setText(caption);
    header->setCheckable(true);
    header->setAutoRaise(true);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(header, &QToolButton::clicked, this, [this, tab] {
        SetActiveTab(tab);
        // With the groups hidden, clicking a header also shows that tab's page in the popup.
        if (!m_groupsVisible)
            showGroupsPopup();
    });
    m_headerLayout->insertWidget(m_headers.size(), header);
    m_headers.append(header);
    // The access key is the first letter or digit of the caption that no earlier tab has taken,
    // compared without case. With "Home" then "Help", Home gets Alt+H and Help gets Alt+E. A
    // caption with no free character gets no shortcut, tooltip or event filter.
    for (const QChar c : caption) {
        if (!c.isLetterOrNumber() || m_headerKeys.contains(c.toLower()))
            continue;
        m_headerKeys.append(c.toLower());
        const QKeySequence key(QStringLiteral("Alt+") + c.toUpper());
        header->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
        header->installEventFilter(this);
        auto* shortcut = new QShortcut(key, header);
        connect(shortcut, &QShortcut::activated, header, [header] {
            header->setFocus(Qt::ShortcutFocusReason);
            // click runs the same handler as a mouse click, including the popup when the groups
            // are hidden.
            header->click();
        });
        break;
    }
    if (tab == 0)
        SetActiveTab(0);
    return tab;
}

TRibbonGroup* TRibbon::AddGroup(int tab, const QString& caption)
{
    auto* group = new TRibbonGroup(caption);
    // tab must name an existing page; the layout is the QHBoxLayout made in AddTab.
    auto* row = static_cast<QHBoxLayout*>(m_pages->widget(tab)->layout());
    // count includes the trailing stretch, so more than one item means a group is already there
    // and a separator goes in before the new one.
    if (row->count() > 1) {
        auto* separator = new QFrame;
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
        row->insertWidget(row->count() - 1, separator);
    }
    row->insertWidget(row->count() - 1, group);
    return group;
}

void TRibbon::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= m_pages->count())
        return;
    m_pages->setCurrentIndex(tab);
    for (int i = 0; i < int(m_headers.size()); ++i)
        m_headers[i]->setChecked(i == tab);
    // Emitted even when the tab was already active.
    Q_EMIT activeTabChanged(tab);
}

int TRibbon::ActiveTab() const
{
    return m_pages->currentIndex();
}

int TRibbon::TabCount() const
{
    return m_pages->count();
}

QString TRibbon::TabCaption(int tab) const
{
    return tab >= 0 && tab < int(m_headers.size()) ? m_headers[tab]->text() : QString();
}

void TRibbon::AddQuickAccess(QAction* action)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_quickAccessLayout->addWidget(button);
    m_quickAccess.append(action);
}

void TRibbon::SetRecentEntries(const QList<QPair<QString, QString>>& entries)
{
    // A multi edit puts thousands of entries here; making their items waits until someone looks.
    m_recentEntries = entries;
    m_recentStale = true;
    Q_EMIT recentEntriesChanged();
}

QList<QAction*> TRibbon::RecentActions()
{
    buildRecentActions();
    return m_recent;
}

void TRibbon::buildRecentActions()
{
    // exchange clears the stale flag and returns its old value, so repeated calls with no new
    // entries reuse the same actions.
    if (!std::exchange(m_recentStale, false))
        return;
    // Deleting the old separator, header and entries also takes them out of the menu.
    qDeleteAll(m_recent);
    m_recent.clear();
    if (m_recentEntries.isEmpty())
        return;
    // The block is appended after what the menu already holds, so the recent entries come last.
    m_recent.append(m_applicationMenu->addSeparator());
    QAction* header = m_applicationMenu->addAction(QStringLiteral("Recent"));
    header->setEnabled(false);
    m_recent.append(header);
    for (const auto& [text, path] : std::as_const(m_recentEntries)) {
        // No accelerator characters: the entry shows the connection's name as it is.
        QAction* entry = m_applicationMenu->addAction(QString(text).replace(u'&', QStringLiteral("&&")));
        entry->setToolTip(path);
        // The init-capture copies the path into the handler, since the loop variable ends with the
        // loop.
        connect(entry, &QAction::triggered, this, [this, path = path] { Q_EMIT recentChosen(path); });
        m_recent.append(entry);
    }
}

void TRibbon::SetTabGroupsVisible(bool visible)
{
    // If the popup is open, the page stack comes back first, so setVisible below acts on it in the
    // ribbon's own layout.
    endGroupsPopup();
    m_groupsVisible = visible;
    m_pages->setVisible(visible);
}

bool TRibbon::TabGroupsVisible() const
{
    return m_groupsVisible;
}

bool TRibbon::GroupsPopupShowing() const
{
    return m_groupsPopup && m_groupsPopup->isVisible();
}

void TRibbon::showGroupsPopup()
{
    if (!m_groupsPopup) {
        // Made on first use and kept. As a Qt::Popup it closes on a click outside it.
        m_groupsPopup = new QFrame(this, Qt::Popup);
        m_groupsPopup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_groupsPopup);
        layout->setContentsMargins(1, 1, 1, 1);
        // The filter watches for the popup's Hide event so the pages can be given back.
        m_groupsPopup->installEventFilter(this);
    }
    // The palette is copied on every show, so a scheme changed since the last show also applies
    // here.
    m_groupsPopup->setPalette(palette());
    m_groupsPopup->setAutoFillBackground(true);
    // Reparents the page stack into the popup; endGroupsPopup moves it back.
    m_groupsPopup->layout()->addWidget(m_pages);
    m_pages->show();
    // A command chosen in the popup closes it.
    for (QToolButton* button : m_pages->findChildren<QToolButton*>())
        connect(button, &QToolButton::triggered, m_groupsPopup, &QWidget::hide, Qt::UniqueConnection);
    const QPoint below = m_headerBar->mapToGlobal(QPoint(0, m_headerBar->height()));
    // The left edge and width match the ribbon, the top sits just under the header bar, and the
    // height is the pages' preferred height plus the two 1-pixel margins.
    m_groupsPopup->setGeometry(mapToGlobal(QPoint(0, 0)).x(), below.y(), width(), m_pages->sizeHint().height() + 2);
    m_groupsPopup->show();
    // The popup has the keyboard: its first command is where the keys start.
    if (QToolButton* first = firstButton())
        first->setFocus(Qt::PopupFocusReason);
}

QToolButton* TRibbon::firstButton() const
{
    // Returns the first visible, enabled button on the current page in findChildren's order, or
    // null if there is none.
    for (QToolButton* button : m_pages->currentWidget()->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

void TRibbon::endGroupsPopup()
{
    // Does nothing unless the pages are in the popup. This keeps the queued call after a hide
    // harmless when SetTabGroupsVisible has already ended the popup.
    if (!m_groupsPopup || m_pages->parentWidget() != m_groupsPopup)
        return;
    m_groupsPopup->hide();
    m_pages->hide();
    // Index 1 puts the pages back under the top row.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_pages);
}

bool TRibbon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_groupsPopup) {
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &TRibbon::endGroupsPopup, Qt::QueuedConnection);
    }
    // Tab from a tab header goes on to that tab's commands, whatever order the buttons were made in.
    if (event->type() == QEvent::KeyPress && m_headers.contains(qobject_cast<QToolButton*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            if (QToolButton* first = firstButton()) {
                first->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbon::SetTabHeadersVisible(bool visible)
{
    m_headerBar->setVisible(visible);
}

bool TRibbon::TabHeadersVisible() const
{
    // isHidden reports only an explicit hide, so this stays true while the ribbon itself is not
    // yet shown.
    return !m_headerBar->isHidden();
}

void TRibbon::SetColorScheme(const QString& name)
{
    const Scheme& scheme = schemeNamed(name);
    // The stored name is the table's, so an unknown name is kept as the fallback scheme's name.
    m_scheme = QLatin1String(scheme.name);
    QPalette ribbon = palette();
    ribbon.setColor(QPalette::Window, scheme.background);
    ribbon.setColor(QPalette::WindowText, scheme.text);
    ribbon.setColor(QPalette::ButtonText, scheme.text);
    ribbon.setColor(QPalette::Button, scheme.button);
    ribbon.setColor(QPalette::Text, scheme.text);
    setPalette(ribbon);
    // The group area differs from the ribbon only in its window colour.
    QPalette groups = ribbon;
    groups.setColor(QPalette::Window, scheme.groups);
    m_pages->setAutoFillBackground(true);
    m_pages->setPalette(groups);
}

QColor TRibbon::SchemeBackground() const
{
    return schemeNamed(m_scheme).background;
}

QIcon TRibbon::SchemeSwatch(const QString& name)
{
    const Scheme& scheme = schemeNamed(name);
    // The swatch is 16x16: the scheme's background in a frame of darkened button colour, with a
    // bar of the button colour across its lower part.
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(scheme.button.darker(140));
    painter.setBrush(scheme.background);
    painter.drawRect(1, 1, 13, 13);
    painter.fillRect(3, 9, 10, 4, scheme.button);
    return QIcon(swatch);
}

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_buttons(new QHBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 0);
    layout->setSpacing(2);
    m_buttons->setSpacing(2);
    layout->addLayout(m_buttons, 1);
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignHCenter);
    QFont small = label->font();
    // The caption is drawn at 90% of the label's default point size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    layout->addWidget(label);
}

QToolButton* TRibbonGroup::AddLargeButton(QAction* action)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_buttons->addWidget(button);
    // A large button ends the current column, so the next small button starts a new one.
    m_smallColumn = nullptr;
    return button;
}

QToolButton* TRibbonGroup::AddSmallButton(QAction* action)
{
    // Small buttons stack three to a column, and the fourth starts a new column to the right.
    if (!m_smallColumn || m_smallInColumn == 3) {
        m_smallColumn = new QWidget;
        auto* column = new QVBoxLayout(m_smallColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_buttons->addWidget(m_smallColumn);
        m_smallInColumn = 0;
    }
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    static_cast<QVBoxLayout*>(m_smallColumn->layout())->addWidget(button);
    ++m_smallInColumn;
    return button;
}

QList<QAction*> TRibbonGroup::Actions() const
{
    QList<QAction*> actions;
    // Covers every tool button in the group, large and small, in findChildren's order.
    for (const QToolButton* button : findChildren<QToolButton*>())
        actions.append(button->defaultAction());
    return actions;
}
