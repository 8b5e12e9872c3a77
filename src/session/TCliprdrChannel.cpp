/*
 * Connects FreeRDP's clipboard channel to the application. The constructor hooks the handlers into
 * the context and stores the channel in context->custom. Server messages arrive through
 * Callbacks::deliver. Application calls such as RequestData and requestFileContents send a request
 * and block on m_answered until a handler stores the answer, the timeout passes or Close runs.
 * Shared state is guarded by m_mutex. m_callMutex, always taken before it, lets Close wait out a
 * handler in progress and cuts off later ones. The local format list goes out only after the
 * server's monitor-ready message.
 */
#include "TCliprdrChannel.h"

#include <freerdp/client/cliprdr.h>

#include <QFile>
#include <QtEndian>

namespace {
// Offered to the server in monitorReady. What the channel later relies on is m_serverFlags, which
// holds what the server announced.
constexpr UINT32 kOurFlags =
    CB_USE_LONG_FORMAT_NAMES | CB_STREAM_FILECLIP_ENABLED | CB_FILECLIP_NO_FILE_PATHS | CB_HUGE_FILE_SUPPORT_ENABLED;

/// None when FreeRDP delivers a message after the channel closed.
TCliprdrChannel* channelOf(CliprdrClientContext* context)
{
    return static_cast<TCliprdrChannel*>(context->custom);
}
} // namespace

// Nested in the channel, so its static handlers reach the private state. Each handler gets the
// channel that deliver found.
struct TCliprdrChannel::Callbacks
{
    /// Each message the channel acts on comes in here: one that arrives after Close() finds no channel and is
    /// dropped, and the call lock lets Close() wait for the one under way. The handler takes m_mutex itself, as
    /// long as it needs it.
    template <auto Handle, typename Message> static UINT deliver(CliprdrClientContext* context, const Message* message)
    {
        TCliprdrChannel* self = channelOf(context);
        if (!self)
            return CHANNEL_RC_OK;
        // Locks in the same order as Close: the call lock first, then m_mutex inside the handler.
        std::lock_guard call(self->m_callMutex);
        return Handle(self, context, message);
    }

    static UINT serverCapabilities(TCliprdrChannel* self, CliprdrClientContext*,
                                   const CLIPRDR_CAPABILITIES* capabilities)
    {
        std::lock_guard lock(self->m_mutex);
        // If no general set arrives, m_serverFlags keeps its earlier value. If several arrive, the
        // last one wins.
        const auto* set = reinterpret_cast<const BYTE*>(capabilities->capabilitySets);
        for (UINT32 i = 0; i < capabilities->cCapabilitiesSets; ++i) {
            const auto* general = reinterpret_cast<const CLIPRDR_GENERAL_CAPABILITY_SET*>(set);
            if (general->capabilitySetType == CB_CAPSTYPE_GENERAL)
                self->m_serverFlags = general->generalFlags;
            // FreeRDP hands the sets over as an array of general sets.
            set += sizeof(CLIPRDR_GENERAL_CAPABILITY_SET);
        }
        return CHANNEL_RC_OK;
    }

    static UINT monitorReady(TCliprdrChannel* self, CliprdrClientContext* context, const CLIPRDR_MONITOR_READY*)
    {
        std::lock_guard lock(self->m_mutex);
        if (!self->m_context)
            return CHANNEL_RC_OK;
        CLIPRDR_GENERAL_CAPABILITY_SET general{};
        general.capabilitySetType = CB_CAPSTYPE_GENERAL;
        general.capabilitySetLength = CB_CAPSTYPE_GENERAL_LEN;
        general.version = CB_CAPS_VERSION_2;
        // FreeRDP keeps only what the server offered too.
        general.generalFlags = kOurFlags;
        CLIPRDR_CAPABILITIES capabilities{};
        capabilities.cCapabilitiesSets = 1;
        capabilities.capabilitySets = reinterpret_cast<CLIPRDR_CAPABILITY_SET*>(&general);
        const UINT status = context->ClientCapabilities(context, &capabilities);
        if (status != CHANNEL_RC_OK)
            return status;
        // Set only after the capabilities went out. Until then AnnounceLocal only stores its
        // formats, and this list carries them.
        self->m_ready = true;
        // The protocol wants a format list after the capabilities, even an empty one.
        self->sendFormatList();
        return CHANNEL_RC_OK;
    }

    static UINT serverFormatList(TCliprdrChannel* self, CliprdrClientContext* context, const CLIPRDR_FORMAT_LIST* list)
    {
        std::lock_guard lock(self->m_mutex);
        if (!self->m_context)
            return CHANNEL_RC_OK;
        // The response is sent before the list is read, and its status is returned at the end. The
        // formats are recorded even when sending failed.
        CLIPRDR_FORMAT_LIST_RESPONSE response{};
        response.msgFlags = CB_RESPONSE_OK;
        const UINT status = context->ClientFormatListResponse(context, &response);
        QList<TFormat> formats;
        for (UINT32 i = 0; i < list->numFormats; ++i) {
            const CLIPRDR_FORMAT& f = list->formats[i];
            // Formats without a name get an empty QString.
            formats.append({f.formatId, f.formatName ? QString::fromUtf8(f.formatName) : QString()});
        }
        self->m_remoteFormats = formats;
        // Every list bumps the generation, so a caller holding an older number from RemoteFormats
        // can tell the list has changed. The listener runs while m_mutex is held.
        ++self->m_generation;
        if (self->m_listener.RemoteFormats)
            self->m_listener.RemoteFormats(formats, self->m_generation);
        return status;
    }

    static UINT serverFormatListResponse(CliprdrClientContext*, const CLIPRDR_FORMAT_LIST_RESPONSE*)
    {
        return CHANNEL_RC_OK;
    }

    static UINT serverFormatDataRequest(TCliprdrChannel* self, CliprdrClientContext*,
                                        const CLIPRDR_FORMAT_DATA_REQUEST* request)
    {
        std::unique_lock lock(self->m_mutex);
        // With a listener, the request is only passed on and nothing is answered here. Without
        // one, a failure response goes out at once. The lock is released first because SendData
        // takes m_mutex itself.
        if (self->m_listener.DataRequested) {
            self->m_listener.DataRequested(request->requestedFormatId);
            return CHANNEL_RC_OK;
        }
        lock.unlock();
        self->SendData(std::nullopt);
        return CHANNEL_RC_OK;
    }

    static UINT serverFormatDataResponse(TCliprdrChannel* self, CliprdrClientContext*,
                                         const CLIPRDR_FORMAT_DATA_RESPONSE* response)
    {
        std::lock_guard lock(self->m_mutex);
        // A server that never answers a request must not cost every later paste its answer: late answers are
        // expected for a while only.
        if (self->m_lateData > 0 && std::chrono::steady_clock::now() < self->m_lateUntil) {
            --self->m_lateData;
            return CHANNEL_RC_OK;
        }
        self->m_lateData = 0;
        if (!self->m_dataPending)
            return CHANNEL_RC_OK;
        self->m_dataPending = false;
        // A zero-length answer gives an empty array, not an absent one. A failure flag or a null
        // pointer with a length gives no data, which RequestData reports as nullopt.
        if ((response->msgFlags & CB_RESPONSE_OK) && (response->requestedFormatData || response->dataLen == 0))
            self->m_data =
                QByteArray(reinterpret_cast<const char*>(response->requestedFormatData), qsizetype(response->dataLen));
        else
            self->m_data.reset();
        self->m_answered.notify_all();
        return CHANNEL_RC_OK;
    }

    static UINT serverFileContentsRequest(TCliprdrChannel* self, CliprdrClientContext* context,
                                          const CLIPRDR_FILE_CONTENTS_REQUEST* request)
    {
        // The 64-bit position comes in two 32-bit halves.
        const quint64 position = (quint64(request->nPositionHigh) << 32) | request->nPositionLow;
        // Read without the lock: the user-interface thread may be waiting on it for an answer of the server.
        const std::optional<QByteArray> data =
            self->readLocalFile(request->listIndex, request->dwFlags, position, request->cbRequested);
        std::lock_guard lock(self->m_mutex);
        // The channel may have closed while the file was read.
        if (!self->m_context)
            return CHANNEL_RC_OK;
        CLIPRDR_FILE_CONTENTS_RESPONSE response{};
        response.msgFlags = data ? CB_RESPONSE_OK : CB_RESPONSE_FAIL;
        response.streamId = request->streamId;
        response.cbRequested = data ? UINT32(data->size()) : 0;
        // data stays alive until ClientFileContentsResponse returns, so the pointer stays valid
        // while the response is sent.
        response.requestedData = data ? reinterpret_cast<const BYTE*>(data->constData()) : nullptr;
        return context->ClientFileContentsResponse(context, &response);
    }

    static UINT serverFileContentsResponse(TCliprdrChannel* self, CliprdrClientContext*,
                                           const CLIPRDR_FILE_CONTENTS_RESPONSE* response)
    {
        std::lock_guard lock(self->m_mutex);
        // An answer to a request that gave up already has another stream number.
        if (self->m_pendingStream == 0 || response->streamId != self->m_pendingStream)
            return CHANNEL_RC_OK;
        self->m_pendingStream = 0;
        // The same acceptance rule as for format data.
        if ((response->msgFlags & CB_RESPONSE_OK) && (response->requestedData || response->cbRequested == 0))
            self->m_contents =
                QByteArray(reinterpret_cast<const char*>(response->requestedData), qsizetype(response->cbRequested));
        else
            self->m_contents.reset();
        self->m_answered.notify_all();
        return CHANNEL_RC_OK;
    }
};

TCliprdrChannel::TCliprdrChannel(CliprdrClientContext* context)
    : m_context(context)
{
    context->custom = this;
    context->MonitorReady = Callbacks::deliver<Callbacks::monitorReady>;
    context->ServerCapabilities = Callbacks::deliver<Callbacks::serverCapabilities>;
    context->ServerFormatList = Callbacks::deliver<Callbacks::serverFormatList>;
    // The only handler not routed through deliver: it ignores the message and touches no channel
    // state.
    context->ServerFormatListResponse = Callbacks::serverFormatListResponse;
    context->ServerFormatDataRequest = Callbacks::deliver<Callbacks::serverFormatDataRequest>;
    context->ServerFormatDataResponse = Callbacks::deliver<Callbacks::serverFormatDataResponse>;
    context->ServerFileContentsRequest = Callbacks::deliver<Callbacks::serverFileContentsRequest>;
    context->ServerFileContentsResponse = Callbacks::deliver<Callbacks::serverFileContentsResponse>;
}

TCliprdrChannel::~TCliprdrChannel()
{
    Close();
}

void TCliprdrChannel::SetListener(TListener listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

// The call lock makes Close wait for a running handler. Clearing custom makes later messages find
// no channel. notify_all wakes blocked requests, whose wait conditions see m_context null, so they
// return nullopt. A second call returns early, which the destructor relies on.
void TCliprdrChannel::Close()
{
    std::lock_guard call(m_callMutex);
    std::lock_guard lock(m_mutex);
    if (!m_context)
        return;
    m_context->custom = nullptr;
    m_context = nullptr;
    m_listener = {};
    m_answered.notify_all();
}

void TCliprdrChannel::AnnounceLocal(const QList<TFormat>& formats)
{
    std::lock_guard lock(m_mutex);
    m_localFormats = formats;
    if (m_ready)
        sendFormatList();
}

// Callers hold m_mutex: monitorReady and AnnounceLocal.
void TCliprdrChannel::sendFormatList()
{
    if (!m_context)
        return;
    const bool files = m_serverFlags & CB_STREAM_FILECLIP_ENABLED;
    QList<QByteArray> names;
    QList<CLIPRDR_FORMAT> formats;
    names.reserve(m_localFormats.size());
    for (const TFormat& f : m_localFormats) {
        // The file-list format is left out unless the server allows file streaming.
        if (f.Id == FileList && !files)
            continue;
        // names keeps the UTF-8 bytes alive until ClientFormatList has sent them. Unnamed formats
        // get a null name.
        names.append(f.Name.toUtf8());
        formats.append({f.Id, f.Name.isEmpty() ? nullptr : names.last().data()});
    }
    CLIPRDR_FORMAT_LIST list{};
    list.msgType = CB_FORMAT_LIST;
    list.numFormats = UINT32(formats.size());
    // An empty list still goes out, with no formats and a null pointer.
    list.formats = formats.isEmpty() ? nullptr : formats.data();
    m_context->ClientFormatList(m_context, &list);
}

void TCliprdrChannel::SendData(const std::optional<QByteArray>& data)
{
    std::lock_guard lock(m_mutex);
    if (!m_context)
        return;
    CLIPRDR_FORMAT_DATA_RESPONSE response{};
    response.msgType = CB_FORMAT_DATA_RESPONSE;
    // nullopt answers with a failure response.
    response.msgFlags = data ? CB_RESPONSE_OK : CB_RESPONSE_FAIL;
    response.dataLen = data ? UINT32(data->size()) : 0;
    response.requestedFormatData = data ? reinterpret_cast<const BYTE*>(data->constData()) : nullptr;
    m_context->ClientFormatDataResponse(m_context, &response);
}

void TCliprdrChannel::SetLocalFiles(QList<TLocalFile> files)
{
    std::lock_guard lock(m_mutex);
    m_localFiles = std::move(files);
}

QList<TCliprdrChannel::TFormat> TCliprdrChannel::RemoteFormats(quint64* generation) const
{
    std::lock_guard lock(m_mutex);
    if (generation)
        *generation = m_generation;
    return m_remoteFormats;
}

bool TCliprdrChannel::CanStreamFiles() const
{
    std::lock_guard lock(m_mutex);
    return m_serverFlags & CB_STREAM_FILECLIP_ENABLED;
}

std::optional<QByteArray> TCliprdrChannel::RequestData(quint32 formatId, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Only one data request at a time. A second caller gets nullopt without anything being sent.
    if (!m_context || m_dataPending)
        return std::nullopt;
    CLIPRDR_FORMAT_DATA_REQUEST request{};
    request.msgType = CB_FORMAT_DATA_REQUEST;
    request.requestedFormatId = formatId;
    if (m_context->ClientFormatDataRequest(m_context, &request) != CHANNEL_RC_OK)
        return std::nullopt;
    // The flag is set while the lock is still held, so the response handler, which needs m_mutex,
    // cannot run until wait_for releases it.
    m_dataPending = true;
    m_data.reset();
    m_answered.wait_for(lock, timeout, [this] { return !m_dataPending || !m_context; });
    // On timeout, a late answer is expected only while the channel is still open. Otherwise the
    // next request could be handed this request's answer.
    if (m_dataPending) {
        m_dataPending = false;
        if (m_context) {
            ++m_lateData;
            m_lateUntil = std::chrono::steady_clock::now() + LateAnswers;
        }
        return std::nullopt;
    }
    // Hands the data over and leaves m_data empty for the next request.
    return std::exchange(m_data, std::nullopt);
}

std::optional<quint64> TCliprdrChannel::RequestFileSize(quint32 index, std::chrono::milliseconds timeout)
{
    // Example: an 8-byte answer is read as 64 bits and a 4-byte answer as 32 bits. Fewer than 4
    // bytes gives nullopt.
    const std::optional<QByteArray> size = requestFileContents(index, FILECONTENTS_SIZE, 0, 8, timeout);
    if (!size || size->size() < 4)
        return std::nullopt;
    // The size is 8 bytes; a sender that gives 4 means a file under 4 GiB.
    if (size->size() < 8)
        return qFromLittleEndian<quint32>(size->constData());
    return qFromLittleEndian<quint64>(size->constData());
}

std::optional<QByteArray> TCliprdrChannel::RequestFileRange(quint32 index, quint64 position, quint32 length,
                                                            std::chrono::milliseconds timeout)
{
    // Fewer bytes than asked for are passed through, as at the end of a file.
    std::optional<QByteArray> data = requestFileContents(index, FILECONTENTS_RANGE, position, length, timeout);
    // More than was asked for is a broken answer, not a longer file.
    if (data && data->size() > qsizetype(length))
        return std::nullopt;
    return data;
}

std::optional<QByteArray> TCliprdrChannel::requestFileContents(quint32 index, quint32 flags, quint64 position,
                                                               quint32 length, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_context || m_pendingStream != 0)
        return std::nullopt;
    CLIPRDR_FILE_CONTENTS_REQUEST request{};
    request.msgType = CB_FILECONTENTS_REQUEST;
    // 0 marks "no stream pending", so the counter skips it when it wraps and restarts at 1.
    request.streamId = m_nextStream++;
    if (m_nextStream == 0)
        m_nextStream = 1;
    request.listIndex = index;
    request.dwFlags = flags;
    request.nPositionLow = UINT32(position & 0xFFFFFFFFu);
    request.nPositionHigh = UINT32(position >> 32);
    request.cbRequested = length;
    if (m_context->ClientFileContentsRequest(m_context, &request) != CHANNEL_RC_OK)
        return std::nullopt;
    m_pendingStream = request.streamId;
    m_contents.reset();
    m_answered.wait_for(lock, timeout, [this] { return m_pendingStream == 0 || !m_context; });
    // No late counting here, because a late answer carries an older stream number and is dropped
    // on arrival.
    if (m_pendingStream != 0) {
        m_pendingStream = 0;
        return std::nullopt;
    }
    return std::exchange(m_contents, std::nullopt);
}

std::optional<QByteArray> TCliprdrChannel::readLocalFile(quint32 index, quint32 flags, quint64 position,
                                                         quint32 length) const
{
    // Copies the entry under the lock, then reads the file without it.
    TLocalFile file;
    {
        std::lock_guard lock(m_mutex);
        if (index >= quint32(m_localFiles.size()))
            return std::nullopt;
        file = m_localFiles[index];
    }
    if (file.Directory)
        return std::nullopt;
    QFile f(file.Path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A size request is answered first, with 8 little-endian bytes. Any other request must be a
    // range.
    if (flags & FILECONTENTS_SIZE) {
        QByteArray size(8, '\0');
        qToLittleEndian<quint64>(quint64(f.size()), size.data());
        return size;
    }
    // A position equal to the size reads zero bytes, and one past it fails.
    if (!(flags & FILECONTENTS_RANGE) || position > quint64(f.size()) || !f.seek(qint64(position)))
        return std::nullopt;
    // Returns at most MaxFileChunk bytes, whatever length was asked for.
    QByteArray data = f.read(qint64(std::min(length, MaxFileChunk)));
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}
