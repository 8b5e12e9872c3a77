/*
 * Builds a reusable folder dialog with a picture, an info text, a name field and a root-folder
 * check box. SetFolderDialogMode swaps the picture, text, name and check box visibility for
 * adding, renaming or deleting. OK is enabled only while the name field holds text.
 */
#include "mainwindow/servers/TFormFolder.h"

#include "mainwindow/widgets/TImageList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormFolder::TFormFolder(const TImageList& images, QWidget* parent)
    : QDialog(parent)
    , m_images(images)
    , m_picture(new QLabel)
    , m_info(new QLabel)
    , m_name(new QLineEdit)
    , m_rootFolder(new QCheckBox(QStringLiteral("Create root folder")))
{
    setObjectName(QStringLiteral("FormFolder"));
    setWindowTitle(QStringLiteral("Folder"));
    setMinimumWidth(360);
    m_info->setObjectName(QStringLiteral("LabelInfo"));
    m_name->setObjectName(QStringLiteral("EditName"));
    m_rootFolder->setObjectName(QStringLiteral("CheckBoxRootFolder"));
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // Making OK the default lets Enter accept the dialog, once the name allows it.
    m_ok->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &TFormFolder::EditNameChange);

    auto* top = new QHBoxLayout;
    top->addWidget(m_picture);
    top->addWidget(m_info, 1);
    auto* label = new QLabel(QStringLiteral("&Name"));
    label->setBuddy(m_name);
    auto* form = new QFormLayout;
    form->addRow(label, m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(m_rootFolder);
    layout->addWidget(buttons);
    // The dialog starts in Add mode with an empty name, so OK starts disabled.
    SetFolderDialogMode(Mode::Add);
}

void TFormFolder::SetFolderDialogMode(Mode mode, const QString& name)
{
    struct TModeRow
    {
        int image;
        const char* info;
    };
    // The rows are indexed by int(mode), so their order must match the enum: Add, Rename, Delete.
    static constexpr TModeRow rows[] = {
        {TImageList::FolderAdd, "Enter new Folder name"},
        {TImageList::FolderRename, "Rename your Folder"},
        {TImageList::FolderDelete, "Do you realy want to delete this Folder?"},
    };
    m_mode = mode;
    const TModeRow& row = rows[int(mode)];
    m_picture->setPixmap(m_images.Icon(row.image).pixmap(32, 32));
    m_info->setText(QLatin1String(row.info));
    // Add clears the name. Rename and Delete show the passed name, and Delete also makes it
    // read-only.
    m_name->setText(mode == Mode::Add ? QString() : name);
    m_name->setReadOnly(mode == Mode::Delete);
    // Outside Add the check box is only hidden, so its checked state carries over to the next Add.
    m_rootFolder->setVisible(mode == Mode::Add);
    // This call is needed because setText emits no textChanged when the text stays the same, and
    // OK must still match the new name.
    EditNameChange();
}

QString TFormFolder::Name() const
{
    return m_name->text();
}

bool TFormFolder::CreateRootFolder() const
{
    return m_rootFolder->isChecked();
}

QString TFormFolder::InfoText() const
{
    return m_info->text();
}

void TFormFolder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_name->setFocus();
    // Typing replaces the old name at once; a name that only shows what is deleted stays plain.
    if (!m_name->isReadOnly())
        m_name->selectAll();
    else
        m_name->deselect();
}

void TFormFolder::EditNameChange()
{
    // Any non-empty text, spaces included, enables OK.
    m_ok->setEnabled(!m_name->text().isEmpty());
}
