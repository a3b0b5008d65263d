#pragma once

#include <QString>

namespace veritam {

/// Section "kontrola" of nastaveni.ini: where a run looks the records up.
///
///   zdroj      = portal (the portal's pages, after a login), api (the authority's API alone:
///                no owners, restrictions or other records; no login, no browser) or oba
///                (every record through the API, through the portal only those whose API
///                values changed or whose last portal check is older than portal_dni days).
///                Missing: portal without an API key, oba with one.
///   portal_dni = days, 7 unless given
///   rizeni_dni = days a proceeding is followed after its plomba left the last object it
///                touched, while its end is not yet shown; 14 unless given
struct CheckSettings {
    enum class Source { Portal, Api, Both };
    static constexpr int kDefaultPortalDays = 7;
    static constexpr int kDefaultProceedingDays = 14;

    Source source = Source::Portal;
    int portalDays = kDefaultPortalDays;
    int proceedingDays = kDefaultProceedingDays;

    static CheckSettings load(const QString& dataFolder);
    /// Writes the source. Throws IniWriteError.
    static void saveSource(const QString& dataFolder, Source source);

    /// The word of the file: "portal", "api", "oba".
    static QString word(Source source);
};

} // namespace veritam
