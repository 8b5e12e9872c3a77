#include "TExternalShutdown.h"

#include "TUnattendedPrompt.h"
#include "mainwindow/TFormMain.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {
constexpr int kRetryMs = 20;
/// A dialog that will not go away does not hold the end of the run for more than about a second.
constexpr int kMaxAttempts = 50;
} // namespace

TExternalShutdown::TExternalShutdown(TUnattendedPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_prompt(prompt)
{}

void TExternalShutdown::SetWindow(TFormMain& window)
{
    m_window = &window;
    // Ended before it was ever shown or active: the window leaves the settings as they were.
    if (m_ending)
        endWhenUnwound();
}

void TExternalShutdown::EndRun()
{
    if (m_ending)
        return;
    m_ending = true;
    m_prompt.SetUnattended(true);
    endWhenUnwound();
}

void TExternalShutdown::endWhenUnwound()
{
    // A dialog, message box or menu runs an event loop of its own, and the handler that opened it goes on once
    // it returns. They are closed first, and the run ends from the loop below them, so that no handler goes on
    // with the window's services already gone.
    if (closeOneDialogOrMenu() && ++m_attempts < kMaxAttempts) {
        QTimer::singleShot(kRetryMs, this, &TExternalShutdown::endWhenUnwound);
        return;
    }
    if (!m_window)
        return;
    m_window->EndRun();
    // From the event loop: a quit before the loop runs would be lost.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TExternalShutdown::closeOneDialogOrMenu()
{
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (modal)
        modal->close();
    return modal != nullptr;
}

bool TExternalShutdown::Logout(bool mayAsk)
{
    if (m_ending || !m_window)
        return true;
    if (mayAsk) {
        if (!m_window->close())
            return false;
        m_ending = true;
        // The window may have been hidden in the tray, where closing it does not end the application.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return true;
    }
    const bool wasUnattended = m_prompt.Unattended();
    m_prompt.SetUnattended(true);
    m_window->SaveRunState();
    m_prompt.SetUnattended(wasUnattended);
    return true;
}
