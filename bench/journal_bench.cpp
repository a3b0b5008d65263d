// The check journal at the size of years of daily checks: 2,000 records checked on 500 days,
// 1,000,000 entries. Prints the database's growth per entry and the time of --verify's
// recomputation of the whole chain (goal: well under a minute).
#include "BenchSupport.h"
#include "store/Journal.h"
#include "store/RecordEditorPort.h"
#include "store/RecordKind.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace veritam;

namespace {

// The two counts make 2,000 × 500 = 1,000,000 entries.
constexpr int kRecords = 2000;
constexpr int kDays = 500;

// The main file plus its write-ahead log; a file that does not exist adds 0.
qint64 databaseBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal"})
        bytes +=
            QFileInfo(folder + Schema::databaseFileName() + QString::fromLatin1(suffix)).size();
    return bytes;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The file must exist before TDM1 opens it in the folder.
    Schema::createDatabase(folder + Schema::databaseFileName());
    bench::StderrMessages messages;
    NoRecordEditor editor;
    TDM1 dm(messages, editor);
    dm.DataModuleCreate(folder);
    // The records whose stored values the verification compares with the last entries.
    dm.ADOConnection.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO parcely (user_id, uzemi, druh_cislovani, cislo_1, nazev, "
                       "hash_vymera, hash_vlastnici, hash_ochrana, hash_omezeni, hash_jine, "
                       "hash_prevod, hash_lv) SELECT 1, 602582, 2, i, 'Zahrada', '%2', '%2', '%2', "
                       "'%2', '%2', '%2', '%2' FROM n")
            .arg(kRecords)
            .arg(QStringLiteral("6F1662BB4EEEF2E1E884F4EBEBA84982")));
    // This is taken after the records are inserted, so the growth counts the journal's entries
    // alone.
    const qint64 before = databaseBytes(folder);
    QElapsedTimer clock;
    clock.start();
    for (int day = 0; day < kDays; ++day) {
        // Each day's 2,000 appends commit together, giving 500 commits in all rather than a
        // million.
        SqliteTransaction transaction(dm.ADOConnection);
        for (int record = 1; record <= kRecords; ++record) {
            Journal::Entry entry;
            entry.kind = RecordKind::Parcel;
            entry.recordId = record;
            entry.description = QStringLiteral("parcela %1 Zahrada").arg(record);
            entry.source = QStringLiteral("portál");
            entry.outcome = Journal::Outcome::Unchanged;
            // Every entry carries the same seven values as the records' stored columns, so each
            // record's last entry agrees with its row.
            for (const char* column : {"hash_vymera", "hash_vlastnici", "hash_ochrana",
                                       "hash_omezeni", "hash_jine", "hash_prevod", "hash_lv"})
                entry.values.emplace_back(QString::fromLatin1(column),
                                          QStringLiteral("6F1662BB4EEEF2E1E884F4EBEBA84982"));
            Journal::append(dm, entry);
        }
        transaction.commit();
    }
    const double writing = static_cast<double>(clock.elapsed()) / 1000.0;
    // TRUNCATE moves the log's pages into the main file and empties the log, so `after` measures
    // the data once, in its final place.
    dm.ADOConnection.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 after = databaseBytes(folder);
    // The product is taken in 64 bits.
    const qint64 entries = static_cast<qint64>(kRecords) * kDays;
    std::printf("entries: %lld, written in %.1f s\n", static_cast<long long>(entries), writing);
    std::printf("database growth per entry: %.0f bytes\n",
                static_cast<double>(after - before) / static_cast<double>(entries));
    // The verification gets a connection of its own on the same file, apart from dm's.
    SqliteConnection connection;
    connection.open(folder + Schema::databaseFileName());
    // The clock is restarted here, so the time printed below covers the verification alone.
    clock.restart();
    const Journal::Verdict verdict = Journal::verify(connection, folder);
    std::printf("verify: %.1f s, %d entries, %lld problems\n",
                static_cast<double>(clock.elapsed()) / 1000.0, verdict.entries,
                static_cast<long long>(verdict.problems.size()));
    return 0;
}
