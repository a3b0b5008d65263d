#pragma once

#include <QString>

namespace veritam {
class SqliteConnection;
}

namespace veritam::Schema {

/// The version kept in PRAGMA user_version, for later migrations.
constexpr int kVersion = 3;

/// The file name of the database in the data folder.
QString databaseFileName();

/// The statements that create every table of a new database, with its one user row.
QString createStatements();
/// The check journal's table ("denik"), which an upgrade adds to an older database.
QString journalStatements();
/// The proceedings' tables ("rizeni", "rizeni_objekty"), which an upgrade adds too.
QString proceedingStatements();
/// The watched title deeds' tables ("lv", "zmeny_lv"), which an upgrade adds too.
QString titleDeedStatements();

/// Brings a database an earlier version made up to this one: the columns it lacks are
/// added, no row is lost; a stored value kept in an older form is cleared, to be read anew
/// by the next check without a report. Throws DatabaseError.
void upgrade(SqliteConnection& connection);

/// Creates a new database file at `path` with all tables. Written under a temporary
/// name and renamed into place, so a crash never leaves a half-made database behind.
/// Throws DatabaseError; an existing file is never touched.
void createDatabase(const QString& path);

} // namespace veritam::Schema
