#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace veritam {

/// Section "api" of nastaveni.ini: the key to the authority's REST API and where the API
/// lives. VERITAM_API_URL overrides the address (the tests point it at the simulator).
///
///   klic              = the key, scrambled as the portal password, in hexadecimal digits
///   adresa            = base address, e.g. https://api-kn.cuzk.gov.cz (paths /api/v1/… below)
///   dotazu_za_sekundu = at most this many requests a second; 0 = no pause (the simulator)
struct ApiSettings {
    static constexpr int kDefaultPerSecond = 2;

    QString base; ///< scheme and host, no trailing "/"
    QString key;
    int perSecond = kDefaultPerSecond;

    static ApiSettings load(const QString& dataFolder);
    /// Stores the key (trimmed); the file becomes its owner's only. Throws IniWriteError.
    static void saveKey(const QString& dataFolder, const QString& key);
    /// Removes the stored key. Throws IniWriteError.
    static void forgetKey(const QString& dataFolder);

    /// A path below /api/v1 ("/Parcely/Vyhledani") with its query.
    QUrl url(const QString& path, const QUrlQuery& query = {}) const;

    /// Where a key is registered, free of charge.
    static QString registrationPage();
};

} // namespace veritam
