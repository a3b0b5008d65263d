#pragma once

#include <QString>
#include <QStringList>

namespace veritam {

struct NoticeSettings;
struct RunNews;

/// The notice after an unattended run, as the data folder's settings ask: by e-mail and to
/// the push address when the run has news (or always, when asked), carrying what earlier
/// notices could not deliver. The notice is kept in the outbox before it goes, and each way
/// removes its copy once delivered. Returns what failed, a sentence each, for the run log;
/// nothing when all went, or nothing was to be sent.
QStringList sendRunNotice(const QString& dataFolder, const RunNews& news);

/// A test message through every way the settings name; returns what failed, a sentence
/// each, or the missing settings.
QStringList sendTestNotice(const NoticeSettings& settings);

} // namespace veritam
