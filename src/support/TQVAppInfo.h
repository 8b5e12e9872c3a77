#pragma once

#include <QFlags>
#include <QString>

/// Where the program lives and which version it carries.
class TQVAppInfo
{
public:
    enum VersionPart { viMain = 0x1, viSub = 0x2, viRelease = 0x4, viBuild = 0x8 };
    Q_DECLARE_FLAGS(VersionParts, VersionPart)

    /// The desktop entry an installation puts into `<prefix>/share/applications`.
    static inline const QString DesktopFileName = QStringLiteral("velmora.desktop");

    /// `executablePath` is the program's own path; `fallbackDataDir` is the per-user data folder (empty: the
    /// desktop's, `~/.local/share/Velmora`).
    explicit TQVAppInfo(const QString& executablePath, const QString& fallbackDataDir = QString());

    /// The folder beside which settings, layout store, log and connections live; ends with "/". It is the
    /// executable's folder (a build tree, a copy of the program in a folder of its own), except for an
    /// installed program (its desktop entry in `../share/applications` from the executable's folder) and a
    /// folder that cannot be written to: then it is the per-user data folder, created when missing.
    QString StartDir() const;

    QString VersionAsString() const;
    int VersionMain() const { return m_versionMain; }
    int VersionSub() const { return m_versionSub; }
    int VersionRelease() const { return m_versionRelease; }
    int VersionBuild() const { return m_versionBuild; }
    VersionParts VersionInfo() const { return m_versionInfo; }
    void SetVersionInfo(VersionParts parts) { m_versionInfo = parts; }

    /// True when the given version is strictly newer than this executable's, part by part.
    bool IsNewerVersion(int major, int minor, int release, int build) const;

    QString ProductName() const;
    QString ProductVersion() const;
    QString FileVersion() const;

private:
    QString m_executablePath;
    QString m_fallbackDataDir;
    mutable QString m_startDir;
    int m_versionMain;
    int m_versionSub;
    int m_versionRelease;
    int m_versionBuild;
    VersionParts m_versionInfo = VersionParts(viMain | viSub | viRelease | viBuild);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQVAppInfo::VersionParts)
