#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace portalsim {

/// One row of a section table: its cells.
using Rows = std::vector<QStringList>;

/// A watched object as the portal knows it, with the six sections of its page.
struct Object {
    QString id;
    QString kind; ///< "parcel", "building", "unit"
    // parcel
    qint64 territory = 0;
    QString type = QStringLiteral("PKN"); ///< PKN or PZE
    QString source;                       ///< 3, 4, 6 for PZE
    int numbering = 2;                    ///< 1 "st.", 2 land parcel
    QString number;
    QString subdivision;
    // building and unit
    qint64 municipality = 0;
    qint64 part = 0;
    int buildingType = 1;
    QString building;
    QString unit;
    // sections
    QString area;
    QString share;
    Rows owners;
    Rows protection;
    Rows restrictions;
    Rows other;
    /// Numbers of the proceedings under way, "V-1234/2026-101".
    QStringList proceedings;
    /// "http500", "delay:MS", "hang", "nosections" (the object's page without
    /// its sections), "foreign", "protection" (the traffic
    /// protection's page with status 200), "nodirect" (its direct address answers the
    /// error page), or empty.
    QString fault;
    /// The authority's id of the object (the API's and the portal's direct address);
    /// 1000001, 1000002, … in the order of the objects unless the state gives "iskn".
    qint64 iskn = 0;
    /// The number of its title deed (LV); 0: none shown.
    qint64 lv = 0;
    /// Its definition point in S-JTSK metres; unless the state gives "point", 100 m apart
    /// from one object to the next.
    double x = 0;
    double y = 0;
    /// The API's fault for this object: "http500", "delay:MS", "badbody" (a body of
    /// another shape), or empty.
    QString apiFault;
};

/// A proceeding under way, as the API's detail gives it.
struct Proceeding {
    QString number;                        ///< "V-1234/2026-101"
    qint64 id = 0;                         ///< derived from the number unless the state gives one
    QString received;                      ///< "2026-12-01"
    QString state;                         ///< "Probíhá zpracování"
    QString payment = QStringLiteral("U"); ///< "U", "N", "O"
    /// The operations done, name and date; none given: its founding on the day received.
    QList<QPair<QString, QString>> operations;
    QStringList linked; ///< numbers of linked proceedings
    bool gone = false;  ///< the API gives its detail no more (404)
};

/// The API's account: the key it takes, its daily limit and the calls already made when the
/// state was written; the API simulator counts its calls from each new state.
struct ApiAccount {
    QString key = QStringLiteral("klic-api"); ///< empty: any key
    int limit = 500;
    int usedBefore = 0; ///< calls counted before the simulator started
    /// Calls after which every further one gets 429 whatever the account says (another
    /// user of the key); 0: none.
    int refuseAfter = 0;
    QString expires = QStringLiteral("2027-12-31T00:00:00+01:00");
};

struct Place {
    qint64 code;
    QString name;
};

struct Municipality {
    qint64 code;
    QString name;
    std::vector<Place> parts;
    bool partList = true; ///< the building search page offers the part list
};

/// A proceeding's detail from its number alone: a stable id, received 1 December 2026,
/// "Probíhá zpracování".
Proceeding proceedingOf(const QString& number);

/// The simulator's world, read from the JSON state file on every request, so that a
/// test may change it between two lookups.
struct PortalState {
    bool loginStep = true; ///< the login address first shows a page with "dpSubmitBtn"
    /// The one account the login takes; empty: any non-empty name and password.
    QString accountName;
    QString accountPassword;
    /// What a visitor without a login gets for a search: "code" (the form again, asking
    /// for a code from a picture, as the portal does), "noowners" (the information page
    /// without its owners) or "all".
    QString visitors = QStringLiteral("code");
    /// Pages of the viewer host a login lasts; 0: as long as the browser keeps it.
    int loginExpiresAfter = 0;
    /// Hostile set-ups: the login address redirects here, or the login form posts here.
    QString loginRedirect;
    QString loginAction;
    std::vector<Place> territories;
    std::vector<Municipality> municipalities;
    std::vector<Object> objects;
    ApiAccount api;
    /// Details of proceedings by number; a number without one gets defaults.
    std::vector<Proceeding> proceedings;

    static PortalState load(const QString& path);
    static PortalState parse(const QByteArray& json);

    const Place* territory(const QString& codeOrName) const;
    const Municipality* municipality(const QString& codeOrName) const;
    const Object* object(const QString& id) const;
    const Object* objectByIskn(qint64 iskn) const;
    /// The detail of a proceeding by its number, or by its id; empty number when unknown.
    Proceeding proceeding(const QString& number) const;
    Proceeding proceeding(qint64 id) const;
};

} // namespace portalsim
