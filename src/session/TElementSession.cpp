/*
 * Ties one connection element to its client. SetTabSheet makes the client through the factory and
 * puts a frame for it on the tab. ConnectSession then hands the element's record to the client as
 * properties and connects; it does nothing unless SetTabSheet made a frame first. The client's
 * events update the element's flags, icon and times and go on to OnEvent. The blink timer flips
 * the icon until some handler stops it.
 */
#include "TElementSession.h"

#include "TFrameRDP.h"
#include "TMsRdpClient5.h"
#include "persist/TOptions.h"
#include "support/IPrompt.h"
#include "support/TDateFormat.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

// The blink timer is only wired here; it is not started.
TElementSession::TElementSession(TQVRDElement& element, TClientFactory factory, IPrompt* prompt)
    : m_element(element)
    , m_factory(std::move(factory))
    , m_prompt(prompt)
{
    BlinkTimer.setInterval(BlinkInterval);
    connect(&BlinkTimer, &QTimer::timeout, this, &TElementSession::BlinkTick);
}

TElementSession::~TElementSession()
{
    BlinkTimer.stop();
    // Cleared before the frame is deleted, so events raised while the frame ends its session reach
    // no handler.
    OnEvent = nullptr;
    m_element.TabSheet = nullptr;
    // The frame ends an open session with its client; the tab goes with it.
    delete m_frame.data();
    // Both pointers are null if their widget is already gone, and delete on null does nothing; the
    // frame goes before the tab that holds it.
    delete m_tabSheet.data();
}

QString TElementSession::ClientMissingMessage()
{
    return QStringLiteral("Remote Desktop Connection (Terminal Services Client 6.0) not found!\n\n"
                          "For more informations see https://www.freerdp.com/");
}

void TElementSession::SetTabSheet(QWidget* tab)
{
    m_tabSheet = tab;
    m_element.TabSheet = tab;
    tab->setWindowTitle(m_element.Name());
    // Made without a parent; it is reparented to the frame below, so the frame owns it.
    TMsRdpClient5* client = m_factory ? m_factory(nullptr) : nullptr;
    if (!client) {
        // ClientMissing is set on the first failure, so the message shows at most once per session
        // object; the tab keeps no frame, and ConnectSession then returns at once.
        if (!ClientMissing && ReportClientMissing && m_prompt)
            m_prompt->ShowMessage(ClientMissingMessage(), IPrompt::Kind::Error);
        ClientMissing = true;
        return;
    }
    // An existing layout is reused; zero margins let the frame fill the tab.
    auto* layout = tab->layout() ? tab->layout() : new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TFrameRDP(client, tab);
    client->setParent(m_frame);
    layout->addWidget(m_frame);
    m_client = client;
    connect(client, &TMsRdpClient5::eventRaised, this, &TElementSession::clientEvent);
}

void TElementSession::ConnectSession()
{
    if (!m_frame || !m_client)
        return;
    const TRDPFile& r = m_element.RdpFile();
    using P = TClientProperty;
    // Integer switches of the record become booleans through != 0; full screen is on only for
    // screen mode 2, so mode 1 gives false.
    const std::array<std::pair<P, QVariant>, ClientPropertyCount> values{{
        {P::StartProgram, r.AlternateShell},
        {P::AudioRedirectionMode, r.AudioMode},
        {P::EnableAutoReconnect, r.AutoReconnectionEnabled != 0},
        {P::Compress, r.Compression},
        {P::ConnectToServerConsole, r.ConnectToConsole != 0},
        {P::DesktopHeight, r.DesktopHeight},
        {P::DesktopWidth, r.DesktopWidth},
        {P::DisplayConnectionBar, r.DisplayConnectionBar != 0},
        {P::Domain, r.Domain},
        {P::Server, r.FullAddress},
        {P::MaximizeShell, r.MaximizeShell},
        {P::RDPPort, r.Port},
        {P::RedirectPorts, r.RedirectComPorts != 0},
        {P::RedirectDrives, r.RedirectDrives != 0},
        {P::RedirectPrinters, r.RedirectPrinters != 0},
        {P::RedirectSmartCards, r.RedirectSmartCards != 0},
        {P::FullScreen, r.ScreenModeId == 2},
        {P::WorkDir, r.ShellWorkingDirectory},
        {P::SmartSizing, r.SmartSizing != 0},
        {P::UserName, r.UserName},
        {P::AuthenticationLevel, r.AuthenticationLevel},
        {P::RedirectClipboard, r.RedirectClipboard != 0},
        {P::RedirectPOSDevices, r.RedirectPosDevices != 0},
    }};
    // Properties go to the client in the array's order; the first refusal shows ErrorConnect and
    // returns before Connect, and properties already set stay set.
    for (const auto& [property, value] : values) {
        if (!m_client->SetProperty(property, value)) {
            if (m_prompt)
                m_prompt->ShowMessage(ErrorConnect, IPrompt::Kind::Error);
            return;
        }
    }
    m_client->SetSharedFolder(sharedFolder(r.RedirectDrives != 0));
    m_client->SetDynamicResolution(r.AutoExpand != 0);
    m_client->SetAudioCapture(capturesAudio(r));
    m_client->Connect();
}

// Scans the record's raw lines; the first line starting with the key, in any case, decides.
// "AudioCaptureMode:i: 1 " gives true, "audiocapturemode:i:0" gives false, and no such line gives
// false.
bool TElementSession::capturesAudio(const TRDPFile& record)
{
    // Not a field of the record: the file's own line, as other programs write it, asks for the microphone.
    static const QString key = QStringLiteral("audiocapturemode:i:");
    for (const QString& line : record.Lines) {
        if (line.startsWith(key, Qt::CaseInsensitive))
            return QStringView(line).mid(key.size()).trimmed() == u"1";
    }
    return false;
}

QString TElementSession::sharedFolder(bool redirectDrives)
{
    if (!redirectDrives)
        return {};
    // An unset SharedFolder counts as an empty one.
    const QString folder = SharedFolder ? SharedFolder() : QString();
    QString reason;
    // Checks run in order and the first failure is the reason; a relative path is reported as not
    // existing.
    if (folder.isEmpty())
        reason = QStringLiteral("Drives not shared: no shared folder is chosen in the options");
    else if (!QFileInfo(folder).isAbsolute() || !QFileInfo(folder).isDir())
        reason = QStringLiteral("Drives not shared: the shared folder \"%1\" does not exist").arg(folder);
    else if (TOptions::SharesHome(folder))
        reason = QStringLiteral("Drives not shared: \"%1\" holds the home folder").arg(folder);
    if (reason.isEmpty())
        return folder;
    // The event's name is the reason itself, with number -1 and the element's name as text.
    raiseElementEvent(reason, -1, m_element.Name());
    return {};
}

void TElementSession::ImageIndexChanged(int index)
{
    Q_EMIT imageIndexChanged(index);
    raiseElementEvent(QStringLiteral("SetImageIndex"), index, QStringLiteral("SetImageIndex"));
}

void TElementSession::BlinkTick()
{
    BlinkTimer.stop();
    // Any index other than 2, such as 59 after connecting, becomes 2.
    m_element.SetImageIndex(m_element.ImageIndex == 2 ? 1 : 2);
    // The handler of the element event above stops the timer; the animation goes on until another event.
    BlinkTimer.start();
}

void TElementSession::raiseElementEvent(const QString& name, int value, const QString& text)
{
    if (OnEvent)
        OnEvent(&m_element, name, value, text);
}

void TElementSession::clientEvent(TClientEvent event, int value, int extra)
{
    switch (event) {
    case TClientEvent::Connecting:
        m_element.Connecting = true;
        break;
    case TClientEvent::Connected: {
        // The connect time reads as the short date, a space and the long time in the system
        // locale.
        const QDateTime now = QDateTime::currentDateTime();
        m_element.Connected = true;
        m_element.Connecting = false;
        const TDateFormat dates;
        m_element.ConnectTimeText =
            dates.formatShortDate(now.date()) + u' ' + QLocale::system().toString(now.time(), dates.longTimeFormat());
        m_element.LastUsed = now;
        m_element.SetImageIndex(59);
        break;
    }
    case TClientEvent::Disconnected:
        m_element.Connected = false;
        m_element.Connecting = false;
        m_element.ConnectTimeText.clear();
        break;
    case TClientEvent::RemoteDesktopSizeChange:
        // Written back into the record, so the next ConnectSession asks for this size.
        m_element.RdpFile().DesktopWidth = value;
        m_element.RdpFile().DesktopHeight = extra;
        break;
    default:
        break;
    }
    // Only these events carry their number; all others report -1.
    const bool hasNumber = event == TClientEvent::Disconnected || event == TClientEvent::AutoReconnecting ||
                           event == TClientEvent::FatalError || event == TClientEvent::Warning ||
                           event == TClientEvent::LogonError || event == TClientEvent::FocusReleased ||
                           event == TClientEvent::RemoteDesktopSizeChange;
    raiseElementEvent(ClientEventName(event), hasNumber ? value : -1, m_element.Name());
    // The icon is reset after the handlers have seen the Disconnected event.
    if (event == TClientEvent::Disconnected)
        m_element.SetImageIndex(0);
}
