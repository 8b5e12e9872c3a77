/*
 * Runs the export wizard over five pages: start, fields, entries, file and end. Prepare must run
 * before each showing; it refills the field list and the entry model and returns to the start page
 * with Next on and Back off. nextClicked walks forward and skips the file page when the clipboard
 * is chosen. finish moves to the end page, exports at once and sets m_closeOnNext, so the
 * following Next accepts the dialog. backClicked retraces the steps, and Back from the end page
 * clears that flag so that a new export can run.
 */
#include "TFormExport.h"

#include "TExportEntryModel.h"
#include "core/TExportFormat.h"
#include "core/TOverviewColumns.h"
#include "support/IPrompt.h"
#include "tools/import/TTypedLengthValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The values are the stacked widget's indexes, so the constructor must add the pages in this
// order.
enum Page { StartPage, FieldPage, EntryPage, FilePage, EndPage };

const QString kExportCaption = QStringLiteral("&Export");
const QString kTitle = QStringLiteral("Export RDP Server");

} // namespace

TFormExport::TFormExport(IPrompt& prompt, const TImageList& images, QWidget* parent)
    : TWizardDialog("FormExport", QStringLiteral("Export"), parent)
    , ChooseSaveFile([this](const QString& filter, const QString& start) {
        QFileDialog chooser(this, QStringLiteral("Find File"), start, filter);
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setDefaultSuffix(QStringLiteral("csv"));
        return chooser.exec() == QDialog::Accepted ? chooser.selectedFiles().value(0) : QString();
    })
    , m_prompt(prompt)
    , m_entries(new TExportEntryModel(images, this))
{
    m_pages->addWidget(buildStartPage());
    m_pages->addWidget(buildFieldPage());
    m_pages->addWidget(buildEntryPage());
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildEndPage());
}

QWidget* TFormExport::buildStartPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshWelcome"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Welcome")));
    auto* intro = new QLabel(QStringLiteral("This wizard writes a table of your connections, one line each, onto the "
                                            "clipboard or into a CSV file."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* group = new QGroupBox(QStringLiteral("Export Type"));
    auto* choices = new QVBoxLayout(group);
    m_clipboard = new QRadioButton(QStringLiteral("Clipboard"));
    m_clipboard->setObjectName(QStringLiteral("rbClipboard"));
    m_clipboard->setChecked(true);
    m_csv = new QRadioButton(QStringLiteral("CSV File"));
    m_csv->setObjectName(QStringLiteral("rbCsvFile"));
    // The group is owned by the dialog and keeps exactly one of the two choices checked.
    auto* exclusive = new QButtonGroup(this);
    exclusive->addButton(m_clipboard);
    exclusive->addButton(m_csv);
    choices->addWidget(m_clipboard);
    choices->addWidget(m_csv);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TFormExport::buildFieldPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshFields"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(kTitle));
    layout->addWidget(new QLabel(QStringLiteral("Select field names to export")));
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("lstFields"));
    m_fields->setAccessibleName(QStringLiteral("Field Names"));
    auto* label = new QLabel(QStringLiteral("Field Names"));
    label->setBuddy(m_fields);
    layout->addWidget(label);
    layout->addWidget(m_fields, 1);
    m_captions = new QCheckBox(QStringLiteral("Captions"));
    m_captions->setObjectName(QStringLiteral("cbxCaptions"));
    m_separator = new QLineEdit;
    m_separator->setObjectName(QStringLiteral("edtSeparator"));
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    m_separator->setMaximumWidth(80);
    auto* row = new QHBoxLayout;
    row->addWidget(m_captions);
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("Separator")));
    row->addWidget(m_separator);
    row->addStretch();
    layout->addLayout(row);
    return page;
}

QWidget* TFormExport::buildEntryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshEntries"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(kTitle));
    m_entryList = new QTableView;
    m_entryList->setObjectName(QStringLiteral("lvwEntries"));
    m_entryList->setAccessibleName(QStringLiteral("Entries"));
    m_entryList->setModel(m_entries);
    m_entryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryList->setWordWrap(false);
    m_entryList->verticalHeader()->hide();
    m_entryList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: one font line plus 6 pixels.
    m_entryList->verticalHeader()->setDefaultSectionSize(m_entryList->fontMetrics().height() + 6);
    QHeaderView* header = m_entryList->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    for (int column = 0; column < TOverviewColumns::Count; ++column)
        m_entryList->setColumnWidth(column, TOverviewColumns::InitialWidth(column) + 30);
    // A header click sorts the model's own copy; the view's sorting is not used.
    connect(header, &QHeaderView::sectionClicked, m_entries, &TExportEntryModel::ColumnClick);
    m_entryList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_entryList, 1);

    m_entryMenu = new QMenu(this);
    m_entryMenu->setObjectName(QStringLiteral("pomEntries"));
    connect(menuItem(*m_entryMenu, "mitSelectAll", QStringLiteral("Select all")), &QAction::triggered, this,
            [this] { m_entries->TickAll(true); });
    connect(menuItem(*m_entryMenu, "mitSelectNone", QStringLiteral("Select none")), &QAction::triggered, this,
            [this] { m_entries->TickAll(false); });
    connect(menuItem(*m_entryMenu, "mitSelectReverse", QStringLiteral("Select reverse")), &QAction::triggered, this,
            [this] { m_entries->TickAll(std::nullopt); });
    connect(m_entryList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_entryMenu->popup(m_entryList->viewport()->mapToGlobal(at)); });
    return page;
}

QWidget* TFormExport::buildFilePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshFile"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(kTitle));
    layout->addWidget(new QLabel(QStringLiteral("Select CSV export filename ")));
    m_fileName = new QLineEdit;
    m_fileName->setObjectName(QStringLiteral("edtFileName"));
    // Caps what can be typed into the file name at FileNameTypedLimit.
    m_fileName->setValidator(new TTypedLengthValidator(*m_fileName, FileNameTypedLimit));
    auto* label = new QLabel(QStringLiteral("CVS Filen&ame"));
    label->setBuddy(m_fileName);
    QPushButton* find = button("btnFindFile", QStringLiteral("Find File"));
    connect(find, &QPushButton::clicked, this, &TFormExport::findFile);
    auto* row = new QHBoxLayout;
    row->addWidget(m_fileName, 1);
    row->addWidget(find);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

void TFormExport::Prepare(const QList<bool>& fieldTicks, QList<QStringList> rows, const QList<bool>& rowTicks,
                          const TExportSettings& settings)
{
    m_fields->clear();
    // List row i is overview column i; Settings stores the ticks by this row index.
    for (int column = 0; column < TOverviewColumns::Count; ++column) {
        auto* item = new QListWidgetItem(TOverviewColumns::Caption(column), m_fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A tick list shorter than the columns leaves the rest unticked.
        item->setCheckState(fieldTicks.value(column) ? Qt::Checked : Qt::Unchecked);
    }
    m_captions->setChecked(settings.Captions);
    m_separator->setText(settings.Separator);
    m_fileName->setText(settings.Filename);
    m_entries->SetRows(std::move(rows), rowTicks);
    // Clears a finished state left over from the previous run, so Next steps through the pages
    // again.
    m_next->setText(kNextCaption);
    m_closeOnNext = false;
    m_pages->setCurrentIndex(StartPage);
    m_next->setEnabled(true);
    m_back->setEnabled(false);
    m_next->setFocus();
}

TExportSettings TFormExport::Settings() const
{
    TExportSettings settings;
    settings.Captions = m_captions->isChecked();
    settings.Separator = m_separator->text();
    settings.Filename = m_fileName->text();
    for (int row = 0; row < m_fields->count(); ++row)
        settings.Fields.insert(row, m_fields->item(row)->checkState() == Qt::Checked);
    return settings;
}

bool TFormExport::toClipboard() const
{
    return m_clipboard->isChecked();
}

void TFormExport::findFile()
{
    const QString chosen = ChooseSaveFile(QStringLiteral("CSV (*.csv);;All (*)"), m_fileName->text());
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

void TFormExport::nextClicked()
{
    // After an export Next reads "Finish" and closes the dialog as accepted.
    if (m_closeOnNext) {
        accept();
        return;
    }
    // Each step starts from the plain caption; the steps below change it to "Export" when the next
    // press will export.
    m_next->setText(kNextCaption);
    switch (CurrentPage()) {
    case StartPage:
        m_back->setEnabled(true);
        m_pages->setCurrentIndex(FieldPage);
        m_fields->setFocus();
        break;
    case FieldPage:
        // With the clipboard, the entry page is the last one before the export, so its Next
        // already says "Export".
        if (toClipboard())
            m_next->setText(kExportCaption);
        m_pages->setCurrentIndex(EntryPage);
        break;
    case EntryPage:
        // The clipboard skips the file page and exports straight from the entries.
        if (toClipboard()) {
            finish();
        } else {
            m_next->setText(kExportCaption);
            m_pages->setCurrentIndex(FilePage);
        }
        break;
    case FilePage:
        finish();
        break;
    default:
        break;
    }
}

void TFormExport::finish()
{
    // The caption is set before the export, so Next reads "Finish" even after a failed write.
    m_next->setText(QStringLiteral("&Finish"));
    m_pages->setCurrentIndex(EndPage);
    m_closeOnNext = true;
    // Exports after the end page shows, so the summary lands on the visible page; a failed write
    // still ends here, with "Nothing was written."
    ExportConnections();
}

void TFormExport::backClicked()
{
    switch (CurrentPage()) {
    case FieldPage:
        m_pages->setCurrentIndex(StartPage);
        // Back is off on the start page, and Next is turned on again.
        m_back->setEnabled(false);
        m_next->setEnabled(true);
        break;
    case EntryPage:
        m_pages->setCurrentIndex(FieldPage);
        break;
    case FilePage:
        m_pages->setCurrentIndex(EntryPage);
        break;
    case EndPage:
        // A further Next exports again.
        m_closeOnNext = false;
        m_next->setText(kExportCaption);
        // Clipboard runs skip the file page, so Back returns to the entries.
        m_pages->setCurrentIndex(toClipboard() ? EntryPage : FilePage);
        break;
    default:
        break;
    }
}

void TFormExport::ExportConnections()
{
    TExportFormat::TTable table;
    for (int column = 0; column < TOverviewColumns::Count; ++column)
        table.Columns.append(TOverviewColumns::Caption(column));
    // Rows come in the entry list's current order, sorted or not.
    table.Rows = m_entries->TickedRows();
    for (int row = 0; row < m_fields->count(); ++row) {
        if (m_fields->item(row)->checkState() == Qt::Checked)
            table.Fields.append(m_fields->item(row)->text());
    }
    const QString text = TExportFormat::Text(table, m_captions->isChecked(), m_separator->text());
    if (toClipboard()) {
        QGuiApplication::clipboard()->setText(text);
        // Example: three ticked rows give "The lines of 3 connections are on the clipboard."; zero
        // ticked rows still put the formatted text there.
        m_summary->setText(QStringLiteral("The lines of %1 connections are on the clipboard.").arg(table.Rows.size()));
        return;
    }
    // On a failed write the status's error text goes to the prompt as an error, and the summary
    // says that nothing was written.
    if (TStatus written = TExportFormat::WriteCsv(m_fileName->text(), text); !written) {
        m_summary->setText(QStringLiteral("Nothing was written."));
        m_prompt.ShowMessage(written.error(), IPrompt::Kind::Error);
        return;
    }
    m_summary->setText(QStringLiteral("The lines of %1 connections were written to \"%2\".")
                           .arg(table.Rows.size())
                           .arg(QFileInfo(m_fileName->text()).absoluteFilePath()));
}
