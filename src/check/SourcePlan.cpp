/*
 * Turns a data folder's check settings into a plan of sources, and decides for each record whether
 * the portal reads it after the API. readsApi needs both a mode other than the portal alone and a
 * non-empty key. missingKey, runLine and portalDue all go by readsApi or the mode, so Both without
 * a key behaves as the portal alone.
 */
#include "check/SourcePlan.h"

#include "portal/CheckSettings.h"
#include "store/WatchedRecord.h"

namespace veritam {

SourcePlan::SourcePlan(Mode mode, ApiSettings api, int portalDays)
    : m_mode(mode)
    , m_api(std::move(api))
    , m_portalDays(portalDays) {}

SourcePlan SourcePlan::load(const QString& dataFolder) {
    const CheckSettings settings = CheckSettings::load(dataFolder);
    Mode mode = Mode::Portal;
    switch (settings.source) {
    case CheckSettings::Source::Portal:
        break;
    case CheckSettings::Source::Api:
        mode = Mode::Api;
        break;
    case CheckSettings::Source::Both:
        mode = Mode::Both;
        break;
    }
    // The portal alone asks no keyring for the API's key.
    return {mode, mode == Mode::Portal ? ApiSettings() : ApiSettings::load(dataFolder),
            settings.portalDays};
}

bool SourcePlan::readsApi() const {
    // With Both and no key this is false, and portalDue then sends every record to the portal.
    return m_mode != Mode::Portal && !m_api.key.isEmpty();
}

QString SourcePlan::missingKey() const {
    // Both without a key yields no text here; runLine carries the notice instead.
    return m_mode == Mode::Api && m_api.key.isEmpty() ? m_api.noKeyText() : QString();
}

QString SourcePlan::runLine() const {
    switch (m_mode) {
    case Mode::Portal:
        break;
    case Mode::Api:
        return QStringLiteral("Zdroj: API katastru (vlastníky, omezení ani jiné zápisy API "
                              "neuvádí).");
    case Mode::Both:
        if (!readsApi())
            return QStringLiteral("Zdroj: jen portál nahlížení do katastru. ") + m_api.noKeyText();
        return QStringLiteral("Zdroj: API katastru; portál pro záznamy, u kterých API ukáže "
                              "změnu nebo je nepřečte, a jednou za %1 dní.")
            .arg(m_portalDays);
    }
    return {};
}

bool SourcePlan::portalDue(const WatchedRecord& record, ApiVerdict api,
                           const QDateTime& now) const {
    if (m_mode == Mode::Portal || (m_mode == Mode::Both && !readsApi()))
        return true;
    if (m_mode == Mode::Api)
        return false;
    switch (api) {
    case ApiVerdict::Differs:
    case ApiVerdict::CouldNotRead:
        return true;
    case ApiVerdict::Same:
        break;
    }
    // Example: with portalDays 7, a record last checked 7 days before now is due and one checked 6
    // days before is not; a record never checked is always due, and 0 makes every record due.
    return !record.portalChecked || record.portalChecked->daysTo(now) >= m_portalDays;
}

} // namespace veritam
