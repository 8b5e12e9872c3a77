#include "tools/ping/TPingCommands.h"

#include "core/TAppCore.h"
#include "mainwindow/TMainActions.h"
#include "mainwindow/TServerSelection.h"
#include "mainwindow/widgets/TImageList.h"
#include "tools/ping/TFormPing.h"

#include <QAction>

TPingCommands::TPingCommands(const TGuiServices& services, TFormPing& dialog, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_dialog(dialog)
{
    connect(services.Actions.acServerPing, &QAction::triggered, this, &TPingCommands::acServerPingExecute);
    connect(&dialog, &TFormPing::answered, this, &TPingCommands::markAnswered);
}

void TPingCommands::acServerPingExecute()
{
    const TAppCore& core = m_services.Core;
    if (!core.List || core.Closing())
        return;
    QList<TFormPing::Target> targets;
    targets.reserve(core.List->Count());
    // The address as stored: a port suffix stays, and the row says why it cannot be asked.
    for (int i = 0; i < core.List->Count(); ++i) {
        const TQVRDElement* e = core.List->At(i);
        targets.append({e->Number(), e->Name(), e->RdpFile().FullAddress});
    }
    m_dialog.FillList(targets);
    m_dialog.exec();
}

void TPingCommands::markAnswered(int elementNumber)
{
    // Rows refer to their connection by number: the window may have closed, or the list changed, meanwhile.
    const TAppCore& core = m_services.Core;
    if (!core.List || core.Closing())
        return;
    m_services.Selection.SelectServerNode(core.List->FindByNumber(elementNumber), false, TImageList::ServerAnswered,
                                          TImageList::ServerAnswered);
}
