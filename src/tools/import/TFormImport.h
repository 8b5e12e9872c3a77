#pragma once

#include "core/import/TImportDocument.h"
#include "core/import/TImportFormat.h"
#include "core/import/TImportRun.h"

#include "tools/TWizardDialog.h"
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>

class IPrompt;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QThread;
class TImportEntryModel;

/// The import wizard. Page 0 chooses the kind of document, page 1 names its file, page 2 lists its
/// connections with ticks, page 5 ends the run; pages 3 and 4 belong to the CSV choice, which is not offered.
/// "< Back", "Next >" and "Cancel" move between the pages; Next reads the document on page 1 and imports
/// the ticked entries on page 2.
///
/// Reading and writing run on worker threads: the wizard stays responsive with documents of many thousand
/// connections, shows how far a run got, and takes no page change while one is going on.
class TFormImport : public TWizardDialog
{
    Q_OBJECT

public:
    static constexpr int FileNameTypedLimit = 20;

    explicit TFormImport(IPrompt& prompt, QWidget* parent = nullptr);
    ~TFormImport() override;

    /// Gets the wizard ready to be shown: page 0, the file name emptied, Next captioned "&Next >" and
    /// focused, Back disabled. The files go below `rootFolder`; a row whose host is one of `knownAddresses`
    /// (the full addresses of the connections there) starts unticked.
    void Prepare(const QString& rootFolder, QSet<QString> knownAddresses);

    /// Asks for a document to read, filtered by the format (Qt's filter text), starting at `start`; empty
    /// when the user cancels. A test may answer it instead of a real file chooser.
    std::function<QString(const QString& filter, const QString& start)> ChooseFile;

    TImportFormat::Kind Format() const { return m_format; }
    TImportEntryModel& Entries() const { return *m_entries; }
    QTableView& EntryList() const { return *m_entryList; }
    QLineEdit& FileNameField() const { return *m_fileName; }
    QCheckBox& OverrideBox() const { return *m_override; }
    QLabel& EntryCountLabel() const { return *m_entryCount; }
    TImportRun& Run() { return m_run; }
    /// A document is being read or entries written.
    bool Busy() const { return m_reading || m_run.Running(); }

Q_SIGNALS:
    /// The entry list was rebuilt from the document (whether or not the document was read whole).
    void entriesRead();
    /// An import run ended, written or stopped.
    void importEnded();

public Q_SLOTS:
    /// Cancel and the window's close button: not while entries are being written (the progress box's own
    /// Cancel stops that run); a document being read is abandoned.
    void reject() override;

private:
    QWidget* buildStartPage();
    QWidget* buildFilePage();
    QWidget* buildEntryPage();
    QWidget* buildCsvFilePage();
    QWidget* buildCsvFieldPage();
    void showPage(int page);
    void chooseFormat(TImportFormat::Kind kind);
    void fileNameEdited(const QString& text);
    void findFile();
    void findFolder();

    void nextClicked() override;
    void backClicked() override;
    /// Rebuilds the entry list from the document named on page 1, on a worker thread.
    void ReadSourceFile();
    void sourceRead(quint64 generation, const TImportDocument& document);
    /// Writes one connection file per ticked row, on a worker thread.
    void ImportEntries();
    void entriesImported(const TImportRun::Outcome& outcome);
    void setBusy(bool busy);

    IPrompt& m_prompt;
    TImportFormat::Kind m_format = TImportFormat::Kind::RoyalTS;
    QString m_root;
    QSet<QString> m_knownAddresses;

    QMap<TImportFormat::Kind, QRadioButton*> m_choices;
    QList<QLabel*> m_titles;
    QLabel* m_fileLabel;
    QLineEdit* m_fileName;
    QPushButton* m_findFolder;
    QLabel* m_entryCount;
    QTableView* m_entryList;
    TImportEntryModel* m_entries;
    QMenu* m_entryMenu;
    QProgressBar* m_readingBar;
    QCheckBox* m_override;

    /// Next closes the wizard with OK at its next press (page 5).
    bool m_closeOnNext = false;
    bool m_reading = false;
    /// Counts reads, so that the result of an abandoned one is dropped.
    quint64 m_readGeneration = 0;
    std::unique_ptr<QThread> m_reader;
    TImportRun m_run;
    QProgressDialog* m_progress = nullptr;
};
