#pragma once

#include <QString>
#include <QStringList>

namespace veritam {

struct Comparison;
struct ProceedingStep;
struct WatchedRecord;
enum class RecordKind;

/// Every line text of the run log, the change summary and the change log, built here and
/// nowhere else, from the kind table's templates and the record as read for its check.
namespace LogLines {

/// "st. " for a building parcel, the number, and " / " with the subdivision when it has one.
QString parcelLabel(const WatchedRecord& record);

/// The record as the user names it: "parcela st. 12/3", "stavba č. 45", "jednotka 1200/14";
/// `withPlace` adds where it lies: ", k. ú. 602582", ", obec 554782".
QString description(const WatchedRecord& record, bool withPlace = false);

QString runStarted();
/// "Procházím parcelu č. …", "Procházím stavbu č. …", "Procházím jednotku č. …".
/// "Procházím parcelu č. 345 / 6 (Benice) Louka": the place and the record's own name, where
/// it has them.
QString visiting(const WatchedRecord& record, const QString& place = {});
/// "Změna: vlastníci, nové řízení V-1234/2026-101."
QString changed(const Comparison& comparison);
/// The totals a run ends with.
QString totals(int checked, int changes, int failed, int left);
QString pageLoaded();
/// The failure block: an empty line, the asterisks, the record, an empty line.
QString failure(const WatchedRecord& record);
/// The failure block with a last line that says why the record failed.
QString failure(const WatchedRecord& record, const QString& cause);
/// The block for a change that was found but could not be recorded, and why.
QString unrecorded(const WatchedRecord& record, const QString& why);
QString runEnded();
/// The last line of a run the user interrupted, with the number of records checked.
QString runInterrupted(int checked);
/// The portal refused and the run stops asking it; `why` is the refusal in a sentence.
QString runRefused(const QString& why);

/// The proceedings that came and went: "nové řízení Z-55/2026-101, skončené řízení
/// V-1234/2026-101"; empty when none did.
QString proceedings(const Comparison& comparison);
/// What changed: the sections' words and the proceedings, "vlastníci, nové řízení …".
QString changes(const Comparison& comparison);
/// A record whose object exists no more: "Parcela 777 už v katastru není", or, as far as
/// the portal tells, "…: pravděpodobně zaniklo…"; with its possible successors where known
/// ("777/1, 777/2 (stejné kmenové číslo, v místě původní parcely)").
QString ceased(const WatchedRecord& record, bool probably, const QString& successors);
/// A line of the change summary, with what changed: "Změna u stavby 45, vlastní označení
/// Dům: vlastníci, ochrana".
QString summary(const WatchedRecord& record, const Comparison& comparison);

/// A record as a notice names it: its description and own name, "parcela 123/4 Zahrada".
QString named(const WatchedRecord& record);
/// A changed record as a desktop notification names it, with the sections that changed:
/// "parcela 123/4 Zahrada: vlastníci, nové řízení V-1234/2026-101".
QString notification(const WatchedRecord& record, const Comparison& comparison);

/// A step of a proceeding: "Rozhodnutí o povolení vkladu 10. 12. 2026".
QString step(const ProceedingStep& step);
/// What is new on a proceeding under way, on the objects it touches: "Řízení V-1234/2026-101
/// (parcela 123/4 Zahrada): Rozhodnutí o povolení vkladu 10. 12. 2026, stav: V řízení".
QString proceedingNews(const QString& number, const QString& objects, const QStringList& said);
/// "Řízení V-1234/2026-101 skončilo: Provedení vkladu 12. 12. 2026, Ukončení řízení …".
QString proceedingEnded(const QString& number, const QStringList& lastSteps);
/// The API gives the detail no more: the following ends, and nothing is said of an outcome.
QString proceedingDetailGone(const QString& number);
/// Followed `days` days past its plomba without an end shown.
QString proceedingLeft(const QString& number, int days);
/// Proceedings under way while no key lets the run follow them.
QString proceedingsWithoutKey(int count);

/// A watched title deed as the lines name it: "LV 1001 (Nové Město)".
QString titleDeed(const QString& number, const QString& territory);
/// What appeared on a title deed or left it, and its owners: "přibyla parcela 125/1; odešla
/// parcela 123/8". `appeared`, `left`: the objects' keys.
QString titleDeedChanges(const QStringList& appeared, const QStringList& left, bool owners);
/// The record a title deed is reached through is on it no more; `through`: the record it is
/// reached through now, empty when none is known.
QString titleDeedWayIn(const QString& record, const QString& through);
/// A line of news of a title deed: "LV 1001 (Nové Město): přibyla parcela 125/1".
QString titleDeedLine(const QString& deed, const QString& what);
/// Title deeds watched while the API alone reads the records.
QString titleDeedsThroughApi(int count);

/// A line of history_log.txt; `snapshotPath` is the snapshot file's full path.
QString history(RecordKind kind, const QString& id, const QString& nazev,
                const QString& snapshotPath);

} // namespace LogLines
} // namespace veritam
