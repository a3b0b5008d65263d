#pragma once

#include <QString>

namespace veritam {

/// The desktop's secret store (a Secret Service on the session bus, or what QtKeychain
/// finds), for the passwords and keys the settings file would otherwise hold scrambled.
/// Every call waits for its answer; nothing is ever kept in clear text as a fallback.
namespace SecretStore {

struct Answer {
    enum class Result {
        Done,
        Missing,   ///< read or removed: the store holds no such secret
        NoService, ///< no secret store runs here
        Refused,   ///< the store is locked, the user declined, or it failed otherwise
    };
    Result result = Result::NoService;
    QString secret; ///< what a read found
    QString detail; ///< the store's own words, when it did not do its part

    bool done() const { return result == Result::Done; }
};

/// Whether a secret store can be reached: a Secret Service (or KDE's wallet) on the session
/// bus, running or to be started by the bus.
bool runs();

/// `name` tells the secret apart within the program's own ("Veritam"). Without a store,
/// each answers NoService at once.
Answer read(const QString& name);
Answer write(const QString& name, const QString& secret);
Answer remove(const QString& name);

/// A sentence for the user: the store refused or failed to give `what` ("klíč k API
/// katastru", lower case), and what to do (`remedy`).
QString refusalText(const Answer& answer, const QString& what, const QString& remedy);

} // namespace SecretStore
} // namespace veritam
