// The page "Seznam nemovitostí na LV" read in both forms of a table's header the real portal
// writes, and the link to it from an object's information page.
#include "analysis/ParsedPage.h"
#include "analysis/TitleDeedPage.h"

#include <QtTest>

using namespace veritam;

namespace {

/// An LV page of two parcels, a building and no units; `head`: each list's header in a
/// THEAD, else as a row of TH cells at the top of the body; `emptyAsRow`: an empty list as a
/// table whose row holds the notice, else as the notice alone.
QString deedPage(bool head, bool emptyAsRow) {
    // Builds a list with no objects. It is either the notice DIV alone, or a table whose single
    // row holds the notice in a TD with the same class.
    const auto empty = [emptyAsRow](const char* heading, const char* notice) {
        const QString div =
            QStringLiteral("<div class=\"nenalezenydata\">%1</div>").arg(QString::fromUtf8(notice));
        return QStringLiteral("<h2>%1</h2>").arg(QString::fromUtf8(heading)) +
               (emptyAsRow ? QStringLiteral("<table><tbody><tr><td class=\"nenalezenydata\">%1"
                                            "</td></tr></tbody></table>")
                                 .arg(QString::fromUtf8(notice))
                           : div);
    };
    // Builds a list table whose header row of TH cells sits in a THEAD when head is set, and
    // otherwise as the tbody's first row. The heading also becomes the table's summary.
    const auto list = [head](const char* heading, const char* header, const QString& rows) {
        const QString th =
            QStringLiteral("<tr><th>%1</th><th>Výměra</th></tr>").arg(QString::fromUtf8(header));
        return QStringLiteral("<h2>%1</h2><table summary=\"%1\">%2<tbody>%3%4</tbody></table>")
            .arg(QString::fromUtf8(heading),
                 head ? QStringLiteral("<thead>") + th + QStringLiteral("</thead>") : QString(),
                 head ? QString() : th, rows);
    };
    // The deed's own attribute table puts the number in STRONG inside both cells, and the
    // territory as a name followed by its code in brackets.
    return QStringLiteral(
               "<html><body><h1>Seznam nemovitostí na LV</h1>"
               "<table summary=\"LV\" class=\"atributy stinuj\"><tbody>"
               "<tr><td class=\"nazev\"><strong>Číslo LV:</strong></td><td><strong>1001"
               "</strong></td></tr><tr><td class=\"nazev\">Katastrální území:</td><td>Nové "
               "Město [727181]</td></tr></tbody></table>"
               "<h2>Vlastníci, jiní oprávnění</h2><table summary=\"Vlastníci, jiní oprávnění\">"
               "<tbody><tr><th>Vlastnické právo</th><th>Podíl</th></tr><tr><td>Novák Jan</td>"
               "<td></td></tr></tbody></table>") +
           list("Pozemky", "Parcelní číslo",
                QStringLiteral("<tr><td><a href=\"/o?1\">st. 2/1</a>; součástí pozemku je "
                               "stavba</td><td>120</td></tr><tr><td><a href=\"/o?2\">123/8</a>"
                               "</td><td>800</td></tr>")) +
           list("Stavby", "Stavba",
                QStringLiteral("<tr><td><a href=\"/o?3\">bez čp / č. ev.</a>, objekt občanské "
                               "vybavenosti, na pozemku p. č. <a href=\"/o?1\">st. 2/1</a></td>"
                               "<td></td></tr>")) +
           empty("Jednotky", "Na LV nejsou zapsány žádné jednotky.") +
           empty("Práva stavby", "Na LV nejsou zapsána žádná práva stavby.") +
           QStringLiteral("<p>Platnost k 12.12.2026 10:00:00</p></body></html>");
}

} // namespace

class TestTitleDeedPage : public QObject {
    Q_OBJECT
private slots:
    void readsBothHeaderForms_data();
    void readsBothHeaderForms();
    void otherPagesAreNoTitleDeed();
    void theLinkFromAnInformationPage();
};

// The rows cover headers in a THEAD, headers as the body's first row, and empty lists written as
// table rows.
void TestTitleDeedPage::readsBothHeaderForms_data() {
    QTest::addColumn<bool>("head");
    QTest::addColumn<bool>("emptyAsRow");
    QTest::newRow("a THEAD") << true << false;
    QTest::newRow("TH cells at the top of the body") << false << false;
    QTest::newRow("an empty list as a table's row") << true << true;
}

void TestTitleDeedPage::readsBothHeaderForms() {
    QFETCH(bool, head);
    QFETCH(bool, emptyAsRow);
    // readTitleDeed returns an empty optional for a page it does not recognise, so QVERIFY has to
    // pass before the dereferences below.
    const std::optional<TitleDeed> deed = readTitleDeed(ParsedPage(deedPage(head, emptyAsRow)));
    QVERIFY(deed);
    QCOMPARE(deed->number, QStringLiteral("1001"));
    // The territory cell "Nové Město [727181]" is split into the name before the bracket and the
    // integer inside it.
    QCOMPARE(deed->territoryName, QStringLiteral("Nové Město"));
    QCOMPARE(deed->territoryCode, 727181);
    QVERIFY(deed->owners.contains(QStringLiteral("Novák Jan")));
    // A header is no object, the building's parcel no second object, an empty list none.
    QCOMPARE(deed->objectsText(), QStringLiteral("parcela 123/8\nparcela st. 2/1\nstavba bez čp "
                                                 "/ č. ev."));
    // objects keeps page order, so the first entry is the parcel st. 2/1 with /o?1. objectsText
    // sorts instead, which puts 123/8 ahead of st. 2/1.
    QCOMPARE(deed->objects[0].address, QStringLiteral("/o?1"));
}

// None of these pages yields a deed: one has a number label under another H1, one has the right H1
// but no tables, and one is empty.
void TestTitleDeedPage::otherPagesAreNoTitleDeed() {
    for (const char* markup :
         {"<html><body><h1>Informace o pozemku</h1><table><tr><td class=\"nazev\">Číslo LV:</td>"
          "<td>1001</td></tr></table></body></html>",
          "<html><body><h1>Seznam nemovitostí na LV</h1><p>Chyba.</p></body></html>",
          "<html><body></body></html>"})
        QVERIFY(!readTitleDeed(ParsedPage(QString::fromUtf8(markup))));
}

// page puts the value in the cell after a "Číslo LV:" label whose text spans lines. titleDeedLink
// returns the href of a link in that cell, and a null QString when the cell holds plain text.
void TestTitleDeedPage::theLinkFromAnInformationPage() {
    const auto page = [](const char* value) {
        return ParsedPage(QStringLiteral("<html><body><table><tr><td class=\"nazev\">\n  Číslo "
                                         "LV:\n</td><td>%1</td></tr></table></body></html>")
                              .arg(QString::fromUtf8(value)));
    };
    QCOMPARE(titleDeedLink(page("<a href=\"/ZobrazObjekt.aspx?encrypted=AB12\" title=\"Seznam "
                                "nemovitostí na LV\">1001</a>")),
             QStringLiteral("/ZobrazObjekt.aspx?encrypted=AB12"));
    QCOMPARE(titleDeedLink(page("1001")), QString());
}

QTEST_GUILESS_MAIN(TestTitleDeedPage)
#include "tst_TitleDeedPage.moc"
