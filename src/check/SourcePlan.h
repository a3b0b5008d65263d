#pragma once

#include "portal/ApiSettings.h"

#include <QDateTime>
#include <QString>

namespace veritam {

struct WatchedRecord;

/// Which sources read a record, and what a failure of one means for the other. The only
/// reader of the source setting below the windows: the full run, the single check and a
/// saved record's first lookup (the import's too) all go by it.
///
///   portal  the portal alone
///   api     the API alone; without a key nothing is checked, and that is said
///   oba     the API first, the portal when the API's reading differs from what is stored,
///           when the portal's last check is `portalDays` or more days old (0: every time),
///           or when the API could not read the record (also when its part has ended: a
///           refused key, the day's limit); then the portal's reading stands. Without a
///           key: the portal alone, said once. A refusal of either source ends only that
///           source's part.
class SourcePlan {
public:
    enum class Mode { Portal, Api, Both };
    /// What the API made of a record before the portal's turn.
    enum class ApiVerdict {
        Same,    ///< read, and it agrees with what is stored
        Differs, ///< read, and something differs
        /// failed, gone, a server error, refused, or not asked: its part had ended, or the
        /// day's calls do not reach the record
        CouldNotRead,
    };

    SourcePlan(Mode mode, ApiSettings api, int portalDays);
    /// The settings of the data folder (the API's key from the keyring where it lies).
    static SourcePlan load(const QString& dataFolder);

    Mode mode() const { return m_mode; }
    bool readsApi() const;
    bool readsPortal() const { return m_mode != Mode::Api; }
    const ApiSettings& api() const { return m_api; }
    /// The API alone without a key: why nothing can be checked. Empty otherwise.
    QString missingKey() const;
    /// What the run log says of the sources once per run; empty for the portal alone.
    QString runLine() const;
    /// Whether the portal reads the record after the API's verdict.
    bool portalDue(const WatchedRecord& record, ApiVerdict api, const QDateTime& now) const;

private:
    Mode m_mode;
    ApiSettings m_api;
    int m_portalDays;
};

} // namespace veritam
