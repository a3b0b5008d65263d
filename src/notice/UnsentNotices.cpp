/*
 * Keeps undelivered notices in one UTF-8 file of the data folder: keep appends a timestamped
 * block, read returns the whole file trimmed, and clear deletes it.
 */
#include "notice/UnsentNotices.h"

#include "platform/DurableFile.h"

#include <QFile>

namespace veritam::UnsentNotices {

QString path(const QString& dataFolder) {
    // The file name is appended directly, so dataFolder must already end with a separator.
    return dataFolder + QStringLiteral("oznameni-neodeslana.txt");
}

void keep(const QString& dataFolder, const NoticeText& text, const QDateTime& when) {
    const QString block = QStringLiteral("=== %1 ===\n%2\n\n%3\n\n")
                              .arg(when.toString(QStringLiteral("d. M. yyyy H:mm")), text.subject,
                                   text.body.trimmed());
    DurableFile::append(path(dataFolder), block.toUtf8());
}

QString read(const QString& dataFolder) {
    return QString::fromUtf8(DurableFile::readIfExists(path(dataFolder))).trimmed();
}

void clear(const QString& dataFolder) {
    QFile file(path(dataFolder));
    // A file that is already missing counts as cleared.
    if (file.exists() && !file.remove())
        throw FileError(FileError::Action::Write, path(dataFolder), file.errorString());
}

} // namespace veritam::UnsentNotices
