/*
 * Handles the Options action: loads the live options and event table into the dialog, runs it
 * modally, then stores the options and refreshes the window on OK, or reads them back from
 * settings otherwise.
 */
#include "TOptionsCommands.h"

#include "TFormOptions.h"
#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TStatusUpdater.h"
#include "mainwindow/servers/TTreeCaptions.h"
#include "mainwindow/widgets/TTrayIcon.h"
#include "support/IPrompt.h"

#include <QAction>

TOptionsCommands::TOptionsCommands(const TGuiServices& services, TFormOptions& dialog, TTreeCaptions& captions,
                                   TStatusUpdater& status, TTrayIcon& tray, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_dialog(dialog)
    , m_captions(captions)
    , m_status(status)
    , m_tray(tray)
{
    connect(services.Actions.acOptions, &QAction::triggered, this, &TOptionsCommands::acOptionsExecute);
}

void TOptionsCommands::acOptionsExecute()
{
    TAppCore& core = m_services.Core;
    // Skipped when there are no settings, or when the dialog is already open, since exec runs a
    // nested loop in which the action can fire again.
    if (!core.Settings || m_dialog.isVisible())
        return;
    m_dialog.LoadOptions(core.Options, core.LogEvents);
    const int result = m_dialog.exec();
    // The dialog runs an event loop: the window may have closed under it and saved the settings already.
    if (core.Closing() || !core.Settings)
        return;
    if (result != QDialog::Accepted) {
        // The options are read back from the file; log ticks already written to the event table
        // stay.
        core.Settings->LoadOptions();
        return;
    }
    m_dialog.SaveOptions(core.Options);
    // On failure the edited options remain in memory and the window is not refreshed.
    if (TStatus saved = core.Options.SaveOptions(*core.Store); !saved) {
        m_services.Prompt.ShowMessage(saved.error(), IPrompt::Kind::Error);
        return;
    }
    core.Tree.SetFolderCaptions(core.Options.FoldertextWithCount);
    m_status.UpdateStatus();
    m_tray.SetVisible(core.Options.MinimizeToTray);
    m_captions.SetServerListCaption();
}
