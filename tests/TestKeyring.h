#pragma once

#include "session/TPasswordStore.h"

#include <QTest>

#include <optional>

/// The password store's answers, waited for: for tests that run under tests/with-keyring.sh, whose keyring is
/// the test's own. A keyring that does not answer at all ends the test, since every later step would wait too.
namespace TestKeyring {
struct TAccount
{
    QString user;
    QString domain;
    QString host;
};

/// The store's answer to a read, once it came.
inline std::optional<QString> read(TPasswordStore& store, const TAccount& a)
{
    bool answered = false;
    std::optional<QString> password;
    store.Read(a.user, a.domain, a.host, [&](std::optional<QString> found) {
        answered = true;
        password = std::move(found);
    });
    if (!QTest::qWaitFor([&] { return answered; }, 15000))
        qFatal("the keyring never answered a read");
    return password;
}

inline bool write(TPasswordStore& store, const TAccount& a, const QString& password)
{
    std::optional<bool> done;
    store.Write(a.user, a.domain, a.host, password, [&](bool ok) { done = ok; });
    if (!QTest::qWaitFor([&] { return done.has_value(); }, 15000))
        qFatal("the keyring never answered a write");
    return *done;
}

inline bool forget(TPasswordStore& store, const TAccount& a)
{
    std::optional<bool> done;
    store.Forget(a.user, a.domain, a.host, [&](bool ok) { done = ok; });
    if (!QTest::qWaitFor([&] { return done.has_value(); }, 15000))
        qFatal("the keyring never answered a forget");
    return *done;
}
} // namespace TestKeyring
