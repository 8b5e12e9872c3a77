/*
 * Implements the prompt interface with modal Qt dialogs parented to the stored widget. Each call
 * blocks until the user answers and returns the answer directly: a yes/no flag, a path, or text.
 * File and text prompts give an empty string when the dialog is cancelled.
 */
#include "mainwindow/widgets/TMessagePrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
// Plain, like any value outside the enum, falls out of the switch and gets no icon.
QMessageBox::Icon iconOf(IPrompt::Kind kind)
{
    switch (kind) {
    case IPrompt::Kind::Information:
        return QMessageBox::Information;
    case IPrompt::Kind::Warning:
        return QMessageBox::Warning;
    case IPrompt::Kind::Error:
        return QMessageBox::Critical;
    case IPrompt::Kind::Question:
        return QMessageBox::Question;
    case IPrompt::Kind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void TMessagePrompt::ShowMessage(const QString& text, Kind kind, const QString& caption)
{
    // An empty caption falls back to the application's display name, so the box still gets a
    // title.
    QMessageBox box(iconOf(kind), caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

bool TMessagePrompt::Confirm(const QString& caption, const QString& text, Kind kind)
{
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // No is the default button, so pressing Enter answers No, and the caller only goes ahead on an
    // explicit Yes.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString TMessagePrompt::ChooseFile(const QString& start)
{
    // Cancelling the dialog returns an empty string, which the caller sees as no file chosen.
    return QFileDialog::getOpenFileName(m_parent, QString(), start);
}

QString TMessagePrompt::ChooseSaveFile(const QString& caption, const QString& start)
{
    return QFileDialog::getSaveFileName(m_parent, caption, start);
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
    // Cancel returns an empty string, the same result as accepting an empty field.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
