// Cutting the sections and the proceedings out of a page's markup, rule by rule, on small fixtures.
#include "TestSupport.h"

#include "analysis/Fingerprint.h"
#include "analysis/ParsedPage.h"
#include "analysis/SectionExtractor.h"

#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Wraps a body fragment in a minimal head and body that ends with CRLF, so each fixture is a whole
// page. Any %1-style markers in the fragment survive, and labelCells_data fills them afterwards
// with arg().
QString page(const char* body) {
    return QStringLiteral("<head><title>x</title></head><body>") + QString::fromUtf8(body) +
           QStringLiteral("</body>\r\n");
}

// Goes through the QString overload. protectionIsTheNamesOfItsKinds calls the ParsedPage overload
// instead, because only that one is handed a pointer for the earlier forms.
TParseKatastr extract(const QString& markup) {
    return ExtractSections(markup);
}

} // namespace

class TestSectionExtractor : public QObject {
    Q_OBJECT
private slots:
    void labelCells_data();
    void labelCells();
    void headings_data();
    void headings();
    void missingSectionIsEmpty();
    void protectionIsTheNamesOfItsKinds_data();
    void protectionIsTheNamesOfItsKinds();
    void proceedings_data();
    void proceedings();
    void valuePastTheEndIsAnError();
    void sameMarkupSameText();
    void fingerprints_data();
    void fingerprints();
};

// Each row gives a page and the expected area, share and title-deed number. An empty expectation
// means no label matched and the field stays empty.
void TestSectionExtractor::labelCells_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("vymera");
    QTest::addColumn<QString>("podil");
    QTest::addColumn<QString>("lv");
    // The label sits in a TD with a class, and its value in a B inside the next TD. The value is
    // therefore the second element after the label cell: TD, then TD, then B.
    const char* row = "<table><tr><td class=\"%1\">%2</td><td><b>%3</b></td></tr></table>";
    auto make = [row](const char* cls, const char* label, const char* value) {
        return page(row).arg(QString::fromUtf8(cls), QString::fromUtf8(label),
                             QString::fromUtf8(value));
    };
    QTest::newRow("area two elements on") << make("nazev", "Výměra [m2]:", "1254") << "1254"
                                          << ""
                                          << "";
    // The attribute holds "nazev" as one token among others, and that already makes the cell no
    // label cell.
    QTest::newRow("class must be exactly nazev") << make("nazev x", "Výměra [m2]:", "1254") << ""
                                                 << ""
                                                 << "";
    // White space a browser collapses does not count at the label's ends; a no-break
    // space is part of the text.
    QTest::newRow("label written across lines")
        << make("nazev", "\n    Výměra [m2]:\n  ", "1254") << "1254"
        << ""
        << "";
    // A browser keeps &nbsp; as text, so the label ends in a no-break space, no longer matches,
    // and the area stays empty.
    QTest::newRow("label followed by a no-break space")
        << make("nazev", "Výměra [m2]:&nbsp;", "1254") << ""
        << ""
        << "";
    // The share's label only has to begin with these words. Whatever follows them, here
    // "společných částech:", still selects the cell.
    QTest::newRow("Podíl na with further words")
        << make("nazev", "Podíl na společných částech:", "1/20") << ""
        << "1/20"
        << "";
    // The first word alone is not enough to match the share's label.
    QTest::newRow("only the word before the blank") << make("nazev", "Podíl", "1/20") << ""
                                                    << ""
                                                    << "";
    // Only a TD with the class counts, so the same label in a TH leaves the area empty.
    QTest::newRow("a TH is no label cell")
        << page("<table><tr><th class=\"nazev\">Výměra [m2]:</th><td><b>5</b></td></tr></table>")
        << ""
        << ""
        << "";
    // Joining two whole pages gives two area labels. The later value, 2, replaces the earlier 1.
    QTest::newRow("last label wins")
        << (make("nazev", "Výměra [m2]:", "1") + make("nazev", "Výměra [m2]:", "2")) << "2"
        << ""
        << "";
    // The title deed's number is the next cell's whole text, taken here from inside a link and
    // without any B.
    QTest::newRow("the title deed's number, the next cell")
        << page("<table><tr><td class=\"nazev\">Číslo LV:</td><td><a href=\"/LV?t=9\">4321</a>"
                "</td></tr></table>")
        << ""
        << ""
        << "4321";
    // The value's text comes out unchanged, inner space and apostrophe included.
    QTest::newRow("apostrophe kept") << make("nazev", "Výměra [m2]:", "12 O'Neil") << "12 O'Neil"
                                     << ""
                                     << "";
}

// All three fields are compared on every row, so a label must not fill a field other than its own.
void TestSectionExtractor::labelCells() {
    QFETCH(QString, markup);
    QFETCH(QString, vymera);
    QFETCH(QString, podil);
    QFETCH(QString, lv);
    const TParseKatastr s = extract(markup);
    QCOMPARE(s.vymera, vymera);
    QCOMPARE(s.podil, podil);
    QCOMPARE(s.lv, lv);
}

// Each row gives a page and the expected text under two H2 headings. An empty string means the
// heading was not found.
void TestSectionExtractor::headings_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("vlastnici");
    QTest::addColumn<QString>("jine");
    // Cells in a row are joined by a tab and rows by a newline. Runs of white space inside a cell,
    // such as "  " or "\n", collapse to one space. The newlines between tags add nothing, which
    // gives two lines of name, tab, share.
    QTest::newRow("a table's whole text, rows and cells")
        << page("<h2>Vlastníci, jiní oprávnění</h2>\n<table><tbody>\n<tr><td>Novák  "
                "Jan</td><td>1/2</td></tr>\n"
                "<tr><td>Nováková\nMarie</td><td>1/2</td></tr></tbody></table>")
        << "Novák Jan\t1/2\nNováková Marie\t1/2"
        << "";
    // When a heading occurs twice the later one wins, and a BR inside the section becomes a line
    // break.
    QTest::newRow("two Jiné zápisy: the second")
        << page("<h2>Jiné zápisy</h2><p>první</p><h2>Jiné zápisy</h2><div>druhý<br>řádek</div>")
        << ""
        << "druhý\nřádek";
    QTest::newRow("heading written across lines")
        << page("<h2>\n\t Vlastníci, jiní oprávnění\n</h2><p>A</p>") << "A"
        << "";
    // Heading text is trimmed at its ends but must match whole, so a trailing colon stops the
    // match.
    QTest::newRow("heading text must be whole")
        << page("<h2>Vlastníci, jiní oprávnění:</h2><p>x</p>") << ""
        << "";
    QTest::newRow("a heading other than H2") << page("<h3>Jiné zápisy</h3><p>x</p>") << ""
                                             << "";
    // The script's text and the comment are dropped, so "a" and "d" join directly into "ad".
    QTest::newRow("scripts and comments give no text")
        << page("<h2>Jiné zápisy</h2><div>a<script>b()</script><!-- c -->d</div>") << ""
        << "ad";
}

void TestSectionExtractor::headings() {
    QFETCH(QString, markup);
    QFETCH(QString, vlastnici);
    QFETCH(QString, jine);
    const TParseKatastr s = extract(markup);
    QCOMPARE(s.vlastnici, vlastnici);
    QCOMPARE(s.jine, jine);
}

// A section whose heading is absent comes back as a null QString rather than an error. An empty
// input yields empty sections too.
void TestSectionExtractor::missingSectionIsEmpty() {
    const TParseKatastr s = extract(page("<h2>Jiné zápisy</h2><p>zápis</p>"));
    QCOMPARE(s.omezeni, QString());
    QCOMPARE(s.jine, QStringLiteral("zápis"));
    QCOMPARE(extract(QString()).jine, QString()); // no page at all
}

void TestSectionExtractor::protectionIsTheNamesOfItsKinds_data() {
    QTest::addColumn<QString>("section"); // what follows the heading
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("earlier"); // as versions before read the same table
    // The expected names sorted: the second row's cell, spread over lines, collapses to "Chráněná
    // krajinná oblast" and sorts ahead of "Památková zóna".
    const QString two = QStringLiteral("Chráněná krajinná oblast\nPamátková zóna");
    // Only each data row's first cell is a name, so "od 1990" in the second cell is ignored.
    const char* rows = "<tr><td>Památková zóna</td><td>od 1990</td></tr>"
                       "<tr><td>\n Chráněná krajinná\n oblast</td></tr>";
    QTest::newRow("no header")
        << QStringLiteral("<table><tbody>%1</tbody></table>").arg(QString::fromUtf8(rows)) << two
        << two;
    // A body row of TH cells is a header and not a data row. The earlier form took its "Název" as
    // a name and sorted it in among the others.
    QTest::newRow("header of TH cells as the body's first row (the real portal)")
        << QStringLiteral("<table summary=\"Způsob ochrany nemovitosti\"><tbody><tr><th>Název"
                          "</th></tr>%1</tbody></table>")
               .arg(QString::fromUtf8(rows))
        << two << QStringLiteral("Chráněná krajinná oblast\nNázev\nPamátková zóna");
    QTest::newRow("header in THEAD")
        << QStringLiteral("<table><thead><tr><td>Název</td></tr></thead><tbody>%1</tbody>"
                          "</table>")
               .arg(QString::fromUtf8(rows))
        << two << QStringLiteral("Chráněná krajinná oblast\nNázev\nPamátková zóna");
    // The notice on its own yields no names and no earlier form.
    QTest::newRow("empty: div.nenalezenydata")
        << QStringLiteral("<div class=\"nenalezenydata\">Není evidován žádný způsob ochrany."
                          "</div>")
        << QString() << QString();
    // The notice inside a data row is no name either. The earlier form listed it, together with
    // the header.
    QTest::newRow("empty: a table row holding it, under the header")
        << QStringLiteral("<table><tbody><tr><th>Název</th></tr><tr><td><div "
                          "class=\"nenalezenydata\">Není evidován žádný způsob ochrany.</div>"
                          "</td></tr></tbody></table>")
        << QString() << QStringLiteral("Není evidován žádný způsob ochrany.\nNázev");
    // The inner table's text joins the outer cell's text with a space and becomes one name. The
    // earlier form read it as a second line.
    QTest::newRow("a table inside a cell names nothing of its own")
        << QStringLiteral("<table><tr><td>Zóna<table><tr><td>vnořená</td></tr></table></td>"
                          "</tr></table>")
        << QStringLiteral("Zóna vnořená") << QStringLiteral("Zóna\nvnořená");
}

void TestSectionExtractor::protectionIsTheNamesOfItsKinds() {
    // The names of the data rows' first cells, sorted: the form the API gives them in.
    QFETCH(QString, section);
    QFETCH(QString, names);
    QFETCH(QString, earlier);
    // ExtractSections fills this through the pointer with the earlier form of each section, which
    // the test then compares alongside the current form.
    TParseKatastr earlierForms;
    const TParseKatastr s = ExtractSections(
        ParsedPage(page("<h2>Způsob ochrany nemovitosti</h2>") + section), &earlierForms);
    QCOMPARE(s.ochrana, names);
    QCOMPARE(earlierForms.ochrana, earlier);
    // The API's names in the form earlier versions stored from a table with its header.
    if (earlier.contains(QStringLiteral("Název")) && !names.isEmpty())
        QCOMPARE(earlierNamesForm(names), earlier);
}

void TestSectionExtractor::proceedings_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("rizeni");
    QTest::newRow("none") << page("<h2>Jiné zápisy</h2><p>Bez zápisu.</p>") << "";
    // Numbers come from the link texts only: the hrefs carrying V-9/2026-101 and "x" do not count.
    // The result is sorted and joined with ", ".
    QTest::newRow("two, sorted; the words and the links' addresses do not count")
        << page("<p class=\"plomba\">Objekt je dotčen změnou právního vztahu: "
                "<a href=\"/Rizeni?c=V-9/2026-101\">Z-77/2026-702</a>, "
                "<a href=\"/Rizeni?c=x\">V-1234/2026-101</a></p>")
        << "V-1234/2026-101, Z-77/2026-702";
    // A class list that includes "plomba" among other classes still qualifies. PGP-5/2026-101
    // appears twice but is listed once.
    QTest::newRow("two paragraphs, one number twice, a further class")
        << page("<p class=\"plomba\">Řízení PGP-5/2026-101</p>"
                "<p class=\"upozorneni plomba\">Řízení V-1234/2026-101 a PGP-5/2026-101</p>")
        << "PGP-5/2026-101, V-1234/2026-101";
    // V-1/2026-101 is outside any plomba paragraph. XV-1234/2026-1010 and ZV-12/26-1 hold no
    // number matching whole, so only V-12/2026-101 remains.
    QTest::newRow("a number outside the paragraph, or not a whole number")
        << page("<p>V-1/2026-101</p><p class=\"plomba\">č. XV-1234/2026-1010 ZV-12/26-1 "
                "a V-12/2026-101</p>")
        << "V-12/2026-101";
}

void TestSectionExtractor::proceedings() {
    QFETCH(QString, markup);
    QFETCH(QString, rizeni);
    QCOMPARE(extract(markup).rizeni, rizeni);
}

// A value that would lie past the end of the page throws AnalysisError instead of giving an empty
// section. In the first page the heading is the last element. In the second the label's next cell
// holds bare text, with no element after it.
void TestSectionExtractor::valuePastTheEndIsAnError() {
    QVERIFY_THROWS_EXCEPTION(AnalysisError, extract(page("<p>x</p><h2>Jiné zápisy</h2>")));
    QVERIFY_THROWS_EXCEPTION(
        AnalysisError,
        extract(page("<table><tr><td class=\"nazev\">Výměra [m2]:</td><td>1</td></tr></table>")));
}

// Checks that extraction is repeatable and shows how trimming differs by source. The table cell "
// 1/3 " is trimmed in the owners' text, while the share taken from a label keeps its spaces as "
// 7/9 ".
void TestSectionExtractor::sameMarkupSameText() {
    const QString markup = page(
        "<h2>Vlastníci, jiní oprávnění</h2><table><tr><td>Nguyễn Văn</td><td> 1/3 </td></tr>"
        "</table><table><tr><td class=\"nazev\">Podíl na x</td><td><i> 7/9 </i></td></tr></table>");
    const TParseKatastr a = extract(markup);
    const TParseKatastr b = extract(markup);
    // Comparing the UTF-8 bytes rather than the QStrings also catches any difference in how the
    // same letters are encoded.
    QCOMPARE(a.vlastnici.toUtf8(), b.vlastnici.toUtf8());
    QCOMPARE(a.vlastnici, QStringLiteral("Nguyễn Văn\t1/3"));
    QCOMPARE(a.podil, QStringLiteral(" 7/9 "));
}

// Each row pairs a text with its expected fingerprint, written as 32 uppercase hex digits.
void TestSectionExtractor::fingerprints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fingerprint");
    QTest::newRow("empty: zero bytes") << ""
                                       << "D41D8CD98F00B204E9800998ECF8427E";
    // Text that the Windows-1250 code page can hold is fingerprinted from its bytes in that code
    // page.
    QTest::newRow("Windows-1250 bytes") << "Novák Jan\t1/2"
                                        << "1AE4C16016BC4E3FFD4A488520724551";
    // Text with a letter missing from Windows-1250 is fingerprinted from its UTF-8 bytes instead.
    QTest::newRow("a letter the code page lacks: UTF-8 bytes")
        << "Nguyễn Văn"
        << "C0BCF05ED6B89613045BFD679B356FD1";
}

void TestSectionExtractor::fingerprints() {
    QFETCH(QString, text);
    QFETCH(QString, fingerprint);
    QCOMPARE(Fingerprint(text), fingerprint);
}

QTEST_APPLESS_MAIN(TestSectionExtractor)
#include "tst_SectionExtractor.moc"
