/*
 * Starts the program. The command line is checked first; a later start hands its file to the
 * running one and ends, and only the first start builds the window. The shutdown and the signal
 * bridge are connected before the window exists, and the shutdown is told about the window once it
 * is built. Requests from later starts are delivered only after they are connected to the window's
 * open command. The start's own file is opened last, once the window is shown.
 */
#include "TExternalShutdown.h"
#include "TSingleInstance.h"
#include "TStartArguments.h"
#include "TUnattendedPrompt.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/sessions/TOpenFileCommand.h"
#include "mainwindow/widgets/TMessagePrompt.h"
#include "session/TFreeRDPClient.h"
#include "support/TQVAppInfo.h"
#include "support/TSignalBridge.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    // Qt has taken its own options (-platform, -style...) by now.
    const TExpected<TStartArguments::TFile> file =
        TStartArguments::FileArgument(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (!file) {
        std::fprintf(stderr, "%s\n", qPrintable(file.error()));
        // Exit codes: 2 for a bad command line, 1 when a running program does not answer, 0 after
        // a hand-over.
        return 2;
    }
    TSingleInstance instance(
        TSingleInstance::SocketPath(TQVAppInfo(QCoreApplication::applicationFilePath()).StartDir()));
    switch (instance.Start(file.value().Path)) {
    case TSingleInstance::Role::HandedOver:
        return 0;
    case TSingleInstance::Role::NoAnswer:
        std::fprintf(stderr, "Velmora is running already but does not answer.\n");
        return 1;
    case TSingleInstance::Role::First:
        break;
    }
    TFreeRDPClient::WarmUp();
    TMessagePrompt boxes;
    // The window gets the wrapper rather than the boxes, so once the shutdown marks it unattended,
    // no later question waits for an answer.
    TUnattendedPrompt prompt(boxes);
    TExternalShutdown shutdown(prompt);
    // Heard before the window is built: a signal that comes while the start-up waits in a message box closes
    // the box, and the run ends properly as soon as the window is there.
    TSignalBridge signalBridge({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalBridge, &TSignalBridge::caught, &shutdown, &TExternalShutdown::EndRun);

    const TQVAppInfo appInfo(QCoreApplication::applicationFilePath());
    TFormMain window(appInfo, prompt);
    // The boxes get their parent only now, because the window needs the prompt before it can be
    // built.
    boxes.SetParent(&window);
    shutdown.SetWindow(window);
    // The session manager waits until release. It is cancelled only when the user kept the window
    // open.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &shutdown, [&shutdown](QSessionManager& manager) {
        if (!shutdown.Logout(manager.allowsInteraction()))
            manager.cancel();
        manager.release();
    });

    QObject::connect(&instance, &TSingleInstance::requested, &window.OpenFiles(), &TOpenFileCommand::Open);
    // Called after the connection, so requests held since Start reach the open command, the held
    // ones first.
    instance.Deliver();
    window.show();
    if (!file.value().Path.isEmpty())
        window.OpenFiles().Open(file.value().Path);
    return QApplication::exec();
}
