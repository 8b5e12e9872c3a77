/*
 * Builds the modal options dialog from three pages chosen by a side list, and moves values between
 * a TOptions object and its controls. While the pages are built, each check box and caption field
 * is recorded as a pair of widget and member pointer, so LoadOptions and SaveOptions walk the same
 * two lists in opposite directions. The root folder, shared folder, release key and task grid are
 * copied one by one. Folder choices and messages go through IPrompt, and opening a folder goes
 * through the replaceable OpenUrl. Log-event ticks are written into the event table as soon as
 * they change, through the table pointer that LoadOptions stores; before the first LoadOptions
 * they are not written anywhere.
 */
#include "TFormOptions.h"

#include "persist/TLogEventTable.h"
#include "support/IPrompt.h"
#include "support/TPath.h"
#include "tools/servertasks/TServerTaskGrid.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Rows of one column of the log list. The fixed height adds one grid row, the frame on both sides
// and a scroll bar extent: with a grid height of 24, a frame of 1 and an extent of 16 that is
// 14*24 + 2 + 16 = 354 pixels.
constexpr int kLogRows = 13;

// Returns a parentless label in the default label font, made bold; the layout it is added to takes
// it over.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// `style` only supplies the style that the standard icon comes from. The tooltip is also the
// accessible name, so a button that shows only an icon still has a name a screen reader can speak.
QToolButton* iconButton(const char* name, const QString& hint, QStyle::StandardPixmap icon, QWidget* style)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(style->style()->standardIcon(icon));
    return button;
}

QPushButton* textButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    return button;
}
} // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual extra title
// buttons. OpenUrl starts out as the desktop services call, and openRootFolder only ever reaches
// the desktop through it.
TFormOptions::TFormOptions(IPrompt& prompt, const QString& startDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_prompt(prompt)
    , m_startDir(startDir)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Velmora-Options"));
    setModal(true);

    // One menu serves every caption field; the field it writes into is m_placeholderTarget, which
    // is set each time the menu is opened.
    m_placeholders = new QMenu(this);
    m_placeholders->setObjectName(QStringLiteral("pomPlaceholders"));
    for (const char* placeholder : {"%ALIAS%", "%HOSTNAME%", "%IP%"}) {
        QAction* item = m_placeholders->addAction(QLatin1String(placeholder));
        // The action is captured so that its own text is what gets inserted; the menu owns the
        // action and the dialog owns the menu.
        connect(item, &QAction::triggered, this, [this, item] { insertPlaceholder(item->text()); });
    }

    m_pageList = new QListWidget;
    m_pageList->setObjectName(QStringLiteral("PageList"));
    m_pageList->setAccessibleName(QStringLiteral("Pages"));
    // The order of the names must match the order in which the pages are added below, because the
    // row number picks the page.
    m_pageList->addItems({QStringLiteral("Common"), QStringLiteral("Extras"), QStringLiteral("LOG")});
    m_pageList->setFixedWidth(110);
    m_pages = new QStackedWidget;
    m_pages->addWidget(buildCommonPage());
    m_pages->addWidget(buildExtrasPage());
    m_pages->addWidget(buildLogPage());
    // Row -1 (no current item) falls back to the first page, and any row past 1 shows the LOG
    // page.
    connect(m_pageList, &QListWidget::currentRowChanged, m_pages, [this](int row) {
        m_pages->setCurrentIndex(row <= 0 ? 0 : row == 1 ? 1 : 2);
    });
    // Selects the first name, so the list highlights the page that the stack shows at start.
    m_pageList->setCurrentRow(0);

    QPushButton* ok = textButton("btnOK", QStringLiteral("OK"));
    QPushButton* cancel = textButton("btnCancel", QStringLiteral("Cancel"));
    // As the default button, OK is pressed when Enter is hit in a field, so Enter accepts the
    // dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(m_pageList);
    body->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // The user cannot resize the dialog, so every page has to fit in 680 by 560 pixels.
    setFixedSize(680, 560);
}

// Returns a parentless box with an object name; the layout it is added to takes it over.
QCheckBox* TFormOptions::checkBox(const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A right-click opens the shared placeholder menu instead of the standard edit menu, and records
// this field as the one that receives the choice.
QLineEdit* TFormOptions::captionField(const char* name, const QString& caption)
{
    auto* field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(caption);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& at) {
        m_placeholderTarget = field;
        // The click position is in field coordinates, while popup needs screen coordinates.
        m_placeholders->popup(field->mapToGlobal(at));
    });
    return field;
}

QWidget* TFormOptions::buildCommonPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshCommon"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Change your Velmora common settings")));

    auto* folderGroup = new QGroupBox(QStringLiteral("Connection Root Folder"));
    auto* folderRow = new QHBoxLayout(folderGroup);
    m_rootFolder = new QLineEdit;
    m_rootFolder->setObjectName(QStringLiteral("edtRootFolder"));
    m_rootFolder->setAccessibleName(QStringLiteral("Connection Root Folder"));
    m_rootFolder->setReadOnly(true);
    // The field is read-only, but setText from the chooser, the restore button and LoadOptions
    // still emits textChanged, so rootFolderEdited trims every value that arrives here.
    connect(m_rootFolder, &QLineEdit::textChanged, this, &TFormOptions::rootFolderEdited);
    QToolButton* select = iconButton("btnSelectRootFolder", QStringLiteral("Select Folder"), QStyle::SP_DirIcon, this);
    QToolButton* open =
        iconButton("btnOpenRootFolder", QStringLiteral("Open Folder in Explorer"), QStyle::SP_DirOpenIcon, this);
    QToolButton* restore = iconButton("btnDefaultRootFolder", QStringLiteral("Restore to default folder"),
                                      QStyle::SP_DialogResetButton, this);
    connect(select, &QToolButton::clicked, this, &TFormOptions::selectRootFolder);
    connect(open, &QToolButton::clicked, this, &TFormOptions::openRootFolder);
    // A default-constructed TOptions supplies the default root folder, so no separate constant has
    // to be kept in step with it.
    connect(restore, &QToolButton::clicked, this, [this] { m_rootFolder->setText(TOptions().ConnectionRootFolder); });
    folderRow->addWidget(m_rootFolder, 1);
    for (QToolButton* button : {select, open, restore})
        folderRow->addWidget(button);
    layout->addWidget(folderGroup);

    auto* filterGroup = new QGroupBox(QStringLiteral("Connection Root Folder"));
    auto* filterRow = new QHBoxLayout(filterGroup);
    QCheckBox* autoFilter = checkBox("cbxAutoFilter", QStringLiteral("Auto Filter"));
    QCheckBox* autoFilterFolder = checkBox("cbxAutoFilterFolder", QStringLiteral("Auto Filter only Folder"));
    filterRow->addWidget(autoFilter);
    filterRow->addWidget(autoFilterFolder);
    filterRow->addStretch();
    // Each pair ties a box to the bool member it mirrors. Registering it here is all LoadOptions
    // and SaveOptions need to load and store it.
    m_switches += {{autoFilter, &TOptions::AutoFilter}, {autoFilterFolder, &TOptions::AutoFilterFolder}};
    layout->addWidget(filterGroup);

    auto* captionGroup = new QGroupBox(QStringLiteral("Caption names"));
    auto* captions = new QFormLayout(captionGroup);
    QLineEdit* serverList = captionField("edtServerListCaption", QStringLiteral("Server List Captions"));
    QLineEdit* history = captionField("edtHistoryCaption", QStringLiteral("History Captions"));
    QLineEdit* favorites = captionField("edtFavCaption", QStringLiteral("Favorite Captions"));
    QLineEdit* panel = captionField("edtPanelCaption", QStringLiteral("Panel Captions"));
    QCheckBox* folderName = checkBox("cbxFoldername", QStringLiteral("Foldername"));
    captions->addRow(QStringLiteral("Server List Captions"), serverList);
    captions->addRow(QStringLiteral("History Captions"), history);
    captions->addRow(QStringLiteral("Favorite Captions"), favorites);
    auto* panelRow = new QHBoxLayout;
    panelRow->addWidget(folderName);
    panelRow->addWidget(panel, 1);
    captions->addRow(QStringLiteral("Panel Captions"), panelRow);
    // The caption fields are tied to their QString members in the same way, for the same two
    // loops.
    m_texts += {{serverList, &TOptions::ServerListCaption},
                {history, &TOptions::HistoryCaption},
                {favorites, &TOptions::FavCaption},
                {panel, &TOptions::PanelCaption}};
    m_switches.append({folderName, &TOptions::Foldername});
    layout->addWidget(captionGroup);
    layout->addStretch();
    return page;
}

QWidget* TFormOptions::buildExtrasPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshExtras"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Change your Velmora extra settings")));

    auto* taskGroup = new QGroupBox(QStringLiteral("Server Tasks"));
    auto* taskRow = new QHBoxLayout(taskGroup);
    // The grid is created here, and TaskGrid() and LoadOptions dereference it, so this page must
    // be built before either is used; the constructor does that.
    m_tasks = new TServerTaskGrid;
    QToolButton* up = iconButton("spbServerTaskUp", QStringLiteral("Move task up"), QStyle::SP_ArrowUp, this);
    QToolButton* down = iconButton("spbServerTaskDown", QStringLiteral("Move task down"), QStyle::SP_ArrowDown, this);
    // The buttons reorder rows in the grid itself; SaveOptions reads the new order back through
    // Tasks().
    connect(up, &QToolButton::clicked, m_tasks, &TServerTaskGrid::MoveUp);
    connect(down, &QToolButton::clicked, m_tasks, &TServerTaskGrid::MoveDown);
    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    taskRow->addWidget(m_tasks, 1);
    taskRow->addLayout(moves);
    layout->addWidget(taskGroup, 1);

    auto* extrasGroup = new QGroupBox(QStringLiteral("Extras"));
    auto* extras = new QGridLayout(extrasGroup);
    // Each row holds an object name, a caption and the bool member that the box mirrors.
    const std::tuple<const char*, QString, bool TOptions::*> rows[] = {
        {"cbxConfirmDisconnect", QStringLiteral("Confirm Disconnect"), &TOptions::ConfirmDisconnect},
        {"cbxHideStatusbar", QStringLiteral("Hide Statusbar"), &TOptions::HideStatusbar},
        {"cbxAutoUpdateCheck", QStringLiteral("Auto update check"), &TOptions::AutoUpdateCheck},
        {"cbxAllowMSTSC", QStringLiteral("Allow to open with mstsc.exe on error"), &TOptions::AllowMSTSC},
        {"cbxCloseServerEditAfterSave", QStringLiteral("Close \"Edit Server\" Dialog after Save"),
         &TOptions::CloseServerEditAfterSave},
        {"cbxFoldertextWithCount", QStringLiteral("Foldertext with Count"), &TOptions::FoldertextWithCount},
        {"cbxMinimizeToTray", QStringLiteral("Minimize to tray"), &TOptions::MinimizeToTray},
        {"cbxAutoselectServer", QStringLiteral("Autoselect Server"), &TOptions::AutoselectServer},
        {"cbxShowLogEventsAsBallonHints", QStringLiteral("Show Log Events as Ballon Hints"),
         &TOptions::ShowLogEventsAsBallonHints},
    };
    int index = 0;
    for (const auto& [name, caption, field] : rows) {
        QCheckBox* box = checkBox(name, caption);
        // Fills a column of five before moving right: indexes 0 to 4 take rows 0 to 4 of column 0,
        // and 5 to 8 take rows 0 to 3 of column 1.
        extras->addWidget(box, index % 5, index / 5);
        // Registered like the switches on the Common page, so loading and saving need nothing
        // more.
        m_switches.append({box, field});
        ++index;
    }
    layout->addWidget(extrasGroup);

    auto* shareGroup = new QGroupBox(QStringLiteral("Shared folder"));
    auto* share = new QVBoxLayout(shareGroup);
    auto* hint = new QLabel(QStringLiteral("Servers whose connection redirects drives see this folder, and only this "
                                           "one. Without a folder nothing is shared."));
    hint->setWordWrap(true);
    auto* shareRow = new QHBoxLayout;
    m_sharedFolder = new QLineEdit;
    m_sharedFolder->setObjectName(QStringLiteral("edtSharedFolder"));
    m_sharedFolder->setAccessibleName(QStringLiteral("Shared folder"));
    // Only the chooser and the discard button change the text. An empty text shows the placeholder
    // and is saved as an empty SharedFolder.
    m_sharedFolder->setReadOnly(true);
    m_sharedFolder->setPlaceholderText(QStringLiteral("Nothing is shared"));
    QToolButton* choose =
        iconButton("btnSelectSharedFolder", QStringLiteral("Select shared folder"), QStyle::SP_DirIcon, this);
    QToolButton* none =
        iconButton("btnNoSharedFolder", QStringLiteral("Share nothing"), QStyle::SP_DialogDiscardButton, this);
    connect(choose, &QToolButton::clicked, this, &TFormOptions::selectSharedFolder);
    // Clearing leaves an empty string, which SaveOptions stores as the shared folder.
    connect(none, &QToolButton::clicked, m_sharedFolder, &QLineEdit::clear);
    shareRow->addWidget(m_sharedFolder, 1);
    shareRow->addWidget(choose);
    shareRow->addWidget(none);
    share->addWidget(hint);
    share->addLayout(shareRow);
    layout->addWidget(shareGroup);

    auto* keyGroup = new QGroupBox(QStringLiteral("Keyboard in a session"));
    auto* keyRow = new QHBoxLayout(keyGroup);
    auto* keyLabel = new QLabel(QStringLiteral("&Release key:"));
    m_releaseKey = new QKeySequenceEdit;
    m_releaseKey->setObjectName(QStringLiteral("edtReleaseKey"));
    m_releaseKey->setAccessibleName(QStringLiteral("Release key"));
    // The field inside takes the keyboard, so a screen reader meets it rather than the control around it.
    if (auto* field = m_releaseKey->findChild<QLineEdit*>())
        field->setAccessibleName(m_releaseKey->accessibleName());
    // The tooltip is the only place the dialog tells the user what the key does.
    m_releaseKey->setToolTip(QStringLiteral("Takes the keyboard from a session back to the window; the server never "
                                            "sees this key"));
    // The clear button leaves an empty sequence, which SaveOptions stores as an empty string.
    m_releaseKey->setClearButtonEnabled(true);
    // The buddy makes the mnemonic in "&Release key" move focus to the editor.
    keyLabel->setBuddy(m_releaseKey);
    // Only the first key of a recorded sequence counts: the field shows it alone.
    connect(m_releaseKey, &QKeySequenceEdit::editingFinished, this, [this] {
        // A QKeySequence can hold up to four keys. Recording Ctrl+A then B gives a count of 2, and
        // only Ctrl+A is kept.
        const QKeySequence recorded = m_releaseKey->keySequence();
        if (recorded.count() > 1)
            m_releaseKey->setKeySequence(QKeySequence(recorded[0]));
    });
    QToolButton* standard =
        iconButton("btnDefaultReleaseKey", QStringLiteral("Default release key"), QStyle::SP_DialogResetButton, this);
    // The default comes from a default-constructed TOptions. fromString reads portable text by
    // default, matching the text LoadOptions reads.
    connect(standard, &QToolButton::clicked, this,
            [this] { m_releaseKey->setKeySequence(QKeySequence::fromString(TOptions().ReleaseKey)); });
    keyRow->addWidget(keyLabel);
    keyRow->addWidget(m_releaseKey, 1);
    keyRow->addWidget(standard);
    layout->addWidget(keyGroup);
    return page;
}

QWidget* TFormOptions::buildLogPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshLog"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Change your Velmora LOG settings")));
    auto* group = new QGroupBox(QStringLiteral("Log Events"));
    auto* groupLayout = new QVBoxLayout(group);
    m_logEvents = new QListWidget;
    m_logEvents->setObjectName(QStringLiteral("clbLogEvents"));
    m_logEvents->setAccessibleName(QStringLiteral("Log Events"));
    // Two columns: the names run down the first, then the second.
    m_logEvents->setFlow(QListView::TopToBottom);
    // With the top-to-bottom flow set above, wrapping fills one column and then starts the next
    // one to its right.
    m_logEvents->setWrapping(true);
    // Adjust lays the items out again whenever the view's size changes.
    m_logEvents->setResizeMode(QListView::Adjust);
    m_logEvents->setUniformItemSizes(true);
    // Every cell is 230 pixels wide and the text height plus 8 tall. Uniform sizes let the view
    // place items without measuring each one.
    m_logEvents->setGridSize(QSize(230, m_logEvents->fontMetrics().height() + 8));
    // Tall enough for the default events in two columns: the list lays out the rows that fit below the room
    // a scroll bar would take.
    m_logEvents->setFixedHeight((kLogRows + 1) * m_logEvents->gridSize().height() + 2 * m_logEvents->frameWidth() +
                                m_logEvents->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Every tick the user changes rewrites the whole event table at once, not when OK is pressed.
    connect(m_logEvents, &QListWidget::itemChanged, this, &TFormOptions::logEventTicked);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pomLogEvents"));
    // The three actions map to true, false and nullopt: tick all, tick none, invert each.
    connect(menu->addAction(QStringLiteral("Select all")), &QAction::triggered, this, [this] { tickLogEvents(true); });
    connect(menu->addAction(QStringLiteral("Select none")), &QAction::triggered, this,
            [this] { tickLogEvents(false); });
    connect(menu->addAction(QStringLiteral("Select reverse")), &QAction::triggered, this,
            [this] { tickLogEvents(std::nullopt); });
    m_logEvents->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_logEvents, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(m_logEvents->viewport()->mapToGlobal(at)); });
    groupLayout->addWidget(m_logEvents);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// Every control gets its value, and the event table is remembered for later tick writes. The
// blocker matters: each new item's setCheckState would otherwise fire logEventTicked and write a
// partly filled list back into the table that is being read.
void TFormOptions::LoadOptions(const TOptions& options, TLogEventTable& logEvents)
{
    m_rootFolder->setText(options.ConnectionRootFolder);
    // as_const keeps the range loop from calling the non-const begin of the list.
    for (const auto& [box, field] : std::as_const(m_switches))
        box->setChecked(options.*field);
    for (const auto& [edit, field] : std::as_const(m_texts))
        edit->setText(options.*field);
    m_sharedFolder->setText(options.SharedFolder);
    // Stored key texts are read as portable text, the same form SaveOptions writes.
    m_releaseKey->setKeySequence(QKeySequence::fromString(options.ReleaseKey, QKeySequence::PortableText));
    // The saved column widths are restored together with the tasks.
    m_tasks->SetTasks(options.ServerTasks, options.ServerTaskStringGridColWidth1,
                      options.ServerTaskStringGridColWidth2);

    m_logTable = &logEvents;
    const QSignalBlocker blocker(m_logEvents);
    m_logEvents->clear();
    for (const TLogEventTable::Entry& entry : logEvents.Entries()) {
        auto* item = new QListWidgetItem(entry.Name, m_logEvents);
        // Items can be ticked and selected but not renamed, because ItemIsEditable is left out.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(entry.Enabled ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes only fields that have a control; every other member of `options` keeps its value.
void TFormOptions::SaveOptions(TOptions& options) const
{
    options.ConnectionRootFolder = m_rootFolder->text();
    for (const auto& [box, field] : m_switches)
        options.*field = box->isChecked();
    for (const auto& [edit, field] : m_texts)
        options.*field = edit->text();
    options.SharedFolder = m_sharedFolder->text();
    const QKeySequence release = m_releaseKey->keySequence();
    // Only the first key is stored, as portable text such as "Ctrl+Shift+F12"; an empty sequence
    // is stored as an empty string.
    options.ReleaseKey = release.isEmpty() ? QString() : QKeySequence(release[0]).toString(QKeySequence::PortableText);
    options.ServerTasks = m_tasks->Tasks();
    // The widths are read from the live grid, so columns the user dragged are kept.
    options.ServerTaskStringGridColWidth1 = m_tasks->columnWidth(0);
    options.ServerTaskStringGridColWidth2 = m_tasks->columnWidth(1);
}

// Runs on every show, so the dialog is centred again each time it opens.
void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen the main window is on.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TFormOptions::selectRootFolder()
{
    // The stored text is resolved against m_startDir, so the chooser opens where the setting
    // points.
    const QString start = TOptions::ResolveConnectionRootFolder(m_rootFolder->text(), m_startDir);
    // The caption's words are held together by no-break spaces.
    const QString chosen = m_prompt.ChooseDirectory(QStringLiteral("Select\u00A0a\u00A0directory"), start);
    // An empty answer leaves the field as it was; otherwise the choice is turned back into setting
    // form with m_startDir.
    if (!chosen.isEmpty())
        m_rootFolder->setText(TOptions::RootFolderSetting(chosen, m_startDir));
}

void TFormOptions::openRootFolder()
{
    const QString folder = TOptions::ResolveConnectionRootFolder(m_rootFolder->text(), m_startDir);
    // A folder that is not there yet: the file manager opens where it starts by itself.
    const QString shown = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    // A false result from OpenUrl is reported as an error, and the field is left untouched.
    if (!OpenUrl(QUrl::fromLocalFile(shown)))
        m_prompt.ShowMessage(
            QStringLiteral("The folder \"%1\" could not be opened: no file manager is set up for folders.").arg(shown),
            IPrompt::Kind::Error);
}

void TFormOptions::rootFolderEdited(const QString& text)
{
    // Drops one trailing slash or backslash. setText emits textChanged again, so "/data//" becomes
    // "/data/" and then "/data". The length guard keeps a lone "/" from becoming empty.
    if (text.size() > 1 && (text.endsWith(u'/') || text.endsWith(u'\\')))
        m_rootFolder->setText(text.chopped(1));
}

void TFormOptions::selectSharedFolder()
{
    // When nothing is shared, the chooser starts in the home folder.
    const QString start = m_sharedFolder->text().isEmpty() ? QDir::homePath() : m_sharedFolder->text();
    const QString chosen = m_prompt.ChooseDirectory(QStringLiteral("Shared folder"), start);
    if (chosen.isEmpty())
        return;
    // cleanPath turns separators into "/" and drops "." and ".." parts before the trailing
    // delimiter is cut off.
    const QString folder = TPath::withoutTrailingDelimiter(QDir::cleanPath(chosen));
    // When SharesHome holds, the user is warned and the field keeps its old value.
    if (TOptions::SharesHome(folder)) {
        m_prompt.ShowMessage(QStringLiteral("\"%1\" would share every file of yours with the servers. Choose a "
                                            "folder of its own, such as one inside it.")
                                 .arg(folder),
                             IPrompt::Kind::Warning);
        return;
    }
    m_sharedFolder->setText(folder);
}

void TFormOptions::insertPlaceholder(const QString& placeholder)
{
    // The placeholder goes at the end of the text, not at the cursor. Nothing happens before a
    // caption menu has been opened.
    if (m_placeholderTarget)
        m_placeholderTarget->setText(m_placeholderTarget->text() + placeholder);
}

void TFormOptions::logEventTicked()
{
    // Before LoadOptions there is no table to write to, so ticks are dropped.
    if (!m_logTable)
        return;
    // Every row's name and tick go into the list in list order, and the table is replaced as a
    // whole.
    QList<TLogEventTable::Entry> entries;
    for (int row = 0; row < m_logEvents->count(); ++row) {
        const QListWidgetItem* item = m_logEvents->item(row);
        entries.append({item->text(), item->checkState() == Qt::Checked});
    }
    m_logTable->SetEntries(entries);
}

void TFormOptions::tickLogEvents(std::optional<bool> tick)
{
    {
        // Blocking stops itemChanged, so the table is written once after the loop rather than once
        // per row.
        const QSignalBlocker blocker(m_logEvents);
        for (int row = 0; row < m_logEvents->count(); ++row) {
            QListWidgetItem* item = m_logEvents->item(row);
            // nullopt makes each row take the opposite of its own tick; true or false sets every
            // row alike.
            const bool on = tick.value_or(item->checkState() != Qt::Checked);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The single write that the blocker put off.
    logEventTicked();
}
