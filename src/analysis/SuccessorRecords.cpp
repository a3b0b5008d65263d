/*
 * Reads the successors a ceased parcel keeps as a JSON array in "nastupci", together with its
 * name. It then makes a watched parcel of each successor that WatchedParcels::find does not
 * already report, naming it after the ceased parcel. All additions happen inside one transaction.
 */
#include "analysis/SuccessorRecords.h"

#include "store/SqliteConnection.h"
#include "store/TDM1.h"
#include "store/WatchedParcels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace veritam {

SuccessorsWatched WatchSuccessors(TDM1& dm, int parcelId) {
    SuccessorsWatched result;
    SqliteConnection& db = dm.ADOConnection;
    QString kept;
    QString name;
    {
        SqliteStatement row(db,
                            QStringLiteral("SELECT nastupci, nazev FROM parcely WHERE ID = ?1"));
        row.bind(1, parcelId);
        // When no row has this ID, the result stays empty and `known` stays false.
        if (!row.step())
            return result;
        kept = row.value(0).toString();
        name = row.value(1).toString();
    }
    // Text that is not a JSON array yields an empty array. Then `known` is false and the loop
    // makes nothing.
    const QJsonArray successors = QJsonDocument::fromJson(kept.toUtf8()).array();
    result.known = !successors.isEmpty();
    SqliteTransaction transaction(db);
    for (const QJsonValue s : successors) {
        const QJsonObject p = s.toObject();
        ParcelDesignation parcel;
        parcel.territory = p.value(QStringLiteral("uzemi")).toInteger();
        parcel.type = p.value(QStringLiteral("typ")).toString(parcel.type);
        parcel.numbering = p.value(QStringLiteral("druh")).toInt();
        parcel.stem = p.value(QStringLiteral("kmen")).toInteger();
        // The subdivision is set only when the key holds a number. Otherwise it keeps
        // ParcelDesignation's default.
        if (p.value(QStringLiteral("poddeleni")).isDouble())
            parcel.subdivision = p.value(QStringLiteral("poddeleni")).toInteger();
        // The new record is named after the ceased parcel. For example "Zahrada" gives "Zahrada
        // (nástupce)", and an empty name gives plain "nástupce".
        if (WatchedParcels::find(db, parcel))
            result.already.append(parcel.text());
        else
            result.made.push_back(WatchedParcels::add(db, parcel,
                                                      name.isEmpty()
                                                          ? QStringLiteral("nástupce")
                                                          : name + QStringLiteral(" (nástupce)")));
    }
    // The commit is reached only once every successor was handled. A throw from find or add skips
    // it.
    transaction.commit();
    return result;
}

} // namespace veritam
