#pragma once

#include "notice/MailMessage.h"

#include <QDateTime>
#include <QString>

namespace veritam {

/// oznameni-neodeslana.txt in the data folder: the notices that could not be sent, kept
/// until a later notice carries them. UTF-8; each notice a block headed by its time.
namespace UnsentNotices {

QString path(const QString& dataFolder);

/// Appends the notice, durably as the change log. Throws FileError.
void keep(const QString& dataFolder, const NoticeText& text, const QDateTime& when);
/// Everything kept; empty when nothing is. Throws FileError when the file cannot be read.
QString read(const QString& dataFolder);
/// Throws FileError.
void clear(const QString& dataFolder);

} // namespace UnsentNotices
} // namespace veritam
