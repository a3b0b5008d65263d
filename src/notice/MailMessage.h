#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace veritam {

/// What a notice says: its subject (the push's title) and its text.
struct NoticeText {
    QString subject;
    QString body;
};

/// A header's text as it may stand in a header: ASCII as it is, anything else as RFC 2047
/// encoded words of UTF-8, folded onto lines of their own.
QByteArray headerText(const QString& text);

/// The notice as an Internet message: UTF-8 text in base64, the subject as encoded words,
/// the date and a message id of the sender's domain; lines end with CR LF.
QByteArray mailMessage(const QString& sender, const QStringList& recipients, const NoticeText& text,
                       const QDateTime& date);

} // namespace veritam
