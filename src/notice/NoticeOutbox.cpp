/*
 * Keeps each notice as a small text file in one subfolder per channel until that channel has
 * delivered it. post writes the same file name into every requested channel's folder. waiting
 * reads one channel's files back in name order, and remove deletes the files of notices that were
 * sent. adoptUnsentFile turns the old single file of unsent notices into one posted notice.
 */
#include "notice/NoticeOutbox.h"

#include "platform/DataFolder.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace veritam::NoticeOutbox {

namespace {

QString channelName(Channel channel) {
    return channel == Channel::Mail ? QStringLiteral("e-mail") : QStringLiteral("push");
}

QString unsentFile(const QString& dataFolder) {
    return dataFolder + QStringLiteral("oznameni-neodeslana.txt");
}

/// The channel's folder, made for its owner only when missing.
QString madeFolder(const QString& dataFolder, Channel channel) {
    // errno is read right after createWithParents fails, before anything else can change it.
    const QString path = folder(dataFolder, channel);
    if (!DataFolder::createWithParents(path))
        throw FileError(FileError::Action::Write, path, DurableFile::reasonOf(errno));
    return path;
}

} // namespace

QString folder(const QString& dataFolder, Channel channel) {
    return dataFolder + QStringLiteral("oznameni-k-odeslani/") + channelName(channel) + u'/';
}

QString post(const QString& dataFolder, const NoticeText& text, const QDateTime& when,
             const std::vector<Channel>& channels) {
    QStringList folders;
    for (Channel channel : channels)
        folders.append(madeFolder(dataFolder, channel));
    // Names sort as the notices came; the number tells apart two of one second.
    QString name;
    // The first pass builds the name with 001. A further pass with 002, 003 and so on runs while
    // that name exists in any of the channel folders, so one name is free in all of them. The name
    // follows the pattern yyyyMMdd-HHmmss-001.txt.
    for (int n = 1; name.isEmpty() ||
                    std::ranges::any_of(
                        folders, [&](const QString& f) { return QFileInfo::exists(f + name); });
         ++n)
        name = when.toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
               QStringLiteral("%1.txt").arg(n, 3, 10, QLatin1Char('0'));
    // The file holds the ISO time on its first line, the subject on its second, and the body on
    // the rest; waiting splits the file back along these lines.
    const QByteArray content =
        (when.toString(Qt::ISODate) + u'\n' + text.subject + u'\n' + text.body).toUtf8();
    for (const QString& f : folders)
        DurableFile::replace(f + name, content, DurableFile::Access::OwnerOnly);
    return name;
}

std::vector<Notice> waiting(const QString& dataFolder, Channel channel) {
    const QString path = folder(dataFolder, channel);
    std::vector<Notice> notices;
    const QStringList names =
        QDir(path).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString content = QString::fromUtf8(DurableFile::read(path + name));
        Notice notice;
        notice.file = path + name;
        notice.when = QDateTime::fromString(content.section(u'\n', 0, 0), Qt::ISODate);
        notice.text.subject = content.section(u'\n', 1, 1);
        notice.text.body = content.section(u'\n', 2);
        notices.push_back(std::move(notice));
    }
    return notices;
}

void remove(const std::vector<Notice>& sent) {
    for (const Notice& notice : sent) {
        QFile file(notice.file);
        // A file that is already gone counts as removed.
        if (file.exists() && !file.remove())
            throw FileError(FileError::Action::Write, notice.file, file.errorString());
    }
}

void adoptUnsentFile(const QString& dataFolder, const std::vector<Channel>& channels) {
    const QString path = unsentFile(dataFolder);
    const QString kept = QString::fromUtf8(DurableFile::readIfExists(path)).trimmed();
    // An empty file is only deleted, while a missing one is left alone.
    if (kept.isEmpty() && !QFileInfo::exists(path))
        return;
    // The notice is posted before the old file is removed. If the program stops between the two,
    // the text is still kept, possibly twice.
    if (!kept.isEmpty())
        post(dataFolder, {QStringLiteral("Veritam: dříve neodeslaná oznámení"), kept},
             QFileInfo(path).lastModified(), channels);
    QFile file(path);
    if (!file.remove())
        throw FileError(FileError::Action::Write, path, file.errorString());
}

} // namespace veritam::NoticeOutbox
