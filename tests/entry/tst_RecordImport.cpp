// Importing a list of watched objects: the program started with --import-records against
// the portal simulator, with the real browser, a real database and a real data folder.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Builds the simulator's portal data from a JSON literal, with loginStep set, one territory, one
// municipality with one part, and five objects: three parcels, a building and a unit. The import
// rows below are matched against these objects. A row such as parcel 777, or territory 730556, has
// no entry here, so the portal reports it as not found.
QJsonObject world() {
    return QJsonDocument::fromJson(R"({
      "loginStep": true,
      "territories": [{"code": 602582, "name": "Benice"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"kind": "parcel", "territory": 602582, "numbering": 2, "number": "345", "subdivision": "6",
         "area": "1254", "owners": [["Novák Jan", "1/1"]]},
        {"kind": "parcel", "territory": 602582, "numbering": 1, "number": "12", "area": "80",
         "owners": [["Obec Benice", ""]]},
        {"kind": "parcel", "territory": 602582, "numbering": 2, "number": "346", "owners": [["X", ""]]},
        {"kind": "building", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "45",
         "owners": [["Obec", ""]]},
        {"kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "1200",
         "unit": "14", "share": "6543/120000", "owners": [["Dvořák Tomáš", ""]]}
      ]})")
        .object();
}

// Writes the bytes exactly as given, so each test chooses the encoding, BOM and line ends itself.
// The path is joined without a separator, so the file lands inside the folder only if path() ends
// with one, as the other joins in these tests also assume.
QString writeList(const TempDataFolder& folder, const char* text) {
    const QString path = folder.path() + QStringLiteral("seznam.csv");
    writeFile(path, text);
    return path;
}

} // namespace

// Each slot runs the program with --import-records on its own list and checks the program's output
// lines, its exit code and what the database then holds.
class TestRecordImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importedRecordsAreWatchedFromTheStart();
    void badRowsAreRefusedAndTheRestSaved();
    void aSpreadsheetsListWithAnObjectTwice();
    void badHeaderChangesNothing_data();
    void badHeaderChangesNothing();

private:
    // Created once in initTestCase and shared by every slot, so its request log keeps growing
    // across tests unless it is cleared.
    std::unique_ptr<PortalSimulator> m_sim;
};

void TestRecordImport::initTestCase() {
    m_sim = std::make_unique<PortalSimulator>(world());
}

void TestRecordImport::importedRecordsAreWatchedFromTheStart() {
    PreparedFolder prepared(true);
    const QString folder = prepared.folder.path();
    saveAccount(folder);
    // Semicolon separators, CRLF line ends and a BOM in front. The first row quotes a name that
    // holds the separator and leaves druh_cislovani empty. kontrolovat is given as "ano", "1" or
    // left empty. Four data rows give four row reports plus the summary, which is the five lines
    // checked below.
    const QString list = writeList(prepared.folder,
                                   "\xEF\xBB\xBF" // a spreadsheet's byte-order mark
                                   "druh;uzemi;druh_cislovani;cislo_1;cislo_2;obec;cast_obce;"
                                   "cislo_stavby;cislo_jednotky;nazev;kontrolovat\r\n"
                                   "parcela;602582;;345;6;;;;;\"Louka; u lesa\";ano\r\n"
                                   "parcela;602582;1;12;;;;;;Stavební;\r\n"
                                   "stavba;;;;;554782;1520;45;;Dům;1\r\n"
                                   "jednotka;;;;;554782;1520;1200;14;Byt;ano\r\n");
    // Clearing the log makes the login count below cover only this run, not the requests left by
    // earlier slots.
    m_sim->clearLog();
    const ProgramRun imported =
        runProgram({QStringLiteral("--import-records"), list, QStringLiteral("--files"), folder});
    // On failure, the message joins the output lines and the error text so the cause shows in the
    // test log.
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.lines.join(u'\n') + imported.err));
    QCOMPARE(imported.lines.size(), 5);
    QCOMPARE(imported.lines[0],
             QStringLiteral("Řádek 2 (parcela 345/6, k. ú. 602582): uloženo s výchozím stavem."));
    QCOMPARE(imported.lines[4], QStringLiteral("Celkem řádků: 4; uloženo s výchozím stavem: 4, bez "
                                               "výchozího stavu: 0, odmítnuto: 0."));
    // Counts the requests whose params hold PAR_LoginPassword. Four imported rows must still give
    // a single login.
    int logins = 0;
    for (const QJsonObject& r : m_sim->requests())
        logins +=
            r[QStringLiteral("params")].toObject().contains(QStringLiteral("PAR_LoginPassword"));
    QCOMPARE(logins, 1); // one login for the whole file
    {
        // The store is opened in its own block, so it is gone before the check run below opens the
        // same folder.
        OpenedStore s(folder);
        // The quoted field keeps its semicolon as part of the name and does not split the row.
        QCOMPARE(
            s.scalar(QStringLiteral("SELECT nazev FROM parcely WHERE cislo_1 = 345")).toString(),
            QStringLiteral("Louka; u lesa"));
        QCOMPARE(s.scalar(QStringLiteral("SELECT druh_cislovani FROM parcely WHERE cislo_1 = 12"))
                     .toInt(),
                 1);
        // Both parcels were saved with a first state, so zmeny_parcel holds one row for each of
        // them.
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 2);
        QCOMPARE(s.scalar(QStringLiteral("SELECT cast_obce FROM stavby")).toInt(), 1520);
        // The list has no share column, so the value 6543/120000 can only come from the
        // simulator's unit object.
        QCOMPARE(s.scalar(QStringLiteral("SELECT hash_podil FROM jednotky")).toString(),
                 QStringLiteral("6543/120000"));
    }
    // The first check compares with what the import stored: nothing has changed.
    const ProgramRun check = runProgram({QStringLiteral("--autoload"), QStringLiteral("--headless"),
                                         QStringLiteral("--files"), folder});
    QVERIFY2(check.exitCode == 0, qPrintable(check.lines.join(u'\n') + check.err));
}

// Same importer, different dialect: commas, LF line ends, no BOM, and a typ_parcely column instead
// of druh_cislovani.
void TestRecordImport::badRowsAreRefusedAndTheRestSaved() {
    PreparedFolder prepared(true);
    const QString folder = prepared.folder.path();
    saveAccount(folder);
    // Three hundred bytes, over the 255-character limit that row 11 reports.
    const QByteArray longName(300, 'x');
    // Eleven data rows. Eight fail validation and are refused: an empty number, a territory
    // missing from the code list, "abc", an unknown kind, -4, 2147483648 (over 999999999), type
    // XYZ and the long name. Row 6 is found on the portal. Rows 7 and 12 pass validation but the
    // portal does not know them, so they are saved without a first state.
    const QByteArray rows = "druh,uzemi,cislo_1,cislo_stavby,nazev,typ_parcely\n"
                            "parcela,602582,,,bez čísla,\n"
                            "parcela,999999,5,,cizí území,\n"
                            "parcela,602582,abc,,písmena,\n"
                            "chata,602582,5,,,\n"
                            "parcela,602582,346,,dobrá,\n"
                            "parcela,602582,777,,portál ji nezná,\n"
                            "parcela,602582,-4,,záporné,\n"
                            "parcela,602582,2147483648,,příliš velké,\n"
                            "parcela,602582,8,,jiný typ,XYZ\n"
                            "parcela,602582,9,," +
                            longName +
                            ",\n"
                            // In the code list, but the portal does not know it.
                            "parcela,730556,10,,jiné území,\n";
    const QString list = writeList(prepared.folder, rows.constData());
    const ProgramRun imported =
        runProgram({QStringLiteral("--import-records"), list, QStringLiteral("--files"), folder});
    // Exit code 1 when some rows are refused. The first test gets 0 when all rows are saved, and
    // the header tests get 2.
    QCOMPARE(imported.exitCode, 1);
    const QStringList expected = {
        QStringLiteral(
            "Řádek 2 (parcela , k. ú. 602582): odmítnuto – Chybí vyplnit číslo parcely."),
        QStringLiteral("Řádek 3 (parcela 5, k. ú. 999999): odmítnuto – Katastrální území 999999 "
                       "není v číselníku."),
        QStringLiteral("Řádek 4 (parcela abc, k. ú. 602582): odmítnuto – Parcelní číslo: „abc“ "
                       "není celé číslo od 1 do 999999999. Zadejte jen číslice."),
        QStringLiteral("Řádek 5: odmítnuto – Neznámý druh „chata“ (parcela, stavba, jednotka)."),
        QStringLiteral("Řádek 6 (parcela 346, k. ú. 602582): uloženo s výchozím stavem."),
        QStringLiteral("Řádek 7 (parcela 777, k. ú. 602582): uloženo bez výchozího stavu – "
                       "Portál odpověděl: „Zadaným parametrům neodpovídá žádná parcela.“ Nemovitá "
                       "věc je zřejmě špatně zadána. Zkontrolujte údaje o nemovitosti. Výchozí "
                       "stav se zaznamená při příští kontrole."),
        QStringLiteral("Řádek 8 (parcela -4, k. ú. 602582): odmítnuto – Parcelní číslo: „-4“ "
                       "není celé číslo od 1 do 999999999. Zadejte jen číslice."),
        QStringLiteral("Řádek 9 (parcela 2147483648, k. ú. 602582): odmítnuto – Parcelní číslo: "
                       "„2147483648“ není celé číslo od 1 do 999999999. Zadejte jen číslice."),
        QStringLiteral("Řádek 10 (parcela 8, k. ú. 602582): odmítnuto – Typ parcely: „XYZ“ není "
                       "žádná z hodnot PKN, PZE."),
        QStringLiteral("Řádek 11 (parcela 9, k. ú. 602582): odmítnuto – Vlastní název: text má "
                       "300 znaků, nejvýš lze 255."),
        QStringLiteral("Řádek 12 (parcela 10, k. ú. 730556): uloženo bez výchozího stavu – "
                       "Portál odpověděl: „Katastrální území nebylo nalezeno.“ Nemovitá věc je "
                       "zřejmě špatně zadána. Zkontrolujte údaje o nemovitosti. Výchozí stav se "
                       "zaznamená při příští kontrole."),
        QStringLiteral("Celkem řádků: 11; uloženo s výchozím stavem: 1, bez výchozího stavu: 2, "
                       "odmítnuto: 8.")};
    QCOMPARE(imported.lines, expected);
    OpenedStore s(folder);
    // Three parcels: the one saved with a first state plus the two saved without one.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 3);
}

// Checks that duplicates are skipped, both against earlier rows of the file and against records
// already watched, and that a list not in UTF-8 is read as Windows-1250.
void TestRecordImport::aSpreadsheetsListWithAnObjectTwice() {
    PreparedFolder prepared(true);
    const QString folder = prepared.folder.path();
    saveAccount(folder);
    {
        OpenedStore s(folder); // building parcel st. 12 is watched already
        // This row has druh_cislovani 1 and cislo_1 12, the same as the list's fourth row, which
        // is reported below as "st. 12" and skipped.
        s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, "
                              "druh_cislovani, cislo_1, kontrolovat) VALUES (1, 602582, 'PKN', 4, "
                              "1, 12, 1)"));
    }
    // As a Czech spreadsheet saves it: Windows-1250.
    const QString list = writeList(prepared.folder, "druh;uzemi;druh_cislovani;cislo_1;nazev\r\n"
                                                    "parcela;602582;2;346;\x8Elu\x9Dou\xE8k\xFD "
                                                    "k\xF9\xF2\r\n"
                                                    "parcela;602582;;346;znovu\r\n"
                                                    "parcela;602582;1;12;stavební\r\n");
    const ProgramRun imported =
        runProgram({QStringLiteral("--import-records"), list, QStringLiteral("--files"), folder});
    // Skipped rows, unlike refused ones, leave the exit code at 0.
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.lines.join(u'\n') + imported.err));
    // The encoding notice is its own first line. Row 3 leaves druh_cislovani empty while row 2
    // gives 2, yet both count as the same parcel, so an empty value is treated as 2 here. The
    // "přeskočeno" count appears in the summary only in this test, where rows were skipped.
    const QStringList expected = {
        QStringLiteral("Soubor %1 není v kódování UTF-8, načten jako Windows-1250.").arg(list),
        QStringLiteral("Řádek 2 (parcela 346, k. ú. 602582): uloženo s výchozím stavem."),
        QStringLiteral("Řádek 3 (parcela 346, k. ú. 602582): přeskočeno – stejná nemovitost je "
                       "už na řádku 2."),
        QStringLiteral("Řádek 4 (parcela st. 12, k. ú. 602582): přeskočeno – tato nemovitost se "
                       "už sleduje."),
        QStringLiteral("Celkem řádků: 3; uloženo s výchozím stavem: 1, bez výchozího stavu: 0, "
                       "odmítnuto: 0, přeskočeno: 2.")};
    QCOMPARE(imported.lines, expected);
    OpenedStore s(folder);
    // Two parcels: the row inserted earlier plus row 2 of the list.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 2);
    // The Windows-1250 bytes of row 2 must decode to this exact name.
    QCOMPARE(s.scalar(QStringLiteral("SELECT nazev FROM parcely WHERE cislo_1 = 346")).toString(),
             QStringLiteral("Žluťoučký kůň"));
}

// Each data row pairs a file's content with a fragment that the error output must contain.
void TestRecordImport::badHeaderChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("no kind column")
        << QByteArray("uzemi;cislo_1\n602582;345\n") << "neuvádí sloupec druh";
    QTest::newRow("unknown column")
        << QByteArray("druh;uzemi;cislo\nparcela;602582;345\n") << "neznámý sloupec „cislo“";
}

// No account is saved here. The header alone must stop the run with exit code 2, and "Nic nebylo
// uloženo" must appear in the error output.
void TestRecordImport::badHeaderChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    PreparedFolder prepared(true);
    const QString list = writeList(prepared.folder, content.constData());
    const ProgramRun imported = runProgram({QStringLiteral("--import-records"), list,
                                            QStringLiteral("--files"), prepared.folder.path()});
    QCOMPARE(imported.exitCode, 2);
    QVERIFY2(imported.err.contains(message) &&
                 imported.err.contains(QStringLiteral("Nic nebylo uloženo")),
             qPrintable(imported.err));
    OpenedStore s(prepared.folder.path());
    // The second case's data row matches a real parcel, yet the table stays empty, so nothing is
    // saved once the header is refused.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 0);
}

// The slots create no widgets, and the program under test runs through runProgram.
QTEST_GUILESS_MAIN(TestRecordImport)
#include "tst_RecordImport.moc"
