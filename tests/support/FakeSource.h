#pragma once

#include "check/WatchSource.h"
#include "store/WatchedRecord.h"

#include <variant>

namespace veritam::test {

/// A watch source that answers what the test sets and counts what it was asked: the plan's
/// and the step's logic without a browser or a simulator.
class FakeSource : public WatchSource {
public:
    explicit FakeSource(SourceKind kind)
        : m_kind(kind) {}

    SourceKind kind() const override { return m_kind; }
    std::optional<CheckOutcome> prepare() override {
        ++prepared;
        return whenPrepared;
    }
    std::variant<SourceReading, CheckOutcome> read(const WatchedRecord& record) override {
        ++reads;
        if (const auto* sections = std::get_if<TParseKatastr>(&answer))
            return reading(record, *sections);
        return std::get<CheckOutcome>(answer);
    }
    void interrupt() override {}

    /// What this source gives of the sections, with a page naming the source.
    SourceReading reading(const WatchedRecord& record, const TParseKatastr& sections) const {
        SourceReading r;
        r.reading.sections = sections;
        if (m_kind != SourceKind::Portal) // the portal gives every section
            r.reading.given = kindTable(record.kind).givenBy(m_kind);
        r.page = m_kind == SourceKind::Portal ? QStringLiteral("portál") : QStringLiteral("API");
        if (m_kind == SourceKind::Portal)
            r.reading.alsoStored = {{QStringLiteral("portal_kontrola"), stamp}};
        return r;
    }

    std::optional<CheckOutcome> whenPrepared;
    std::variant<TParseKatastr, CheckOutcome> answer;
    QDateTime stamp; ///< the portal's: when it read the record
    int prepared = 0;
    int reads = 0;

private:
    SourceKind m_kind;
};

} // namespace veritam::test
