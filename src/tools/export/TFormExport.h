#pragma once

#include "persist/TQVSettings.h"

#include "tools/TWizardDialog.h"
#include <QList>
#include <QStringList>

#include <functional>

class IPrompt;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class TExportEntryModel;
class TImageList;

/// The export wizard. Page 0 chooses the target (clipboard or CSV file), page 1 the fields, the line of
/// field names and the separator, page 2 the connections, page 3 the CSV file's name, page 4 ends the run.
/// "< Back", "Next >" and "Cancel" move between the pages; the last Next before page 4 exports.
class TFormExport : public TWizardDialog
{
    Q_OBJECT

public:
    static constexpr int FileNameTypedLimit = 20;

    TFormExport(IPrompt& prompt, const TImageList& images, QWidget* parent = nullptr);

    /// Gets the wizard ready to be shown: the field list rebuilt from the overview's captions with
    /// `fieldTicks` (one per column), the entry list a copy of `rows` (one text per column) ticked as
    /// `rowTicks` says, the controls holding `settings`; page 0, Next captioned "&Next >" and focused.
    void Prepare(const QList<bool>& fieldTicks, QList<QStringList> rows, const QList<bool>& rowTicks,
                 const TExportSettings& settings);
    /// What the controls hold: "Captions", the separator, the file name and the field ticks.
    TExportSettings Settings() const;
    /// Builds the text and hands it to the chosen target: the clipboard, or the CSV file named on page 3.
    void ExportConnections();

    /// Asks for the CSV file to write (Qt's filter text, the start); empty when the user cancels. A test may
    /// answer it instead of a real file chooser.
    std::function<QString(const QString& filter, const QString& start)> ChooseSaveFile;

    TExportEntryModel& Entries() const { return *m_entries; }
    QTableView& EntryList() const { return *m_entryList; }
    QListWidget& FieldList() const { return *m_fields; }

private:
    QWidget* buildStartPage();
    QWidget* buildFieldPage();
    QWidget* buildEntryPage();
    QWidget* buildFilePage();
    bool toClipboard() const;
    void findFile();
    void nextClicked() override;
    void backClicked() override;
    /// The end of the run: page 4, Next captioned "&Finish" to close the wizard, then the export.
    void finish();

    IPrompt& m_prompt;
    QRadioButton* m_clipboard;
    QRadioButton* m_csv;
    QListWidget* m_fields;
    QCheckBox* m_captions;
    QLineEdit* m_separator;
    TExportEntryModel* m_entries;
    QTableView* m_entryList;
    QMenu* m_entryMenu;
    QLineEdit* m_fileName;
    bool m_closeOnNext = false;
};
