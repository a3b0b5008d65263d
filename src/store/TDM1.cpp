/*
 * A data module that owns one SQLite connection and a fixed set of named datasets, each paired
 * with a data source. They cover territories, the three record kinds (parcels, buildings, units),
 * municipalities and their parts, change histories, title deeds and the user row. The constructor
 * only sets SQL, parameters and column rules. DataModuleCreate() must come next: it opens the
 * database in the data folder, upgrades it and opens the main datasets. The helpers write SQL in
 * two ways. Some build Jet-style text that JetSql::toSqlite converts before it runs. UpdateFields
 * and MarkSeen write SQLite text directly, with bound values. Refresh failures are shown to the
 * user rather than thrown.
 */
#include "store/TDM1.h"

#include "platform/UserMessages.h"
#include "store/DatabaseError.h"
#include "store/JetSql.h"
#include "store/Schema.h"

#include <QDate>
#include <QTime>

namespace veritam {

namespace {

// Reads each literal as UTF-8, so Czech text in the SQL survives.
QStringList lines(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

// The record queries' texts; the sort handlers replace the last line, so the line
// structure is part of the contract.
QStringList parcelySql() {
    // cele_cislo joins the parcel number in Jet style: with druh_cislovani 1, cislo_1 12 and
    // cislo_2 3 it gives "st. 12/3". A parcel with no cislo_2 under any other druh_cislovani gives
    // plain "12".
    return lines({
        "SELECT *,",
        "",
        "iif(druh_cislovani = 1,",
        "iif(isnull(cislo_2), 'st. '+CStr(cislo_1), 'st. '+CStr(cislo_1)+'/'+CStr(cislo_2)),",
        "iif(isnull(cislo_2), CStr(cislo_1), CStr(cislo_1)+'/'+CStr(cislo_2))) as cele_cislo",
        "",
        "FROM (SELECT parcely.*, kat_uzemi_obce.ku_nazev FROM parcely, kat_uzemi_obce WHERE "
        "parcely.uzemi = kat_uzemi_obce.ku_kod) as parcely WHERE user_id = :par_user",
        "",
        "ORDER BY nazev",
    });
}

QStringList buildingLikeSql(const char* table) {
    // Written once for a placeholder table T. Only the FROM line, index 1, names T, so only that
    // line is rewritten.
    QStringList sql = lines({
        "SELECT DISTINCT *, iif(typ_stavby = 1, 'budova s číslem popisným', 'budova s číslem "
        "evidenčním') as typ_stavby_text",
        "FROM (SELECT T.*, kat_uzemi_obce.obec_nazev FROM (SELECT DISTINCT T.*, "
        "kat_casti_obce.nazev as nazev_casti_obce from T, kat_casti_obce where T.cast_obce = "
        "kat_casti_obce.kod) as T, kat_uzemi_obce WHERE T.obec = kat_uzemi_obce.obec_kod) as T",
        "",
        "WHERE user_id = :par_user_id",
        "",
        "ORDER BY nazev",
    });
    const QString name = QString::fromLatin1(table);
    // Every match in the line is replaced. For "stavby", "T.*" becomes "stavby.*", "from T,"
    // becomes "from stavby," and "as T" becomes "as stavby". The lower-case table names already in
    // the line do not match.
    sql[1]
        .replace(QStringLiteral("T."), name + u'.')
        .replace(QStringLiteral(" T,"), u' ' + name + u',')
        .replace(QStringLiteral("as T"), QStringLiteral("as ") + name);
    return sql;
}

QStringList one(const char* text) {
    return {QString::fromUtf8(text)};
}

// These columns are shown as yes/no words, not as 0/1.
const QStringList kRecordYesNoWords = {QStringLiteral("kontrolovat"), QStringLiteral("zmeny")};

// The columns the three record tables share, after their own identifying columns.
const QStringList kWatchedColumns =
    lines({"nazev", "kontrolovat", "posledni_kontrola", "zmeny", "hash_vlastnici", "hash_ochrana",
           "hash_omezeni", "hash_jine", "zmena_vlastnici", "zmena_ochrana", "zmena_omezeni",
           "zmena_jine", "hash", "hash_prevod", "zmena_prevod"});

// The parcel's own columns come before the shared ones, and units later add their own three
// columns after the building list.
const QStringList kParcelColumns =
    lines({"ID", "user_id", "uzemi", "typ_parcely", "puvod_parcely", "druh_cislovani", "cislo_1",
           "cislo_2", "hash_vymera", "zmena_vymera"}) +
    kWatchedColumns;

const QStringList kBuildingColumns =
    lines({"ID", "user_id", "obec", "cast_obce", "typ_stavby", "cislo_stavby"}) + kWatchedColumns;

} // namespace

TDM1::TDM1(UserMessages& messages, RecordEditorPort& editor, QObject* parent)
    : QObject(parent)
    , KatastralniUzemi_Query(ADOConnection, QStringLiteral("KatastralniUzemi_Query"))
    , KatastralniUzemi_Datasource(KatastralniUzemi_Query)
    , Parcely_Query(ADOConnection, QStringLiteral("Parcely_Query"))
    , Parcely_DataSource(Parcely_Query)
    , Stavby_Query(ADOConnection, QStringLiteral("Stavby_Query"))
    , Stavby_DataSource(Stavby_Query)
    , Jednotky_Query(ADOConnection, QStringLiteral("Jednotky_Query"))
    , Jednotky_DataSource(Jednotky_Query)
    , Obce_Query(ADOConnection, QStringLiteral("Obce_Query"))
    , Obce_DataSource(Obce_Query)
    , CastiObce_Query(ADOConnection, QStringLiteral("CastiObce_Query"))
    , CastiObce_DataSource(CastiObce_Query)
    , ZmenyParcel_Query(ADOConnection, QStringLiteral("ZmenyParcel_Query"))
    , ZmenyParcel_DataSource(ZmenyParcel_Query)
    , ZmenyStaveb_Query(ADOConnection, QStringLiteral("ZmenyStaveb_Query"))
    , ZmenySTaveb_DataSource(ZmenyStaveb_Query)
    , ZmenyJednotek_Query(ADOConnection, QStringLiteral("ZmenyJednotek_Query"))
    , ZmenyJednotek_DataSource(ZmenyJednotek_Query)
    , User_Query(ADOConnection, QStringLiteral("User_Query"))
    , User_DataSource(User_Query)
    , Lv_Query(ADOConnection, QStringLiteral("Lv_Query"))
    , Lv_DataSource(Lv_Query)
    , Rules(*this, editor)
    , m_messages(messages) {
    setObjectName(QStringLiteral("DM1"));
    // Each dataset gets its SQL and defaults before Rules.attach() runs.
    configureQueries();
    Rules.attach();
}

void TDM1::configureQueries() {
    // without_diacritics is among the functions the connection registers when it opens. The
    // default pattern "%" matches every name.
    KatastralniUzemi_Query.setSql(
        one("SELECT * FROM kat_uzemi_obce WHERE without_diacritics(ku_nazev) LIKE "
            "without_diacritics(:par_nazev) ORDER BY ku_nazev, obec_nazev"));
    KatastralniUzemi_Query.setParam(QStringLiteral("par_nazev"), QStringLiteral("%"));

    Parcely_Query.setSql(parcelySql());
    // Every record query starts on user 1, bound as text.
    Parcely_Query.setParam(QStringLiteral("par_user"), QStringLiteral("1"));
    Parcely_Query.setUpdateTable(QStringLiteral("parcely"));
    // The required fields include the computed cele_cislo and the joined ku_nazev, as well as the
    // table's own columns.
    Parcely_Query.setRequiredFields(QStringList{QStringLiteral("cele_cislo")} + kParcelColumns +
                                    QStringList{QStringLiteral("ku_nazev")});
    Parcely_Query.setYesNoAsWords(kRecordYesNoWords);

    const QStringList joinedBuildingFields = {QStringLiteral("nazev_casti_obce"),
                                              QStringLiteral("obec_nazev")};
    Stavby_Query.setSql(buildingLikeSql("stavby"));
    Stavby_Query.setParam(QStringLiteral("par_user_id"), QStringLiteral("1"));
    Stavby_Query.setUpdateTable(QStringLiteral("stavby"));
    Stavby_Query.setRequiredFields(QStringList{QStringLiteral("typ_stavby_text")} +
                                   kBuildingColumns + joinedBuildingFields);
    Stavby_Query.setYesNoAsWords(kRecordYesNoWords);

    QStringList unitColumns = kBuildingColumns;
    unitColumns << QStringLiteral("cislo_jednotky") << QStringLiteral("hash_podil")
                << QStringLiteral("zmena_podil");
    Jednotky_Query.setSql(buildingLikeSql("jednotky"));
    Jednotky_Query.setParam(QStringLiteral("par_user_id"), QStringLiteral("1"));
    Jednotky_Query.setUpdateTable(QStringLiteral("jednotky"));
    Jednotky_Query.setRequiredFields(QStringList{QStringLiteral("typ_stavby_text")} + unitColumns +
                                     joinedBuildingFields);
    Jednotky_Query.setYesNoAsWords(kRecordYesNoWords);

    Obce_Query.setSql(
        one("SELECT DISTINCT obec_kod, obec_nazev, okres_nazev FROM kat_uzemi_obce "
            "WHERE without_diacritics(obec_nazev) LIKE without_diacritics(:par_nazev) "
            "ORDER BY obec_nazev, okres_nazev"));
    Obce_Query.setParam(QStringLiteral("par_nazev"), QStringLiteral("%"));
    Obce_Query.setRequiredFields(lines({"obec_kod", "obec_nazev", "okres_nazev"}));

    CastiObce_Query.setSql(
        one("SELECT * FROM kat_casti_obce WHERE obec_kod LIKE :par_obec_kod ORDER BY nazev"));
    CastiObce_Query.setParam(QStringLiteral("par_obec_kod"), QStringLiteral("-1"));
    CastiObce_Query.setRequiredFields(lines({"kod", "nazev", "obec_kod"}));

    // Two changes of one second are told apart by their order of recording, which the list
    // shows beside the source ("portál (2. v téže sekundě)").
    const auto historySql = [](const char* table, const char* reference) {
        // Counts the changes of the same record in the same second that have a smaller ID. IDs 5,
        // 6 and 7 in one second give 0, 1 and 2, so the texts are the bare source, then "(2. v
        // téže sekundě)" and "(3. v téže sekundě)" added to it.
        const QString earlier = QStringLiteral("(SELECT COUNT(*) FROM %1 AS t WHERE t.%2 = %1.%2 "
                                               "AND t.datum = %1.datum AND t.ID < %1.ID)");
        return QStringList{
            QStringLiteral("SELECT %1.*, COALESCE(zdroj, '') & CASE WHEN %3 > 0 THEN ' (' & "
                           "CStr(%3 + 1) & '. v téže sekundě)' ELSE '' END AS zdroj_text FROM %1 "
                           "WHERE %1.%2 = :par_id ORDER BY %1.datum DESC, ID DESC")
                .arg(QLatin1String(table), QLatin1String(reference), earlier)
                .arg(QLatin1String(table), QLatin1String(reference))};
    };
    ZmenyParcel_Query.setSql(historySql("zmeny_parcel", "id_parcely"));
    ZmenyStaveb_Query.setSql(historySql("zmeny_staveb", "id_stavby"));
    ZmenyJednotek_Query.setSql(historySql("zmeny_jednotek", "id_jednotky"));
    for (Dataset* history : {&ZmenyParcel_Query, &ZmenyStaveb_Query, &ZmenyJednotek_Query})
        history->setParam(QStringLiteral("par_id"), QStringLiteral("-1"));

    Lv_Query.setSql(one("SELECT * FROM lv WHERE user_id = :par_user ORDER BY cislo_lv, ID"));
    Lv_Query.setParam(QStringLiteral("par_user"), QStringLiteral("1"));
    // Title deeds add sledovat_nove to the shared yes/no columns.
    Lv_Query.setYesNoAsWords(
        {QStringLiteral("kontrolovat"), QStringLiteral("zmeny"), QStringLiteral("sledovat_nove")});

    User_Query.setSql(one("SELECT * FROM user_table"));
    User_Query.setUpdateTable(QStringLiteral("user_table"));
    User_Query.setRequiredFields(lines({"ID", "login", "heslo", "prihlasovat"}));
}

void TDM1::DataModuleCreate(const QString& dataFolder) {
    // Closed first, so a second call reopens the database cleanly. The file name is appended to
    // the folder as is, so the folder must end with a separator.
    ADOConnection.close();
    m_dataFolder = dataFolder;
    // Without a data folder there is no database to open; relative to the working
    // directory would be a file nobody meant.
    if (dataFolder.isEmpty())
        throw DatabaseError(QStringLiteral("Datová složka není známa, databázi nelze otevřít."));
    ADOConnection.open(dataFolder + Schema::databaseFileName());
    // The upgrade runs before any dataset opens, so the datasets find the columns the upgrade
    // adds.
    Schema::upgrade(ADOConnection);
    OpenDatabases();
}

void TDM1::OpenDatabases() {
    // CastiObce and the three histories stay closed here; they open when they are refreshed.
    for (Dataset* q : {&KatastralniUzemi_Query, &Parcely_Query, &Stavby_Query, &Jednotky_Query,
                       &Obce_Query, &User_Query, &Lv_Query})
        q->open();
}

QString TDM1::GetMaxId(const QString& table, const QString& column) {
    // Gets the highest value by sorting descending and reading the first row. An empty table gives
    // an empty string. The value is read as text.
    auto q = OpenStatement(QStringLiteral("SELECT ") + column + QStringLiteral(" as max_id FROM ") +
                           table + QStringLiteral(" ORDER BY ") + column + QStringLiteral(" DESC"));
    q->first();
    return q->eof() ? QString() : q->text(QStringLiteral("max_id"));
}

QString TDM1::DateToSql(const QDateTime& dateTime) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    // "%.*d" pads with zeros to the given width, so 9:05:03 comes out as "09.05.03". The result is
    // a Jet date literal between # marks, for text that goes through JetSql.
    return QString::asprintf("#%.*d-%.*d-%.*d %.*d.%.*d.%.*d#", 4, d.year(), 2, d.month(), 2,
                             d.day(), 2, t.hour(), 2, t.minute(), 2, t.second());
}

void TDM1::UpdateField(int id, const QString& table, const QString& column, const QString& value) {
    // `value` goes into the SQL as it is. Text must come already quoted, through QuotedLiteral, or
    // as a number or a DateToSql literal.
    ExecuteStatement(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                     QStringLiteral(" = ") + value + QStringLiteral(" WHERE ID = ") +
                     QString::number(id));
}

void TDM1::UpdateFields(int id, const QString& table,
                        const std::vector<std::pair<QString, QVariant>>& values) {
    QStringList assignments;
    for (const auto& [column, value] : values)
        assignments.append(column + QStringLiteral(" = ?"));
    // Plain SQLite text, not Jet. Two pairs give "UPDATE t SET a = ?, b = ? WHERE ID = ?", with
    // the values bound at 1 and 2 and the ID at 3.
    SqliteStatement statement(ADOConnection, QStringLiteral("UPDATE ") + table +
                                                 QStringLiteral(" SET ") +
                                                 assignments.join(QStringLiteral(", ")) +
                                                 QStringLiteral(" WHERE ID = ?"));
    int position = 0;
    for (const auto& [column, value] : values)
        statement.bind(++position, value);
    statement.bind(++position, id);
    statement.run();
}

void TDM1::MarkSeen(RecordKind kind, std::optional<int> id) {
    const KindTable& k = kindTable(kind);
    QStringList cleared;
    // Sets to 0 the change flag of each section this record kind compares.
    for (Section s : k.compared)
        cleared.append(sectionRow(s).flag + QStringLiteral(" = 0"));
    // With no id, there is no WHERE clause, so every row of the record table is cleared.
    SqliteStatement statement(ADOConnection,
                              QStringLiteral("UPDATE ") + k.recordTable + QStringLiteral(" SET ") +
                                  cleared.join(QStringLiteral(", ")) +
                                  (id ? QStringLiteral(" WHERE ID = ?") : QString()));
    if (id)
        statement.bind(1, *id);
    statement.run();
}

void TDM1::InsertChange(const QString& changeTable, const QString& referenceColumn,
                        const QString& idText, const QDateTime& when, const QString& fileName,
                        const QString& source, const QString& proceedings) {
    const auto orNull = [](const QString& text) {
        // An empty source or empty proceedings is stored as NULL, while the file name is always
        // quoted, even when it is empty.
        return text.isEmpty() ? QStringLiteral("NULL") : QuotedLiteral(text);
    };
    ExecuteStatement(
        QStringLiteral("INSERT INTO ") + changeTable + QStringLiteral(" (") + referenceColumn +
        QStringLiteral(", datum, filename, zdroj, rizeni) VALUES (") + idText +
        QStringLiteral(", ") + DateToSql(when) + QStringLiteral(", ") + QuotedLiteral(fileName) +
        QStringLiteral(", ") + orNull(source) + QStringLiteral(", ") + orNull(proceedings) + u')');
}

void TDM1::Obnovit_Query(Dataset& query) {
    try {
        // An open dataset is requeried and a closed one is opened, so the same call also opens the
        // histories.
        if (query.isOpen())
            query.requery();
        else
            query.open();
    } catch (const SilentAbort&) {
        // A rule cancelled the pending save; it has said what it had to say.
    } catch (const DatabaseError& e) {
        reportRefreshError(e.className(), e.message());
    } catch (const std::exception& e) {
        reportRefreshError(QStringLiteral("std::exception"), QString::fromLocal8Bit(e.what()));
    }
}

void TDM1::reportRefreshError(const QString& className, const QString& message) {
    // The "\r\n" breaks put the class name and the message on lines of their own.
    m_messages.showMessage(QStringLiteral("Došlo k chybě. \r\nException class name = ") +
                           className + QStringLiteral("\r\nException message = ") + message);
}

void TDM1::ExecuteStatement(const QString& jetSql) {
    // Only one statement per text, since SqliteStatement rejects anything after the first.
    SqliteStatement statement(ADOConnection, JetSql::toSqlite(jetSql));
    statement.run();
}

std::unique_ptr<Dataset> TDM1::OpenStatement(const QString& jetSql) {
    // Opened before it is returned, so the caller can read the first row at once, as GetMaxId()
    // does.
    auto q = std::make_unique<Dataset>(ADOConnection, QStringLiteral("Query"), QStringList{jetSql});
    q->open();
    return q;
}

QString TDM1::QuotedLiteral(const QString& text) {
    QString quoted = text;
    // Each single quote is doubled, so it's becomes 'it''s', and the text cannot end the literal
    // early.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace veritam
