/*
 * Turns a RunNews into the notice's subject and plain-text body. subjectOf picks a single subject
 * line by priority, and text() builds the body line by line and pairs it with that subject.
 */
#include "notice/RunNews.h"

#include <QStringList>

namespace veritam {

namespace {

/// "1 změna", "3 změny", "5 změn".
QString changeCount(int n) {
    // Czech plural choice: 1 takes "změna", 2 to 4 take "změny", and everything else takes "změn",
    // including 0 and numbers such as 22.
    if (n == 1)
        return QStringLiteral("1 změna");
    if (n >= 2 && n <= 4)
        return QStringLiteral("%1 změny").arg(n);
    return QStringLiteral("%1 změn").arg(n);
}

QString subjectOf(const RunNews& news) {
    // Changes outrank every other case. The subject names at most the first three titles and then
    // "…", so five changes give "Veritam: 5 změn (A, B, C, …)".
    if (!news.changes.empty()) {
        constexpr std::size_t kNamed = 3;
        QStringList named;
        for (std::size_t i = 0; i < news.changes.size() && i < kNamed; ++i)
            named.append(news.changes[i].title);
        if (news.changes.size() > kNamed)
            named.append(QStringLiteral("…"));
        return QStringLiteral("Veritam: %1 (%2)")
            .arg(changeCount(static_cast<int>(news.changes.size())),
                 named.join(QStringLiteral(", ")));
    }
    // Without changes the first matching case wins: nothing checked, then a refusal, then records
    // left over by the API limit, then the key notice. Only when none of these holds does the
    // subject say the check found no change.
    if (news.checked == 0)
        return QStringLiteral("Veritam: kontrola neproběhla");
    if (!news.refusal.isEmpty())
        return QStringLiteral("Veritam: kontrola neproběhla celá");
    if (news.deferred > 0)
        return QStringLiteral("Veritam: denní limit dotazů API nestačil");
    if (!news.apiNotice.isEmpty())
        return QStringLiteral("Veritam: klíč k API katastru brzy vyprší");
    return QStringLiteral("Veritam: kontrola bez změn");
}

} // namespace

NoticeText RunNews::text() const {
    QStringList lines;
    const QString run =
        QStringLiteral("Kontrola %1").arg(when.toString(QStringLiteral("d. M. yyyy H:mm")));
    // Never a word of a check that did not take place.
    if (!changes.empty())
        lines.append(run + QStringLiteral(" našla změny:"));
    else if (checked == 0)
        lines.append(run + QStringLiteral(" neproběhla: nezkontrolovala žádný záznam."));
    else
        lines.append(run + QStringLiteral(" nenašla ve zkontrolovaných záznamech (%1) žádnou "
                                          "změnu.")
                               .arg(checked));
    for (const Change& change : changes) {
        lines.append(QString());
        lines.append(change.title);
        lines.append(QStringLiteral("  Co se změnilo: ") + change.changes);
        if (!change.snapshot.isEmpty())
            lines.append(QStringLiteral("  Snímek: ") + change.snapshot);
    }
    // One blank line separates the change list from the remarks below it, and it is added only
    // when at least one remark follows.
    if (!refusal.isEmpty() || deferred > 0 || !apiNotice.isEmpty())
        lines.append(QString());
    if (!refusal.isEmpty())
        lines.append((checked == 0 ? QStringLiteral("Příčina: ")
                                   : QStringLiteral("Kontrola byla ukončena: ")) +
                     refusal);
    if (deferred > 0)
        lines.append(QStringLiteral("Na příští kontrolu zbývá záznamů: %1 (denní limit dotazů "
                                    "API).")
                         .arg(deferred));
    if (!apiNotice.isEmpty())
        lines.append(apiNotice);
    lines.append(QString());
    // The totals line always closes the body, whatever came before it.
    lines.append(QStringLiteral("Zkontrolováno záznamů: %1, změn: %2, nezdařilo se: %3.")
                     .arg(checked)
                     .arg(changes.size())
                     .arg(failed));
    return {subjectOf(*this), lines.join(u'\n')};
}

} // namespace veritam
