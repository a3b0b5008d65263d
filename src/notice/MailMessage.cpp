/*
 * Builds the bytes of a plain-text notice e-mail. mailMessage normalises the body's line ends,
 * writes the From, To, Subject, Date and Message-ID headers and the MIME headers, then appends the
 * body as UTF-8 in base64 lines. headerText passes a header's text through unchanged when it is
 * printable ASCII, else encodes it with encodedWords. sendPush uses headerText alone for the push
 * title.
 */
#include "notice/MailMessage.h"

#include <QUuid>

namespace veritam {

namespace {

/// RFC 2047 encoded words of at most 75 characters, each on a line of its own after the
/// first; no character's bytes are split between two words.
QByteArray encodedWords(const QString& text) {
    // Each word is "=?UTF-8?B?" (10) plus 60 base64 characters plus "?=" (2), so 72 characters,
    // within the limit of 75.
    constexpr qsizetype kBytesPerWord = 45; // 60 characters of base64
    QByteArray result;
    QByteArray word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + word.toBase64() + "?=";
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        // Example: with 44 bytes in the word, a 2-byte character would make 46, so the word is
        // closed first and the character starts the next one.
        if (word.size() + character.size() > kBytesPerWord)
            flush();
        word += character;
    }
    flush();
    return result;
}

// Tab, line ends and anything above '~' count as not plain, so such text goes out as encoded
// words.
bool plainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray base64Lines(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    QByteArray result;
    // Lines of 76 base64 characters; for example, 100 bytes give 136 characters, split into lines
    // of 76 and 60.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        result += encoded.mid(at, 76) + "\r\n";
    return result;
}

} // namespace

QByteArray headerText(const QString& text) {
    // Line breaks become spaces first, so the text cannot start a header line of its own.
    const QString line = QString(text).replace(u'\n', u' ').replace(u'\r', u' ');
    return plainAscii(line) ? line.toLatin1() : encodedWords(line);
}

QByteArray mailMessage(const QString& sender, const QStringList& recipients, const NoticeText& text,
                       const QDateTime& date) {
    // The body's line ends are CR LF whatever the text holds.
    QString body = text.body;
    // Order matters: CR LF is first reduced to LF so the next step does not turn it into CR CR LF;
    // "a\r\nb\n" becomes "a\nb\n", then "a\r\nb\r\n".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\n', QStringLiteral("\r\n"));
    if (!body.endsWith(QStringLiteral("\r\n")))
        body += QStringLiteral("\r\n");
    const QString domain = sender.section(u'@', -1).section(u'>', 0, 0).trimmed();
    QByteArray message;
    message += "From: " + sender.toUtf8() + "\r\n";
    message += "To: " + recipients.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    message += "Subject: " + headerText(text.subject) + "\r\n";
    message += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    message += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
               '@' + (domain.isEmpty() ? QByteArray("veritam.invalid") : domain.toUtf8()) + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "\r\n";
    message += base64Lines(body.toUtf8());
    return message;
}

} // namespace veritam
