/*
 * Keeps one copy of the program per data folder. A lock file in the folder decides which process
 * owns it. A local socket, named from the folder, lets later starts hand the owner a "check" or
 * "show" request, which it emits as `requested`. lockDataFolder combines resolving and locking for
 * the console entries.
 */
#include "app/SingleInstance.h"

#include "app/ProcessSettings.h"
#include "platform/UserMessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

namespace veritam {

namespace {

/// The socket's name follows the folder, whichever way it was written.
QString serverName(const QString& dataFolder) {
    // The absolute, cleaned path is hashed and the first 24 hex digits are used, so "C:/data/" and
    // "C:/data" give the same name.
    const QByteArray folder = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
    return QStringLiteral("veritam-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24));
}

// Applies separately to connecting and to writing.
constexpr int kWaitMs = 3000;

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_lock(dataFolder + QStringLiteral("veritam.lock")) {
    // Never stale by age: a lock is taken over only when its process is gone.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock() {
    // Does not wait. Only a lock held by another live process returns false; any other failure to
    // take it returns true.
    if (!m_lock.tryLock(0))
        return m_lock.error() != QLockFile::LockFailedError;
    // Once taken, the lock file is readable and writable by its owner only.
    QFile::setPermissions(m_dataFolder + QStringLiteral("veritam.lock"),
                          QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool SingleInstance::hand(Request request) const {
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataFolder));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // Any request other than CheckAll is sent as "show".
    socket.write(request == Request::CheckAll ? "check\n" : "show\n");
    return socket.waitForBytesWritten(kWaitMs);
}

QString SingleInstance::busyText() {
    return QStringLiteral("Datovou složku právě používá jiná spuštěná kopie programu (například "
                          "automatická kontrola nebo načítání seznamu). Zkuste to znovu, až "
                          "skončí.");
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption); // this user's starts only
    // Removes a name that a killed copy left behind, which would otherwise make listen fail.
    QLocalServer::removeServer(serverName(m_dataFolder));       // left by a killed copy
    // If listening fails, nothing is reported and no requests arrive.
    if (!m_server->listen(serverName(m_dataFolder)))
        return;
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Each socket deletes itself once its client disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Each complete line is one request, and anything but "check" counts as Show. A
                // line not yet complete waits for the next readyRead.
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    emit requested(line == "check" ? Request::CheckAll : Request::Show);
                }
            });
        }
    });
}

std::optional<QString> lockDataFolder(const CommandLine& commandLine, UserMessages& messages,
                                      const QString& refused,
                                      std::unique_ptr<SingleInstance>& lock) {
    QString dataFolder;
    // A missing home folder is reported and gives no folder, and `lock` is then left untouched.
    try {
        dataFolder = dataFolderOf(commandLine);
    } catch (const NoDataHomeError& e) {
        messages.showError(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    lock = std::make_unique<SingleInstance>(dataFolder);
    // When the folder is busy, `lock` still holds an unlocked SingleInstance and the caller gets
    // no folder.
    if (!lock->tryLock()) {
        messages.showError(refused + SingleInstance::busyText());
        return std::nullopt;
    }
    return dataFolder;
}

} // namespace veritam
