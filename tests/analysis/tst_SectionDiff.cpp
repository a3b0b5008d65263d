// What differs between two snapshots of an object, on small pages written for each case.
#include "TestSupport.h"

#include "analysis/SectionDiff.h"

#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// An information page: the share, the owners and the restrictions as tables of rows
/// ("name|share"), and some noise that differs from page to page.
QByteArray page(const char* share, std::initializer_list<const char*> owners,
                std::initializer_list<const char*> restrictions, const char* noise = "") {
    // Each row string is split at '|' into cells: "Novák Jan|1/2" becomes <tr><td>Novák
    // Jan</td><td>1/2</td></tr>.
    const auto table = [](std::initializer_list<const char*> rows) {
        QString t = QStringLiteral("<table>");
        for (const char* row : rows)
            t += QStringLiteral("<tr><td>") +
                 QString::fromUtf8(row).replace(u'|', QStringLiteral("</td><td>")) +
                 QStringLiteral("</td></tr>");
        return t + QStringLiteral("</table>");
    };
    // The noise fills the "Platnost k" paragraph. Noise that starts with "</p>" closes it and
    // opens a paragraph of its own, as the proceedings cases do.
    return (QStringLiteral(
                "<!DOCTYPE html><html><head><link href=\"../../../cascade1.css\"/>"
                "</head><body><p>Platnost k %1</p><table><tr><td class=\"nazev\">Podíl na "
                "společných částech domu:</td><td><b>%2</b></td></tr></table>"
                "<h2>Vlastníci, jiní oprávnění</h2>%3"
                "<h2>Omezení vlastnického práva</h2>%4</body></html>")
                .arg(QString::fromUtf8(noise), QString::fromUtf8(share), table(owners),
                     table(restrictions)))
        .toUtf8();
}

/// The sections that differ, as "name: -removed +added" or "name: old -> new".
QStringList differences(const QByteArray& older, const QByteArray& newer) {
    const auto a = SectionDiff::readSnapshot(older);
    const auto b = SectionDiff::readSnapshot(newer);
    // If either page is unreadable, the whole result is the single entry "unreadable", so no
    // expected list can match by chance.
    if (!a || !b)
        return {QStringLiteral("unreadable")};
    QStringList result;
    for (const SectionDiff::Change& c : SectionDiff::compare(*a, *b)) {
        // compare lists unchanged sections too, marked by differs, and these add no line.
        if (!c.differs)
            continue;
        QString line = sectionRow(c.section).name + QStringLiteral(":");
        // Text sections show old and new values. Table sections list removed rows, then added
        // rows, each joined back with '|'.
        if (sectionRow(c.section).form == SectionForm::Text)
            line += QStringLiteral(" %1 -> %2").arg(c.oldText, c.newText);
        for (const QStringList& row : c.removed)
            line += QStringLiteral(" -") + row.join(u'|');
        for (const QStringList& row : c.added)
            line += QStringLiteral(" +") + row.join(u'|');
        result.append(line);
    }
    return result;
}

} // namespace

class TestSectionDiff : public QObject {
    Q_OBJECT
private slots:
    void differences_data();
    void differences();
    void onlyAnInformationPageIsRead();
};

void TestSectionDiff::differences_data() {
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<QByteArray>("newer");
    QTest::addColumn<QStringList>("expected");
    // Every case compares against this page, with a share of 1/2, two owners and two restrictions.
    const QByteArray base = page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                                 {"Zástavní právo|Banka A", "Věcné břemeno|Obec"});
    QTest::newRow("an owner added")
        << base
        << page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2", "Dvořák Petr|1/4"},
                {"Zástavní právo|Banka A", "Věcné břemeno|Obec"})
        << texts({"vlastnici: +Dvořák Petr|1/4"});
    // Rows are compared whole, so a changed share shows as the old row removed and the new one
    // added.
    QTest::newRow("an owner removed and one changed share")
        << base
        << page("1/2", {"Nováková Eva|1/1"}, {"Zástavní právo|Banka A", "Věcné břemeno|Obec"})
        << texts({"vlastnici: -Novák Jan|1/2 -Nováková Eva|1/2 +Nováková Eva|1/1"});
    QTest::newRow("the share changed") << base
                                       << page("2/3", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                                               {"Zástavní právo|Banka A", "Věcné břemeno|Obec"})
                                       << texts({"podil: 1/2 -> 2/3"});
    // A row inserted in the middle is the only one reported; the rows after it are not counted as
    // moved.
    QTest::newRow("a restriction added between others")
        << base
        << page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                {"Zástavní právo|Banka A", "Exekuce|Soud", "Věcné břemeno|Obec"})
        << texts({"omezeni: +Exekuce|Soud"});
    // Different noise alone gives no difference at all.
    QTest::newRow("the same page with other noise")
        << base
        << page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                {"Zástavní právo|Banka A", "Věcné břemeno|Obec"}, "10.12.2026 21:07:33")
        << QStringList();
    // The noise stands in a paragraph of its own; a paragraph of proceedings follows it.
    const char* pending = "</p><p class=\"plomba\">Řízení V-1234/2026-101, Z-7/2026-702";
    // The proceedings are read from the plomba paragraph as separate numbers. Z-7/2026-702 stands
    // in both pages and is not listed.
    QTest::newRow("a proceeding came and one went")
        << page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                {"Zástavní právo|Banka A", "Věcné břemeno|Obec"}, pending)
        << page("1/2", {"Novák Jan|1/2", "Nováková Eva|1/2"},
                {"Zástavní právo|Banka A", "Věcné břemeno|Obec"},
                "</p><p class=\"plomba\">Řízení Z-55/2026-101, Z-7/2026-702")
        << texts({"rizeni: -V-1234/2026-101 +Z-55/2026-101"});
    // A page of the API's values names the sections it gives; the owners and restrictions it
    // does not give are no difference.
    const QByteArray api =
        "<!DOCTYPE html><html><head><meta name=\"oddily\" content=\"podil,ochrana,rizeni,lv\">"
        "</head><body><table><tr><td class=\"nazev\">Podíl na společných částech:</td><td>"
        "<b>2/3</b></td></tr></table></body></html>";
    // The API page names podil, ochrana, rizeni and lv, so only those are compared, in either
    // order. Its shorter label "Podíl na společných částech:" is still read as the share.
    QTest::newRow("a portal page, then the API's") << base << api << texts({"podil: 1/2 -> 2/3"});
    QTest::newRow("the API's page, then a portal page")
        << api << base << texts({"podil: 2/3 -> 1/2"});
    // The order of rows within a table is not a difference.
    QTest::newRow("rows in another order") << base
                                           << page("1/2", {"Nováková Eva|1/2", "Novák Jan|1/2"},
                                                   {"Věcné břemeno|Obec", "Zástavní právo|Banka A"})
                                           << QStringList();
}

void TestSectionDiff::differences() {
    QFETCH(QByteArray, older);
    QFETCH(QByteArray, newer);
    QFETCH(QStringList, expected);
    QCOMPARE(::differences(older, newer), expected);
}

void TestSectionDiff::onlyAnInformationPageIsRead() {
    // A page without an information page's content gives no snapshot.
    QVERIFY(!SectionDiff::readSnapshot("<html><body><h1>Omezení přístupu</h1></body></html>"));
    const auto first = SectionDiff::readSnapshot(page("1/2", {"Novák Jan|1/1"}, {}));
    QVERIFY(first);
    // rows splits the stored owners text back into one list of cells per row.
    QCOMPARE(SectionDiff::rows(Section::Owners, first->sections.vlastnici),
             std::vector<QStringList>{texts({"Novák Jan", "1/1"})});
}

QTEST_GUILESS_MAIN(TestSectionDiff)
#include "tst_SectionDiff.moc"
