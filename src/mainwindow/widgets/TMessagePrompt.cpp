#include "mainwindow/widgets/TMessagePrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void TMessagePrompt::ShowMessage(const QString& text, Kind kind)
{
    const QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(m_parent, title, text);
        break;
    case Kind::Warning:
        QMessageBox::warning(m_parent, title, text);
        break;
    case Kind::Error:
        QMessageBox::critical(m_parent, title, text);
        break;
    case Kind::Question:
        QMessageBox::question(m_parent, title, text, QMessageBox::StandardButtons(QMessageBox::Ok));
        break;
    }
}

bool TMessagePrompt::Confirm(const QString& caption, const QString& text, Kind kind)
{
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
    QMessageBox box(icons[int(kind)], caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString TMessagePrompt::ChooseFile(const QString& start)
{
    return QFileDialog::getOpenFileName(m_parent, QString(), start);
}

QString TMessagePrompt::ChooseDirectory(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, start);
}

QString TMessagePrompt::AskText(const QString& caption, const QString& label, const QString& value)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    // Wide enough for the caption and a host name with its port; the dialog's layout follows its field.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(320);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
