/*
 * Defines the SQLite schema as SQL text and uses that one text both to create a database file and
 * to bring an older file up to it. createStatements joins the base tables with the journal,
 * proceedings and title-deed statements. createDatabase writes them into a temporary owner-only
 * file in one transaction and renames it into place. upgrade parses the same text into tables and
 * column declarations, adds what a file lacks, creates three later tables whole, and raises
 * user_version. Any edit to the SQL text therefore changes both new files and upgrades, and its
 * line layout is what the parser reads.
 */
#include "store/Schema.h"

#include "platform/DurableFile.h"
#include "store/DatabaseError.h"
#include "store/SqliteConnection.h"

#include <QFile>
#include <QFileInfo>

#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace veritam::Schema {

QString databaseFileName() {
    return QStringLiteral("katastr_data.sqlite");
}

// Yes/no columns are BOOLEAN (0 or 1, never empty), date-times DATETIME (ISO text to the
// second); the declared types tell the datasets how to present the values.
QString createStatements() {
    // declaredColumns reads this text line by line, so each CREATE TABLE must open its own line
    // and each column must sit alone on a line indented four spaces. A column added later must
    // also survive ALTER TABLE ADD COLUMN, so a NOT NULL column needs a DEFAULT. The user_version
    // set here is the one a new file starts with.
    return QStringLiteral(R"SQL(
CREATE TABLE parcely (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    uzemi INTEGER,
    typ_parcely TEXT,
    puvod_parcely INTEGER,
    druh_cislovani INTEGER,
    cislo_1 INTEGER,
    cislo_2 INTEGER,
    nazev TEXT,
    kontrolovat BOOLEAN NOT NULL DEFAULT 0 CHECK (kontrolovat IN (0, 1)),
    posledni_kontrola DATETIME,
    zmeny BOOLEAN NOT NULL DEFAULT 0 CHECK (zmeny IN (0, 1)),
    hash_vymera TEXT,
    hash_vlastnici TEXT,
    hash_ochrana TEXT,
    hash_omezeni TEXT,
    hash_jine TEXT,
    zmena_vymera BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_vymera IN (0, 1)),
    zmena_vlastnici BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_vlastnici IN (0, 1)),
    zmena_ochrana BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_ochrana IN (0, 1)),
    zmena_omezeni BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_omezeni IN (0, 1)),
    zmena_jine BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_jine IN (0, 1)),
    hash TEXT,
    hash_prevod TEXT,
    zmena_prevod BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_prevod IN (0, 1)),
    iskn_id INTEGER,
    hash_lv TEXT,
    zmena_lv BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_lv IN (0, 1)),
    portal_kontrola DATETIME,
    chyba_kontroly TEXT,
    chyba_datum DATETIME,
    zaniklo DATETIME,
    zaniklo_overeno DATETIME,
    nenalezeno INTEGER NOT NULL DEFAULT 0,
    definicni_bod TEXT,
    nastupci TEXT
);
CREATE TABLE stavby (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    obec INTEGER,
    cast_obce INTEGER,
    typ_stavby INTEGER,
    cislo_stavby INTEGER,
    nazev TEXT,
    kontrolovat BOOLEAN NOT NULL DEFAULT 0 CHECK (kontrolovat IN (0, 1)),
    posledni_kontrola DATETIME,
    zmeny BOOLEAN NOT NULL DEFAULT 0 CHECK (zmeny IN (0, 1)),
    hash_vlastnici TEXT,
    hash_ochrana TEXT,
    hash_omezeni TEXT,
    hash_jine TEXT,
    zmena_vlastnici BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_vlastnici IN (0, 1)),
    zmena_ochrana BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_ochrana IN (0, 1)),
    zmena_omezeni BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_omezeni IN (0, 1)),
    zmena_jine BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_jine IN (0, 1)),
    hash TEXT,
    hash_prevod TEXT,
    zmena_prevod BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_prevod IN (0, 1)),
    iskn_id INTEGER,
    hash_lv TEXT,
    zmena_lv BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_lv IN (0, 1)),
    portal_kontrola DATETIME,
    chyba_kontroly TEXT,
    chyba_datum DATETIME,
    zaniklo DATETIME,
    zaniklo_overeno DATETIME,
    nenalezeno INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE jednotky (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    obec INTEGER,
    cast_obce INTEGER,
    typ_stavby INTEGER,
    cislo_stavby INTEGER,
    cislo_jednotky INTEGER,
    nazev TEXT,
    kontrolovat BOOLEAN NOT NULL DEFAULT 0 CHECK (kontrolovat IN (0, 1)),
    posledni_kontrola DATETIME,
    zmeny BOOLEAN NOT NULL DEFAULT 0 CHECK (zmeny IN (0, 1)),
    hash_podil TEXT,
    hash_vlastnici TEXT,
    hash_ochrana TEXT,
    hash_omezeni TEXT,
    hash_jine TEXT,
    zmena_podil BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_podil IN (0, 1)),
    zmena_vlastnici BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_vlastnici IN (0, 1)),
    zmena_ochrana BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_ochrana IN (0, 1)),
    zmena_omezeni BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_omezeni IN (0, 1)),
    zmena_jine BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_jine IN (0, 1)),
    hash TEXT,
    hash_prevod TEXT,
    zmena_prevod BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_prevod IN (0, 1)),
    iskn_id INTEGER,
    hash_lv TEXT,
    zmena_lv BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_lv IN (0, 1)),
    portal_kontrola DATETIME,
    chyba_kontroly TEXT,
    chyba_datum DATETIME,
    zaniklo DATETIME,
    zaniklo_overeno DATETIME,
    nenalezeno INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE zmeny_parcel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    id_parcely INTEGER,
    datum DATETIME,
    filename TEXT,
    zdroj TEXT,
    rizeni TEXT
);
CREATE INDEX zmeny_parcel_id_parcely ON zmeny_parcel (id_parcely);
CREATE TABLE zmeny_staveb (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    id_stavby INTEGER,
    datum DATETIME,
    filename TEXT,
    zdroj TEXT,
    rizeni TEXT
);
CREATE INDEX zmeny_staveb_id_stavby ON zmeny_staveb (id_stavby);
CREATE TABLE zmeny_jednotek (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    id_jednotky INTEGER,
    datum DATETIME,
    filename TEXT,
    zdroj TEXT,
    rizeni TEXT
);
CREATE INDEX zmeny_jednotek_id_jednotky ON zmeny_jednotek (id_jednotky);
CREATE TABLE user_table (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    login TEXT,
    heslo TEXT,
    prihlasovat BOOLEAN NOT NULL DEFAULT 0 CHECK (prihlasovat IN (0, 1))
);
CREATE TABLE kat_uzemi_obce (
    ku_kod INTEGER,
    ku_nazev TEXT,
    obec_kod INTEGER,
    obec_nazev TEXT,
    okres_nazev TEXT
);
CREATE INDEX kat_uzemi_obce_ku_kod ON kat_uzemi_obce (ku_kod);
CREATE INDEX kat_uzemi_obce_obec_kod ON kat_uzemi_obce (obec_kod);
CREATE TABLE kat_casti_obce (
    kod INTEGER,
    nazev TEXT,
    obec_kod INTEGER
);
CREATE INDEX kat_casti_obce_kod ON kat_casti_obce (kod);
INSERT INTO user_table (login, heslo, prihlasovat) VALUES ('prihlasovaci_jmeno', '', 0);
PRAGMA user_version = 3;
)SQL") + journalStatements() +
           proceedingStatements() + titleDeedStatements();
}

// This group, and the proceeding and journal groups below, belong to createStatements and are also
// run alone by upgrade when their first table is missing, so one text serves both paths.
QString titleDeedStatements() {
    // Here kontrolovat defaults to 1, unlike in the parcel, building and unit tables.
    return QStringLiteral(R"SQL(CREATE TABLE lv (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    uzemi INTEGER,
    cislo_lv INTEGER,
    nazev_uzemi TEXT,
    nazev TEXT,
    druh INTEGER,
    zaznam INTEGER,
    pres TEXT,
    sledovat_nove BOOLEAN NOT NULL DEFAULT 0 CHECK (sledovat_nove IN (0, 1)),
    kontrolovat BOOLEAN NOT NULL DEFAULT 1 CHECK (kontrolovat IN (0, 1)),
    posledni_kontrola DATETIME,
    zmeny BOOLEAN NOT NULL DEFAULT 0 CHECK (zmeny IN (0, 1)),
    hash_vlastnici TEXT,
    seznam_objektu TEXT,
    zmena_vlastnici BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_vlastnici IN (0, 1)),
    zmena_objekty BOOLEAN NOT NULL DEFAULT 0 CHECK (zmena_objekty IN (0, 1)),
    chyba_kontroly TEXT,
    chyba_datum DATETIME
);
CREATE TABLE zmeny_lv (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    id_lv INTEGER,
    datum DATETIME,
    filename TEXT,
    zdroj TEXT,
    popis TEXT
);
CREATE INDEX zmeny_lv_id_lv ON zmeny_lv (id_lv);
)SQL");
}

QString proceedingStatements() {
    // rizeni_objekty is created together with rizeni; its unique index allows one row per
    // proceeding, druh and zaznam.
    return QStringLiteral(R"SQL(CREATE TABLE rizeni (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    cislo TEXT NOT NULL UNIQUE,
    typ TEXT,
    poradove_cislo INTEGER,
    rok INTEGER,
    pracoviste INTEGER,
    iskn_id INTEGER,
    prijato DATE,
    stav TEXT,
    stav_uhrady TEXT,
    operace TEXT,
    navazana TEXT,
    nacteno DATETIME,
    plomba_zmizela DATETIME,
    ukonceno DATETIME,
    zaver TEXT,
    novinky BOOLEAN NOT NULL DEFAULT 0 CHECK (novinky IN (0, 1))
);
CREATE TABLE rizeni_objekty (
    rizeni INTEGER NOT NULL,
    druh INTEGER NOT NULL,
    zaznam INTEGER NOT NULL,
    plomba BOOLEAN NOT NULL DEFAULT 1 CHECK (plomba IN (0, 1)),
    od DATETIME,
    zmizela DATETIME
);
CREATE UNIQUE INDEX rizeni_objekty_klic ON rizeni_objekty (rizeni, druh, zaznam);
CREATE INDEX rizeni_objekty_zaznam ON rizeni_objekty (druh, zaznam);
)SQL");
}

QString journalStatements() {
    // One row per check of a record, chained by SHA-256 (32 bytes each): a compact row.
    return QStringLiteral(R"SQL(CREATE TABLE denik (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    cas TEXT,
    druh INTEGER,
    zaznam INTEGER,
    popis TEXT,
    zdroj TEXT,
    vysledek TEXT,
    hodnoty TEXT,
    zmena INTEGER,
    snimek BLOB,
    predchozi BLOB,
    otisk BLOB,
    razitko BLOB
);
)SQL");
}

namespace {

void writeNewDatabase(const QString& temporary) {
    SqliteConnection connection;
    connection.open(temporary, SqliteConnection::Mode::Create);
    // The journal must be a rollback journal while the file is still temporary, or its
    // content would sit in a WAL file named after it.
    connection.exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
    // Every statement, the seeded user row and user_version included, runs in one transaction, and
    // the commit is reached only when all of them have succeeded.
    SqliteTransaction transaction(connection);
    connection.exec(createStatements());
    transaction.commit();
}

/// The columns of each table as the statements above declare them: name, declaration.
std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> declaredColumns() {
    // Each entry pairs a table name with its columns in declared order, and each column pairs its
    // name with its full declaration text.
    std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> tables;
    for (const QString& line : createStatements().split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("CREATE TABLE "))) {
            // The third word is the table name: "CREATE TABLE parcely (" gives "parcely".
            tables.push_back({trimmed.section(u' ', 2, 2), {}});
            continue;
        }
        // A column's line is indented, one to a line; the closing line is not.
        if (tables.empty() || !line.startsWith(QLatin1String("    ")))
            continue;
        QString declaration = trimmed;
        if (declaration.endsWith(u','))
            declaration.chop(1);
        // E.g. "    kontrolovat BOOLEAN NOT NULL DEFAULT 0 CHECK (kontrolovat IN (0, 1))," yields
        // the name kontrolovat and the whole declaration without its comma.
        tables.back().second.push_back({declaration.section(u' ', 0, 0), declaration});
    }
    return tables;
}

} // namespace

void upgrade(SqliteConnection& connection) {
    // A column this version declares and the file lacks is added; every row stays, and
    // the new column reads as its default (empty, or 0 for a flag).
    SqliteTransaction transaction(connection);
    // Tables are visited in the order the statements declare them, all inside one transaction that
    // is committed at the end.
    for (const auto& [table, columns] : declaredColumns()) {
        QStringList present;
        {
            SqliteStatement info(connection,
                                 QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
            info.bind(1, table);
            // Names are lowercased on both sides because SQLite column names ignore case.
            while (info.step())
                present.append(info.value(0).toString().toLower());
        }
        // Tables that came with later versions, made whole.
        if (present.isEmpty() && table == QLatin1String("denik")) {
            connection.exec(journalStatements());
            continue;
        }
        if (present.isEmpty() && table == QLatin1String("rizeni")) {
            connection.exec(proceedingStatements()); // with its table of objects
            continue;
        }
        if (present.isEmpty() && table == QLatin1String("lv")) {
            connection.exec(titleDeedStatements()); // with its changes
            continue;
        }
        if (present.isEmpty())
            continue; // a table another version made, or none: left alone
        // Each missing column is added with its declaration as written, CHECK and DEFAULT
        // included.
        for (const auto& [name, declaration] : columns)
            if (!present.contains(name.toLower()))
                connection.exec(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, declaration));
    }
    int stored = 0;
    {
        SqliteStatement version(connection, QStringLiteral("PRAGMA user_version"));
        if (version.step())
            stored = version.value(0).toInt();
    }
    if (stored < 3) {
        // From version 3 the protection is kept as the names of its kinds, as the API gives
        // them too; the fingerprint of the old form compares with nothing, and the next check
        // of each record reads it anew without reporting it.
        for (const char* table : {"parcely", "stavby", "jednotky"})
            connection.exec(
                QStringLiteral("UPDATE %1 SET hash_ochrana = NULL").arg(QLatin1String(table)));
    }
    // user_version is only ever raised: a file stamped above kVersion keeps its number.
    if (stored < kVersion)
        connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
    transaction.commit();
}

// The target must not exist yet; the file is built under path + ".new" and renamed into place only
// once complete, so path never names a half-written database.
void createDatabase(const QString& path) {
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("Soubor %1 už existuje.").arg(path));
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary); // left over from an interrupted creation
    // Every failure from here on removes the temporary file before throwing, which leaves neither
    // it nor path behind.
    const auto fail = [&](const QString& reason) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("Databázi %1 nelze vytvořit: %2").arg(path, reason));
    };
    // Made for its owner only before the engine opens it: the engine keeps an existing
    // file's mode and gives its journal files the same one.
    const int fd = ::open(QFile::encodeName(temporary).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail if ".new" has reappeared since the removal above, rather than
    // reusing that file.
    if (fd < 0)
        fail(DurableFile::reasonOf(errno));
    ::close(fd);
    try {
        writeNewDatabase(temporary);
    } catch (const DatabaseError& e) {
        // A DatabaseError from writing becomes the creation error, with the engine's message as
        // its reason.
        fail(e.message());
    }
    // rename(2) replaces nothing here (checked above) and is atomic on one file system.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0)
        fail(DurableFile::reasonOf(errno));
}

} // namespace veritam::Schema
