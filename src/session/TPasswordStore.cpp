#include "TPasswordStore.h"

#include <QMetaObject>
#include <QTimer>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {
/// A callback that runs at most once, whichever of the job and the time-out answers first.
template <typename F> class TOnce
{
public:
    explicit TOnce(F f)
        : m_f(std::make_shared<F>(std::move(f)))
    {}
    template <typename... A> void operator()(A&&... args) const
    {
        if (F f = std::exchange(*m_f, F()))
            f(std::forward<A>(args)...);
    }

private:
    std::shared_ptr<F> m_f;
};

/// Starts a keyring job that answers through `finished` or, after `timeout`, through `expired`.
/// The job has no parent: the secret service calls back into it, so it must live until it finished, and it
/// deletes itself then. Only the answer is tied to the store.
template <typename Job, typename Finished, typename Expired>
void start(Job* job, QObject* store, int timeout, Finished finished, Expired expired)
{
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, store, finished);
    QTimer::singleShot(timeout, store, expired);
    job->start();
}
} // namespace

TPasswordStore::TPasswordStore(const QString& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{}

QString TPasswordStore::Key(const QString& userName, const QString& domain, const QString& host)
{
    const auto part = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("rdp:") + part(userName) + u':' + part(domain) + u':' + part(host.toLower());
}

void TPasswordStore::Read(const QString& userName, const QString& domain, const QString& host, TReadDone done)
{
    const TOnce<TReadDone> answer(std::move(done));
    const QString key = Key(userName, domain, host);
    if (userName.isEmpty() || m_distrusted.contains(key)) {
        QMetaObject::invokeMethod(
            this, [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    start(
        job, this, m_timeout,
        [answer](QKeychain::Job* finished) {
            // Not found, locked, denied or no keyring at all: the same for the caller.
            if (finished->error() != QKeychain::NoError) {
                answer(std::nullopt);
                return;
            }
            answer(std::optional<QString>(static_cast<QKeychain::ReadPasswordJob*>(finished)->textData()));
        },
        [answer] { answer(std::nullopt); });
}

void TPasswordStore::Write(const QString& userName, const QString& domain, const QString& host, const QString& password,
                           TDone done)
{
    const TOnce<TDone> answer(done ? std::move(done) : [](bool) {});
    if (userName.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    const QString key = Key(userName, domain, host);
    m_distrusted.remove(key);
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(password);
    start(
        job, this, m_timeout, [answer](QKeychain::Job* finished) { answer(finished->error() == QKeychain::NoError); },
        [answer] { answer(false); });
}

void TPasswordStore::Forget(const QString& userName, const QString& domain, const QString& host, TDone done)
{
    const TOnce<TDone> answer(done ? std::move(done) : [](bool) {});
    const QString key = Key(userName, domain, host);
    m_distrusted.remove(key);
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    start(
        job, this, m_timeout,
        [answer](QKeychain::Job* finished) {
            answer(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
        },
        [answer] { answer(false); });
}

void TPasswordStore::Distrust(const QString& userName, const QString& domain, const QString& host)
{
    m_distrusted.insert(Key(userName, domain, host));
}
