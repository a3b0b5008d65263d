/*
 * Clears snapshot files that a killed recording left behind. It first gathers the file names named
 * by the rows of every kind's change table, in slash form and relative to the data folder. If
 * reading those rows throws, it removes nothing and returns 0. Otherwise it walks each kind's
 * snapshot folder record by record. In each record folder it removes staged files older than
 * `before`, and every html file in the recorder's name form that no row names and that was last
 * modified before `before`.
 */
#include "analysis/SnapshotLeftovers.h"

#include "platform/DurableFile.h"
#include "store/Dataset.h"
#include "store/RecordKind.h"
#include "store/TDM1.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace veritam {

namespace {

/// The snapshot files change rows name, relative to the data folder as the rows name them
/// (an older row may name it with backslashes or whole).
QSet<QString> namedSnapshots(TDM1& dm) {
    QSet<QString> named;
    const QString dataFolder = QDir::fromNativeSeparators(dm.dataFolder());
    for (RecordKind kind : kAllRecordKinds) {
        const auto rows =
            dm.OpenStatement(QStringLiteral("SELECT filename FROM ") + kindTable(kind).changeTable);
        for (rows->first(); !rows->eof(); rows->next()) {
            QString name = rows->text(QStringLiteral("filename"));
            // Rows may hold backslashes. Turning them into '/' lets them compare with the paths
            // built below, which always use '/'.
            name.replace(u'\\', u'/');
            // A row naming the whole path loses the data folder prefix. For example
            // "<folder>historie/lv/lv-id-3/x.html" becomes "historie/lv/lv-id-3/x.html", the same
            // form as `folder + fileName`.
            if (name.startsWith(dataFolder))
                name.remove(0, dataFolder.size());
            named.insert(name);
        }
    }
    return named;
}

} // namespace

int removeSnapshotLeftovers(TDM1& dm, const QDateTime& before) {
    QSet<QString> named;
    // Without the named set, any file could look unnamed, so a failure here keeps every snapshot.
    try {
        named = namedSnapshots(dm);
    } catch (const std::exception&) {
        return 0;
    }
    // As the recorder names them: the moment of the change, a number when it was taken.
    static const QRegularExpression snapshotName(
        QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2},\\d{2}\\.\\d{2}\\.\\d{2}(-\\d+)?\\.html$"));
    const QString dataFolder = dm.dataFolder();
    int removed = 0;
    for (RecordKind kind : kAllRecordKinds) {
        // Take "historie/parcely/parcela-id-" as an example. It gives kindFolder
        // "historie/parcely/" and recordPrefix "parcela-id-", so record folders such as
        // "parcela-id-12" are listed.
        const QString prefix = kindTable(kind).snapshotFolder; // "historie/parcely/parcela-id-"
        const QString kindFolder = prefix.section(u'/', 0, -2) + u'/';
        const QString recordPrefix = prefix.section(u'/', -1);
        const QStringList records =
            QDir(dataFolder + kindFolder).entryList({recordPrefix + u'*'}, QDir::Dirs);
        for (const QString& record : records) {
            const QString folder = kindFolder + record + u'/';
            removed += DurableFile::removeStaged(dataFolder + folder, before);
            const QFileInfoList files =
                QDir(dataFolder + folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files);
            // A file is counted only when all four checks pass in order: the name form matches, no
            // row names it, it is older than `before`, and the remove succeeds.
            for (const QFileInfo& file : files)
                if (snapshotName.match(file.fileName()).hasMatch() &&
                    !named.contains(folder + file.fileName()) && file.lastModified() < before &&
                    QFile::remove(file.filePath()))
                    ++removed;
        }
    }
    return removed;
}

} // namespace veritam
