#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class IPrompt;
class QIcon;
class QLabel;
class TQVAppInfo;
class TUpdateCheck;

/// "Velmora - Info": the product's picture, name and version lines, and three links. "About Orvane" and the
/// maker's web address open the product's web page; "Check for Updates" runs the update check, and stays
/// disabled while a check runs. The same check runs silently at start-up when the options ask for it.
class TFormInfo : public QDialog
{
    Q_OBJECT

public:
    TFormInfo(const TQVAppInfo& appInfo, IPrompt& prompt, const QIcon& picture, QWidget* parent = nullptr);
    ~TFormInfo() override;

    /// A user-started check says when the running version is the newest; a silent one says nothing then.
    void CheckForUpdates(bool userStarted);
    /// At start-up, once the event loop runs: a silent check when `autoUpdateCheck` is on.
    void CheckAtStartup(bool autoUpdateCheck);
    /// Opens the product's web page in the desktop's browser; whether that worked is not looked at.
    void GoWebSite();
    QUrl WebPage() const { return m_webPage; }
    void SetWebPage(const QUrl& page);

    TUpdateCheck& Updates() const { return *m_updates; }
    QLabel& AboutLink() const { return *m_aboutLink; }
    QLabel& WebAddressLink() const { return *m_webLink; }
    QLabel& CheckLink() const { return *m_checkLink; }
    /// The two version lines, "Version: …" and "Build: …".
    QString VersionLines() const;

    /// Opens an address in the browser; a test may look at the address instead.
    std::function<bool(const QUrl&)> OpenUrl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QString anchor(const QString& caption);
    static QLabel* link(const QString& caption, const char* name);

    QUrl m_webPage;
    TUpdateCheck* m_updates;
    QLabel* m_version;
    QLabel* m_build;
    QLabel* m_aboutLink;
    QLabel* m_webLink;
    QLabel* m_checkLink;
};
