#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

typedef struct _cliprdr_client_context CliprdrClientContext;

/// The clipboard channel of one session: the formats each side offers, the data one side asks of the other,
/// and the contents of copied files. FreeRDP calls in on the channel's own thread; the public operations are
/// safe from any thread.
///
/// Nothing here waits for the user-interface thread: what the server announces or asks for goes to the
/// listener, which only queues it, and the answer comes later through SendData. Files the server reads are
/// read here, from the list SetLocalFiles gave. So the user-interface thread may wait here for the server's
/// data (RequestData, RequestFileSize, RequestFileRange) and the two never wait for each other.
///
/// Close() ends all traffic before the session frees FreeRDP's context: it waits for a call from FreeRDP
/// that is under way, wakes every waiting request, and nothing is sent afterwards.
class TCliprdrChannel
{
public:
    struct TFormat
    {
        quint32 Id = 0;
        /// Registered formats have a name ("FileGroupDescriptorW"); the standard ones have none.
        QString Name;
    };

    /// Both run on the channel's thread with the channel's lock held: they may only queue work.
    struct TListener
    {
        std::function<void(const QList<TFormat>& formats, quint64 generation)> RemoteFormats;
        /// Answer with SendData, from any thread.
        std::function<void(quint32 formatId)> DataRequested;
    };

    /// A file or folder the server may read, in the order of the file list sent to it.
    struct TLocalFile
    {
        QString Path;
        bool Directory = false;
    };

    static constexpr quint32 Text = 1;         // CF_TEXT
    static constexpr quint32 Dib = 8;          // CF_DIB
    static constexpr quint32 UnicodeText = 13; // CF_UNICODETEXT
    static constexpr quint32 DibV5 = 17;       // CF_DIBV5
    /// The number this side gives the file list format in its announcements.
    static constexpr quint32 FileList = 0xC0BC;
    static QString FileListName() { return QStringLiteral("FileGroupDescriptorW"); }
    /// The most one answer to a file read carries, whatever the server asks for.
    static constexpr quint32 MaxFileChunk = 8 * 1024 * 1024;
    /// How long after a request gave up its answer is still expected, and dropped.
    static constexpr std::chrono::seconds LateAnswers{30};

    explicit TCliprdrChannel(CliprdrClientContext* context);
    ~TCliprdrChannel();
    TCliprdrChannel(const TCliprdrChannel&) = delete;
    TCliprdrChannel& operator=(const TCliprdrChannel&) = delete;

    void SetListener(TListener listener);
    void Close();

    /// The formats the local clipboard offers; sent now, or once the server is ready. The file list format is
    /// left out when the server cannot read files.
    void AnnounceLocal(const QList<TFormat>& formats);
    /// The answer to the server's last DataRequested; none tells the server the format is not available.
    void SendData(const std::optional<QByteArray>& data);
    void SetLocalFiles(QList<TLocalFile> files);

    /// What the server's clipboard offers; `generation` counts its announcements.
    QList<TFormat> RemoteFormats(quint64* generation = nullptr) const;
    /// The server reads and sends files through this channel.
    bool CanStreamFiles() const;

    /// Asks the server for its data in one format and waits for the answer; none when the server refuses,
    /// the channel closes or the time runs out.
    std::optional<QByteArray> RequestData(quint32 formatId, std::chrono::milliseconds timeout);
    /// The size of file `index` of the server's file list.
    std::optional<quint64> RequestFileSize(quint32 index, std::chrono::milliseconds timeout);
    /// Up to `length` bytes of file `index` from `position`; fewer at its end.
    std::optional<QByteArray> RequestFileRange(quint32 index, quint64 position, quint32 length,
                                               std::chrono::milliseconds timeout);

private:
    struct Callbacks;

    /// With m_mutex held.
    void sendFormatList();
    std::optional<QByteArray> requestFileContents(quint32 index, quint32 flags, quint64 position, quint32 length,
                                                  std::chrono::milliseconds timeout);
    std::optional<QByteArray> readLocalFile(quint32 index, quint32 flags, quint64 position, quint32 length) const;

    /// Held while FreeRDP calls in, so that Close() knows no call is under way when it returns.
    std::mutex m_callMutex;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    CliprdrClientContext* m_context; // none once closed; guarded by m_mutex, as is everything below
    TListener m_listener;
    bool m_ready = false;
    quint32 m_serverFlags = 0;
    QList<TFormat> m_localFormats;
    QList<TLocalFile> m_localFiles;
    QList<TFormat> m_remoteFormats;
    quint64 m_generation = 0;
    bool m_dataPending = false;
    /// Answers still to come for requests that timed out: the protocol does not say which request an answer
    /// belongs to, so they are dropped in order.
    int m_lateData = 0;
    std::chrono::steady_clock::time_point m_lateUntil;
    std::optional<QByteArray> m_data;
    quint32 m_pendingStream = 0;
    quint32 m_nextStream = 1;
    std::optional<QByteArray> m_contents;
};
