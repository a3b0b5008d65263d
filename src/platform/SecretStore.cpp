/*
 * Talks to the desktop secret store through QtKeychain under the program's own service name, one
 * blocking job at a time. Each of read, write and remove first asks runs() whether a store can be
 * reached on the session bus, and answers NoService at once when none can. Otherwise it fills a
 * job and hands it to run(), which waits for the job in a local event loop and turns its outcome
 * into an Answer.
 */
#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>

namespace veritam::SecretStore {

namespace {

const QString kService = QStringLiteral("Veritam");

/// A store that waits for an unlock nobody answers (a run without a display) is given up.
constexpr std::chrono::seconds kAnswerLimit{60};

// The job lives on the caller's stack, so it must not delete itself. With the fallback off, an
// unusable store fails instead of the secret being kept elsewhere.
Answer run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerLimit, &loop, &QEventLoop::quit);
    job.start();
    // The job may already finish inside start(); entering the loop then would wait for the timer,
    // because the earlier quit is lost.
    if (!finished)
        loop.exec();
    Answer answer;
    // Still unfinished here means the timer ended the loop, so a store that waits for an unlock
    // counts as Refused.
    if (!finished) {
        answer.result = Answer::Result::Refused;
        answer.detail = QStringLiteral("klíčenka neodpověděla do %1 s").arg(kAnswerLimit.count());
        return answer;
    }
    answer.detail = job.errorString();
    // Each error QKeychain names is mapped: a locked or declined store and any other failure all
    // become Refused, with the job's own text kept in detail.
    switch (job.error()) {
    case QKeychain::NoError:
        answer.result = Answer::Result::Done;
        break;
    case QKeychain::EntryNotFound:
        answer.result = Answer::Result::Missing;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        answer.result = Answer::Result::NoService;
        break;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::OtherError:
        answer.result = Answer::Result::Refused;
        break;
    }
    return answer;
}

} // namespace

bool runs() {
    static const QStringList kStores{QStringLiteral("org.freedesktop.secrets"),
                                     QStringLiteral("org.kde.kwalletd6"),
                                     QStringLiteral("org.kde.kwalletd5")};
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface* names = bus.interface();
    // A store that is not running yet but that the bus would start on demand also counts. When
    // that list cannot be fetched, only the running names are checked.
    const QDBusReply<QStringList> activatable = names->call(QStringLiteral("ListActivatableNames"));
    for (const QString& store : kStores)
        if (names->isServiceRegistered(store) ||
            (activatable.isValid() && activatable.value().contains(store)))
            return true;
    return false;
}

Answer read(const QString& name) {
    if (!runs())
        return {};
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(name);
    Answer answer = run(job);
    if (answer.done())
        answer.secret = job.textData();
    return answer;
}

Answer write(const QString& name, const QString& secret) {
    if (!runs())
        return {};
    QKeychain::WritePasswordJob job(kService);
    job.setKey(name);
    job.setTextData(secret);
    return run(job);
}

Answer remove(const QString& name) {
    if (!runs())
        return {};
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(name);
    return run(job);
}

QString refusalText(const Answer& answer, const QString& what, const QString& remedy) {
    // NoService points to a run outside the user's session. Every other result reads as a refusal,
    // with the store's words added when detail has any.
    if (answer.result == Answer::Result::NoService)
        return QStringLiteral("Klíčenka systému, ve které je %1, teď není dostupná (program "
                              "běží mimo přihlášení uživatele, například z cronu?). %2")
            .arg(what, remedy);
    return QStringLiteral("Klíčenka systému nevydala %1 (je zamčená, nebo přístup odmítla%2). %3")
        .arg(what, answer.detail.isEmpty() ? QString() : QStringLiteral(": ") + answer.detail,
             remedy);
}

} // namespace veritam::SecretStore
