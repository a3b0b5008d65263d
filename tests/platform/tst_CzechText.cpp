// The text of a list another program saved: which encoding, read right or refused, never
// garbled.
#include "platform/CzechText.h"

#include <QtTest>

using namespace veritam;

namespace {

// Writes the byte order mark first, then splits each UTF-16 code unit of the string into its high
// and low byte, in the order the mark states.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// The LF-ended list with Czech letters that every row which decodes must yield.
const QString kList = QStringLiteral("druh;nazev\nparcela;Žluťoučký kůň\nparcela;Šťovík\n");

} // namespace

class TestCzechText : public QObject {
    Q_OBJECT
private slots:
    void readsRightOrRefuses_data();
    void readsRightOrRefuses();
};

void TestCzechText::readsRightOrRefuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding"); // or the start of the refusal
    // The same list with CR LF in Windows-1250; it must decode to kList, so CR LF becomes LF.
    const QByteArray cp1250 = "druh;nazev\r\nparcela;\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n"
                              "parcela;\x8A\x9Dov\xEDk\r\n";
    QTest::newRow("UTF-8") << kList.toUtf8() << kList << "UTF-8";
    QTest::newRow("UTF-8 with its mark, CR LF")
        << QByteArray("\xEF\xBB\xBF") +
               QString(kList).replace(u'\n', QStringLiteral("\r\n")).toUtf8()
        << kList << "UTF-8";
    // A CR alone must also become LF.
    QTest::newRow("CR alone ends the lines")
        << QString(kList).replace(u'\n', u'\r').toUtf8() << kList << "UTF-8";
    QTest::newRow("UTF-16 LE with its mark") << utf16(kList, true) << kList << "UTF-16";
    QTest::newRow("UTF-16 BE with its mark, CR LF")
        << utf16(QString(kList).replace(u'\n', QStringLiteral("\r\n")), false) << kList << "UTF-16";
    QTest::newRow("Windows-1250") << cp1250 << kList << "Windows-1250";
    QTest::newRow("ISO-8859-2")
        << QByteArray(
               "druh;nazev\nparcela;\xAElu\xBBou\xE8k\xFD k\xF9\xF2\nparcela;\xA9\xBBov\xEDk\n")
        << kList << "ISO-8859-2";
    // When the bytes fit both code pages, the result must name Windows-1250.
    QTest::newRow("letters both code pages share")
        << QByteArray("druh;nazev\nparcela;P\xF8\xED\xE8n\xE1\n")
        << QStringLiteral("druh;nazev\nparcela;Příčná\n") << "Windows-1250";
    // Refused rows expect empty text, and their encoding column holds the start of the refusal
    // instead.
    QTest::newRow("UTF-16 without its mark")
        << utf16(kList, true).mid(2) << QString() << "obsahuje nulové bajty";
    QTest::newRow("UTF-16 cut in a character")
        << utf16(kList, true).chopped(1) << QString() << "text v kódování UTF-16 je poškozený";
    QTest::newRow("a byte Windows-1250 lacks")
        << QByteArray("druh;nazev\nparcela;\x81\xE8\n") << QString()
        << "není v kódování UTF-8, Windows-1250 ani ISO-8859-2";
}

void TestCzechText::readsRightOrRefuses() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    const CzechText::Decoded decoded = CzechText::decode(bytes);
    QCOMPARE(decoded.text, text);
    // Empty expected text marks a refusal row, so it checks the refusal instead of the encoding.
    if (text.isEmpty())
        QVERIFY2(decoded.refusal.startsWith(encoding), qPrintable(decoded.refusal));
    else
        QCOMPARE(decoded.encoding, encoding);
}

QTEST_GUILESS_MAIN(TestCzechText)
#include "tst_CzechText.moc"
