#include "analysis/SuccessorRecords.h"

#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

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
        if (!row.step())
            return result;
        kept = row.value(0).toString();
        name = row.value(1).toString();
    }
    const QJsonArray successors = QJsonDocument::fromJson(kept.toUtf8()).array();
    result.known = !successors.isEmpty();
    SqliteTransaction transaction(db);
    for (const QJsonValue s : successors) {
        const QJsonObject p = s.toObject();
        const QVariant subdivision =
            p.value(QStringLiteral("poddeleni")).isDouble()
                ? QVariant(p.value(QStringLiteral("poddeleni")).toInteger())
                : QVariant();
        const QVariantList values = {p.value(QStringLiteral("uzemi")).toInteger(),
                                     p.value(QStringLiteral("druh")).toInt(),
                                     p.value(QStringLiteral("kmen")).toInteger(), subdivision};
        SqliteStatement same(db, QStringLiteral("SELECT 1 FROM parcely WHERE uzemi = ?1 AND "
                                                "druh_cislovani = ?2 AND cislo_1 = ?3 AND "
                                                "cislo_2 IS ?4"));
        for (int i = 0; i < values.size(); ++i)
            same.bind(i + 1, values[i]);
        if (same.step()) {
            result.already.append(
                (values[1].toInt() == 1 ? QStringLiteral("st. ") : QString()) +
                values[2].toString() +
                (subdivision.isNull() ? QString() : u'/' + subdivision.toString()));
            continue;
        }
        SqliteStatement add(db,
                            QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, "
                                           "druh_cislovani, cislo_1, cislo_2, nazev, "
                                           "kontrolovat) VALUES (1, ?1, ?5, ?2, ?3, ?4, ?6, 1)"));
        for (int i = 0; i < values.size(); ++i)
            add.bind(i + 1, values[i]);
        add.bind(5, p.value(QStringLiteral("typ")).toString(QStringLiteral("PKN")));
        add.bind(6, name.isEmpty() ? QStringLiteral("nástupce")
                                   : name + QStringLiteral(" (nástupce)"));
        add.run();
        SqliteStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
        id.step();
        result.made.push_back(id.value(0).toInt());
    }
    transaction.commit();
    return result;
}

} // namespace veritam
