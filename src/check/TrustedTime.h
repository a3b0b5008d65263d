#pragma once

#include <QString>

namespace veritam {

class TDM1;

/// Trusted time for the check journal: after a run, the chain's last entry is time-stamped by
/// the RFC 3161 authority of "[dukaz] tsa_url", its answer checked against "tsa_ca" (empty:
/// the system's certificates) and kept with the entry.
namespace TrustedTime {

/// Asks for the stamp unless no authority is named or the last entry has one. Returns the
/// run log's sentence: the authority's time, or why there is none (asked again after the next
/// run); empty when nothing was asked. Never throws: a check never fails for it.
QString stampHead(TDM1& dm);

} // namespace TrustedTime
} // namespace veritam
