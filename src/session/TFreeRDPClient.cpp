#include "TFreeRDPClient.h"

#include "ISessionPrompts.h"
#include "TClipboardBridge.h"
#include "TCliprdrChannel.h"
#include "TDisconnectReasons.h"
#include "TFreeRDPErrors.h"
#include "TKeyboardMap.h"
#include "TLocalClipboard.h"
#include "TMouseFlags.h"
#include "TPasswordStore.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPixmap>

#include <freerdp/channels/channels.h>
#include <freerdp/client.h>
#include <freerdp/client/channels.h>
#include <freerdp/client/cliprdr.h>
#include <freerdp/client/cmdline.h>
#include <freerdp/client/disp.h>
#include <freerdp/client/rdpgfx.h>
#include <freerdp/codec/color.h>
#include <freerdp/codec/h264.h>
#include <freerdp/codecs.h>
#include <freerdp/event.h>
#include <freerdp/freerdp.h>
#include <freerdp/gdi/gdi.h>
#include <freerdp/gdi/gfx.h>
#include <freerdp/graphics.h>
#include <freerdp/input.h>
#include <freerdp/primitives.h>
#include <freerdp/scancode.h>
#include <freerdp/session.h>
#include <freerdp/settings.h>
#include <winpr/synch.h>
#include <winpr/wlog.h>

#include <malloc.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

static_assert(TMouseFlags::Move == PTR_FLAGS_MOVE && TMouseFlags::Down == PTR_FLAGS_DOWN);
static_assert(TMouseFlags::Button1 == PTR_FLAGS_BUTTON1 && TMouseFlags::Button2 == PTR_FLAGS_BUTTON2);
static_assert(TMouseFlags::Button3 == PTR_FLAGS_BUTTON3 && TMouseFlags::Wheel == PTR_FLAGS_WHEEL);
static_assert(TMouseFlags::WheelNegative == PTR_FLAGS_WHEEL_NEGATIVE);
static_assert(TMouseFlags::HorizontalWheel == PTR_FLAGS_HWHEEL);
static_assert(TMouseFlags::XButton1 == PTR_XFLAGS_BUTTON1 && TMouseFlags::XButton2 == PTR_XFLAGS_BUTTON2);
static_assert(TMouseFlags::Down == PTR_XFLAGS_DOWN);

namespace {
using namespace std::chrono_literals;

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr auto kPoll = 100ms;
constexpr auto kReconnectPause = 2s;
constexpr auto kLookupPoll = 20ms;

/// Live worker threads of this process, so that the process can end without cutting one off mid-teardown.
std::mutex g_workersMutex;
std::condition_variable g_workersEnded;
int g_workers = 0;

void waitForWorkersAtExit()
{
    // Sessions were aborted when their clients went; give their workers a moment to free what they hold
    // before the libraries' own state is torn down.
    std::unique_lock lock(g_workersMutex);
    g_workersEnded.wait_for(lock, 2s, [] { return g_workers == 0; });
}

bool resolveName(const QString& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

void initialiseProcessOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // FreeRDP logs to the console at INFO by default; keep what matters unless the user asks for more.
        if (qEnvironmentVariableIsEmpty("WLOG_LEVEL"))
            WLog_SetLogLevel(WLog_GetRoot(), WLOG_ERROR);
        std::atexit(waitForWorkersAtExit);
    });
    TKeyboardMap::Initialise();
}

/// The host and port of a "full address": "host", "host:port", "[v6]" or "[v6]:port". An explicit port wins.
std::pair<QString, int> splitAddress(const QString& address, int port)
{
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        if (close > 0) {
            const QString host = address.mid(1, close - 1);
            bool ok = false;
            const int explicitPort = address.mid(close + 2).toInt(&ok);
            return {host, ok && address.mid(close + 1, 1) == QLatin1String(":") ? explicitPort : port};
        }
    }
    if (address.count(u':') == 1) {
        bool ok = false;
        const int explicitPort = address.section(u':', 1).toInt(&ok);
        if (ok && explicitPort > 0 && explicitPort < 65536)
            return {address.section(u':', 0, 0), explicitPort};
    }
    return {address, port};
}
} // namespace

struct TFreeRDPClient::Session
{
    ISessionPrompts* prompts = nullptr;
    TClientSettings settings;
    TNameResolver resolver;
    int reconnectAttempts = 0;

    std::atomic<bool> cancelled{false};
    std::atomic<bool> timedOut{false};
    std::atomic<bool> userCancelled{false};
    std::atomic<bool> everConnected{false};
    /// Connected and in the event loop; false while an attempt (first or reconnect) runs.
    std::atomic<bool> online{false};
    /// The current attempt ran out of time; the next reconnect attempt clears it.
    std::atomic<bool> attemptExpired{false};
    /// The number of the reconnect attempt under way, so that a late time-out of one never ends the next.
    std::atomic<int> attempt{0};
    // Worker-only state of the logon report.
    bool connectedReported = false;
    bool loginReported = false;
    bool loginPending = false;
    // Worker-only state of the keyring. The password the user asked to keep waits here until the logon goes
    // ahead; a kept password is tried once per session, and the account it was tried for is remembered in case
    // the session does not come up with it.
    std::optional<TCredentials> passwordToKeep;
    bool keptPasswordTried = false;
    std::optional<TCredentials> keptPasswordAccount;

    std::mutex inputMutex;
    bool inputOpen = false;
    /// Held by the worker while it disconnects the transport or frees the context, and by an abort while it
    /// touches them: an abort never meets a transport or context being freed.
    std::mutex teardownMutex;
    rdpContext* context = nullptr; // the worker frees it; null afterwards (guarded by teardownMutex)

    std::mutex clipboardMutex;
    std::shared_ptr<TCliprdrChannel> clipboard;

    /// The display control channel, once the server said what it takes; null before and after.
    std::mutex displayMutex;
    DispClientContext* display = nullptr; // guarded by displayMutex
    bool displayReady = false;            // guarded by displayMutex

    /// Nobody sees the session: the server is asked to send no pictures.
    std::atomic<bool> outputSuppressed{false};

    freerdp* instance() const { return context->instance; }

    /// With clipboardMutex held. The client's bridge takes the channel on the user-interface thread.
    void openClipboard(CliprdrClientContext* channel)
    {
        closeClipboard();
        clipboard = std::make_shared<TCliprdrChannel>(channel);
        post([opened = clipboard](TFreeRDPClient* c) { c->m_clipboardBridge->Attach(opened); });
    }
    /// With clipboardMutex held; before FreeRDP's context goes, so that no paste reaches a freed channel.
    void closeClipboard()
    {
        if (!clipboard)
            return;
        clipboard->Close();
        clipboard.reset();
        post([](TFreeRDPClient* c) { c->m_clipboardBridge->Detach(); });
    }

    /// Runs `f` with the client, unless the client is gone. The client detaches itself under this lock when
    /// it is destroyed, so the worker never posts to or paints into a freed client. Recursive: painting
    /// posts while it holds the lock.
    template <typename F> void withClient(F&& f)
    {
        std::lock_guard lock(clientMutex);
        if (client)
            f(client);
    }
    void attach(TFreeRDPClient* c)
    {
        std::lock_guard lock(clientMutex);
        client = c;
    }
    void detach() { attach(nullptr); }

    /// Queues `f(client)` on the user-interface thread. Events queued for a client are dropped with it.
    template <typename F> void post(F&& f)
    {
        withClient([&f](TFreeRDPClient* c) {
            QMetaObject::invokeMethod(
                c, [c, f = std::forward<F>(f)]() mutable { f(c); }, Qt::QueuedConnection);
        });
    }

    void raise(TClientEvent event, int value = -1, int extra = 0)
    {
        post([event, value, extra](TFreeRDPClient* c) { c->raise(event, value, extra); });
    }

    void setInputOpen(bool open)
    {
        std::lock_guard lock(inputMutex);
        inputOpen = open;
    }

    /// Runs `ask` on the user-interface thread and waits for its answer, or for the attempt to be cancelled.
    template <typename R> R askUser(std::function<R()> ask, R whenCancelled)
    {
        return askUserLater<R>([ask](const std::function<void(R)>& reply) { reply(ask()); }, whenCancelled);
    }

    /// Like askUser, for an answer the user-interface thread gives later through the callback `ask` gets (a
    /// keyring read): neither thread blocks the other. An answer that never comes counts as cancelled.
    template <typename R> R askUserLater(std::function<void(std::function<void(R)>)> ask, R whenCancelled)
    {
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> answer = promise->get_future();
        post([promise, ask](TFreeRDPClient* c) {
            // A prompt runs an event loop of its own, in which the client may go away.
            QPointer<TFreeRDPClient> alive(c);
            c->pausePrompting(true);
            ask([promise, alive](R value) {
                promise->set_value(std::move(value));
                if (alive)
                    alive->pausePrompting(false);
            });
        });
        while (answer.wait_for(kPoll) != std::future_status::ready) {
            if (cancelled)
                return whenCancelled;
        }
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return whenCancelled;
        }
    }

    /// Ends the session or the attempt, from any thread, without waiting.
    void abort()
    {
        cancelled = true;
        interrupt();
    }

    /// Ends reconnect attempt `number` only, when it is still under way; the next attempt follows.
    void expireAttempt(int number)
    {
        if (attempt != number)
            return;
        attemptExpired = true;
        interrupt();
    }

    /// Wakes the worker from whatever blocks it: FreeRDP's abort event ends the waits that watch it, and a
    /// peer that accepted the connection but never speaks keeps a read blocked until its sockets are shut.
    /// This holds for every attempt, reconnects included. Without the abort event FreeRDP would retry on a
    /// new socket by itself.
    void interrupt()
    {
        // Every read of FreeRDP's state happens under the teardown lock. Never wait for it: the worker holds it
        // only while it tears the transport down, and checks `cancelled` right after.
        std::unique_lock lock(teardownMutex, std::try_to_lock);
        if (!lock.owns_lock() || !context)
            return;
        freerdp_abort_connect(instance());
        void* readFds[32];
        void* writeFds[32];
        int readCount = 0;
        int writeCount = 0;
        if (freerdp_get_fds(instance(), readFds, &readCount, writeFds, &writeCount)) {
            for (int i = 0; i < readCount; ++i)
                ::shutdown(int(reinterpret_cast<intptr_t>(readFds[i])), SHUT_RDWR);
        }
    }

    bool stopped() const { return cancelled || attemptExpired; }

    /// Looks the server's name up on a thread of its own: a resolver that does not answer holds that thread,
    /// never the worker, which gives up as soon as the attempt is cancelled.
    bool lookUpName()
    {
        const QString host = splitAddress(settings.Server, settings.RDPPort).first;
        auto promise = std::make_shared<std::promise<bool>>();
        std::future<bool> found = promise->get_future();
        std::thread([resolve = resolver, host, promise] { promise->set_value(resolve(host)); }).detach();
        while (found.wait_for(kLookupPoll) != std::future_status::ready) {
            if (stopped())
                return false;
        }
        if (!found.get()) {
            freerdp_set_last_error_ex(context, FREERDP_ERROR_DNS_NAME_NOT_FOUND, __FUNCTION__, __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    /// One connect attempt, the first or a reconnect.
    bool connectOnce()
    {
        if (stopped() || !lookUpName() || stopped())
            return false;
        return freerdp_connect(instance());
    }

    void eventLoop()
    {
        rdpContext* ctx = context;
        while (!cancelled && !freerdp_shall_disconnect(instance())) {
            HANDLE handles[MAXIMUM_WAIT_OBJECTS];
            const DWORD count = freerdp_get_event_handles(ctx, handles, ARRAYSIZE(handles));
            if (count == 0)
                break;
            if (WaitForMultipleObjects(count, handles, FALSE, DWORD(kPoll.count())) == WAIT_FAILED)
                break;
            if (!freerdp_check_event_handles(ctx)) {
                if (freerdp_get_last_error(ctx) == FREERDP_ERROR_SUCCESS)
                    freerdp_set_last_error_ex(ctx, FREERDP_ERROR_CONNECT_TRANSPORT_FAILED, __FUNCTION__, __FILE__,
                                              __LINE__);
                break;
            }
        }
    }

    bool droppedByNetwork() const
    {
        return !cancelled && settings.EnableAutoReconnect && freerdp_error_info(instance()) == 0 &&
               freerdp_get_last_error(context) == FREERDP_ERROR_CONNECT_TRANSPORT_FAILED;
    }

    void disconnectTransport()
    {
        setInputOpen(false);
        std::lock_guard lock(teardownMutex);
        freerdp_disconnect(instance());
    }

    void goOnline()
    {
        online = true;
        setInputOpen(true);
        if (outputSuppressed)
            suppressOutput(true);
        post([](TFreeRDPClient* c) { c->m_connectTimeout.stop(); });
    }

    /// Asks the server to stop or resume sending pictures; with the input lock held or on the worker.
    void suppressOutput(bool suppress)
    {
        rdpSettings* st = context->settings;
        // On resume the server repaints this area: the whole desktop.
        const RECTANGLE_16 area{0, 0, UINT16(freerdp_settings_get_uint32(st, FreeRDP_DesktopWidth)),
                                UINT16(freerdp_settings_get_uint32(st, FreeRDP_DesktopHeight))};
        context->update->SuppressOutput(context, suppress ? 0 : 1, &area);
    }

    /// Sends a desktop layout through the display control channel; false while the channel is not ready.
    bool sendLayout(const TDesktopLayout& layout)
    {
        std::lock_guard lock(displayMutex);
        if (!display || !displayReady)
            return false;
        DISPLAY_CONTROL_MONITOR_LAYOUT monitor{};
        monitor.Flags = DISPLAY_CONTROL_MONITOR_PRIMARY;
        monitor.Width = UINT32(layout.Size.width());
        monitor.Height = UINT32(layout.Size.height());
        monitor.PhysicalWidth = UINT32(layout.PhysicalSize.width());
        monitor.PhysicalHeight = UINT32(layout.PhysicalSize.height());
        monitor.Orientation = ORIENTATION_LANDSCAPE;
        monitor.DesktopScaleFactor = UINT32(layout.DesktopScale);
        monitor.DeviceScaleFactor = UINT32(layout.DeviceScale);
        // The channel queues what it writes for the worker's loop: safe from the user-interface thread.
        return display->SendMonitorLayout(display, 1, &monitor) == CHANNEL_RC_OK;
    }

    void setDisplay(DispClientContext* channel)
    {
        std::lock_guard lock(displayMutex);
        display = channel;
        displayReady = false;
    }

    /// Tries to bring a dropped session back; true when it is back.
    bool reconnect()
    {
        online = false;
        for (int number = 1; number <= reconnectAttempts && !cancelled; ++number) {
            raise(TClientEvent::AutoReconnecting, 2308, number);
            disconnectTransport();
            for (auto waited = 0ms; waited < kReconnectPause && !cancelled; waited += kPoll)
                std::this_thread::sleep_for(kPoll);
            // The connect time-out watches every attempt, not only the first.
            attemptExpired = false;
            attempt = number;
            post([number](TFreeRDPClient* c) {
                c->m_timedAttempt = number;
                c->m_connectTimeout.start();
            });
            if (connectOnce()) {
                goOnline();
                post([](TFreeRDPClient* c) { Q_EMIT c->reconnected(); });
                return true;
            }
        }
        return false;
    }

    /// The logon went ahead: the password the user asked to keep goes to the keyring.
    void keepPassword()
    {
        if (!passwordToKeep)
            return;
        post([kept = *std::exchange(passwordToKeep, std::nullopt), server = settings.Server](TFreeRDPClient* c) {
            if (TPasswordStore* store = c->m_prompts ? c->m_prompts->Passwords() : nullptr)
                store->Write(kept.UserName, kept.Domain, server, kept.Password);
        });
    }

    /// The session did not come up with the kept password: the next logon asks the user instead of trying it
    /// again. A password the server `refused` is forgotten; after other failures (some servers just hang up on
    /// a wrong one) the keyring keeps it.
    void distrustKeptPassword(bool refused)
    {
        if (!keptPasswordAccount)
            return;
        post([account = *std::exchange(keptPasswordAccount, std::nullopt), server = settings.Server,
              refused](TFreeRDPClient* c) {
            TPasswordStore* store = c->m_prompts ? c->m_prompts->Passwords() : nullptr;
            if (store && refused)
                store->Forget(account.UserName, account.Domain, server);
            else if (store)
                store->Distrust(account.UserName, account.Domain, server);
        });
    }

    void reportConnected()
    {
        connectedReported = true;
        raise(TClientEvent::Connected);
        // A logon the server reported while the connect was still finishing comes after Connected.
        if (std::exchange(loginPending, false))
            raise(TClientEvent::LoginComplete);
    }

    void reportLogon()
    {
        if (std::exchange(loginReported, true))
            return;
        if (connectedReported)
            raise(TClientEvent::LoginComplete);
        else
            loginPending = true;
    }

    /// Worker side: the FreeRDP context with the session's settings; false, with Disconnected reported, when
    /// it cannot be made.
    bool makeContext(bool graphicsPipeline, const QString& configDir);

    void run()
    {
        if (connectOnce()) {
            everConnected = true;
            keepPassword();
            goOnline();
            reportConnected();
            do {
                eventLoop();
            } while (droppedByNetwork() && reconnect());
        }
        online = false;
        TSessionEnd end;
        end.LastError = freerdp_get_last_error(context);
        end.ErrorInfo = freerdp_error_info(instance());
        end.TimedOut = timedOut || attemptExpired;
        end.OwnDisconnect = (cancelled && !timedOut) || userCancelled;
        end.WasConnected = everConnected;
        if (!everConnected && !end.OwnDisconnect)
            distrustKeptPassword(TFreeRDPErrors::IsLogonFailure(end.LastError));
        if (TFreeRDPErrors::IsLogonFailure(end.LastError)) {
            raise(TClientEvent::LogonError, TFreeRDPErrors::LogonErrorCode(end.LastError));
            const QString server = settings.Server;
            const QString message = QString::fromUtf8(freerdp_get_last_error_string(end.LastError));
            post([server, message](TFreeRDPClient* c) {
                if (c->m_prompts)
                    c->m_prompts->ShowLogonError(server, message);
            });
        }
        disconnectTransport();
        {
            // The worker owns the context and frees it here; an abort that comes later finds none.
            std::lock_guard lock(teardownMutex);
            {
                std::lock_guard clipboardLock(clipboardMutex);
                closeClipboard();
            }
            setDisplay(nullptr);
            freerdp_client_context_free(context);
            context = nullptr;
        }
        // A session's buffers and codecs take tens of megabytes, freed in pieces the allocator would keep
        // for this process; the system gets them back, and the worker pays for it, not the window.
        malloc_trim(0);
        const int reason = TFreeRDPErrors::DisconnectReason(end);
        post([reason](TFreeRDPClient* c) { c->sessionEnded(reason); });
    }

    // Frame handling, on the worker thread.
    void copyDirty()
    {
        rdpGdi* gdi = context->gdi;
        if (!gdi || !gdi->primary)
            return;
        HGDI_WND hwnd = gdi->primary->hdc->hwnd;
        if (!hwnd || !hwnd->invalid || hwnd->invalid->null)
            return;
        withClient([&](TFreeRDPClient* c) {
            bool postFrame = false;
            {
                QMutexLocker lock(&c->m_frameMutex);
                QImage& frame = c->m_frame;
                const QRect limit(0, 0, std::min<int>(frame.width(), int(gdi->width)),
                                  std::min<int>(frame.height(), int(gdi->height)));
                QRect bound;
                for (int i = 0; i < hwnd->ninvalid; ++i) {
                    const HGDI_RGN r = &hwnd->cinvalid[i];
                    const QRect area = QRect(r->x, r->y, r->w, r->h).intersected(limit);
                    for (int y = area.top(); y <= area.bottom(); ++y) {
                        std::memcpy(frame.scanLine(y) + area.left() * 4,
                                    gdi->primary_buffer + size_t(y) * gdi->stride + size_t(area.left()) * 4,
                                    size_t(area.width()) * 4);
                    }
                    bound |= area;
                }
                c->m_pendingDirty |= bound;
                // Decided under the frame mutex, where the user-interface thread takes the region and clears
                // the flag in one step: a change made after that step always finds the flag clear and posts
                // again, so no repaint is lost.
                postFrame = !bound.isEmpty() && !std::exchange(c->m_framePosted, true);
            }
            if (postFrame)
                post([](TFreeRDPClient* receiver) { receiver->deliverFrame(); });
        });
        hwnd->invalid->null = TRUE;
        hwnd->ninvalid = 0;
    }

    /// Gives the picture a new size. With `resizeGdi` FreeRDP's buffer is reallocated too, under the same
    /// frame mutex as the copy of the dirty region reads it: with the graphics pipeline the copy runs on the
    /// channel's thread, and it must never read a buffer that is being freed or a frame of the old size.
    bool resizeFrame(int width, int height, bool resizeGdi)
    {
        bool resized = true;
        bool attached = false;
        withClient([&](TFreeRDPClient* c) {
            attached = true;
            QMutexLocker lock(&c->m_frameMutex);
            if (resizeGdi)
                resized = gdi_resize(context->gdi, UINT32(width), UINT32(height));
            if (!resized)
                return;
            c->m_frame = QImage(width, height, QImage::Format_RGB32);
            c->m_frame.fill(Qt::black);
            c->m_pendingDirty = QRect();
        });
        // Without a client nobody reads the frame; FreeRDP's buffer still follows the server.
        if (!attached && resizeGdi)
            resized = gdi_resize(context->gdi, UINT32(width), UINT32(height));
        if (resized)
            post([width, height](TFreeRDPClient* c) { Q_EMIT c->frameResized(QSize(width, height)); });
        return resized;
    }

private:
    std::recursive_mutex clientMutex;
    TFreeRDPClient* client = nullptr; // guarded by clientMutex
};

struct TVelmoraContext
{
    rdpClientContext common;
    TFreeRDPClient::Session* session;
};

/// A pointer shape of the server, converted once when the server defines it.
struct TVelmoraPointer
{
    rdpPointer pointer;
    QImage* image;
};

struct SessionCallbacks
{
    static TFreeRDPClient::Session* of(freerdp* instance)
    {
        return reinterpret_cast<TVelmoraContext*>(instance->context)->session;
    }
    static TFreeRDPClient::Session* of(rdpContext* context)
    {
        return reinterpret_cast<TVelmoraContext*>(context)->session;
    }

    static void channelConnected(void* ctx, ChannelConnectedEventArgs* e)
    {
        auto* context = static_cast<rdpContext*>(ctx);
        if (strcmp(e->name, RDPGFX_DVC_CHANNEL_NAME) == 0 && context->gdi) {
            gdi_graphics_pipeline_init(context->gdi, static_cast<RdpgfxClientContext*>(e->pInterface));
        } else if (strcmp(e->name, CLIPRDR_SVC_CHANNEL_NAME) == 0) {
            TFreeRDPClient::Session* s = of(context);
            std::lock_guard lock(s->clipboardMutex);
            s->openClipboard(static_cast<CliprdrClientContext*>(e->pInterface));
        } else if (strcmp(e->name, DISP_DVC_CHANNEL_NAME) == 0) {
            auto* display = static_cast<DispClientContext*>(e->pInterface);
            display->custom = of(context);
            display->DisplayControlCaps = displayCaps;
            of(context)->setDisplay(display);
        }
    }

    static UINT displayCaps(DispClientContext* display, UINT32, UINT32, UINT32)
    {
        // Layouts can be sent from now on; one asked for meanwhile goes now.
        auto* s = static_cast<TFreeRDPClient::Session*>(display->custom);
        {
            std::lock_guard lock(s->displayMutex);
            s->displayReady = s->display == display;
        }
        s->post([](TFreeRDPClient* c) { c->sendPendingLayout(); });
        return CHANNEL_RC_OK;
    }

    static void channelDisconnected(void* ctx, ChannelDisconnectedEventArgs* e)
    {
        auto* context = static_cast<rdpContext*>(ctx);
        if (strcmp(e->name, RDPGFX_DVC_CHANNEL_NAME) == 0 && context->gdi) {
            gdi_graphics_pipeline_uninit(context->gdi, static_cast<RdpgfxClientContext*>(e->pInterface));
        } else if (strcmp(e->name, CLIPRDR_SVC_CHANNEL_NAME) == 0) {
            TFreeRDPClient::Session* s = of(context);
            std::lock_guard lock(s->clipboardMutex);
            s->closeClipboard();
        } else if (strcmp(e->name, DISP_DVC_CHANNEL_NAME) == 0) {
            of(context)->setDisplay(nullptr);
        }
    }

    static BOOL preConnect(freerdp* instance)
    {
        // An abort that came before the connect began is lost inside FreeRDP; our own flag keeps it.
        if (of(instance)->cancelled)
            return FALSE;
        rdpContext* context = instance->context;
        PubSub_SubscribeChannelConnected(context->pubSub, channelConnected);
        PubSub_SubscribeChannelDisconnected(context->pubSub, channelDisconnected);
        return freerdp_client_load_addins(context->channels, instance->settings);
    }

    static BOOL pointerNew(rdpContext* context, rdpPointer* pointer)
    {
        auto* own = reinterpret_cast<TVelmoraPointer*>(pointer);
        auto image = std::make_unique<QImage>(int(pointer->width), int(pointer->height), QImage::Format_ARGB32);
        if (image->isNull() ||
            !freerdp_image_copy_from_pointer_data(image->bits(), PIXEL_FORMAT_BGRA32, UINT32(image->bytesPerLine()), 0,
                                                  0, pointer->width, pointer->height, pointer->xorMaskData,
                                                  pointer->lengthXorMask, pointer->andMaskData, pointer->lengthAndMask,
                                                  pointer->xorBpp, &context->gdi->palette))
            return FALSE;
        own->image = image.release();
        return TRUE;
    }

    static void pointerFree(rdpContext*, rdpPointer* pointer)
    {
        auto* own = reinterpret_cast<TVelmoraPointer*>(pointer);
        delete own->image;
        own->image = nullptr;
    }

    static void postCursor(rdpContext* context, std::function<QCursor()> make)
    {
        // Cursors are pixmaps, which live on the user-interface thread only.
        of(context)->post([make](TFreeRDPClient* c) { Q_EMIT c->cursorChanged(make()); });
    }

    static BOOL pointerSet(rdpContext* context, const rdpPointer* pointer)
    {
        const auto* own = reinterpret_cast<const TVelmoraPointer*>(pointer);
        if (!own->image)
            return FALSE;
        const QImage image = own->image->copy();
        const int x = int(pointer->xPos);
        const int y = int(pointer->yPos);
        postCursor(context, [image, x, y] { return QCursor(QPixmap::fromImage(image), x, y); });
        return TRUE;
    }

    static BOOL pointerSetNull(rdpContext* context)
    {
        postCursor(context, [] { return QCursor(Qt::BlankCursor); });
        return TRUE;
    }

    static BOOL pointerSetDefault(rdpContext* context)
    {
        postCursor(context, [] { return QCursor(Qt::ArrowCursor); });
        return TRUE;
    }

    static BOOL pointerSetPosition(rdpContext*, UINT32, UINT32) { return TRUE; }

    static BOOL postConnect(freerdp* instance)
    {
        if (!gdi_init(instance, PIXEL_FORMAT_BGRX32))
            return FALSE;
        rdpPointer pointer{};
        pointer.size = sizeof(TVelmoraPointer);
        pointer.New = pointerNew;
        pointer.Free = pointerFree;
        pointer.Set = pointerSet;
        pointer.SetNull = pointerSetNull;
        pointer.SetDefault = pointerSetDefault;
        pointer.SetPosition = pointerSetPosition;
        graphics_register_pointer(instance->context->graphics, &pointer);
        rdpUpdate* update = instance->update;
        update->EndPaint = endPaint;
        update->DesktopResize = desktopResize;
        update->SaveSessionInfo = saveSessionInfo;
        rdpGdi* gdi = instance->context->gdi;
        return of(instance)->resizeFrame(int(gdi->width), int(gdi->height), false);
    }

    static void postDisconnect(freerdp* instance)
    {
        // Runs twice after a failed connect, also when postConnect never ran.
        rdpContext* context = instance->context;
        PubSub_UnsubscribeChannelConnected(context->pubSub, channelConnected);
        PubSub_UnsubscribeChannelDisconnected(context->pubSub, channelDisconnected);
        if (context->gdi)
            gdi_free(instance);
    }

    static BOOL endPaint(rdpContext* context)
    {
        of(context)->copyDirty();
        return TRUE;
    }

    static BOOL desktopResize(rdpContext* context)
    {
        rdpSettings* settings = context->settings;
        const UINT32 width = freerdp_settings_get_uint32(settings, FreeRDP_DesktopWidth);
        const UINT32 height = freerdp_settings_get_uint32(settings, FreeRDP_DesktopHeight);
        TFreeRDPClient::Session* s = of(context);
        // The codecs were made for the desktop's first size; after a resize the server sends bitmaps that
        // are larger than those, and the decoders would refuse them and end the session.
        if (!freerdp_client_codecs_reset(context->codecs, FREERDP_CODEC_ALL, width, height) ||
            !s->resizeFrame(int(width), int(height), true))
            return FALSE;
        s->raise(TClientEvent::RemoteDesktopSizeChange, int(width), int(height));
        return TRUE;
    }

    static BOOL saveSessionInfo(rdpContext* context, UINT32 type, void* data)
    {
        // Extended logon info also carries logon error notifications, which are no logon; those arrive
        // through logonErrorInfo.
        const bool logon =
            type == INFO_TYPE_LOGON || type == INFO_TYPE_LOGON_LONG || type == INFO_TYPE_LOGON_PLAIN_NOTIFY ||
            (type == INFO_TYPE_LOGON_EXTENDED_INF && data && static_cast<const logon_info_ex*>(data)->haveCookie);
        if (logon)
            of(context)->reportLogon();
        return TRUE;
    }

    static BOOL authenticate(freerdp* instance, char** username, char** password, char** domain)
    {
        return logOn(instance, username, password, domain, true);
    }

    static BOOL gatewayAuthenticate(freerdp* instance, char** username, char** password, char** domain)
    {
        // The gateway's account is not the server's: it is always asked for and never kept.
        return logOn(instance, username, password, domain, false);
    }

    static BOOL logOn(freerdp* instance, char** username, char** password, char** domain, bool keyring)
    {
        TFreeRDPClient::Session* s = of(instance);
        if (!s->prompts)
            return FALSE;
        TCredentials known{
            QString::fromUtf8(*username ? *username : ""), QString::fromUtf8(*domain ? *domain : ""), {}};
        ISessionPrompts* prompts = s->prompts;
        const QString server = s->settings.Server;
        auto replace = [](char** target, const QString& value) {
            free(*target);
            *target = _strdup(value.toUtf8().constData());
        };
        // A password kept for this account logs on without a question, once per session: should the server
        // ask again, the user answers.
        if (keyring && !known.UserName.isEmpty() && !std::exchange(s->keptPasswordTried, true)) {
            const std::optional<QString> kept = s->askUserLater<std::optional<QString>>(
                [prompts, server, known](std::function<void(std::optional<QString>)> reply) {
                    if (TPasswordStore* store = prompts->Passwords())
                        store->Read(known.UserName, known.Domain, server, std::move(reply));
                    else
                        reply(std::nullopt);
                },
                std::nullopt);
            if (kept) {
                s->keptPasswordAccount = known;
                replace(password, *kept);
                return TRUE;
            }
        }
        if (s->cancelled)
            return FALSE;
        const std::optional<TCredentials> given = s->askUser<std::optional<TCredentials>>(
            [prompts, server, known] { return prompts->AskCredentials(server, known); }, std::nullopt);
        if (!given) {
            s->userCancelled = true;
            return FALSE;
        }
        replace(username, given->UserName);
        replace(domain, given->Domain);
        replace(password, given->Password);
        if (keyring && given->Remember && !given->UserName.isEmpty())
            s->passwordToKeep = given;
        return TRUE;
    }

    static DWORD verify(freerdp* instance, TCertificateInfo info)
    {
        TFreeRDPClient::Session* s = of(instance);
        if (!s->prompts)
            return 0;
        ISessionPrompts* prompts = s->prompts;
        const TCertificateDecision decision = s->askUser<TCertificateDecision>(
            [prompts, info] { return prompts->VerifyCertificate(info); }, TCertificateDecision::Reject);
        switch (decision) {
        case TCertificateDecision::TrustAlways:
            return 1;
        case TCertificateDecision::TrustOnce:
            return 2;
        case TCertificateDecision::Reject:
            break;
        }
        s->userCancelled = true;
        return 0;
    }

    static TCertificateInfo certificate(const char* host, UINT16 port, const char* commonName, const char* subject,
                                        const char* issuer, const char* fingerprint, DWORD flags)
    {
        TCertificateInfo info;
        info.Host = QString::fromUtf8(host);
        info.Port = port;
        info.CommonName = QString::fromUtf8(commonName);
        info.Subject = QString::fromUtf8(subject);
        info.Issuer = QString::fromUtf8(issuer);
        info.Fingerprint = QString::fromUtf8(fingerprint);
        info.NameMismatch = (flags & VERIFY_CERT_FLAG_MISMATCH) != 0;
        return info;
    }

    static DWORD verifyCertificate(freerdp* instance, const char* host, UINT16 port, const char* commonName,
                                   const char* subject, const char* issuer, const char* fingerprint, DWORD flags)
    {
        return verify(instance, certificate(host, port, commonName, subject, issuer, fingerprint, flags));
    }

    static DWORD verifyChangedCertificate(freerdp* instance, const char* host, UINT16 port, const char* commonName,
                                          const char* subject, const char* issuer, const char* fingerprint,
                                          const char* oldSubject, const char* oldIssuer, const char* oldFingerprint,
                                          DWORD flags)
    {
        TCertificateInfo info = certificate(host, port, commonName, subject, issuer, fingerprint, flags);
        info.Changed = true;
        info.OldSubject = QString::fromUtf8(oldSubject);
        info.OldIssuer = QString::fromUtf8(oldIssuer);
        info.OldFingerprint = QString::fromUtf8(oldFingerprint);
        return verify(instance, info);
    }

    static int logonErrorInfo(freerdp* instance, UINT32, UINT32 type)
    {
        // The notification's type is the logon failure (bad password, password to update, other, warning);
        // its data is only the session's id or a message number of the server's logon screen.
        of(instance)->raise(TClientEvent::LogonError, int(type));
        return 1;
    }

    static BOOL clientNew(freerdp* instance, rdpContext*)
    {
        instance->PreConnect = preConnect;
        instance->PostConnect = postConnect;
        instance->PostDisconnect = postDisconnect;
        instance->Authenticate = authenticate;
        instance->GatewayAuthenticate = gatewayAuthenticate;
        instance->VerifyCertificateEx = verifyCertificate;
        instance->VerifyChangedCertificateEx = verifyChangedCertificate;
        instance->LogonErrorInfo = logonErrorInfo;
        return TRUE;
    }

    static int clientStartStop(rdpContext*) { return 0; }
};

namespace {
/// Shares one folder as a drive named after it. Only an absolute path gets here: FreeRDP reads "%" as the home
/// folder and "*" as every mounted file system.
bool addSharedFolder(rdpSettings* st, const QString& folder)
{
    if (!folder.startsWith(u'/'))
        return false;
    const QByteArray name = QFileInfo(folder).fileName().toUtf8();
    const QByteArray path = folder.toUtf8();
    const char* params[] = {"drive", name.constData(), path.constData()};
    return freerdp_client_add_device_channel(st, 3, const_cast<char**>(params));
}

/// Whether this FreeRDP decodes H.264 (it may be built without a decoder, or find none at run time).
bool canDecodeVideo()
{
    static const bool available = [] {
        H264_CONTEXT* decoder = h264_context_new(FALSE);
        h264_context_free(decoder);
        return decoder != nullptr;
    }();
    return available;
}

bool applySettings(rdpSettings* st, const TClientSettings& s, bool graphicsPipeline, const QString& configDir,
                   int reconnectAttempts)
{
    const auto [host, port] = splitAddress(s.Server, s.RDPPort);
    auto text = [st](size_t id, const QString& value) {
        return freerdp_settings_set_string(st, id, value.isEmpty() ? nullptr : value.toUtf8().constData());
    };
    const int width = (s.DesktopWidth > 0 ? s.DesktopWidth : kDefaultWidth) & ~1;
    const int height = s.DesktopHeight > 0 ? s.DesktopHeight : kDefaultHeight;
    // "Redirect drives" shares the one folder the session was given, never the home folder or every drive.
    const bool shareFolder = s.RedirectDrives && !s.SharedFolder.isEmpty();
    const bool devices = shareFolder || s.RedirectPrinters || s.RedirectSmartCards || s.RedirectPorts;
    // These features make FreeRDP load the device and sound channels; every channel costs a round trip of
    // the connect, so they stay off unless those channels come anyway.
    const bool deviceChannel = devices || s.AudioRedirectionMode == 0;
    const quint32 layout = TKeyboardMap::LocalLayout();
    const TKeyboardMap::KeyboardKind keyboard = TKeyboardMap::KindOfLayout(layout);
    QDir().mkpath(configDir);
    // A folder removed since the session checked it is not shared; the session itself goes on.
    if (shareFolder)
        (void)addSharedFolder(st, s.SharedFolder);
    return text(FreeRDP_ServerHostname, host) && freerdp_settings_set_uint32(st, FreeRDP_ServerPort, UINT32(port)) &&
           text(FreeRDP_Username, s.UserName) && text(FreeRDP_Domain, s.Domain) &&
           freerdp_settings_set_uint32(st, FreeRDP_DesktopWidth, UINT32(width)) &&
           freerdp_settings_set_uint32(st, FreeRDP_DesktopHeight, UINT32(height)) &&
           freerdp_settings_set_uint32(st, FreeRDP_ColorDepth, 32) &&
           freerdp_settings_set_bool(st, FreeRDP_SoftwareGdi, TRUE) &&
           freerdp_settings_set_bool(st, FreeRDP_SupportGraphicsPipeline, graphicsPipeline) &&
           // With the pipeline the server may send the desktop as video, far smaller on a busy screen.
           freerdp_settings_set_bool(st, FreeRDP_GfxH264, graphicsPipeline && s.VideoCodec && canDecodeVideo()) &&
           freerdp_settings_set_bool(st, FreeRDP_GfxAVC444, graphicsPipeline && s.VideoCodec && canDecodeVideo()) &&
           freerdp_settings_set_bool(st, FreeRDP_GfxAVC444v2, graphicsPipeline && s.VideoCodec && canDecodeVideo()) &&
           freerdp_settings_set_bool(st, FreeRDP_SupportDisplayControl, s.DynamicResolution) &&
           freerdp_settings_set_uint32(st, FreeRDP_KeyboardLayout, layout) &&
           freerdp_settings_set_uint32(st, FreeRDP_KeyboardType, keyboard.type) &&
           freerdp_settings_set_uint32(st, FreeRDP_KeyboardSubType, keyboard.subType) &&
           freerdp_settings_set_uint32(st, FreeRDP_KeyboardFunctionKey, keyboard.functionKeys) &&
           text(FreeRDP_AlternateShell, s.StartProgram) && text(FreeRDP_ShellWorkingDirectory, s.WorkDir) &&
           freerdp_settings_set_bool(st, FreeRDP_AudioPlayback, s.AudioRedirectionMode == 0) &&
           freerdp_settings_set_bool(st, FreeRDP_RemoteConsoleAudio, s.AudioRedirectionMode == 1) &&
           freerdp_settings_set_bool(st, FreeRDP_AudioCapture, s.AudioCapture) &&
           freerdp_settings_set_bool(st, FreeRDP_CompressionEnabled, s.Compress != 0) &&
           freerdp_settings_set_bool(st, FreeRDP_ConsoleSession, s.ConnectToServerConsole) &&
           freerdp_settings_set_bool(st, FreeRDP_DeviceRedirection, devices) &&
           freerdp_settings_set_bool(st, FreeRDP_NetworkAutoDetect, deviceChannel) &&
           freerdp_settings_set_bool(st, FreeRDP_SupportHeartbeatPdu, deviceChannel) &&
           freerdp_settings_set_bool(st, FreeRDP_SupportMultitransport, deviceChannel) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectHomeDrive, FALSE) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectDrives, FALSE) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectPrinters, s.RedirectPrinters) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectSmartCards, s.RedirectSmartCards) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectSerialPorts, s.RedirectPorts) &&
           freerdp_settings_set_bool(st, FreeRDP_RedirectClipboard, s.RedirectClipboard) &&
           freerdp_settings_set_bool(st, FreeRDP_AutoReconnectionEnabled, s.EnableAutoReconnect) &&
           freerdp_settings_set_uint32(st, FreeRDP_AutoReconnectMaxRetries, UINT32(reconnectAttempts)) &&
           freerdp_settings_set_bool(st, FreeRDP_IgnoreCertificate, s.AuthenticationLevel == 0) &&
           freerdp_settings_set_bool(st, FreeRDP_AutoDenyCertificate, s.AuthenticationLevel == 1) &&
           freerdp_settings_set_uint32(st, FreeRDP_ProxyType, PROXY_TYPE_IGNORE) && text(FreeRDP_ConfigPath, configDir);
}
} // namespace

bool TFreeRDPClient::Session::makeContext(bool graphicsPipeline, const QString& configDir)
{
    RDP_CLIENT_ENTRY_POINTS entry{};
    entry.Size = sizeof(entry);
    entry.Version = RDP_CLIENT_INTERFACE_VERSION;
    entry.ContextSize = sizeof(TVelmoraContext);
    entry.ClientNew = SessionCallbacks::clientNew;
    entry.ClientStart = SessionCallbacks::clientStartStop;
    entry.ClientStop = SessionCallbacks::clientStartStop;
    rdpContext* made = freerdp_client_context_new(&entry);
    if (!made || !applySettings(made->settings, settings, graphicsPipeline, configDir, reconnectAttempts)) {
        if (made)
            freerdp_client_context_free(made);
        post([](TFreeRDPClient* c) { c->sessionEnded(TDisconnectReasons::SocketConnectFailure); });
        return false;
    }
    reinterpret_cast<TVelmoraContext*>(made)->session = this;
    // An abort that came meanwhile set `cancelled`, which the connect checks before it starts.
    std::lock_guard lock(teardownMutex);
    context = made;
    return true;
}

TFreeRDPClient::TFreeRDPClient(ISessionPrompts* prompts, const QString& configDir, QObject* parent)
    : TMsRdpClient5(parent)
    , m_prompts(prompts)
    , m_configDir(configDir)
    , m_resolver(resolveName)
    , m_clipboardBridge(new TClipboardBridge(this))
{
    initialiseProcessOnce();
    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(15000);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        if (!m_session || m_session->online)
            return;
        if (m_session->everConnected) {
            // A reconnect attempt ran out of time: the next attempt follows.
            m_session->expireAttempt(m_timedAttempt);
            return;
        }
        m_session->timedOut = true;
        m_session->abort();
    });
}

TFreeRDPClient::~TFreeRDPClient()
{
    // Never waits: the worker ends by itself, frees its FreeRDP context and posts nothing more to us.
    if (m_session) {
        m_session->detach();
        m_session->abort();
    }
}

int TFreeRDPClient::RunningWorkers()
{
    std::lock_guard lock(g_workersMutex);
    return g_workers;
}

void TFreeRDPClient::WarmUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread([] {
            primitives_get();
            initialiseProcessOnce();
            (void)canDecodeVideo();
        }).detach();
    });
}

void TFreeRDPClient::Connect()
{
    if (m_session)
        return;
    auto session = std::make_shared<Session>();
    session->prompts = m_prompts;
    session->settings = m_settings;
    session->resolver = m_resolver;
    session->reconnectAttempts = ReconnectAttempts;
    session->outputSuppressed = m_outputSuppressed;

    raise(TClientEvent::Connecting);
    session->attach(this);
    m_session = session;
    m_connectTimeout.start();
    {
        std::lock_guard lock(g_workersMutex);
        ++g_workers;
    }
    // The worker makes the FreeRDP context itself: making one clears the compressors' state, which held the
    // window for milliseconds per session when many connect at once. It holds the session for as long as it
    // runs; nobody joins it.
    std::thread([session = std::move(session), graphicsPipeline = m_graphicsPipeline,
                 configDir = m_configDir]() mutable {
        if (session->makeContext(graphicsPipeline, configDir))
            session->run();
        session.reset();
        std::lock_guard lock(g_workersMutex);
        --g_workers;
        g_workersEnded.notify_all();
    }).detach();
}

void TFreeRDPClient::Disconnect()
{
    if (m_session)
        m_session->abort();
}

bool TFreeRDPClient::IsActive() const
{
    return m_session != nullptr;
}

void TFreeRDPClient::sessionEnded(int reason)
{
    // The worker has freed its context and ends by itself.
    m_connectTimeout.stop();
    m_session.reset();
    m_pendingLayout.reset();
    raise(TClientEvent::Disconnected, reason);
}

void TFreeRDPClient::deliverFrame()
{
    QRect dirty;
    {
        QMutexLocker lock(&m_frameMutex);
        dirty = std::exchange(m_pendingDirty, QRect());
        m_framePosted = false;
    }
    if (!dirty.isEmpty())
        Q_EMIT frameChanged(dirty);
}

void TFreeRDPClient::SetClipboard(TLocalClipboard* clipboard)
{
    m_clipboardBridge->SetClipboard(clipboard);
}

void TFreeRDPClient::pausePrompting(bool prompting)
{
    // Time the user spends reading a prompt is not the server's time.
    if (!m_session || m_session->online)
        return;
    if (prompting)
        m_connectTimeout.stop();
    else
        m_connectTimeout.start();
}

void TFreeRDPClient::SendKey(quint16 scancode, bool extended, bool down)
{
    if (!m_session)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (m_session->inputOpen)
        freerdp_input_send_keyboard_event_ex(m_session->instance()->input, down, MAKE_RDP_SCANCODE(scancode, extended));
}

void TFreeRDPClient::SendLockKeys(quint32 flags)
{
    if (!m_session)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (m_session->inputOpen)
        freerdp_input_send_synchronize_event(m_session->instance()->input, flags);
}

void TFreeRDPClient::SendMouse(quint16 flags, int x, int y)
{
    if (!m_session)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (m_session->inputOpen)
        freerdp_input_send_mouse_event(m_session->instance()->input, flags, quint16(std::max(0, x)),
                                       quint16(std::max(0, y)));
}

void TFreeRDPClient::SendExtendedMouse(quint16 flags, int x, int y)
{
    if (!m_session)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (m_session->inputOpen && freerdp_settings_get_bool(m_session->context->settings, FreeRDP_HasExtendedMouseEvent))
        freerdp_input_send_extended_mouse_event(m_session->instance()->input, flags, quint16(std::max(0, x)),
                                                quint16(std::max(0, y)));
}

void TFreeRDPClient::SendText(const QString& text)
{
    if (!m_session)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (!m_session->inputOpen || !freerdp_settings_get_bool(m_session->context->settings, FreeRDP_UnicodeInput))
        return;
    rdpInput* input = m_session->instance()->input;
    // One press and release per UTF-16 unit; a character beyond the first plane goes as its two halves.
    for (const QChar unit : text) {
        freerdp_input_send_unicode_keyboard_event(input, 0, unit.unicode());
        freerdp_input_send_unicode_keyboard_event(input, KBD_FLAGS_RELEASE, unit.unicode());
    }
}

void TFreeRDPClient::RequestDesktopLayout(const TDesktopLayout& layout)
{
    if (!m_session)
        return;
    m_pendingLayout = layout;
    sendPendingLayout();
}

void TFreeRDPClient::sendPendingLayout()
{
    if (!m_session || !m_pendingLayout)
        return;
    if (m_pendingLayout->Size == FrameSize()) {
        m_pendingLayout.reset();
        return;
    }
    if (m_session->sendLayout(*m_pendingLayout))
        m_pendingLayout.reset();
}

void TFreeRDPClient::SetOutputSuppressed(bool suppressed)
{
    m_outputSuppressed = suppressed;
    if (!m_session || m_session->outputSuppressed.exchange(suppressed) == suppressed)
        return;
    std::lock_guard lock(m_session->inputMutex);
    if (m_session->inputOpen)
        m_session->suppressOutput(suppressed);
}
