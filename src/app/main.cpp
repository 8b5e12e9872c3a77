#include "TExternalShutdown.h"
#include "TUnattendedPrompt.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/widgets/TMessagePrompt.h"
#include "session/TFreeRDPClient.h"
#include "support/TQVAppInfo.h"
#include "support/TSignalBridge.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    TFreeRDPClient::WarmUp();
    TMessagePrompt boxes;
    TUnattendedPrompt prompt(boxes);
    TExternalShutdown shutdown(prompt);
    // Heard before the window is built: a signal that comes while the start-up waits in a message box closes
    // the box, and the run ends properly as soon as the window is there.
    TSignalBridge signalBridge({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalBridge, &TSignalBridge::caught, &shutdown, &TExternalShutdown::EndRun);

    const TQVAppInfo appInfo(QCoreApplication::applicationFilePath());
    TFormMain window(appInfo, prompt);
    boxes.SetParent(&window);
    shutdown.SetWindow(window);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &shutdown, [&shutdown](QSessionManager& manager) {
        if (!shutdown.Logout(manager.allowsInteraction()))
            manager.cancel();
        manager.release();
    });

    window.show();
    return QApplication::exec();
}
