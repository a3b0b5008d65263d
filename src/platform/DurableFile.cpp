/*
 * File access that keeps data whole across failures and crashes, reporting every problem as a
 * FileError with a Czech reason. Reads take the whole of a regular file under a size limit. A
 * Staged object writes and syncs a hidden temporary file beside its target, then publish renames
 * it over the target and syncs the folder, so a reader sees either the old or the new content.
 * append adds to a file in place and cuts it back to its earlier length when the write fails.
 * removeStaged sweeps up temporary files left by interrupted writes, and tail reads the end of a
 * file.
 */
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veritam {

// The message picks read or write wording, while the path and the bare reason are kept apart for
// callers that need them.
FileError::FileError(Action action, const QString& path, const QString& reason)
    : std::runtime_error((action == Action::Read ? QStringLiteral("Soubor %1 nelze přečíst: %2.")
                                                 : QStringLiteral("Soubor %1 nelze zapsat: %2."))
                             .arg(path, reason)
                             .toStdString())
    , m_path(path)
    , m_reason(reason) {}

namespace DurableFile {

namespace {

[[noreturn]] void fail(FileError::Action action, const QString& path, int error) {
    throw FileError(action, path, reasonOf(error));
}

/// Writes every byte; a short write is retried, and one that makes no progress is an error.
bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        // An interrupted write is retried without advancing the buffer.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets EIO, so callers that read errno after a false result
            // still get a reason.
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

/// Some file systems cannot sync a folder or a file (EINVAL); they have nothing to sync.
bool synced(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

/// Syncs the folder that holds `path`, so that a name just given there lasts; 0 or errno.
int syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // O_DIRECTORY makes the open fail when the path's parent is not a folder.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is read before close, which could overwrite it.
    const int error = synced(fd) ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

QString reasonOf(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("na disku není volné místo");
    case EDQUOT:
        return QStringLiteral("je vyčerpána disková kvóta");
    case EACCES:
    case EPERM:
        return QStringLiteral("chybí oprávnění");
    case EROFS:
        return QStringLiteral("disk je jen pro čtení");
    case ENOENT:
        return QStringLiteral("složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("v cestě je soubor místo složky");
    case EISDIR:
        return QStringLiteral("na místě souboru je složka");
    case EIO:
        return QStringLiteral("chyba čtení nebo zápisu na disku");
    default:
        // Any other code falls back to the system's text, decoded from the locale's encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

QString tooLarge(qint64 limit) {
    // Whole megabytes by integer division: a limit of 10 485 760 gives "10 MB", and one of 1.5 MB
    // gives "1 MB".
    return QStringLiteral("soubor je větší než %1 MB").arg(limit / (1024 * 1024));
}

/// The whole file; nothing when it does not exist. Throws FileError otherwise.
std::optional<QByteArray> readWhole(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file is quiet; every other open error throws.
        if (errno == ENOENT)
            return std::nullopt;
        fail(FileError::Action::Read, path, errno);
    }
    // Every refusal closes the descriptor before it throws, so no path leaks it.
    const auto refuse = [&](const QString& reason) {
        ::close(fd);
        throw FileError(FileError::Action::Read, path, reason);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        refuse(reasonOf(errno));
    if (S_ISDIR(info.st_mode))
        refuse(reasonOf(EISDIR));
    if (!S_ISREG(info.st_mode))
        refuse(QStringLiteral("nejde o obyčejný soubor (je to zařízení nebo roura)"));
    // The size is checked before reading and again after each chunk, since the file may grow in
    // between.
    if (info.st_size > limit)
        refuse(tooLarge(limit));
    QByteArray content;
    content.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        // The file is read in 64 KiB chunks until end of file, and an interrupted read is retried.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse(reasonOf(errno));
        if (got == 0)
            break;
        content.append(buffer, got);
        // A file that grows while it is read.
        if (content.size() > limit)
            refuse(tooLarge(limit));
    }
    ::close(fd);
    return content;
}

} // namespace

QByteArray readIfExists(const QString& path, qint64 limit) {
    // A missing file and an empty file both give an empty array here, while read below throws for
    // a missing one.
    return readWhole(path, limit).value_or(QByteArray());
}

QByteArray read(const QString& path, qint64 limit) {
    if (std::optional<QByteArray> content = readWhole(path, limit))
        return *std::move(content);
    throw FileError(FileError::Action::Read, path, QStringLiteral("soubor neexistuje"));
}

namespace {

/// The staged file of a target: hidden, beside it, six characters of mkostemp after it.
const QRegularExpression& stagedName() {
    // Group 1 captures the target's name for removeStaged: ".nastaveni.ini.a1B2c3" gives
    // "nastaveni.ini".
    static const QRegularExpression name(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    return name;
}

} // namespace

Staged::Staged(const QString& path, const QByteArray& content, Access access)
    : m_path(path) {
    const QFileInfo target(path);
    // The temporary file sits in the target's own folder, so the later rename stays on one file
    // system, where POSIX makes it a single step.
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                           target.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file for its owner only, whatever the umask.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail(FileError::Action::Write, path, errno);
    m_temporary = pattern;
    int error = 0;
    struct stat existing {};
    // Whether a target existed is recorded now, because withdraw later needs to know it.
    m_replaces = ::stat(QFile::encodeName(path).constData(), &existing) == 0;
    // Access::Kept copies the permission bits of the file being replaced. Otherwise the owner-only
    // mode from mkostemp stays.
    if (m_replaces && access == Access::Kept && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !writeAll(fd, content))
        error = errno;
    if (error == 0 && !synced(fd))
        error = errno;
    // A network file system may report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // On any failure the temporary file is removed and its name cleared, so the destructor does
    // not unlink it a second time.
    if (error != 0) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        fail(FileError::Action::Write, path, error);
    }
}

// The moved-from object loses the temporary name and the published flag, so exactly one object can
// unlink the file.
Staged::Staged(Staged&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_temporary(std::exchange(other.m_temporary, {}))
    , m_replaces(other.m_replaces)
    , m_published(std::exchange(other.m_published, false)) {}

Staged::~Staged() {
    // A Staged that was never published leaves nothing behind.
    if (!m_published && !m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void Staged::publish() {
    const QByteArray target = QFile::encodeName(m_path);
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        fail(FileError::Action::Write, m_path, errno);
    // The flag is set before the folder sync, because the temporary name is gone from that point
    // on even if the sync throws.
    m_published = true;
    if (const int error = syncFolderOf(m_path); error != 0)
        fail(FileError::Action::Write, m_path, error);
}

void Staged::withdraw() noexcept {
    if (!m_published)
        return; // the staged file goes with this object
    // Once published, a target that did not exist before is deleted again. A replaced target keeps
    // the new content, since the old content no longer exists.
    if (!m_replaces)
        ::unlink(QFile::encodeName(m_path).constData());
    m_published = false;
    m_temporary.clear();
}

void replace(const QString& path, const QByteArray& content, Access access) {
    // The temporary object is published and then destroyed, and its destructor leaves the
    // published file alone.
    Staged(path, content, access).publish();
}

void append(const QString& path, const QByteArray& content) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    // Existence is checked before O_CREAT, so a failure can delete a file this call created.
    const bool existed = ::stat(name.constData(), &before) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(FileError::Action::Write, path, errno);
    struct stat opened {};
    // The size at open is the rollback point: if a 50-byte append to a 120-byte file fails after
    // 30 bytes, the file is cut back to 120.
    int error = ::fstat(fd, &opened) == 0 ? 0 : errno;
    if (error == 0 && (!writeAll(fd, content) || !synced(fd))) {
        error = errno;
        // What part of the content got in goes again.
        if (::ftruncate(fd, opened.st_size) == 0)
            synced(fd);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        // A file this call created is removed on failure, so a failed first append leaves no empty
        // file behind.
        if (!existed)
            ::unlink(name.constData());
        fail(FileError::Action::Write, path, error);
    }
    // A new file's name lasts only once its folder is synced; its line is written already.
    if (!existed)
        syncFolderOf(path);
}

// Deletes staged files in the folder last modified before `before`, only for the named targets, or
// for every target when `targets` is empty, and returns how many it deleted. Files that cannot be
// removed are skipped and not counted.
int removeStaged(const QString& folder, const QDateTime& before, const QStringList& targets) {
    int removed = 0;
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch staged = stagedName().match(file.fileName());
        // The time cutoff spares a file that a write still in progress has just staged.
        if (!staged.hasMatch() || (!targets.isEmpty() && !targets.contains(staged.captured(1))) ||
            file.lastModified() >= before)
            continue;
        if (QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

QByteArray tail(const QString& path, int count) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        fail(FileError::Action::Read, path, errno);
    }
    struct stat info {};
    QByteArray bytes;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0) {
        // Reads from max(0, size − count): a 1000-byte file with count 300 gives its last 300
        // bytes, while a 100-byte file is read whole.
        const off_t from = std::max<off_t>(0, info.st_size - count);
        bytes.resize(static_cast<qsizetype>(info.st_size - from));
        const ssize_t got = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), from);
        if (got < 0)
            error = errno;
        else
            bytes.resize(got);
    }
    ::close(fd);
    // The descriptor is closed before the error is thrown.
    if (error != 0)
        fail(FileError::Action::Read, path, error);
    return bytes;
}

} // namespace DurableFile
} // namespace veritam
