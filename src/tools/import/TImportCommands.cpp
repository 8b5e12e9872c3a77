#include "TImportCommands.h"

#include "TFormImport.h"
#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/servers/TTreeRefresh.h"

#include <QAction>

TImportCommands::TImportCommands(const TGuiServices& services, TFormImport& dialog, TTreeRefresh& refresh,
                                 QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_dialog(dialog)
    , m_refresh(refresh)
{
    connect(services.Actions.acImport, &QAction::triggered, this, &TImportCommands::acImportExecute);
}

void TImportCommands::acImportExecute()
{
    TAppCore& core = m_services.Core;
    if (!core.List || m_dialog.isVisible())
        return;
    // One set of the known addresses: telling a known server from a new one is a look-up per row.
    QSet<QString> known;
    known.reserve(core.List->Count());
    for (int i = 0; i < core.List->Count(); ++i)
        known.insert(core.List->At(i)->RdpFile().FullAddress);
    m_dialog.Prepare(core.ConnectionRootFolder(), std::move(known));
    m_dialog.exec();
    // The dialog runs an event loop: the window may have closed under it.
    if (core.Closing() || !core.List)
        return;
    // Read in the background: a large import must not hold the window while the new files are read.
    core.NoteFilesChanged();
    m_refresh.acRefreshExecute();
}
