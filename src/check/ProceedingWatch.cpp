/*
 * Reads each followed proceeding through the given reader, compares it with its last stored
 * reading and stores the new one; new steps and a changed state or payment become news. A
 * proceeding is closed in one of three ways: its detail is gone, its detail shows an end once
 * plombaGone is set, or `days` days have passed since plombaGone. A refused key, the limit, a
 * redirect or an interruption stops the loop and leaves the rest unread. Any other ApiError only
 * notes that proceeding, and the loop goes on.
 */
#include "check/ProceedingWatch.h"

#include "analysis/LogLines.h"
#include "analysis/ProceedingObjects.h"
#include "store/TDM1.h"

#include <algorithm>

namespace veritam {

namespace {

std::vector<ProceedingStep> stepsOf(const ApiProceeding& detail) {
    std::vector<ProceedingStep> steps;
    for (const ApiProceeding::Operation& o : detail.operations)
        steps.push_back({o.name, o.done});
    return steps;
}

/// The steps of `now` that `before` did not hold, each as often as it is new.
std::vector<ProceedingStep> newSteps(const std::vector<ProceedingStep>& before,
                                     std::vector<ProceedingStep> now) {
    // Each old step removes one equal step from now, so repeats are counted. Example: before [A,
    // B] and now [A, A, C] gives [A, C], because A now appears once more than before.
    for (const ProceedingStep& old : before)
        if (const auto same = std::ranges::find(now, old); same != now.end())
            now.erase(same);
    return now;
}

/// The steps of the latest day.
std::vector<ProceedingStep> lastDay(const std::vector<ProceedingStep>& steps) {
    // With no steps, the copy below takes nothing and the result is empty.
    QDate latest;
    for (const ProceedingStep& s : steps)
        latest = std::max(latest, s.done);
    std::vector<ProceedingStep> last;
    std::ranges::copy_if(steps, std::back_inserter(last),
                         [&](const ProceedingStep& s) { return s.done == latest; });
    return last;
}

QStringList texts(const std::vector<ProceedingStep>& steps) {
    QStringList result;
    for (const ProceedingStep& s : steps)
        result.append(LogLines::step(s));
    return result;
}

} // namespace

ProceedingWatch::ProceedingWatch(TDM1& dm, int days)
    : m_dm(dm)
    , m_days(days) {}

int ProceedingWatch::toRead(TDM1& dm) {
    return static_cast<int>(ProceedingBook::followed(dm.ADOConnection).size());
}

bool ProceedingWatch::showsEnd(const ApiProceeding& detail) {
    // The ending step as the API names it; a state that says so where no step does.
    static const QStringList endingStates = {QStringLiteral("ukončen"), QStringLiteral("vyřízen"),
                                             QStringLiteral("zastaven"),
                                             QStringLiteral("zamítnut")};
    if (std::ranges::any_of(detail.operations, [](const ApiProceeding::Operation& o) {
            return o.name.startsWith(QStringLiteral("Ukončení řízení"), Qt::CaseInsensitive);
        }))
        return true;
    return std::ranges::any_of(endingStates, [&](const QString& word) {
        return detail.state.contains(word, Qt::CaseInsensitive);
    });
}

ProceedingWatch::Result ProceedingWatch::follow(const std::vector<StoredProceeding>& proceedings,
                                                const Reader& read) {
    Result result;
    SqliteConnection& db = m_dm.ADOConnection;
    for (const StoredProceeding& before : proceedings) {
        std::optional<ApiProceeding> detail;
        // Only these four causes stop the whole loop; `interrupted` tells the caller whether the
        // user or the API stopped it.
        try {
            detail = read(before);
        } catch (const ApiError& e) {
            switch (e.cause()) {
            case ApiError::Cause::KeyRefused:
            case ApiError::Cause::Limit:
            case ApiError::Cause::Redirected:
            case ApiError::Cause::Interrupted:
                result.stopped = e.message();
                result.interrupted = e.cause() == ApiError::Cause::Interrupted;
                return result;
            default:
                result.notes.append(QStringLiteral("Řízení %1 se nepodařilo načíst: %2")
                                        .arg(before.number, e.message()));
                continue;
            }
        }
        // One time per proceeding serves both the reading's stamp and any closing.
        const QDateTime now = m_dm.now();
        if (!detail) {
            const QString line = LogLines::proceedingDetailGone(before.number);
            ProceedingBook::close(db, before.id, line, now, false);
            result.notes.append(line);
            continue;
        }
        // A copy of the stored proceeding, so its id, number and plombaGone carry over; only the
        // API's fields are replaced.
        StoredProceeding reading = before;
        reading.isknId = detail->id;
        reading.received = detail->received;
        reading.state = detail->state;
        reading.payment = detail->payment;
        reading.steps = stepsOf(*detail);
        reading.linked = detail->linked;
        reading.read = now;
        // The first reading is the baseline: news only against an earlier one.
        const bool earlier = before.read.isValid();
        // On a first reading fresh stays empty, and the state and payment checks below are also
        // skipped, so a new proceeding tells nothing.
        const std::vector<ProceedingStep> fresh =
            earlier ? newSteps(before.steps, reading.steps) : std::vector<ProceedingStep>();
        QStringList said = texts(fresh);
        // A state or payment that has become empty is stored but not told.
        if (earlier && reading.state != before.state && !reading.state.isEmpty())
            said.append(QStringLiteral("stav: ") + reading.state);
        if (earlier && reading.payment != before.payment && !reading.payment.isEmpty())
            said.append(QStringLiteral("úhrada: ") + reading.payment);
        // An end shown while plombaGone is still unset is stored but neither told nor closed; a
        // later run decides again.
        const bool ended = before.plombaGone.isValid() && showsEnd(*detail);
        ProceedingBook::storeReading(db, reading, !said.isEmpty() || ended);
        const QString objects = proceedingObjectNames(m_dm, before.id).join(QStringLiteral(", "));
        const QString title =
            QStringLiteral("řízení %1").arg(before.number) +
            (objects.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(objects));
        if (ended) {
            // With no new step, the end is told with the steps of the latest day. Example: steps
            // on 3 May and two on 10 May give the two of 10 May.
            const QStringList last = texts(fresh.empty() ? lastDay(reading.steps) : fresh);
            const QString line = LogLines::proceedingEnded(before.number, last);
            ProceedingBook::close(db, before.id, line, now, true);
            result.news.push_back(
                {title, QStringLiteral("skončilo: ") + last.join(QStringLiteral(", ")), line, {}});
            continue;
        }
        if (!said.isEmpty())
            result.news.push_back({title,
                                   said.join(QStringLiteral(", ")),
                                   LogLines::proceedingNews(before.number, objects, said),
                                   {}});
        // News told in this run still goes out before the closing. Example: with plombaGone on 1
        // May at noon and days 30, the first run at or after 31 May at noon closes it.
        if (before.plombaGone.isValid() && before.plombaGone.addDays(m_days) <= now) {
            const QString line = LogLines::proceedingLeft(before.number, m_days);
            ProceedingBook::close(db, before.id, line, now, false);
            result.notes.append(line);
        }
    }
    return result;
}

} // namespace veritam
