#pragma once

#include "TMsRdpClient5.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class ISessionPrompts;
class TClipboardBridge;
class TLocalClipboard;

/// The client on FreeRDP. Each connect attempt runs FreeRDP's connect and event loop on a worker thread of
/// its own; everything the worker learns is posted to the user-interface thread, where the events are
/// raised. The worker never touches a widget or a model.
///
/// States: idle -> connecting (worker started) -> connected -> idle. Disconnect() and the connect time-out
/// abort any attempt, first or reconnect, from any state; the worker then ends, and its end is reported once
/// as Disconnected.
///
/// The user-interface thread never waits for a worker: the worker owns its FreeRDP context and frees it when
/// it ends. Destroying the client aborts the session and returns at once; the worker posts nothing more.
class TFreeRDPClient : public TMsRdpClient5
{
    Q_OBJECT

public:
    /// `configDir` keeps the certificates the user trusts for good; `prompts` may be null (then unknown
    /// certificates are refused and no password is asked).
    TFreeRDPClient(ISessionPrompts* prompts, const QString& configDir, QObject* parent = nullptr);
    ~TFreeRDPClient() override;

    void Connect() override;
    void Disconnect() override;
    bool IsActive() const override;

    void SendKey(quint16 scancode, bool extended, bool down) override;
    void SendLockKeys(quint32 flags) override;
    void SendMouse(quint16 flags, int x, int y) override;
    void SendExtendedMouse(quint16 flags, int x, int y) override;
    void SendText(const QString& text) override;
    void RequestDesktopLayout(const TDesktopLayout& layout) override;
    void SetOutputSuppressed(bool suppressed) override;

    /// The longest a connect may take before it ends as timed out; a prompt on screen does not count.
    void SetConnectTimeout(int milliseconds) { m_connectTimeout.setInterval(milliseconds); }
    /// The graphics pipeline (compressed, possibly lossy updates); on by default.
    void SetGraphicsPipeline(bool on) { m_graphicsPipeline = on; }

    /// Shares text, pictures and files with the session's clipboard while "redirect clipboard" is on. Not owned.
    void SetClipboard(TLocalClipboard* clipboard);

    /// Looks a server name up; true when it exists. Runs on a thread of its own for each attempt.
    using TNameResolver = std::function<bool(const QString& host)>;
    /// Replaces the system's resolver (tests use one that never answers).
    void SetNameResolver(TNameResolver resolver) { m_resolver = std::move(resolver); }

    /// Worker threads of this process that have not ended yet.
    static int RunningWorkers();

    /// Warms FreeRDP's process-wide tables (codecs, keyboard) in the background, so that the first connect
    /// does not pay for them.
    static void WarmUp();

    struct Session;

private:
    void sessionEnded(int reason);
    /// Emits the region the worker changed since the last delivery.
    void deliverFrame();
    void pausePrompting(bool prompting);
    /// Sends the layout asked for last, once the server can take it.
    void sendPendingLayout();

    ISessionPrompts* m_prompts;
    QString m_configDir;
    TNameResolver m_resolver;
    QTimer m_connectTimeout;
    /// The reconnect attempt the time-out watches.
    int m_timedAttempt = 0;
    bool m_graphicsPipeline = true;
    std::shared_ptr<Session> m_session;
    TClipboardBridge* m_clipboardBridge;
    std::optional<TDesktopLayout> m_pendingLayout;
    bool m_outputSuppressed = false;
    QRect m_pendingDirty;       // guarded by m_frameMutex
    bool m_framePosted = false; // guarded by m_frameMutex

    friend struct SessionCallbacks;
};
