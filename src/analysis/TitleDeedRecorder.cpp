/*
 * Records readings of watched title deeds and makes records for the objects they list.
 * CompareAndRecord compares the read objects and owners with the stored ones. When it has
 * something to record, it stages a snapshot, updates the "lv" row and inserts a "zmeny_lv" row in
 * one transaction. The snapshot is published only after those statements ran, and withdrawn when
 * anything throws. WatchTitleDeed loads a record and passes it to TitleDeedBook::watch.
 * WatchObject parses an object key into a parcel, building or unit designation, and inserts a
 * watched record unless a matching one already exists.
 */
#include "analysis/TitleDeedRecorder.h"

#include "analysis/ChangeRecorder.h"
#include "analysis/LogLines.h"
#include "analysis/TitleDeedPage.h"
#include "store/DatabaseError.h"
#include "store/RecordKind.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"
#include "store/TitleDeedBook.h"
#include "store/WatchedParcels.h"
#include "store/WatchedRecord.h"

#include <QRegularExpression>
#include <QVariantList>

namespace veritam::TitleDeedRecorder {

DeedComparison CompareAndRecord(TDM1& dm, const WatchedDeed& deed, const TitleDeed& read,
                                const QString& page) {
    DeedComparison result;
    result.label = LogLines::titleDeed(deed.number, read.territoryName);
    const QString owners = ChangeRecorder::storedValue(Section::Owners, read.owners);
    const QString objects = read.objectsText();
    // A deed never read before counts as its first reading. Nothing is compared then, so no change
    // is reported.
    result.first = !deed.read();
    if (!result.first) {
        // Splitting with SkipEmptyParts means an empty stored list gives no keys, rather than one
        // empty key.
        const QStringList before = deed.objects->split(u'\n', Qt::SkipEmptyParts);
        const QStringList now = objects.split(u'\n', Qt::SkipEmptyParts);
        result.appeared = itemsWithout(now, before);
        result.left = itemsWithout(before, now);
        // Owners read without a login are none, never a change.
        result.owners = !read.owners.isEmpty() && deed.owners && *deed.owners != owners;
    }
    if (result.any()) {
        result.what = LogLines::titleDeedChanges(result.appeared, result.left, result.owners);
        result.news = LogLines::titleDeedLine(result.label, result.what);
    }
    // Only a first reading or a change stages a snapshot and writes the object list and flags. Any
    // other check just stores the check time, territory and owners.
    const bool recorded = result.first || result.any();
    std::optional<ChangeRecorder::Snapshot> snapshot;
    try {
        if (recorded)
            snapshot.emplace(ChangeRecorder::StageSnapshot(
                dm, QStringLiteral("historie/lv/lv-id-") + QString::number(deed.id),
                ChangeRecorder::MakeSnapshotText(page)));
        SqliteTransaction transaction(dm.ADOConnection);
        // The flags are ORed in, so a flag already set stays set whatever this reading finds.
        // COALESCE keeps a known territory code. The territory name is replaced whenever one was
        // read.
        SqliteStatement update(
            dm.ADOConnection,
            QStringLiteral("UPDATE lv SET posledni_kontrola = ?2, uzemi = COALESCE(uzemi, ?3), "
                           "nazev_uzemi = COALESCE(?9, nazev_uzemi), hash_vlastnici = ?4, "
                           "chyba_kontroly = NULL, chyba_datum = NULL%1 WHERE ID = ?1")
                .arg(recorded ? QStringLiteral(", seznam_objektu = ?5, zmeny = zmeny OR ?6, "
                                               "zmena_vlastnici = zmena_vlastnici OR ?7, "
                                               "zmena_objekty = zmena_objekty OR ?8")
                              : QString()));
        update.bind(1, deed.id);
        update.bind(2, dm.now());
        // A code of 0, where the text had no bracketed code, binds NULL, so the stored code stays.
        update.bind(3, read.territoryCode > 0 ? QVariant(read.territoryCode) : QVariant());
        update.bind(9, read.territoryName.isEmpty() ? QVariant() : QVariant(read.territoryName));
        // Without a login the page shows no owners: the stored ones stay, or none; the first
        // owners read later are stored, not told.
        update.bind(4, !read.owners.isEmpty() ? QVariant(owners)
                       : deed.owners          ? QVariant(*deed.owners)
                                              : QVariant());
        if (recorded) {
            update.bind(5, objects);
            update.bind(6, result.any() ? 1 : 0);
            update.bind(7, result.owners ? 1 : 0);
            // The object flag depends only on appeared and left keys. For example, a change of
            // owners alone binds ?6=1, ?7=1 and ?8=0.
            update.bind(8, result.appeared.isEmpty() && result.left.isEmpty() ? 0 : 1);
        }
        update.run();
        if (snapshot) {
            SqliteStatement row(dm.ADOConnection,
                                QStringLiteral("INSERT INTO zmeny_lv (id_lv, datum, filename, "
                                               "zdroj, popis) VALUES (?1, ?2, ?3, 'portál', ?4)"));
            row.bind(1, deed.id);
            row.bind(2, snapshot->time);
            row.bind(3, snapshot->relativePath);
            // A first reading is described as "první záznam"; any later recording uses the news
            // line.
            row.bind(4, result.first ? QStringLiteral("první záznam") : result.news);
            row.run();
            snapshot->file.publish(); // named only now, as a record's snapshot is
        }
        // If the commit throws, the catch below still calls withdraw on the already published
        // snapshot.
        transaction.commit();
    } catch (const std::exception& e) {
        if (snapshot)
            snapshot->file.withdraw();
        // Any failure, whether staging, a statement or the commit, becomes a RecordingError with
        // its second argument false.
        throw RecordingError(errorText(e), false);
    }
    // The snapshot path is reported only after the transaction committed.
    if (snapshot)
        result.snapshot = snapshot->file.path();
    return result;
}

std::optional<TitleDeedBook::WatchResult> WatchTitleDeed(TDM1& dm, RecordKind kind, int id) {
    const std::optional<WatchedRecord> record = WatchedRecord::load(dm, kind, id);
    if (!record)
        return std::nullopt;
    return TitleDeedBook::watch(dm, *record, LogLines::named(*record),
                                kind == RecordKind::Parcel ? WatchedRecord::placeName(dm, *record)
                                                           : QString());
}

DeedObjectRecord WatchObject(TDM1& dm, const WatchedDeed& deed, const QString& key) {
    // "parcela st. 2/1" gives numbering 1, stem 2 and subdivision 1. "parcela 125" gives numbering
    // 2, stem 125 and no subdivision.
    static const QRegularExpression parcel(QStringLiteral("^parcela (st\\. )?(\\d+)(?:/(\\d+))?$"));
    static const QRegularExpression building(
        QStringLiteral("^(stavba|jednotka) č\\. (p|ev)\\. (\\d+)(?:/(\\d+))?$"));
    const QString name = QStringLiteral("z LV ") + deed.number;
    SqliteConnection& db = dm.ADOConnection;
    // The lambda first runs `same` with values bound as ?1..n. A hit returns no record, with a "se
    // už sleduje" message. Otherwise it runs the insert with the same values plus the name as
    // ?n+1, and takes the new ID from last_insert_rowid.
    const auto made = [&](RecordKind kind, const QString& insert, const QVariantList& values,
                          const QString& same) -> DeedObjectRecord {
        {
            SqliteStatement existing(db, same);
            for (int i = 0; i < values.size(); ++i)
                existing.bind(i + 1, values[i]);
            if (existing.step())
                return {std::nullopt, 0, QStringLiteral("%1 se už sleduje.").arg(key)};
        }
        SqliteStatement add(db, insert);
        for (int i = 0; i < values.size(); ++i)
            add.bind(i + 1, values[i]);
        add.bind(static_cast<int>(values.size()) + 1, name);
        add.run();
        SqliteStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
        id.step();
        return {kind, id.value(0).toInt(), {}};
    };
    if (const QRegularExpressionMatch m = parcel.match(key); m.hasMatch()) {
        // Without the deed's territory no parcel designation can be formed, so no record is made.
        if (deed.territory <= 0)
            return {std::nullopt, 0,
                    QStringLiteral("katastrální území LV %1 zatím není známo.").arg(deed.number)};
        ParcelDesignation designation;
        designation.territory = deed.territory;
        designation.numbering = m.captured(1).isEmpty() ? 2 : 1;
        designation.stem = m.captured(2).toLongLong();
        if (!m.captured(3).isEmpty())
            designation.subdivision = m.captured(3).toLongLong();
        if (WatchedParcels::find(db, designation))
            return {std::nullopt, 0, QStringLiteral("%1 se už sleduje.").arg(key)};
        return {RecordKind::Parcel, WatchedParcels::add(db, designation, name), {}};
    }
    const QRegularExpressionMatch m = building.match(key);
    const bool unit = m.hasMatch() && m.captured(1) == QLatin1String("jednotka");
    // A unit needs a second number and a building must have none. So "jednotka č. p. 1520" and
    // "stavba č. p. 1520/7" are refused, as is any "právo stavby" key, which neither pattern
    // matches.
    if (!m.hasMatch() || unit == m.captured(4).isEmpty())
        return {std::nullopt, 0,
                QStringLiteral("%1: takový objekt program sledovat neumí.").arg(key)};
    // The deed names no municipality: a building or unit watched on it lies in the same one.
    QVariant municipality;
    QVariant part;
    // Both tables are searched for a row with this deed's number. A place found in "stavby" wins,
    // because "jednotky" fills it only when no municipality is set yet.
    for (const char* table : {"stavby", "jednotky"}) {
        SqliteStatement place(db, QStringLiteral("SELECT obec, cast_obce FROM %1 WHERE hash_lv = "
                                                 "?1 LIMIT 1")
                                      .arg(QLatin1String(table)));
        place.bind(1, deed.number);
        if (place.step() && !municipality.isValid()) {
            municipality = place.value(0);
            part = place.value(1);
        }
    }
    if (!municipality.isValid())
        return {std::nullopt, 0,
                QStringLiteral("%1: obec a část obce z LV nelze zjistit; zadejte ji v okně Nový a "
                               "upravit.")
                    .arg(key)};
    // "č. p." gives type 1 and "č. ev." gives type 2.
    const int type = m.captured(2) == QLatin1String("p") ? 1 : 2;
    if (!unit)
        return made(RecordKind::Building,
                    QStringLiteral("INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, "
                                   "cislo_stavby, nazev, kontrolovat) VALUES (1, ?1, ?2, ?3, ?4, "
                                   "?5, 1)"),
                    {municipality, part, type, m.captured(3).toLongLong()},
                    QStringLiteral("SELECT ID FROM stavby WHERE obec = ?1 AND cast_obce = ?2 AND "
                                   "typ_stavby = ?3 AND cislo_stavby = ?4"));
    // For a unit, its own number is ?5 and the lambda binds the name as ?6.
    return made(RecordKind::Unit,
                QStringLiteral("INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, "
                               "cislo_stavby, cislo_jednotky, nazev, kontrolovat) VALUES (1, ?1, "
                               "?2, ?3, ?4, ?5, ?6, 1)"),
                {municipality, part, type, m.captured(3).toLongLong(), m.captured(4).toLongLong()},
                QStringLiteral("SELECT ID FROM jednotky WHERE obec = ?1 AND cast_obce = ?2 AND "
                               "typ_stavby = ?3 AND cislo_stavby = ?4 AND cislo_jednotky = ?5"));
}

} // namespace veritam::TitleDeedRecorder
