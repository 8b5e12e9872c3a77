#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TImageList;

/// The "Folder" dialog: the name of a new folder, the new name of a folder, or the folder to delete. Made
/// once and reused; "Create root folder" keeps its state between uses.
class TFormFolder : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Add, Rename, Delete };

    explicit TFormFolder(const TImageList& images, QWidget* parent = nullptr);

    /// Prepares the dialog for `mode`: an empty name to add, `name` to change (rename) or to confirm (delete,
    /// read-only).
    void SetFolderDialogMode(Mode mode, const QString& name = {});
    Mode FolderDialogMode() const { return m_mode; }
    QString Name() const;
    /// Whether a new folder goes to the connection root folder, whatever is selected.
    bool CreateRootFolder() const;
    QString InfoText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EditNameChange();

    const TImageList& m_images;
    QLabel* m_picture;
    QLabel* m_info;
    QLineEdit* m_name;
    QCheckBox* m_rootFolder;
    QPushButton* m_ok;
    Mode m_mode = Mode::Add;
};
