/*
 * Runs the import wizard: the constructor stacks six pages in the order of the Page enum, and
 * nextClicked and backClicked move between them according to CurrentPage(). On the file page, Next
 * starts ReadSourceFile, which reads the chosen document on a QThread and posts the result back to
 * sourceRead; a generation counter drops the results of abandoned reads. On the entry page, Next
 * hands the ticked rows to m_run, whose finished signal reaches entriesImported, which either
 * stays on the list or moves to the end page. Next and Back are ignored while Busy() is true, and
 * setBusy disables them meanwhile.
 */
#include "TFormImport.h"

#include "TImportEntryModel.h"
#include "TTypedLengthValidator.h"
#include "support/IPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The values are the page indexes in m_pages, so they must stay in the order in which the
// constructor adds the pages: StartPage is 0 and EndPage is 5.
enum Page { StartPage, FilePage, EntryPage, CsvFilePage, CsvFieldPage, EndPage };

/// A run that ends sooner shows no progress box at all.
constexpr int kProgressDelayMs = 300;

} // namespace

TFormImport::TFormImport(IPrompt& prompt, QWidget* parent)
    : TWizardDialog("FormImport", QStringLiteral("Import"), parent)
    , ChooseFile([this](const QString& filter, const QString& start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Find File"), start, filter);
    })
    , m_prompt(prompt)
{
    // buildFilePage and buildEntryPage also fill m_titles, m_fileLabel and m_findFolder, which
    // chooseFormat writes to, so all pages must be built before chooseFormat is first called
    // below.
    m_pages->addWidget(buildStartPage());
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildEntryPage());
    m_pages->addWidget(buildCsvFilePage());
    m_pages->addWidget(buildCsvFieldPage());
    m_pages->addWidget(buildEndPage());

    connect(&m_run, &TImportRun::finished, this, &TFormImport::entriesImported);
    // A radio button switched on selects its format; the button switched off at the same time
    // sends toggled(false), which is ignored.
    for (auto choice = m_choices.cbegin(); choice != m_choices.cend(); ++choice) {
        connect(choice.value(), &QRadioButton::toggled, this, [this, kind = choice.key()](bool on) {
            if (on)
                chooseFormat(kind);
        });
    }
    // RoyalTS was checked in buildStartPage before these connections existed, so its toggled
    // signal was missed; this call sets the titles, the file label and the Find Folder button for
    // the starting format.
    chooseFormat(m_format);
}

TFormImport::~TFormImport()
{
    // A QThread destroyed while still running aborts the program, so a read still going, such as
    // one abandoned by Cancel, is waited for before m_reader releases it; this may block until the
    // format's Read returns.
    if (m_reader)
        m_reader->wait();
}

QWidget* TFormImport::buildStartPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshWelcome"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Welcome")));
    auto* intro = new QLabel(QStringLiteral("This wizard makes connection files from the connection list of another "
                                            "remote desktop manager."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* group = new QGroupBox(QStringLiteral("Import Type"));
    auto* choices = new QVBoxLayout(group);
    // The group, owned by the dialog, makes these radio buttons exclusive of each other, the
    // disabled CSV one included.
    auto* exclusive = new QButtonGroup(this);
    // Each kind added here is also recorded in m_choices, which the constructor uses to connect
    // the buttons and which must hold RoyalTS for the check below.
    const auto addChoice = [&](TImportFormat::Kind kind) {
        auto* radio = new QRadioButton(TImportFormat::Choice(kind));
        radio->setObjectName(QStringLiteral("rbImport_") + TImportFormat::Name(kind));
        exclusive->addButton(radio);
        choices->addWidget(radio);
        m_choices.insert(kind, radio);
    };
    addChoice(TImportFormat::Kind::RoyalTS);
    // Reading a CSV file is not defined: the choice is shown, but cannot be taken.
    auto* csv = new QRadioButton(QStringLiteral("CSV File"));
    csv->setObjectName(QStringLiteral("rbImportCsv"));
    csv->setEnabled(false);
    exclusive->addButton(csv);
    choices->addWidget(csv);
    // RoyalTS was added first, so it is skipped here; the remaining kinds follow in the order of
    // TImportFormat::All().
    for (const TImportFormat::Kind kind : TImportFormat::All()) {
        if (kind != TImportFormat::Kind::RoyalTS)
            addChoice(kind);
    }
    m_choices.value(TImportFormat::Kind::RoyalTS)->setChecked(true);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TFormImport::buildFilePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshFile"));
    auto* layout = new QVBoxLayout(page);
    // The heading starts empty; chooseFormat writes the format's title into every heading kept in
    // m_titles.
    m_titles.append(heading(QString()));
    layout->addWidget(m_titles.last());

    m_fileLabel = new QLabel;
    m_fileName = new QLineEdit;
    m_fileName->setObjectName(QStringLiteral("edtFileName"));
    m_fileName->setValidator(new TTypedLengthValidator(*m_fileName, FileNameTypedLimit));
    m_fileLabel->setBuddy(m_fileName);
    // Every edit re-decides whether Next is enabled, but only while this page is shown and nothing
    // is busy.
    connect(m_fileName, &QLineEdit::textChanged, this, &TFormImport::fileNameEdited);
    QPushButton* findFile = button("btnFindFile", QStringLiteral("Find File"));
    connect(findFile, &QPushButton::clicked, this, &TFormImport::findFile);
    QPushButton* findFolder = button("btnFindFolder", QStringLiteral("Find Folder"));
    connect(findFolder, &QPushButton::clicked, this, &TFormImport::findFolder);
    // Kept so that chooseFormat can hide the button for formats that do not read folders.
    m_findFolder = findFolder;

    auto* row = new QHBoxLayout;
    row->addWidget(m_fileName, 1);
    row->addWidget(findFile);
    row->addWidget(findFolder);
    layout->addWidget(m_fileLabel);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* TFormImport::buildEntryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshEntries"));
    auto* layout = new QVBoxLayout(page);
    m_titles.append(heading(QString()));
    layout->addWidget(m_titles.last());

    m_entryCount = new QLabel;
    m_entryCount->setObjectName(QStringLiteral("lblEntryCount"));
    layout->addWidget(m_entryCount);
    m_readingBar = new QProgressBar;
    m_readingBar->setObjectName(QStringLiteral("pbReading"));
    // A range of 0 to 0 makes Qt draw a busy indicator, since how far a read has got is not known;
    // setBusy shows the bar only while m_reading is set.
    m_readingBar->setRange(0, 0);
    m_readingBar->setVisible(false);
    layout->addWidget(m_readingBar);

    m_entries = new TImportEntryModel(this);
    m_entryList = new QTableView;
    m_entryList->setObjectName(QStringLiteral("lvwEntries"));
    m_entryList->setAccessibleName(QStringLiteral("Entries"));
    m_entryList->setModel(m_entries);
    m_entryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryList->setWordWrap(false);
    m_entryList->verticalHeader()->hide();
    // Rows of one height: a list of many thousand rows is laid out without measuring each.
    m_entryList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Example: with a font 14 pixels high, every row is 20 pixels high.
    m_entryList->verticalHeader()->setDefaultSectionSize(m_entryList->fontMetrics().height() + 6);
    m_entryList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < TImportEntry::ColumnCount; ++column)
        m_entryList->setColumnWidth(column, column == TImportEntry::FolderColumn ? 120 : 100);
    m_entryList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_entryList, 1);

    m_entryMenu = new QMenu(this);
    m_entryMenu->setObjectName(QStringLiteral("pomEntries"));
    // Select all, none and reverse call TickAll with true, false and std::nullopt; refused rows
    // stay unticked in each case.
    connect(menuItem(*m_entryMenu, "mitSelectAll", QStringLiteral("Select all")), &QAction::triggered, this,
            [this] { m_entries->TickAll(true); });
    connect(menuItem(*m_entryMenu, "mitSelectNone", QStringLiteral("Select none")), &QAction::triggered, this,
            [this] { m_entries->TickAll(false); });
    connect(menuItem(*m_entryMenu, "mitSelectReverse", QStringLiteral("Select reverse")), &QAction::triggered, this,
            [this] { m_entries->TickAll(std::nullopt); });
    connect(m_entryList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_entryMenu->popup(m_entryList->viewport()->mapToGlobal(at)); });

    // The box is read only when an import starts, and its state is passed to the run.
    m_override = new QCheckBox(QStringLiteral("Override existing files"));
    m_override->setObjectName(QStringLiteral("cbxOverride"));
    layout->addWidget(m_override);
    return page;
}

QWidget* TFormImport::buildCsvFilePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshCsvFile"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Import CSV file")));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("edtCsvFileName"));
    field->setValidator(new TTypedLengthValidator(*field, FileNameTypedLimit));
    auto* label = new QLabel(QStringLiteral("CVS Filen&ame"));
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addStretch();
    return page;
}

QWidget* TFormImport::buildCsvFieldPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshCsvFields"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Import CSV file")));
    layout->addWidget(new QLabel(QStringLiteral("Map your fieldvalues")));
    auto* grid = new QTableWidget(TImportEntry::ColumnCount, 2);
    grid->setObjectName(QStringLiteral("sgrFieldMap"));
    grid->setAccessibleName(QStringLiteral("Field map"));
    layout->addWidget(grid, 1);
    return page;
}

void TFormImport::Prepare(const QString& rootFolder, QSet<QString> knownAddresses)
{
    m_root = rootFolder;
    m_knownAddresses = std::move(knownAddresses);
    // Resetting the caption and m_closeOnNext undoes a previous run that ended on EndPage with
    // Finish; the entry list is left as it was until the next read clears it.
    m_next->setText(kNextCaption);
    m_closeOnNext = false;
    // Clearing the name while the file page is current disables Next through fileNameEdited, so
    // Next is enabled only after the clear and the page change.
    m_fileName->clear();
    showPage(StartPage);
    m_next->setEnabled(true);
    m_back->setEnabled(false);
    m_next->setFocus();
}

void TFormImport::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void TFormImport::chooseFormat(TImportFormat::Kind kind)
{
    m_format = kind;
    // The same title goes on the headings of both the file page and the entry page.
    for (QLabel* title : std::as_const(m_titles))
        title->setText(TImportFormat::Title(kind));
    m_fileLabel->setText(TImportFormat::FileLabel(kind));
    // Find Folder is offered only where ReadsFolders is true for the format; Find File stays for
    // every format.
    m_findFolder->setVisible(TImportFormat::ReadsFolders(kind));
}

void TFormImport::fileNameEdited(const QString& text)
{
    // Only the file page ties Next to the name: elsewhere Next follows the page logic, and while a
    // read or run is going setBusy keeps it disabled. Example: emptying the name on the file page
    // disables Next.
    if (CurrentPage() == FilePage && !Busy())
        m_next->setEnabled(!text.isEmpty());
}

void TFormImport::findFile()
{
    // The chooser starts at what the field holds; an empty answer, as on cancel, leaves the field
    // unchanged.
    const QString chosen = ChooseFile(TImportFormat::Filter(m_format), m_fileName->text());
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

void TFormImport::findFolder()
{
    // The prompt's folder chooser is titled with the format's title; an empty answer again leaves
    // the field as it was.
    const QString chosen = m_prompt.ChooseDirectory(TImportFormat::Title(m_format), m_fileName->text());
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

void TFormImport::nextClicked()
{
    // Busy() covers both a read and an import run, so a press while either is going on is ignored
    // rather than changing pages.
    if (Busy())
        return;
    // Set only by entriesImported on success, so this press on EndPage closes the wizard with OK.
    if (m_closeOnNext) {
        accept();
        return;
    }
    // Undoes an "&Import" caption left by sourceRead or backClicked; the read or import that
    // follows may set another caption.
    m_next->setText(kNextCaption);
    switch (CurrentPage()) {
    case StartPage:
        m_back->setEnabled(true);
        // Next on the file page starts the read, so it is enabled only when a name is there; a
        // name kept from before enables it at once.
        m_next->setEnabled(!m_fileName->text().isEmpty());
        showPage(FilePage);
        m_fileName->setFocus();
        break;
    case FilePage:
        // The page is shown first, so the reading label, the bar and the cleared list are visible
        // while the worker reads.
        showPage(EntryPage);
        ReadSourceFile();
        break;
    case EntryPage:
        // If the run refuses to start, the wizard simply stays on the entry page with Next usable.
        ImportEntries();
        break;
    default:
        break;
    }
}

void TFormImport::backClicked()
{
    if (Busy())
        return;
    switch (CurrentPage()) {
    case FilePage:
        showPage(StartPage);
        m_back->setEnabled(false);
        m_next->setEnabled(true);
        break;
    case EntryPage:
        showPage(FilePage);
        // The rows already read stay in the list; going forward again reads the document anew and
        // replaces them.
        m_next->setEnabled(!m_fileName->text().isEmpty());
        break;
    case EndPage:
        // A further Next imports the ticked rows once more.
        m_closeOnNext = false;
        m_next->setText(QStringLiteral("&Import"));
        showPage(EntryPage);
        break;
    default:
        break;
    }
}

void TFormImport::setBusy(bool busy)
{
    // The bar follows m_reading rather than busy: callers set m_reading before calling, and during
    // an import run the bar stays hidden while Next is still disabled.
    m_readingBar->setVisible(m_reading);
    m_next->setEnabled(!busy);
    // Back stays disabled on the start page even when nothing is busy.
    m_back->setEnabled(!busy && CurrentPage() != StartPage);
}

void TFormImport::ReadSourceFile()
{
    // The old rows are cleared before the read, so the list never shows entries of a previous
    // document while a new one is being read.
    m_entries->Clear();
    m_entryCount->setText(QStringLiteral("Reading \"%1\"...").arg(m_fileName->text()));
    m_reading = true;
    setBusy(true);
    // Resetting m_reader destroys its QThread, so a previous read that is still running is waited
    // for first; this blocks the GUI thread until that Read returns.
    if (m_reader)
        m_reader->wait();
    // Example: a read abandoned by Cancel ran as generation 1 and reject raised the counter to 2;
    // this read runs as 3, so the late result of generation 1 fails the check in sourceRead.
    const quint64 generation = ++m_readGeneration;
    // The format and the path are copied into the worker now, so later edits in the wizard cannot
    // change what is read. The worker only reads; the queued call with this object as context runs
    // sourceRead on the wizard's thread, where the model and the widgets are touched.
    m_reader.reset(QThread::create([this, generation, kind = m_format, path = m_fileName->text()] {
        TImportDocument document = TImportFormat::Read(kind, path);
        QMetaObject::invokeMethod(
            this, [this, generation, document = std::move(document)] { sourceRead(generation, document); },
            Qt::QueuedConnection);
    }));
    m_reader->start();
}

void TFormImport::sourceRead(quint64 generation, const TImportDocument& document)
{
    // An abandoned read (the wizard was cancelled, or reads again) has nothing more to say.
    if (generation != m_readGeneration || !m_reading)
        return;
    m_reading = false;
    setBusy(false);
    // Rows whose host is among the known addresses, and refused rows, start unticked.
    m_entries->SetEntries(document.Entries, m_knownAddresses);
    m_entryCount->setText(
        QStringLiteral("Which source of the %1 entries would you like to import? ").arg(m_entries->rowCount()));
    // After a read error the caption stays "&Next >", yet Next on this page still imports whatever
    // rows were read.
    if (document.Error.isEmpty())
        m_next->setText(QStringLiteral("&Import"));
    // The signal goes out before the error message, so a listener sees the rebuilt list even when
    // an error follows.
    Q_EMIT entriesRead();
    if (!document.Error.isEmpty())
        m_prompt.ShowMessage(document.Error, IPrompt::Kind::Error);
}

void TFormImport::ImportEntries()
{
    QList<TImportRun::Job> jobs;
    // TickedRows comes in ascending order; each job pairs the entry with its one-based row number.
    for (const int row : m_entries->TickedRows())
        jobs.append({m_entries->Entry(row), row + 1});
    const int total = int(jobs.size());
    // When the run refuses to start, nothing is disabled and no progress box is made.
    if (!m_run.Start(m_root, std::move(jobs), m_override->isChecked()))
        return;
    setBusy(true);
    m_progress = new QProgressDialog(QStringLiteral("Importing %1 connections...").arg(total), QStringLiteral("Cancel"),
                                     0, total, this);
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setWindowTitle(windowTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    // The box neither closes nor resets itself when the bar is full; it lives until
    // entriesImported deletes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(kProgressDelayMs);
    // The bar is moved directly: the box's own setValue runs the event loop while the box is modal.
    auto* bar = new QProgressBar;
    // A run of no jobs would give a 0-to-0 range, which Qt draws as a busy indicator; the floor of
    // 1 keeps a plain bar. Example: 0 ticked rows give a range of 0 to 1 at value 0.
    bar->setRange(0, std::max(total, 1));
    bar->setValue(0);
    // The dialog takes ownership of the bar, so the bar is deleted together with the dialog.
    m_progress->setBar(bar);
    // Starts the box's clock: it shows itself once the run takes longer than the delay.
    m_progress->setValue(0);
    // The bar is the connection's context, so this connection ends when the dialog and its bar are
    // deleted; each run connects its own new bar.
    connect(&m_run, &TImportRun::progressed, bar, [bar](int done) { bar->setValue(done); });
    // The box's Cancel asks the run to stop; the outcome then still arrives through
    // entriesImported.
    connect(m_progress, &QProgressDialog::canceled, &m_run, &TImportRun::Cancel);
}

void TFormImport::entriesImported(const TImportRun::Outcome& outcome)
{
    if (m_progress) {
        // deleteLater lets any event the box is still handling finish before it goes; clearing the
        // pointer marks that no box is showing.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    setBusy(false);
    // The summary is filled for every outcome, also one stopped by an error or a cancel.
    m_summary->setText(QStringLiteral("%1 connection files written, %2 replaced; %3 left as they were because a "
                                      "file of that name exists.")
                           .arg(outcome.Written)
                           .arg(outcome.Replaced)
                           .arg(outcome.Skipped));
    // Example: a run cancelled after 3 of 10 entries shows "cancelled after 3 of 10 entries" as
    // information and stays on the entry page; an error text takes precedence and is shown as an
    // error.
    if (!outcome.Error.isEmpty() || outcome.Cancelled) {
        // The rows before the one that stopped the run are written; the wizard stays with the list.
        Q_EMIT importEnded();
        m_prompt.ShowMessage(!outcome.Error.isEmpty()
                                 ? outcome.Error
                                 : QStringLiteral("The import was cancelled after %1 of %2 entries.")
                                       .arg(outcome.Done)
                                       .arg(outcome.Total),
                             outcome.Error.isEmpty() ? IPrompt::Kind::Information : IPrompt::Kind::Error);
        return;
    }
    // Only this path arms m_closeOnNext, so the next press of Next closes the wizard; Back from
    // EndPage disarms it again.
    m_next->setText(QStringLiteral("&Finish"));
    showPage(EndPage);
    m_back->setEnabled(true);
    m_closeOnNext = true;
    Q_EMIT importEnded();
}

void TFormImport::reject()
{
    if (m_run.Running())
        return;
    // The worker thread is not stopped: raising the generation makes its late result fail the
    // check in sourceRead, and the destructor or the next read waits for the thread itself.
    if (m_reading) {
        m_reading = false;
        ++m_readGeneration;
        setBusy(false);
    }
    QDialog::reject();
}
