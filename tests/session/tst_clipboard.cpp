// The clipboard against a fake clipboard channel: FreeRDP's channel interface served by a fake server that
// answers on a thread of its own, as FreeRDP's channel thread does.
#include "TTestPicture.h"
#include "session/TClipboardBridge.h"
#include "session/TClipboardDib.h"
#include "session/TClipboardFileList.h"
#include "session/TClipboardMimeData.h"
#include "session/TCliprdrChannel.h"
#include "session/TLocalClipboard.h"

#include <freerdp/client/cliprdr.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <condition_variable>
#include <deque>
#include <thread>

using namespace std::chrono_literals;

namespace {
/// A server at the other end of the clipboard channel. What the client sends is recorded; what the server
/// says is delivered on the fake's own thread. Data requests are answered from `data`, file reads from
/// `files`. A `silent` server keeps its answers to data requests back and sends them before its answer to
/// the next request once it speaks again.
class FakeServer
{
public:
    // The callbacks are captureless lambdas, which convert to the function pointers the context
    // holds; each finds its fake through context.handle by of().
    FakeServer()
    {
        context.handle = this;
        context.ClientCapabilities = [](CliprdrClientContext* c, const CLIPRDR_CAPABILITIES*) -> UINT {
            return of(c)->record([](FakeServer& f) { f.capabilitiesSent = true; });
        };
        // Ids and names are copied out of the message before the lock is taken; the message is
        // only valid during the call.
        context.ClientFormatList = [](CliprdrClientContext* c, const CLIPRDR_FORMAT_LIST* list) -> UINT {
            QList<TCliprdrChannel::TFormat> formats;
            for (UINT32 i = 0; i < list->numFormats; ++i)
                formats.append({list->formats[i].formatId, QString::fromUtf8(list->formats[i].formatName)});
            return of(c)->record([&](FakeServer& f) {
                f.announced = formats;
                ++f.announcements;
            });
        };
        // Acknowledged without being recorded.
        context.ClientFormatListResponse = [](CliprdrClientContext*, const CLIPRDR_FORMAT_LIST_RESPONSE*) -> UINT {
            return CHANNEL_RC_OK;
        };
        // Recorded under the lock, then answered after record returns, since answerData takes
        // m_mutex itself and std::mutex is not recursive.
        context.ClientFormatDataRequest = [](CliprdrClientContext* c, const CLIPRDR_FORMAT_DATA_REQUEST* r) -> UINT {
            FakeServer* f = of(c);
            const quint32 id = r->requestedFormatId;
            f->record([id](FakeServer& s) { s.requested.append(id); });
            f->answerData(id);
            return CHANNEL_RC_OK;
        };
        // A response without CB_RESPONSE_OK is recorded as nullopt, which the tests read as a
        // refusal; an OK response is copied whole, dataLen bytes.
        context.ClientFormatDataResponse = [](CliprdrClientContext* c, const CLIPRDR_FORMAT_DATA_RESPONSE* r) -> UINT {
            std::optional<QByteArray> answer;
            if (r->msgFlags & CB_RESPONSE_OK)
                answer = QByteArray(reinterpret_cast<const char*>(r->requestedFormatData), qsizetype(r->dataLen));
            return of(c)->record([&](FakeServer& f) { f.responses.append(answer); });
        };
        // Answered by answerFile from files; the answer goes out on the fake's thread.
        context.ClientFileContentsRequest = [](CliprdrClientContext* c,
                                               const CLIPRDR_FILE_CONTENTS_REQUEST* r) -> UINT {
            of(c)->answerFile(*r);
            return CHANNEL_RC_OK;
        };
        // The stream id is kept with the answer, so a test can find the answer to its own request
        // among several.
        context.ClientFileContentsResponse = [](CliprdrClientContext* c,
                                                const CLIPRDR_FILE_CONTENTS_RESPONSE* r) -> UINT {
            std::optional<QByteArray> answer;
            if (r->msgFlags & CB_RESPONSE_OK)
                answer = QByteArray(reinterpret_cast<const char*>(r->requestedData), qsizetype(r->cbRequested));
            const quint32 stream = r->streamId;
            return of(c)->record([&](FakeServer& f) { f.fileResponses.append({stream, answer}); });
        };
        // Started last, once context is filled in, so no message can run before the callbacks
        // exist.
        m_thread = std::thread([this] { run(); });
    }

    ~FakeServer()
    {
        {
            // m_stop is set under the lock so run cannot miss the wake-up; run still carries out
            // every queued message before it returns, and join waits for that.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    /// Capabilities (with file streams unless told otherwise) and "monitor ready".
    void Start(quint32 flags = CB_USE_LONG_FORMAT_NAMES | CB_STREAM_FILECLIP_ENABLED | CB_FILECLIP_NO_FILE_PATHS)
    {
        // One general capability set with the given flags, then MonitorReady, both on the fake's
        // thread; caps points at objects on this lambda's stack, which live while
        // ServerCapabilities runs.
        deliver([this, flags] {
            CLIPRDR_GENERAL_CAPABILITY_SET general{CB_CAPSTYPE_GENERAL, CB_CAPSTYPE_GENERAL_LEN, CB_CAPS_VERSION_2,
                                                   flags};
            CLIPRDR_CAPABILITIES caps{};
            caps.cCapabilitiesSets = 1;
            caps.capabilitySets = reinterpret_cast<CLIPRDR_CAPABILITY_SET*>(&general);
            context.ServerCapabilities(&context, &caps);
            CLIPRDR_MONITOR_READY ready{};
            context.MonitorReady(&context, &ready);
        });
    }

    /// The server's clipboard now holds `formats`.
    void Announce(const QList<TCliprdrChannel::TFormat>& formats)
    {
        // names holds the UTF-8 bytes that the entries of list point at until ServerFormatList
        // returns; an empty name is sent as a null pointer.
        deliver([this, formats] {
            QList<QByteArray> names;
            QList<CLIPRDR_FORMAT> list;
            names.reserve(formats.size());
            for (const auto& f : formats) {
                names.append(f.Name.toUtf8());
                list.append({f.Id, f.Name.isEmpty() ? nullptr : names.last().data()});
            }
            CLIPRDR_FORMAT_LIST message{};
            message.numFormats = UINT32(list.size());
            message.formats = list.data();
            context.ServerFormatList(&context, &message);
        });
    }

    /// A paste on the server's side.
    void AskData(quint32 formatId)
    {
        // Stands for a paste on the server: the client's answer comes back through
        // ClientFormatDataResponse and lands in responses.
        deliver([this, formatId] {
            CLIPRDR_FORMAT_DATA_REQUEST request{};
            request.requestedFormatId = formatId;
            context.ServerFormatDataRequest(&context, &request);
        });
    }

    void AskFile(quint32 stream, quint32 index, quint32 flags, quint64 position, quint32 length)
    {
        // The 64-bit position is split into halves: 0x100000002 gives nPositionLow 2 and
        // nPositionHigh 1.
        deliver([=, this] {
            CLIPRDR_FILE_CONTENTS_REQUEST request{};
            request.streamId = stream;
            request.listIndex = index;
            request.dwFlags = flags;
            request.nPositionLow = UINT32(position);
            request.nPositionHigh = UINT32(position >> 32);
            request.cbRequested = length;
            context.ServerFileContentsRequest(&context, &request);
        });
    }

    // Runs f under the fake's lock and returns what f returns; tests use it both to read what was
    // recorded and to set data, files and silent.
    template <typename F> auto read(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(*this);
    }

    // The callback table the channel under test is built on: the constructor fills its Client*
    // entries, and the fake calls its Server* entries to speak.
    CliprdrClientContext context{};
    // Guarded by m_mutex.
    bool capabilitiesSent = false;
    int announcements = 0;
    QList<TCliprdrChannel::TFormat> announced;
    QList<quint32> requested;
    QList<std::optional<QByteArray>> responses;
    QList<QPair<quint32, std::optional<QByteArray>>> fileResponses;
    // Answers to data requests by format id; an id missing here is answered with a refusal. files
    // holds file contents by list index.
    QHash<quint32, QByteArray> data;
    QList<QByteArray> files;
    // While set, answers to data requests are kept in withheld, in request order, instead of being
    // sent.
    bool silent = false;
    QList<std::optional<QByteArray>> withheld;

private:
    static FakeServer* of(CliprdrClientContext* c) { return static_cast<FakeServer*>(c->handle); }

    template <typename F> UINT record(F f)
    {
        std::lock_guard lock(m_mutex);
        f(*this);
        return CHANNEL_RC_OK;
    }

    void answerData(quint32 id)
    {
        QList<std::optional<QByteArray>> answers;
        {
            std::lock_guard lock(m_mutex);
            // The answer is chosen when the request arrives: a silent server later sends the value
            // data held then, not the one it holds when it speaks again.
            const std::optional<QByteArray> answer = data.contains(id) ? std::optional(data.value(id)) : std::nullopt;
            if (silent) {
                withheld.append(answer);
                return;
            }
            // Withheld answers leave first, then this one: in silentServer the answer "old" goes
            // out ahead of "new".
            answers = std::exchange(withheld, {});
            answers.append(answer);
        }
        for (const std::optional<QByteArray>& answer : answers)
            sendData(answer);
    }

    void sendData(const std::optional<QByteArray>& answer)
    {
        // The lambda holds its own copy of answer, so response points at bytes that live while
        // ServerFormatDataResponse runs.
        deliver([this, answer] {
            CLIPRDR_FORMAT_DATA_RESPONSE response{};
            response.msgFlags = answer ? CB_RESPONSE_OK : CB_RESPONSE_FAIL;
            response.dataLen = answer ? UINT32(answer->size()) : 0;
            response.requestedFormatData = answer ? reinterpret_cast<const BYTE*>(answer->constData()) : nullptr;
            context.ServerFormatDataResponse(&context, &response);
        });
    }

    void answerFile(const CLIPRDR_FILE_CONTENTS_REQUEST& r)
    {
        std::optional<QByteArray> answer;
        {
            std::lock_guard lock(m_mutex);
            // An index beyond files gets a refusal. A size request gets the length in 8
            // little-endian bytes, e.g. "abc" gives 03 00 00 00 00 00 00 00; a range request gets
            // up to cbRequested bytes from nPositionLow, fewer near the end. nPositionHigh is not
            // read.
            if (r.listIndex < quint32(files.size())) {
                const QByteArray& file = files[r.listIndex];
                if (r.dwFlags & FILECONTENTS_SIZE) {
                    answer = QByteArray(8, '\0');
                    qToLittleEndian<quint64>(quint64(file.size()), answer->data());
                } else {
                    answer = file.mid(qsizetype(r.nPositionLow), qsizetype(r.cbRequested));
                }
            }
        }
        const quint32 stream = r.streamId;
        deliver([this, answer, stream] {
            CLIPRDR_FILE_CONTENTS_RESPONSE response{};
            response.msgFlags = answer ? CB_RESPONSE_OK : CB_RESPONSE_FAIL;
            response.streamId = stream;
            response.cbRequested = answer ? UINT32(answer->size()) : 0;
            response.requestedData = answer ? reinterpret_cast<const BYTE*>(answer->constData()) : nullptr;
            context.ServerFileContentsResponse(&context, &response);
        });
    }

    // Messages run on the fake's own thread, one at a time, in the order they were given.
    void deliver(std::function<void()> message)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(message));
        }
        m_wake.notify_all();
    }

    void run()
    {
        // The lock is let go while a message runs, so the message and any client callback it leads
        // to can take m_mutex through record, read or deliver.
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // The queue is empty after waking only once m_stop is set, and everything queued
            // before that has run.
            if (m_queue.empty())
                return;
            std::function<void()> message = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            message();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

/// One session's clipboard: a fake server, the channel FreeRDP would carry and the bridge to the local
/// clipboard. The channel closes before the fake goes, as a session closes it before FreeRDP frees it.
struct Session
{
    // The time-out, the local clipboard and the channel are set before Start, so the server's
    // capabilities and monitor-ready, sent on the fake's thread, find the bridge attached.
    explicit Session(TLocalClipboard& clipboard)
    {
        bridge.SetTimeout(2s);
        bridge.SetClipboard(&clipboard);
        bridge.Attach(channel);
        server.Start();
    }
    // Members are destroyed bridge, channel, server; the body runs first, so the channel closes
    // while the bridge and the fake's thread still exist.
    ~Session() { channel->Close(); }

    /// Waits until the client announced `count` format lists in all.
    bool announced(int count)
    {
        // Counts format lists since the fake started: announced(2) waits for the second list in
        // all, not for two more.
        return QTest::qWaitFor([&] { return server.read([](FakeServer& f) { return f.announcements; }) >= count; },
                               5000);
    }
    QList<quint32> announcedIds()
    {
        return server.read([](FakeServer& f) {
            QList<quint32> ids;
            for (const auto& format : f.announced)
                ids.append(format.Id);
            return ids;
        });
    }
    /// The client's answer to the server's paste of `formatId`.
    std::optional<QByteArray> serverPastes(quint32 formatId)
    {
        // The count before the paste tells the new answer from earlier ones. On time-out the
        // result is the bytes "no answer", which compares unequal both to any expected answer and
        // to a refusal.
        const int before = server.read([](FakeServer& f) { return int(f.responses.size()); });
        server.AskData(formatId);
        if (!QTest::qWaitFor(
                [&] { return server.read([](FakeServer& f) { return int(f.responses.size()); }) > before; }, 5000))
            return QByteArray("no answer");
        return server.read([](FakeServer& f) { return f.responses.last(); });
    }
    int requests()
    {
        return server.read([](FakeServer& f) { return int(f.requested.size()); });
    }

    FakeServer server;
    // Declared after server, since the channel is built on server.context.
    std::shared_ptr<TCliprdrChannel> channel = std::make_shared<TCliprdrChannel>(&server.context);
    TClipboardBridge bridge;
};

// May be null; callers check before use.
const QMimeData* clip()
{
    return QGuiApplication::clipboard()->mimeData();
}

// units counts UTF-16 units, including any NUL: utf16(u"a\r\nb", 5) gives 10 bytes, the four
// characters and the closing NUL.
QByteArray utf16(const char16_t* text, qsizetype units)
{
    return QByteArray(reinterpret_cast<const char*>(text), units * 2);
}

/// A device-independent bitmap: a 40-byte header, then `pixels` as given.
QByteArray dib(qint32 width, qint32 height, quint16 bits, quint32 compression, const QByteArray& pixels,
               quint32 headerSize = 40, quint32 colours = 0)
{
    // Fields: size at 0, width at 4, height at 8, planes at 12, bits at 14, compression at 16,
    // colours used at 32; the rest stays zero. A headerSize above 40 leaves the extra header bytes
    // zero for the caller to fill, as the version 5 row does.
    QByteArray b(headerSize, '\0');
    qToLittleEndian<quint32>(headerSize, b.data());
    qToLittleEndian<qint32>(width, b.data() + 4);
    qToLittleEndian<qint32>(height, b.data() + 8);
    qToLittleEndian<quint16>(1, b.data() + 12);
    qToLittleEndian<quint16>(bits, b.data() + 14);
    qToLittleEndian<quint32>(compression, b.data() + 16);
    qToLittleEndian<quint32>(colours, b.data() + 32);
    return b + pixels;
}

QByteArray u32le(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray fileRecord(const QString& name, quint32 attributes = 0x20, std::optional<quint64> size = std::nullopt)
{
    QByteArray r(TClipboardFileList::RecordSize, '\0');
    quint32 flags = 0x4 | 0x80000000u;
    // The size is stored in two halves, the high half first at 64, the low half at 68.
    if (size) {
        flags |= 0x40;
        qToLittleEndian<quint32>(quint32(*size >> 32), r.data() + 64);
        qToLittleEndian<quint32>(quint32(*size), r.data() + 68);
    }
    qToLittleEndian<quint32>(flags, r.data());
    qToLittleEndian<quint32>(attributes, r.data() + 36);
    // At most 260 units are written, so a name of 260 units has no NUL among the written units, as
    // the "name without its NUL" row needs.
    for (qsizetype i = 0; i < std::min<qsizetype>(name.size(), 260); ++i)
        qToLittleEndian<quint16>(name[i].unicode(), r.data() + 72 + i * 2);
    return r;
}

QByteArray fileList(const QList<QByteArray>& records, std::optional<quint32> count = std::nullopt)
{
    // count overrides the number of records, so a list can claim more than it holds, e.g. 2 with
    // one record.
    QByteArray b = u32le(count.value_or(quint32(records.size())));
    for (const QByteArray& r : records)
        b += r;
    return b;
}
} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with an empty local clipboard, so the client's first announcement is an
    // empty list.
    void init() { QGuiApplication::clipboard()->clear(); }

    // Text copied here: the server is told the formats at once and gets the text only when it pastes, with
    // CR LF line ends and a closing NUL.
    void textToServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("format");
        QTest::addColumn<QByteArray>("wire");
        // Expected bytes include the closing NUL: "a\r\nb" is four units and a NUL, so 5.
        QTest::newRow("LF becomes CR LF")
            << QStringLiteral("a\nb") << TCliprdrChannel::UnicodeText << utf16(u"a\r\nb", 5);
        QTest::newRow("CR LF stays one CR LF")
            << QStringLiteral("a\r\nb\n") << TCliprdrChannel::UnicodeText << utf16(u"a\r\nb\r\n", 7);
        QTest::newRow("beyond Latin-1 in UTF-16")
            << QStringLiteral("€ ü 日") << TCliprdrChannel::UnicodeText << utf16(u"€ ü 日", 6);
        // "€ü\n日" gives 0x80, 0xFC, CR LF, '?' and the closing NUL: 6 bytes.
        QTest::newRow("ANSI: Windows-1252, ? for the rest")
            << QStringLiteral("€ü\n日") << TCliprdrChannel::Text << QByteArray("\x80\xFC\r\n?", 6);
    }
    void textToServer()
    {
        QFETCH(QString, text);
        QFETCH(quint32, format);
        QFETCH(QByteArray, wire);
        TQtClipboard clipboard;
        Session session(clipboard);
        // Waiting for the first format list keeps it apart from the one that the copy brings.
        QVERIFY(session.announced(1));
        // The user copies in a local editor.
        QPlainTextEdit editor;
        editor.setPlainText(text);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
        // The copy is announced as UnicodeText alone, yet the client also answers a paste of Text,
        // as the ANSI row shows.
        QVERIFY(session.announced(2));
        QCOMPARE(session.announcedIds(), QList<quint32>{TCliprdrChannel::UnicodeText});
        QCOMPARE(session.serverPastes(format), std::optional(wire));
    }

    // Text copied on the server: the local clipboard learns the formats; the text is fetched when a local
    // application pastes, never before.
    void textFromServer_data()
    {
        QTest::addColumn<QList<quint32>>("offered");
        QTest::addColumn<QByteArray>("unicode");
        QTest::addColumn<QByteArray>("ansi");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<quint32>("asked");
        const QList<quint32> both{TCliprdrChannel::UnicodeText, TCliprdrChannel::Text};
        QTest::newRow("CR LF becomes LF")
            << both << utf16(u"a\r\nb\0", 5) << QByteArray() << QStringLiteral("a\nb") << TCliprdrChannel::UnicodeText;
        QTest::newRow("stops at the first NUL")
            << both << utf16(u"ab\0junk", 7) << QByteArray() << QStringLiteral("ab") << TCliprdrChannel::UnicodeText;
        // "a\0b\0c" is 5 bytes; the lone last byte is dropped, leaving "ab".
        QTest::newRow("odd byte count") << both << QByteArray("a\0b\0c", 5) << QByteArray() << QStringLiteral("ab")
                                        << TCliprdrChannel::UnicodeText;
        QTest::newRow("no NUL at all") << both << utf16(u"xy", 2) << QByteArray() << QStringLiteral("xy")
                                       << TCliprdrChannel::UnicodeText;
        // Two zero bytes are one NUL unit, which pastes as empty text.
        QTest::newRow("empty text") << both << QByteArray(2, '\0') << QByteArray() << QString()
                                    << TCliprdrChannel::UnicodeText;
        // 0xE9 and 0x80 read as é and € in Windows-1252; reading stops at the NUL, so "zz" is
        // dropped, and CR LF becomes LF.
        QTest::newRow("ANSI only: Windows-1252, up to NUL")
            << QList<quint32>{TCliprdrChannel::Text} << QByteArray() << QByteArray("caf\xE9\x80\r\n\0zz", 10)
            << QStringLiteral("café€\n") << TCliprdrChannel::Text;
    }
    void textFromServer()
    {
        QFETCH(QList<quint32>, offered);
        QFETCH(QByteArray, unicode);
        QFETCH(QByteArray, ansi);
        QFETCH(QString, pasted);
        QFETCH(quint32, asked);
        TQtClipboard clipboard;
        Session session(clipboard);
        // Both formats get data, an empty byte array where the row has none; an inserted empty
        // array is still an answer, not a refusal.
        session.server.read([&](FakeServer& f) {
            f.data.insert(TCliprdrChannel::UnicodeText, unicode);
            f.data.insert(TCliprdrChannel::Text, ansi);
            return 0;
        });
        QList<TCliprdrChannel::TFormat> formats;
        for (const quint32 id : offered)
            formats.append(TCliprdrChannel::TFormat{id, {}});
        session.server.Announce(formats);
        // Learning that text is offered sends no request to the server.
        QTRY_VERIFY(clip() && clip()->hasText());
        QCOMPARE(session.requests(), 0);

        QPlainTextEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor.toPlainText(), pasted);
        // The paste sends exactly one request, for the format in asked: UnicodeText whenever both
        // are offered.
        QCOMPARE(session.server.read([](FakeServer& f) { return f.requested; }), QList<quint32>{asked});
        // A second paste takes what the first fetched.
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(session.requests(), 1);
        // The copy came from the server: it is not announced back to it.
        QCOMPARE(session.server.read([](FakeServer& f) { return f.announcements; }), 1);
    }

    // Nothing on either clipboard: the server is told so and gets a refusal; an empty announcement of the
    // server leaves the user's clipboard as it was.
    void emptyClipboard()
    {
        TQtClipboard clipboard;
        Session session(clipboard);
        QVERIFY(session.announced(1));
        // The empty local clipboard is announced as an empty list, and a paste of UnicodeText then
        // gets a refusal.
        QVERIFY(session.announcedIds().isEmpty());
        QCOMPARE(session.serverPastes(TCliprdrChannel::UnicodeText), std::optional<QByteArray>());

        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        QVERIFY(session.announced(2));
        // data holds nothing for UnicodeText, so a paste after the second announcement is refused,
        // which shows as empty text.
        session.server.Announce({});
        session.server.Announce({{TCliprdrChannel::UnicodeText, {}}});
        // Waits until the bridge's mime data holds the clipboard, which only the second
        // announcement brings.
        QTRY_VERIFY(qobject_cast<const TClipboardMimeData*>(QGuiApplication::clipboard()->mimeData()));
        // The empty announcement came first and changed nothing; the server's empty reply pastes as nothing.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A server that never answers holds a paste for the time-out only; its late answer is not taken for the
    // answer to the next paste.
    void silentServer()
    {
        TQtClipboard clipboard;
        Session session(clipboard);
        // A short time-out keeps the blocked paste below 1.5 s.
        session.bridge.SetTimeout(300ms);
        session.server.read([](FakeServer& f) {
            f.silent = true;
            f.data.insert(TCliprdrChannel::UnicodeText, utf16(u"old", 4));
            return 0;
        });
        session.server.Announce({{TCliprdrChannel::UnicodeText, {}}});
        QTRY_VERIFY(clip() && clip()->hasText());
        QElapsedTimer timer;
        timer.start();
        // This paste asks the silent server, which withholds "old"; text() comes back empty after
        // the 300 ms time-out.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));

        // The server announces anew; asked again, it sends its late answer ("old") first, then "new".
        session.server.read([](FakeServer& f) {
            f.silent = false;
            f.data.insert(TCliprdrChannel::UnicodeText, utf16(u"new", 4));
            return 0;
        });
        // first watches the mime data of the first announcement; it becomes null once the new
        // announcement has replaced it.
        QPointer<const QMimeData> first = clip();
        session.server.Announce({{TCliprdrChannel::UnicodeText, {}}});
        QTRY_VERIFY(!first);
        // The server answers this paste with "old" and then "new"; getting "new" shows the late
        // answer was not taken for this request.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("new"));
    }

    // Pictures both ways: a 2 x 2 picture with exact pixels.
    void pictureToServer()
    {
        TQtClipboard clipboard;
        Session session(clipboard);
        QVERIFY(session.announced(1));
        // Half alpha on the white pixel lets the two formats differ: a 24-bit CF_DIB has no room
        // for alpha.
        QImage picture = TTestPicture::TwoByTwo().convertToFormat(QImage::Format_ARGB32);
        picture.setPixel(1, 1, qRgba(255, 255, 255, 128));
        QGuiApplication::clipboard()->setImage(picture);
        QVERIFY(session.announced(2));
        QVERIFY(session.announcedIds().contains(TCliprdrChannel::Dib));
        QVERIFY(session.announcedIds().contains(TCliprdrChannel::DibV5));

        // CF_DIB: 24 bits, bottom-up, rows padded to 4 bytes: blue, white first, then red, green.
        const QByteArray pixels = QByteArray("\xFF\x00\x00"
                                             "\xFF\xFF\xFF"
                                             "\0\0"
                                             "\x00\x00\xFF"
                                             "\x00\xFF\x00"
                                             "\0\0",
                                             16);
        // Each row is two pixels of blue, green, red bytes padded from 6 to 8, so the
        // half-transparent white comes out as plain FF FF FF.
        const std::optional<QByteArray> plain = session.serverPastes(TCliprdrChannel::Dib);
        QVERIFY(plain);
        // Only the first 20 header bytes, size through compression, are checked; bytes 20 to 40
        // are compared with themselves.
        QCOMPARE(plain->left(40), dib(2, 2, 24, 0, {}).left(20) + plain->mid(20, 20));
        QCOMPARE(plain->mid(40), pixels);
        // CF_DIBV5 keeps the alpha of the last pixel.
        const std::optional<QByteArray> v5 = session.serverPastes(TCliprdrChannel::DibV5);
        QVERIFY(v5);
        // Decoded by the bridge's own decoder, so alpha 128 must survive the round trip.
        TExpected<QImage> back = TClipboardDib::Decode(*v5);
        QVERIFY2(back, qPrintable(back.error()));
        QCOMPARE(back->pixel(1, 1), qRgba(255, 255, 255, 128));
        QCOMPARE(back->pixel(0, 0), qRgb(255, 0, 0));
    }

    void pictureFromServer_data()
    {
        QTest::addColumn<QList<quint32>>("offered");
        QTest::addColumn<QByteArray>("bitmap");
        // Top-down 32-bit rows: red, green / blue, white.
        const QByteArray topDown = dib(2, -2, 32, 0,
                                       QByteArray("\0\0\xFF\0"
                                                  "\0\xFF\0\0"
                                                  "\xFF\0\0\0"
                                                  "\xFF\xFF\xFF\0",
                                                  16));
        // Height -2 makes the rows top-down; each pixel is 4 bytes of blue, green, red and one
        // unused, e.g. 00 00 FF 00 is red.
        QTest::newRow("CF_DIB, top-down") << QList<quint32>{TCliprdrChannel::Dib} << topDown;
        // The server announces CF_DIBV5 but refuses it: CF_DIB is asked for next.
        QTest::newRow("CF_DIBV5 refused, CF_DIB taken")
            << QList<quint32>{TCliprdrChannel::DibV5, TCliprdrChannel::Dib} << topDown;
    }
    void pictureFromServer()
    {
        QFETCH(QList<quint32>, offered);
        QFETCH(QByteArray, bitmap);
        TQtClipboard clipboard;
        Session session(clipboard);
        session.server.read([&](FakeServer& f) {
            // Only CF_DIB has data, so a CF_DIBV5 request is refused.
            f.data.insert(TCliprdrChannel::Dib, bitmap);
            return 0;
        });
        QList<TCliprdrChannel::TFormat> formats;
        for (const quint32 id : offered)
            formats.append(TCliprdrChannel::TFormat{id, {}});
        session.server.Announce(formats);
        // Announcing a picture sends no request; the bitmap is fetched when image() asks for it.
        QTRY_VERIFY(clip() && clip()->hasImage());
        QCOMPARE(session.requests(), 0);
        const QImage image = QGuiApplication::clipboard()->image();
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), TTestPicture::TwoByTwo());
        // As PNG, for applications that ask for that.
        const QImage png =
            QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")));
        QCOMPARE(png.convertToFormat(QImage::Format_RGB32), TTestPicture::TwoByTwo());
        // One request per offered format: one for CF_DIB alone, two when CF_DIBV5 was tried first;
        // the PNG needs no request of its own.
        QCOMPARE(session.requests(), offered.size());
    }

    // Bitmaps from a server are read with every size checked.
    void decodeBitmap_data()
    {
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("pixels");
        const QList<QRgb> none;
        // One row of two pixels, 6 bytes and 2 of padding; 01 02 03 reads as blue 1, green 2, red
        // 3.
        const QByteArray row24 = QByteArray("\x01\x02\x03"
                                            "\x04\x05\x06"
                                            "\0\0",
                                            8);
        // Bottom-up, so the second stored row (07 to 0C) is row 0 of the picture, and the expected
        // list begins qRgb(9, 8, 7).
        QTest::newRow("24 bits, bottom-up, padded rows")
            << dib(2, 2, 24, 0,
                   row24 + QByteArray("\x07\x08\x09"
                                      "\x0A\x0B\x0C"
                                      "\0\0",
                                      8))
            << QSize(2, 2) << QList<QRgb>{qRgb(9, 8, 7), qRgb(12, 11, 10), qRgb(3, 2, 1), qRgb(6, 5, 4)};
        // The last row may stop after its 6 pixel bytes, without the padding to 8.
        QTest::newRow("last row without its padding")
            << dib(2, 1, 24, 0, row24.left(6)) << QSize(2, 1) << QList<QRgb>{qRgb(3, 2, 1), qRgb(6, 5, 4)};
        // colours 2 gives two 4-byte palette entries after the header; pixel index 1 picks
        // 0x00445566.
        QTest::newRow("8 bits with a palette")
            << dib(1, 1, 8, 0, u32le(0x00112233) + u32le(0x00445566) + QByteArray("\x01\0\0\0", 4), 40, 2)
            << QSize(1, 1) << QList<QRgb>{qRgb(0x44, 0x55, 0x66)};
        // Compression 3 with three masks after the 40-byte header: red 0xFF, green 0xFF00, blue
        // 0xFF0000, so pixel 0x00332211 gives red 0x11, green 0x22, blue 0x33.
        QTest::newRow("bit fields after a 40-byte header")
            << dib(1, 1, 32, 3, u32le(0xFF) + u32le(0xFF00) + u32le(0xFF0000) + u32le(0x00332211)) << QSize(1, 1)
            << QList<QRgb>{qRgb(0x11, 0x22, 0x33)};
        // Here the masks sit inside the 124-byte header, at 40 to 52, with an alpha mask; pixel
        // 0x80332211 gives red 0x33, green 0x22, blue 0x11, alpha 0x80.
        QByteArray v5 = dib(1, 1, 32, 3, u32le(0x80332211), 124);
        qToLittleEndian<quint32>(0x00FF0000, v5.data() + 40);
        qToLittleEndian<quint32>(0x0000FF00, v5.data() + 44);
        qToLittleEndian<quint32>(0x000000FF, v5.data() + 48);
        qToLittleEndian<quint32>(0xFF000000, v5.data() + 52);
        QTest::newRow("version 5 header with alpha") << v5 << QSize(1, 1) << QList<QRgb>{qRgba(0x33, 0x22, 0x11, 0x80)};
        // Without masks the top byte is not read as alpha.
        QTest::newRow("32 bits without masks: no alpha")
            << dib(1, 1, 32, 0, u32le(0x00332211)) << QSize(1, 1) << QList<QRgb>{qRgb(0x33, 0x22, 0x11)};

        QTest::newRow("nothing") << QByteArray() << QSize() << none;
        QTest::newRow("unknown header size") << dib(1, 1, 24, 0, QByteArray(4, '\0'), 64) << QSize() << none;
        QTest::newRow("header cut short") << dib(1, 1, 24, 0, {}).left(30) << QSize() << none;
        QTest::newRow("zero width") << dib(0, 1, 24, 0, QByteArray(4, '\0')) << QSize() << none;
        QTest::newRow("negative width") << dib(-1, 1, 24, 0, QByteArray(4, '\0')) << QSize() << none;
        QTest::newRow("zero height") << dib(1, 0, 24, 0, QByteArray(4, '\0')) << QSize() << none;
        // INT32_MIN has no positive counterpart in 32 bits, so this height cannot be turned into a
        // row count by negating it.
        QTest::newRow("smallest height") << dib(1, INT32_MIN, 24, 0, QByteArray(4, '\0')) << QSize() << none;
        // Rows of 0x7FFFFFFF pixels at 3 bytes each need more than 32 bits to count; 64 bytes are
        // given.
        QTest::newRow("huge width, few bytes") << dib(0x7FFFFFFF, 1, 24, 0, QByteArray(64, '\0')) << QSize() << none;
        // 30000 rows of 4 bytes need 120000 bytes; 400 are given.
        QTest::newRow("height beyond the bytes") << dib(1, 30000, 32, 0, QByteArray(400, '\0')) << QSize() << none;
        // Two rows, the last allowed to end after its 6 pixel bytes, need 14 bytes; 8 + 5 = 13 are
        // given.
        QTest::newRow("pixels one byte short") << dib(2, 2, 24, 0, row24 + row24.left(5)) << QSize() << none;
        QTest::newRow("16 bits") << dib(1, 1, 16, 0, QByteArray(4, '\0')) << QSize() << none;
        // The 1028 bytes cover 256 four-byte palette entries and one 4-byte row, so the refusal
        // rests on the compression.
        QTest::newRow("run-length compressed") << dib(1, 1, 8, 1, QByteArray(1028, '\0')) << QSize() << none;
        // 0xF0F has its set bits in two runs.
        QTest::newRow("broken mask") << dib(1, 1, 32, 3, u32le(0xF0F) + u32le(0xFF00) + u32le(0xFF0000) + u32le(0))
                                     << QSize() << none;
        QTest::newRow("masks cut short") << dib(1, 1, 32, 3, u32le(0xFF)) << QSize() << none;
        // 5000 bytes hold 1000 four-byte entries and the pixel row, so the refusal rests on the
        // count alone.
        QTest::newRow("palette of 1000 colours")
            << dib(1, 1, 8, 0, QByteArray(5000, '\0'), 40, 1000) << QSize() << none;
        QTest::newRow("palette cut short") << dib(1, 1, 8, 0, QByteArray(100, '\0')) << QSize() << none;
    }
    void decodeBitmap()
    {
        QFETCH(QByteArray, bitmap);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, pixels);
        TExpected<QImage> image = TClipboardDib::Decode(bitmap);
        // An invalid size marks a row that must fail, and the failure must carry a message.
        if (!size.isValid()) {
            QVERIFY(!image);
            QVERIFY(!image.error().isEmpty());
            return;
        }
        QVERIFY2(image, qPrintable(image.error()));
        QCOMPARE(image->size(), size);
        QList<QRgb> got;
        // Pixels are collected row by row from the top, the order the rows list them in.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                got.append(image->pixel(x, y));
        QCOMPARE(got, pixels);
    }

    // File names from a server never lead out of the folder they are saved in.
    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("names");
        const QStringList refused;
        // Backslashes in names become slashes: "docs\\a b.txt" is read as "docs/a b.txt".
        QTest::newRow("plain names and subfolders")
            << fileList({fileRecord(QStringLiteral("docs"), 0x10), fileRecord(QStringLiteral("docs\\a b.txt"))})
            << QStringList{QStringLiteral("docs"), QStringLiteral("docs/a b.txt")};
        QTest::newRow("parent folder") << fileList({fileRecord(QStringLiteral("..\\evil"))}) << refused;
        QTest::newRow("parent folder inside") << fileList({fileRecord(QStringLiteral("a\\..\\..\\b"))}) << refused;
        QTest::newRow("absolute path") << fileList({fileRecord(QStringLiteral("\\etc\\passwd"))}) << refused;
        QTest::newRow("slash absolute path") << fileList({fileRecord(QStringLiteral("/etc/passwd"))}) << refused;
        QTest::newRow("drive letter") << fileList({fileRecord(QStringLiteral("C:\\x"))}) << refused;
        QTest::newRow("drive-relative") << fileList({fileRecord(QStringLiteral("C:x"))}) << refused;
        QTest::newRow("empty name") << fileList({fileRecord(QString())}) << refused;
        QTest::newRow("empty part") << fileList({fileRecord(QStringLiteral("a\\\\b"))}) << refused;
        QTest::newRow("dot part") << fileList({fileRecord(QStringLiteral(".\\x"))}) << refused;
        QTest::newRow("control character") << fileList({fileRecord(QStringLiteral("a\nb"))}) << refused;
        QTest::newRow("name without its NUL") << fileList({fileRecord(QString(260, u'x'))}) << refused;
        QTest::newRow("one bad name refuses all")
            << fileList({fileRecord(QStringLiteral("good")), fileRecord(QStringLiteral("..\\bad"))}) << refused;
        // The count of 2 asks for a second record that the bytes do not hold.
        QTest::newRow("count beyond the records") << fileList({fileRecord(QStringLiteral("a"))}, 2) << refused;
        QTest::newRow("hostile count") << fileList({}, 0xFFFFFFFF) << refused;
        // Three bytes cannot hold the 4-byte count.
        QTest::newRow("no count") << QByteArray(3, '\0') << refused;
    }
    void fileNames()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, names);
        TExpected<QList<TClipboardFileList::TEntry>> entries = TClipboardFileList::Decode(list);
        // An empty names column marks a row that must be refused.
        if (names.isEmpty()) {
            QVERIFY(!entries);
            return;
        }
        QVERIFY2(entries, qPrintable(entries.error()));
        QStringList got;
        for (const auto& e : *entries)
            got.append(e.Name);
        QCOMPARE(got, names);
    }

    // Files copied on the server: fetched on paste into a folder of the session, then offered as their
    // local paths. A size the list leaves out is asked for; big files come in pieces.
    void filesFromServer()
    {
        TQtClipboard clipboard;
        Session session(clipboard);
        // Two full FileChunk lengths and 5 bytes more, so the contents cannot arrive in one chunk.
        const QByteArray big(2 * int(TClipboardBridge::FileChunk) + 5, 'z');
        session.server.read([&](FakeServer& f) {
            // A folder, a.txt inside it with its size given, and big.bin without one, whose size
            // the client must ask for. files follows the list's indexes; the folder's entry is
            // empty.
            f.data.insert(0xC0DE, fileList({fileRecord(QStringLiteral("docs"), 0x10),
                                            fileRecord(QStringLiteral("docs\\a.txt"), 0x20, 3),
                                            fileRecord(QStringLiteral("big.bin"))}));
            f.files = {QByteArray(), QByteArray("abc"), big};
            return 0;
        });
        session.server.Announce({{0xC0DE, TCliprdrChannel::FileListName()}});
        QTRY_VERIFY(clip() && clip()->hasUrls());
        // Announcing files sends no request; urls() below is what fetches the list and the files.
        QCOMPARE(session.requests(), 0);
        const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
        // Only the two top-level entries, docs and big.bin, are offered; a.txt is reached through
        // its folder.
        QCOMPARE(urls.size(), 2);
        const QString folder = session.bridge.DownloadFolder();
        QVERIFY(!folder.isEmpty());
        for (const QUrl& url : urls)
            QVERIFY2(url.toLocalFile().startsWith(folder + u'/'), qPrintable(url.toString()));
        QFile a(QFileInfo(urls[0].toLocalFile()).filePath() + QStringLiteral("/a.txt"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("abc"));
        QFile b(urls[1].toLocalFile());
        QVERIFY(b.open(QIODevice::ReadOnly));
        QVERIFY(b.readAll() == big);
        // The file manager's format names the same files.
        const QByteArray gnome =
            QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-special/gnome-copied-files"));
        // The gnome format is "copy" followed by each URL on a line of its own, with no line end
        // after the last.
        QCOMPARE(gnome, "copy\n" + urls[0].toEncoded() + '\n' + urls[1].toEncoded());
    }

    // A hostile list is refused as a whole: nothing is written, nothing offered.
    void hostileFilesFromServer()
    {
        TQtClipboard clipboard;
        Session session(clipboard);
        QTemporaryDir outside;
        // The second name climbs with ".." toward outside/escaped; the test checks that no file
        // appears there.
        const QString escape = QDir(QDir::tempPath()).relativeFilePath(outside.filePath(QStringLiteral("escaped")));
        session.server.read([&](FakeServer& f) {
            f.data.insert(0xC0DE, fileList({fileRecord(QStringLiteral("fine.txt"), 0x20, 1),
                                            fileRecord(QStringLiteral("..\\..\\") + escape, 0x20, 1)}));
            f.files = {QByteArray("1"), QByteArray("2")};
            return 0;
        });
        session.server.Announce({{0xC0DE, TCliprdrChannel::FileListName()}});
        QTRY_VERIFY(clip() && clip()->hasUrls());
        QVERIFY(QGuiApplication::clipboard()->mimeData()->urls().isEmpty());
        QVERIFY(!QFile::exists(outside.filePath(QStringLiteral("escaped"))));
        // requests counts data requests only: the list was fetched once, and its refusal left
        // nothing to offer.
        QCOMPARE(session.requests(), 1);
    }

    // Files copied here: the server gets their list when it pastes, then reads sizes and pieces of the
    // files in that list only.
    void filesToServer()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("folder/sub"));
        // QVERIFY inside the lambda returns from the lambda only, not from the test.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("one.txt"), "hello");
        write(QStringLiteral("folder/sub/two.txt"), "world!");
        TQtClipboard clipboard;
        Session session(clipboard);
        QVERIFY(session.announced(1));
        auto* data = new QMimeData;
        // One file and one folder; the folder is offered with everything beneath it.
        data->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("one.txt"))),
                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("folder")))});
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(session.announced(2));
        QVERIFY(session.announcedIds().contains(TCliprdrChannel::FileList));
        QCOMPARE(session.server.read([](FakeServer& f) { return f.announced.last().Name; }),
                 TCliprdrChannel::FileListName());

        const std::optional<QByteArray> list = session.serverPastes(TCliprdrChannel::FileList);
        QVERIFY(list);
        TExpected<QList<TClipboardFileList::TEntry>> entries = TClipboardFileList::Decode(*list);
        QVERIFY2(entries, qPrintable(entries.error()));
        QStringList names;
        for (const auto& e : *entries)
            names.append(e.Name + (e.Directory ? QStringLiteral("/") : QString()));
        // Folders come before their contents, depth first, and are marked Directory, shown here by
        // a trailing slash; file requests use these indexes: 0 one.txt, 1 folder, 2 folder/sub, 3
        // two.txt.
        QCOMPARE(names, (QStringList{QStringLiteral("one.txt"), QStringLiteral("folder/"),
                                     QStringLiteral("folder/sub/"), QStringLiteral("folder/sub/two.txt")}));
        QCOMPARE(entries->at(3).Size, std::optional<quint64>(6));

        // Each call uses a new stream id and picks the answer by it, so an earlier answer is never
        // mistaken for this one; on time-out it returns "no answer".
        const auto read = [&](quint32 stream, quint32 index, quint32 flags, quint64 position, quint32 length) {
            session.server.AskFile(stream, index, flags, position, length);
            (void)QTest::qWaitFor(
                [&] {
                    return session.server.read([&](FakeServer& f) {
                        return std::any_of(f.fileResponses.begin(), f.fileResponses.end(),
                                           [&](const auto& r) { return r.first == stream; });
                    });
                },
                5000);
            return session.server.read([&](FakeServer& f) {
                for (const auto& r : f.fileResponses)
                    if (r.first == stream)
                        return r.second;
                return std::optional<QByteArray>(QByteArray("no answer"));
            });
        };
        // Index 3 is "world!": its size 6 in 8 little-endian bytes.
        QCOMPARE(read(1, 3, FILECONTENTS_SIZE, 0, 8), std::optional(QByteArray("\x06\0\0\0\0\0\0\0", 8)));
        // From position 2, 3 bytes of "world!" give "rld"; the next call shows a range past the
        // end is cut: from 3 in "hello" gives "lo".
        QCOMPARE(read(2, 3, FILECONTENTS_RANGE, 2, 3), std::optional(QByteArray("rld")));
        QCOMPARE(read(3, 0, FILECONTENTS_RANGE, 3, 100), std::optional(QByteArray("lo")));
        QCOMPARE(read(4, 1, FILECONTENTS_RANGE, 0, 10), std::optional<QByteArray>());  // a folder
        QCOMPARE(read(5, 4, FILECONTENTS_RANGE, 0, 10), std::optional<QByteArray>());  // not in the list
        QCOMPARE(read(6, 0, FILECONTENTS_RANGE, 99, 10), std::optional<QByteArray>()); // beyond the end
    }

    // Text copied in one session is pasted in another: the second server's paste fetches it from the first.
    void fromSessionToSession()
    {
        // Both sessions share one local clipboard, through which a copy on either server reaches
        // the other.
        TQtClipboard clipboard;
        Session a(clipboard);
        Session b(clipboard);
        // b's first list is waited for, so b.announced(2) below is the one caused by a's copy.
        QVERIFY(b.announced(1));
        a.server.read([](FakeServer& f) {
            f.data.insert(TCliprdrChannel::UnicodeText, utf16(u"from A\r\nline 2", 15));
            return 0;
        });
        a.server.Announce({{TCliprdrChannel::UnicodeText, {}}});
        QVERIFY(b.announced(2));
        QCOMPARE(b.announcedIds(), QList<quint32>{TCliprdrChannel::UnicodeText});
        QCOMPARE(a.requests(), 0);
        // 14 characters and the closing NUL make 15 units; the text passes through unchanged, CR
        // LF included.
        QCOMPARE(b.serverPastes(TCliprdrChannel::UnicodeText), std::optional(utf16(u"from A\r\nline 2", 15)));
        QCOMPARE(a.requests(), 1);
        // A's server asking for its own copy is refused instead of waiting for itself.
        QCOMPARE(a.serverPastes(TCliprdrChannel::UnicodeText), std::optional<QByteArray>());
    }

    // Files copied in one session go to another: announcing them to the second server fetches nothing; its
    // paste fetches them from the first and serves them from the folder they were saved in.
    void filesFromSessionToSession()
    {
        TQtClipboard clipboard;
        Session a(clipboard);
        Session b(clipboard);
        QVERIFY(b.announced(1));
        a.server.read([](FakeServer& f) {
            f.data.insert(0xC0DE, fileList({fileRecord(QStringLiteral("x.txt"), 0x20, 5)}));
            f.files = {QByteArray("hello")};
            return 0;
        });
        a.server.Announce({{0xC0DE, TCliprdrChannel::FileListName()}});
        QVERIFY(b.announced(2));
        QVERIFY(b.announcedIds().contains(TCliprdrChannel::FileList));
        // Announcing the files to b fetched nothing from a.
        QCOMPARE(a.requests(), 0);

        // This paste on b fetches the list from a.
        const std::optional<QByteArray> list = b.serverPastes(TCliprdrChannel::FileList);
        QVERIFY(list);
        TExpected<QList<TClipboardFileList::TEntry>> entries = TClipboardFileList::Decode(*list);
        QVERIFY2(entries, qPrintable(entries.error()));
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->at(0).Name, QStringLiteral("x.txt"));
        // Stream 7 on b: b serves the bytes of the file saved from a.
        b.server.AskFile(7, 0, FILECONTENTS_RANGE, 0, 100);
        QTRY_COMPARE(b.server.read([](FakeServer& f) { return f.fileResponses.size(); }), qsizetype(1));
        QCOMPARE(b.server.read([](FakeServer& f) { return f.fileResponses.at(0).second; }),
                 std::optional(QByteArray("hello")));
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
