#pragma once

#include "notice/MailMessage.h"

#include <QString>

namespace veritam {

struct NoticeSettings;

/// Delivery of a notice through libcurl: by e-mail to the SMTP server the user named, and
/// by a POST of plain text to the push address. Each waits for its server at most the time
/// the settings allow, keeping the program's windows painted meanwhile, and returns an empty
/// text when the notice was delivered, else why not, in Czech, with what to check.
QString sendMail(const NoticeSettings& settings, const NoticeText& text);
QString sendPush(const NoticeSettings& settings, const NoticeText& text);

} // namespace veritam
