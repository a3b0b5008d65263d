/*
 * Binds handlers to the events of the data module's parcel, building and unit queries and of two
 * lookup queries, and does what each event needs. Inserts fill defaults and raise the kind's
 * pending flag, and edits move the place code lists onto the record's codes. Posts copy those
 * lists' current codes back into the record and refuse an incomplete record with a message and
 * SilentAbort. Cancels lower the flag, deletes run a cascade by SQL in a transaction, and scrolls
 * refresh the kind's history query. Per-kind differences come from kindTable, so the shared
 * helpers serve all three kinds, and nothing runs until attach has set the callbacks.
 */
#include "store/RecordRules.h"

#include "platform/DataFolder.h"
#include "platform/UserMessages.h"
#include "store/DatabaseError.h"
#include "store/Journal.h"
#include "store/RecordEditorPort.h"
#include "store/TDM1.h"

namespace veritam {

using SearchBox = RecordEditorPort::SearchBox;

RecordRules::RecordRules(TDM1& dm, RecordEditorPort& editor)
    : m_dm(dm)
    , m_editor(editor) {}

void RecordRules::attach() {
    // Wraps a member-function pointer in a callable that holds this, so every dataset callback
    // calls back into this object; the object must outlive the datasets' use of those callbacks.
    auto bind = [this](void (RecordRules::*handler)(Dataset&)) {
        return [this, handler](Dataset& q) { (this->*handler)(q); };
    };
    Dataset& p = m_dm.Parcely_Query;
    p.afterInsert = bind(&RecordRules::Parcely_QueryAfterInsert);
    p.afterEdit = bind(&RecordRules::Parcely_QueryAfterEdit);
    p.beforePost = bind(&RecordRules::Parcely_QueryBeforePost);
    p.afterPost = bind(&RecordRules::Parcely_QueryAfterPost);
    p.afterCancel = bind(&RecordRules::Parcely_QueryAfterCancel);
    p.beforeDelete = bind(&RecordRules::Parcely_QueryBeforeDelete);
    p.afterScroll = bind(&RecordRules::Parcely_QueryAfterScroll);

    Dataset& s = m_dm.Stavby_Query;
    s.afterInsert = bind(&RecordRules::Stavby_QueryAfterInsert);
    s.afterEdit = bind(&RecordRules::Stavby_QueryAfterEdit);
    s.beforePost = bind(&RecordRules::Stavby_QueryBeforePost);
    s.afterPost = bind(&RecordRules::Stavby_QueryAfterPost);
    s.afterCancel = bind(&RecordRules::Stavby_QueryAfterCancel);
    s.beforeDelete = bind(&RecordRules::Stavby_QueryBeforeDelete);
    s.afterScroll = bind(&RecordRules::Stavby_QueryAfterScroll);

    Dataset& j = m_dm.Jednotky_Query;
    j.afterInsert = bind(&RecordRules::Jednotky_QueryAfterInsert);
    j.afterEdit = bind(&RecordRules::Jednotky_QueryAfterEdit);
    j.beforePost = bind(&RecordRules::Jednotky_QueryBeforePost);
    j.afterPost = bind(&RecordRules::Jednotky_QueryAfterPost);
    j.afterCancel = bind(&RecordRules::Jednotky_QueryAfterCancel);
    j.beforeDelete = bind(&RecordRules::Jednotky_QueryBeforeDelete);
    j.afterScroll = bind(&RecordRules::Jednotky_QueryAfterScroll);

    // Only scrolling is watched on the municipality list, and only inserting on the user list.
    m_dm.Obce_Query.afterScroll = bind(&RecordRules::Obce_QueryAfterScroll);
    m_dm.User_Query.afterInsert = bind(&RecordRules::User_QueryAfterInsert);
}

// ---------------------------------------------------------------------------
// Shared pieces

void RecordRules::insertBuildingDefaults(Dataset& q) {
    // Buildings and units share these defaults: the same fixed user_id and typ_stavby, and
    // kontrolovat on.
    q.setValue(QStringLiteral("user_id"), 1);
    q.setValue(QStringLiteral("typ_stavby"), 1);
    q.setValue(QStringLiteral("kontrolovat"), true);
}

bool RecordRules::putOnPlace(const PlaceColumn& place, const QVariant& code) {
    // place.list is a member pointer into the data module that picks which code list this place
    // uses.
    Dataset& list = m_dm.*place.list;
    const QString byName = QStringLiteral("par_nazev");
    // Anything in par_nazev besides wildcards is reset to "%" and the list is reloaded; e.g.
    // "Brno%" leaves "Brno" and is reset, while "%" or an empty parameter leaves the list as it
    // is, without a reload.
    if (!list.param(byName).toString().remove(u'%').isEmpty()) {
        list.setParam(byName, QStringLiteral("%"));
        m_dm.Obnovit_Query(list);
    }
    // A NULL or empty code is never passed to locate.
    if (!code.isNull() && !code.toString().isEmpty() && list.locate(place.code, code))
        return true;
    list.clearCurrentRow();
    return false;
}

// The results are ignored: a place that is not found just leaves its list without a current row.
void RecordRules::putOnPlaces(Dataset& q, RecordKind kind) {
    for (const PlaceColumn& place : kindTable(kind).places)
        putOnPlace(place, q.value(place.column));
}

void RecordRules::copyPlacesAndRequire(Dataset& q, RecordKind kind) {
    const KindTable& t = kindTable(kind);
    for (const PlaceColumn& place : t.places) {
        const Dataset& list = m_dm.*place.list;
        // A list with no current row (currentRow() < 0) writes NULL, which clears the record's
        // column rather than keeping an old code.
        q.setValue(place.column, list.currentRow() >= 0 ? list.value(place.code) : QVariant());
    }
    // Throws right after showing the message, so only the first missing value, in the order below,
    // is reported.
    const auto refuse = [this](const QString& message) {
        m_dm.messages().showMessage(message);
        throw SilentAbort();
    };
    // Required numbers are checked before places; a place counts as required only when its
    // required predicate says so for this data module.
    for (const RequiredNumber& number : t.required)
        if (q.value(number.column).isNull())
            refuse(number.missing);
    for (const PlaceColumn& place : t.places)
        if (q.value(place.column).isNull() && place.required(m_dm))
            refuse(QStringLiteral("Vyberte %1.").arg(place.noun));
}

void RecordRules::deleteWithCascade(Dataset& q, RecordKind kind) {
    const KindTable& t = kindTable(kind);
    // The integer ID is turned into digits before it is joined into the SQL text, so only a number
    // reaches the statements.
    const QString id = QString::number(q.integer(QStringLiteral("ID")));
    {
        // Both deletions or neither: a record never loses its change rows and stays.
        std::unique_ptr<SqliteTransaction> transaction;
        // A DatabaseError while opening the transaction or deleting the change rows becomes
        // SilentAbort; an error from the later statements propagates unchanged.
        try {
            transaction = std::make_unique<SqliteTransaction>(m_dm.ADOConnection);
            m_dm.ExecuteStatement(QStringLiteral("DELETE FROM ") + t.changeTable +
                                  QStringLiteral(" WHERE ") + t.referenceColumn +
                                  QStringLiteral(" = ") + id);
        } catch (const DatabaseError&) {
            throw SilentAbort();
        }
        m_dm.ExecuteStatement(QStringLiteral("DELETE FROM ") + t.recordTable +
                              QStringLiteral(" WHERE ID = ") + id);
        // The deletion is journalled inside the same transaction, before the commit.
        Journal::appendDeletion(m_dm, kind, id.toInt(), std::nullopt);
        transaction->commit();
    }
    // The snapshot folder, dataFolder + snapshotFolder + ID, is removed only after the block has
    // committed, so a failed delete keeps the files.
    DataFolder::removeRecursively(m_dm.dataFolder() + t.snapshotFolder + id);
    // The row was removed by statement and not through the dataset, so the query is reloaded;
    // SilentAbort then ends the handler even after a successful delete.
    m_dm.Obnovit_Query(q);
    throw SilentAbort();
}

// Returns a reference to one of the three flags through the kind's member pointer, so a caller can
// read it or reset it.
bool& RecordRules::newRecordInserted(RecordKind kind) {
    return this->*kindTable(kind).newRecordInserted;
}

void RecordRules::followWithHistory(Dataset& q, RecordKind kind) {
    Dataset& history = m_dm.historyQuery(kind);
    // With no current row, the history is asked for ID 0 rather than for a stale ID.
    const int id = q.currentRow() >= 0 ? q.integer(QStringLiteral("ID")) : 0;
    history.setParam(QStringLiteral("par_id"), id);
    m_dm.Obnovit_Query(history);
}

// ---------------------------------------------------------------------------
// Parcels

void RecordRules::Parcely_QueryAfterInsert(Dataset& q) {
    q.setValue(QStringLiteral("user_id"), 1);
    q.setValue(QStringLiteral("typ_parcely"), QStringLiteral("PKN"));
    q.setValue(QStringLiteral("puvod_parcely"), 4);
    q.setValue(QStringLiteral("druh_cislovani"), 2);
    q.setValue(QStringLiteral("kontrolovat"), true);
    // Raised on insert and lowered on cancel; in this class a successful post does not lower it.
    NewParcelInserted = true;
}

void RecordRules::Parcely_QueryAfterEdit(Dataset& q) {
    putOnPlaces(q, RecordKind::Parcel);
}

void RecordRules::Parcely_QueryBeforePost(Dataset& q) {
    // This status text is cleared in Parcely_QueryAfterPost.
    m_editor.setStatusText(QStringLiteral("Ukládám záznam"));
    copyPlacesAndRequire(q, RecordKind::Parcel);
}

void RecordRules::Parcely_QueryAfterPost(Dataset&) {
    m_editor.clearSearchBox(SearchBox::KU_Hledat_1_Edit);
    m_editor.setStatusText(QString());
}

void RecordRules::Parcely_QueryAfterCancel(Dataset&) {
    NewParcelInserted = false;
    m_editor.clearSearchBox(SearchBox::KU_Hledat_1_Edit);
}

void RecordRules::Parcely_QueryBeforeDelete(Dataset& q) {
    deleteWithCascade(q, RecordKind::Parcel);
}

void RecordRules::Parcely_QueryAfterScroll(Dataset& q) {
    // No current row gives an empty type, which differs from "PKN" and so enables the origin
    // group; only a "PKN" parcel disables it.
    const QString type = q.currentRow() >= 0 ? q.text(QStringLiteral("typ_parcely")) : QString();
    m_editor.setOriginGroupEnabled(type != QLatin1String("PKN"));
    followWithHistory(q, RecordKind::Parcel);
}

// ---------------------------------------------------------------------------
// Buildings

void RecordRules::Stavby_QueryAfterInsert(Dataset& q) {
    insertBuildingDefaults(q);
    NewBuildingInserted = true;
}

void RecordRules::Stavby_QueryAfterEdit(Dataset& q) {
    putOnPlaces(q, RecordKind::Building);
}

void RecordRules::Stavby_QueryBeforePost(Dataset& q) {
    copyPlacesAndRequire(q, RecordKind::Building);
}

void RecordRules::Stavby_QueryAfterPost(Dataset&) {
    m_editor.clearSearchBox(SearchBox::Obec_Hledat_1_Edit);
}

void RecordRules::Stavby_QueryAfterCancel(Dataset&) {
    NewBuildingInserted = false;
    m_editor.clearSearchBox(SearchBox::Obec_Hledat_1_Edit);
}

void RecordRules::Stavby_QueryBeforeDelete(Dataset& q) {
    deleteWithCascade(q, RecordKind::Building);
}

void RecordRules::Stavby_QueryAfterScroll(Dataset& q) {
    followWithHistory(q, RecordKind::Building);
}

// ---------------------------------------------------------------------------
// Units

void RecordRules::Jednotky_QueryAfterInsert(Dataset& q) {
    insertBuildingDefaults(q);
    NewUnitInserted = true;
}

void RecordRules::Jednotky_QueryAfterEdit(Dataset& q) {
    putOnPlaces(q, RecordKind::Unit);
}

void RecordRules::Jednotky_QueryBeforePost(Dataset& q) {
    copyPlacesAndRequire(q, RecordKind::Unit);
}

void RecordRules::Jednotky_QueryAfterPost(Dataset&) {
    m_editor.clearSearchBox(SearchBox::Obec_Hledat_2_Edit);
}

void RecordRules::Jednotky_QueryAfterCancel(Dataset&) {
    NewUnitInserted = false;
    m_editor.clearSearchBox(SearchBox::Obec_Hledat_2_Edit);
}

void RecordRules::Jednotky_QueryBeforeDelete(Dataset& q) {
    deleteWithCascade(q, RecordKind::Unit);
}

void RecordRules::Jednotky_QueryAfterScroll(Dataset& q) {
    followWithHistory(q, RecordKind::Unit);
}

// ---------------------------------------------------------------------------
// Lookups and users

void RecordRules::Obce_QueryAfterScroll(Dataset& q) {
    Dataset& casti = m_dm.CastiObce_Query;
    // With no current municipality, the parts list gets a NULL parameter.
    casti.setParam(QStringLiteral("par_obec_kod"),
                   q.currentRow() >= 0 ? q.value(QStringLiteral("obec_kod")) : QVariant());
    m_dm.Obnovit_Query(casti);
    // The user picks the part; its first one is no choice of theirs.
    casti.clearCurrentRow();
}

void RecordRules::User_QueryAfterInsert(Dataset& q) {
    q.setValue(QStringLiteral("prihlasovat"), false);
}

} // namespace veritam
