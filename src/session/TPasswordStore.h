#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

/// Passwords the user asked to keep, in the desktop's secret service (the keyring), one per user, domain and
/// host. Nothing is ever written to a file and no password is logged.
///
/// Every operation is asynchronous and answers once, on the thread of the store (the user-interface thread),
/// through its callback; the callback is dropped when the store is gone first. A keyring that is locked,
/// absent or does not answer in time counts as "not found" (Read) or "not done" (Write, Forget): the caller
/// then asks the user as it would without a keyring, and nobody sees an error.
class TPasswordStore : public QObject
{
    Q_OBJECT

public:
    /// `service` names the application's entries in the keyring; tests use one of their own.
    explicit TPasswordStore(const QString& service = QStringLiteral("Velmora"), QObject* parent = nullptr);

    using TReadDone = std::function<void(std::optional<QString> password)>;
    using TDone = std::function<void(bool done)>;

    /// The stored password, or none (also for an empty user name: nothing is stored without one).
    void Read(const QString& userName, const QString& domain, const QString& host, TReadDone done);
    void Write(const QString& userName, const QString& domain, const QString& host, const QString& password,
               TDone done = {});
    /// Removes the stored password; done also when there was none.
    void Forget(const QString& userName, const QString& domain, const QString& host, TDone done = {});
    /// The stored password did not get a logon through: for the rest of this run Read finds none, so that the
    /// user is asked, until a password is written for the account again (or forgotten). The keyring keeps it.
    void Distrust(const QString& userName, const QString& domain, const QString& host);

    /// How long an operation may take before it counts as not done (an unlock dialog of the desktop's
    /// keyring counts too). Its late answer is ignored.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

    /// The entry's key: each part escaped, so that no two user/domain/host triples share a key. Host names
    /// are compared without case.
    static QString Key(const QString& userName, const QString& domain, const QString& host);

private:
    QString m_service;
    QSet<QString> m_distrusted;
    int m_timeout = 30000;
};
