#pragma once

#include "analysis/ChangeRecorder.h"

#include <QString>

namespace veritam {

/// What the check of one record came to, or what one source's reading of it did.
struct CheckOutcome {
    enum class Result {
        Unchanged,   ///< compared, nothing differs
        Changed,     ///< a change was recorded (or the first values were stored)
        Failed,      ///< this record alone: not found, an odd page, a server error
        Refused,     ///< the source refuses: no further request is to be made of it
        Interrupted, ///< the user interrupted, or the program is ending
        Deferred,    ///< no source was to read it now (the API's part ended): the next run's
    };
    Result result = Result::Unchanged;
    Comparison comparison;    ///< Changed: what did
    QString cause;            ///< Failed, Refused: why, in a sentence for the user
    bool notShown = false;    ///< Failed: the source answered, but not with the object
    bool gone = false;        ///< Failed: the object's id is gone and no search finds it
    bool unreachable = false; ///< Failed: no page or answer came (time limit, no connection)
    bool told = false;        ///< Refused: the user has been told already
    QString portalMessage;    ///< Failed: what the portal said on its search page instead
    /// The portal was asked for the record, and whether its page came (the run counts the
    /// lookups in a row that could not reach it).
    bool portalAsked = false;
    bool portalUnreachable = false;

    bool checked() const { return result == Result::Unchanged || result == Result::Changed; }

    static CheckOutcome failed(const QString& cause, bool notShown = false);
    static CheckOutcome interrupted(const QString& cause);
    static CheckOutcome refused(const QString& cause, bool told = false);
};

} // namespace veritam
