#include "platform/CzechText.h"

#include "platform/CodePage1250.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace veritam::CzechText {

namespace {

/// Where ISO-8859-2 differs from Windows-1250 (bytes 0xA0..0xFF; below it has controls).
constexpr std::array<std::pair<unsigned char, char16_t>, 15> kLatin2Differs = {{
    {0xA1, 0x0104},
    {0xA5, 0x013D},
    {0xA6, 0x015A},
    {0xA9, 0x0160},
    {0xAB, 0x0164},
    {0xAC, 0x0179},
    {0xAE, 0x017D},
    {0xB1, 0x0105},
    {0xB5, 0x013E},
    {0xB6, 0x015B},
    {0xB7, 0x02C7},
    {0xB9, 0x0161},
    {0xBB, 0x0165},
    {0xBC, 0x017A},
    {0xBE, 0x017E},
}};

/// Š Ť Ž š ť ž in ISO-8859-2: in Windows-1250 these bytes are © « ® ą » ľ, which a Czech
/// list hardly holds, while it hardly lacks those letters.
bool isLatin2CzechLetter(unsigned char b) {
    return b == 0xA9 || b == 0xAB || b == 0xAE || b == 0xB9 || b == 0xBB || b == 0xBE;
}

Decoded refused(const QString& why) {
    Decoded d;
    d.refusal = why;
    return d;
}

Decoded read(QString text, const char* encoding, bool guessed = false) {
    Decoded d;
    d.text = std::move(text);
    d.encoding = QString::fromLatin1(encoding);
    d.guessed = guessed;
    return d;
}

QString decodeLatin2(const QByteArray& bytes) {
    QString text = CodePage1250::decode(bytes);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto it =
            std::ranges::find(kLatin2Differs, b, &std::pair<unsigned char, char16_t>::first);
        if (it != kLatin2Differs.end())
            text[i] = QChar(it->second);
    }
    return text;
}

Decoded decodeUtf16(const QByteArray& bytes, QStringDecoder::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError() || bytes.size() % 2 != 0)
        return refused(QStringLiteral("text v kódování UTF-16 je poškozený"));
    return read(std::move(text), "UTF-16");
}

/// The text of the bytes, before their line ends are made one.
Decoded decodeBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, QStringDecoder::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, QStringDecoder::Utf16BE);
    if (bytes.contains('\0'))
        return refused(QStringLiteral("obsahuje nulové bajty – je zřejmě v kódování UTF-16 "
                                      "bez označení (BOM), nebo to není text"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return read(std::move(text), "UTF-8");
    bool controls = false;
    bool latin2Letters = false;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes no text of Windows-1250 holds.
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return refused(QStringLiteral("není v kódování UTF-8, Windows-1250 ani ISO-8859-2"));
        controls = controls || (b >= 0x80 && b <= 0x9F);
        latin2Letters = latin2Letters || isLatin2CzechLetter(b);
    }
    // ISO-8859-2 has controls where Windows-1250 has Š, Ť, Ž, š, ť, ž and quotes.
    if (latin2Letters && !controls)
        return read(decodeLatin2(bytes), "ISO-8859-2", true);
    return read(CodePage1250::decode(bytes), "Windows-1250", true);
}

} // namespace

Decoded decode(const QByteArray& bytes) {
    Decoded decoded = decodeBytes(bytes);
    if (decoded.text.startsWith(QChar(0xFEFF)))
        decoded.text.remove(0, 1);
    decoded.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.text.replace(u'\r', u'\n');
    return decoded;
}

} // namespace veritam::CzechText
