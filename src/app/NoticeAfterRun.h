#pragma once

#include <QString>

#include <functional>

namespace veritam {

class FullCheckRun;

/// After an automatic run: its news by e-mail and to the push address, as the data folder's
/// settings ask. Each failure is told to `said` (the run log), a sentence each; the run's
/// outcome is not touched.
void noticeAfterRun(const FullCheckRun& run, const QString& dataFolder,
                    const std::function<void(const QString&)>& said);

} // namespace veritam
