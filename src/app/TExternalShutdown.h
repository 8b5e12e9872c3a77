#pragma once

#include <QObject>

class TFormMain;
class TUnattendedPrompt;

/// Ends the run when the outside asks for it, the way the window's close does: the sessions end, the settings,
/// the layout store and the log are written. A termination signal ends it without a question; the desktop's
/// logout closes the window as its close button would when the desktop lets the program ask, and otherwise has
/// everything written at once while the run goes on until the desktop ends it.
class TExternalShutdown : public QObject
{
    Q_OBJECT

public:
    explicit TExternalShutdown(TUnattendedPrompt& prompt, QObject* parent = nullptr);

    /// The window is built. An end asked for while it was being built (a message box of the start-up was
    /// closed for it) goes on now.
    void SetWindow(TFormMain& window);
    /// Nobody is asked anything from here on. Open dialogs and menus are closed, the run ends once they have
    /// returned (and the window is built), and the application quits.
    void EndRun();
    /// The desktop's session manager asks the program to save before a logout. With `mayAsk` the window closes
    /// as by its close button (asking about open sessions); the result is whether the logout may go on, false
    /// when the user kept the window. Without, everything is written now and nothing is ended: the logout may
    /// still be cancelled, and the desktop ends the run afterwards.
    bool Logout(bool mayAsk);

private:
    void endWhenUnwound();
    static bool closeOneDialogOrMenu();

    TFormMain* m_window = nullptr;
    TUnattendedPrompt& m_prompt;
    int m_attempts = 0;
    bool m_ending = false;
};
