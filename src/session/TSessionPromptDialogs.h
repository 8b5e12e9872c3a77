#pragma once

#include "ISessionPrompts.h"
#include "TPasswordStore.h"

class QWidget;

/// The questions of a session as dialogs: the certificate of an unknown or changed server, the password
/// the server wants (with the offer to keep it in the keyring), and a failed logon.
class TSessionPromptDialogs : public ISessionPrompts
{
public:
    /// Passwords the user asks to keep go to the desktop's keyring.
    explicit TSessionPromptDialogs(QWidget* parent = nullptr);

    TCertificateDecision VerifyCertificate(const TCertificateInfo& certificate) override;
    std::optional<TCredentials> AskCredentials(const QString& server, const TCredentials& known) override;
    void ShowLogonError(const QString& server, const QString& message) override;
    TPasswordStore* Passwords() override { return &m_passwords; }

    static QString CertificateText(const TCertificateInfo& certificate);

private:
    QWidget* m_parent;
    TPasswordStore m_passwords;
};
