#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace veritam {

class KeptSecret;

/// Section "api" of nastaveni.ini: the key to the authority's REST API and where the API
/// lives. VERITAM_API_URL overrides the address (the tests point it at the simulator).
///
///   klic              = the key, scrambled as the portal password, in hexadecimal digits,
///                       where the desktop runs no secret store; else the store keeps it
///   adresa            = base address, e.g. https://api-kn.cuzk.gov.cz (paths /api/v1/… below)
///   dotazu_za_sekundu = at most this many requests a second; 0 = no pause (the simulator)
struct ApiSettings {
    static constexpr int kDefaultPerSecond = 2;

    QString base; ///< scheme and host, no trailing "/"
    QString key;
    QString keyProblem; ///< the secret store holds the key but did not give it: what to do
    int perSecond = kDefaultPerSecond;

    static ApiSettings load(const QString& dataFolder);
    /// Whether a key is stored; the secret store is not asked.
    static bool hasKey(const QString& dataFolder);
    /// Stores the key (trimmed); the file becomes its owner's only. Throws IniWriteError.
    static void saveKey(const QString& dataFolder, const QString& key);
    /// Removes the stored key. Throws IniWriteError.
    static void forgetKey(const QString& dataFolder);
    /// A key the file holds goes into the secret store, where one runs now. Throws
    /// IniWriteError.
    static void moveKeyIntoStore(const QString& dataFolder);
    /// The key where it is kept.
    static KeptSecret keptKey(const QString& dataFolder);

    /// Why no key can be used, and what to do: for a run or check that needs one.
    QString noKeyText() const;

    /// A path below /api/v1 ("/Parcely/Vyhledani") with its query.
    QUrl url(const QString& path, const QUrlQuery& query = {}) const;

    /// Where a key is registered, free of charge.
    static QString registrationPage();
};

} // namespace veritam
