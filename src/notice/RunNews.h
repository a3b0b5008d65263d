#pragma once

#include "notice/MailMessage.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace veritam {

/// What an unattended run has to tell: the records in which it recorded a change, a
/// refusal of the portal or the API, records the API's limit left, a word about the key.
struct RunNews {
    struct Change {
        QString title;    ///< "parcela 123/4 Zahrada"
        QString changes;  ///< "vlastníci, nové řízení V-1234/2026-101, přijato …"
        QString snapshot; ///< the snapshot's file
    };
    std::vector<Change> changes;
    QString refusal;
    int deferred = 0;
    QString apiNotice;
    int checked = 0;
    int failed = 0;
    QDateTime when;

    bool any() const {
        return !changes.empty() || !refusal.isEmpty() || deferred > 0 || !apiNotice.isEmpty();
    }
    /// "Veritam: 2 změny (parcela 123/4 Zahrada, jednotka 1520/7)" and the text: each
    /// changed record, what changed and its snapshot, then the rest and the run's totals.
    NoticeText text() const;
};

} // namespace veritam
