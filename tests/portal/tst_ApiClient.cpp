// The client of the authority's API against the API simulator on loopback, and against
// bodies of other shapes served by a plain loopback server.
#include "ApiSimulator.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include "portal/ApiClient.h"
#include "store/RecordKind.h"
#include "store/WatchedRecord.h"

#include <QJsonDocument>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Each object carries the "iskn" id that the lookup rows expect back. Objects 11 and 12 share
// parcel number 345 and differ only by subdivision, and 31 and 32 are units in neighbouring
// buildings. Objects 41 and 42 carry an apiFault, which the refusal rows expect as an HTTP 500 and
// as a body with a wrong field type. The proceeding detail is reached both through object 11's
// proceeding id and by its number.
QJsonObject world() {
    return QJsonDocument::fromJson(R"({
      "territories": [{"code": 602582, "name": "Benice"}, {"code": 774871, "name": "Ústí nad Labem"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"iskn": 11, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "345", "subdivision": "6",
         "area": "1254", "lv": 4321, "protection": [["Památková zóna"], ["Chráněná krajinná oblast"]],
         "proceedings": ["V-1234/2026-101", "Z-55/2026-101"]},
        {"iskn": 12, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "345", "area": "80"},
        {"iskn": 13, "kind": "parcel", "territory": 602582, "numbering": 1, "number": "12", "area": "187"},
        {"iskn": 14, "kind": "parcel", "territory": 774871, "type": "PZE", "source": "6", "numbering": 2,
         "number": "1021", "area": "5310"},
        {"iskn": 21, "kind": "building", "municipality": 554782, "part": 1520, "buildingType": 2, "building": "45",
         "lv": 77},
        {"iskn": 31, "kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "1200",
         "unit": "14", "share": "6543/120000"},
        {"iskn": 32, "kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "1201",
         "unit": "12010014", "share": "1/2"},
        {"iskn": 41, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "900", "apiFault": "http500"},
        {"iskn": 42, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "901", "apiFault": "badbody"}
      ],
      "proceedingDetails": [{"number": "V-1234/2026-101", "id": 88001, "received": "2026-11-30",
                             "state": "V řízení", "payment": "N",
                             "operations": [["Založení řízení", "2026-11-30"],
                                            ["Rozhodnutí o povolení vkladu", "2026-12-10"]],
                             "linked": ["Z-55/2026-101"]}]})")
        .object();
}

// Column names are Latin-1 literals; values are decoded as UTF-8 so that accented letters survive
// into the search map.
WatchedRecord record(RecordKind kind,
                     std::initializer_list<std::pair<const char*, const char*>> values) {
    WatchedRecord r;
    r.kind = kind;
    for (const auto& [column, value] : values)
        r.search[QString::fromLatin1(column)] = QString::fromUtf8(value);
    return r;
}

// The defaults make a KN parcel of source "4"; an empty subdivision is still stored, as an empty
// cislo_2 column.
WatchedRecord parcel(const char* territory, const char* numbering, const char* number,
                     const char* subdivision = "", const char* type = "PKN",
                     const char* source = "4") {
    return record(RecordKind::Parcel, {{"uzemi", territory},
                                       {"typ_parcely", type},
                                       {"puvod_parcely", source},
                                       {"druh_cislovani", numbering},
                                       {"cislo_1", number},
                                       {"cislo_2", subdivision}});
}

// Both kinds are fixed to municipality 554782 and part 1520, the ones world() defines. A building
// gets building type 2 and a unit type 1, matching objects 21, 31 and 32.
WatchedRecord building(const char* number, const char* unit = nullptr) {
    if (!unit)
        return record(RecordKind::Building, {{"obec", "554782"},
                                             {"cast_obce", "1520"},
                                             {"typ_stavby", "2"},
                                             {"cislo_stavby", number}});
    return record(RecordKind::Unit, {{"obec", "554782"},
                                     {"cast_obce", "1520"},
                                     {"typ_stavby", "1"},
                                     {"cislo_stavby", number},
                                     {"cislo_jednotky", unit}});
}

ApiSettings settings(const QString& base, const QString& key = QStringLiteral("klic-api")) {
    ApiSettings s;
    s.base = base;
    s.key = key;
    s.perSecond = 0;
    return s;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry a WatchedRecord through the data tables.
Q_DECLARE_METATYPE(WatchedRecord)

class TestApiClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsTheObjectTheRecordNames_data();
    void findsTheObjectTheRecordNames();
    void readsByIdAndProceedings();
    void refusalsAndFaults_data();
    void refusalsAndFaults();
    void bodiesOfOtherShapes_data();
    void bodiesOfOtherShapes();
    void keyNeverLeavesTheApisHost();

private:
    // Started once for the whole test case, so its call count grows across tests. Tests that
    // change its state put world() back afterwards.
    std::unique_ptr<ApiSimulator> m_sim;
};

void TestApiClient::initTestCase() {
    m_sim = std::make_unique<ApiSimulator>(world());
}

void TestApiClient::findsTheObjectTheRecordNames_data() {
    QTest::addColumn<WatchedRecord>("record");
    QTest::addColumn<qint64>("id");      // 0: none found
    QTest::addColumn<QString>("values"); // area | protection | share | LV | proceedings
    // The expected protection names come in the reverse of their order in world(), so this row
    // also pins the order the client gives them. An empty field leaves two spaces between bars, as
    // in " |  |  | 77 | " where only the LV is set.
    QTest::newRow("a parcel with its subdivision")
        << parcel("602582", "2", "345", "6") << 11LL
        << "1254 | Chráněná krajinná oblast, Památková zóna |  | 4321 | V-1234/2026-101, "
           "Z-55/2026-101";
    QTest::newRow("the same number without subdivision")
        << parcel("602582", "2", "345") << 12LL << "80 |  |  |  | ";
    QTest::newRow("a building parcel") << parcel("602582", "1", "12") << 13LL << "187 |  |  |  | ";
    QTest::newRow("a ZE parcel with its source")
        << parcel("774871", "2", "1021", "", "PZE", "6") << 14LL << "5310 |  |  |  | ";
    // Id 0 means find returns nothing, and the values are then never compared.
    QTest::newRow("no such parcel") << parcel("602582", "2", "346") << 0LL << "";
    QTest::newRow("a building") << building("45") << 21LL << " |  |  | 77 | ";
    // Record 1200/14 must find object 31, not object 32 of building 1201, whose unit number
    // "12010014" also ends in 14. The next row reaches 32 through building 1201 and unit 14.
    QTest::newRow("a unit, not the same number in the next building")
        << building("1200", "14") << 31LL << " |  | 6543/120000 |  | ";
    QTest::newRow("a unit numbered with its building")
        << building("1201", "14") << 32LL << " |  | 1/2 |  | ";
}

void TestApiClient::findsTheObjectTheRecordNames() {
    QFETCH(WatchedRecord, record);
    QFETCH(qint64, id);
    QFETCH(QString, values);
    ApiClient client(settings(m_sim->base()));
    // Clearing the log makes request 0 the search of this find, which the parameter check below
    // reads.
    m_sim->clearLog();
    const std::optional<ApiObject> found = client.find(record);
    // One API call per lookup, whether or not an object matches.
    QCOMPARE(client.calls(), 1);
    QCOMPARE(found.has_value(), id != 0);
    if (!found)
        return;
    QCOMPARE(found->id, id);
    QCOMPARE(QStringList({found->area, found->protection.join(QStringLiteral(", ")), found->share,
                          found->lv, found->proceedingsText()})
                 .join(QStringLiteral(" | ")),
             values);
    // A KN parcel's search names no ZE source, which the API may refuse.
    const QJsonObject params = m_sim->requests().value(0)[QStringLiteral("params")].toObject();
    QCOMPARE(params.contains(QStringLiteral("PuvodParcelyZE")),
             record.value(QStringLiteral("typ_parcely")) == QLatin1String("PZE"));
}

// The calls run on one client in this order. proceeding() takes the id read from object 11, and
// account() comes last so that it counts the reads, proceeding calls and searches. The simulator
// outlives each client, so its count is checked only as at least 5.
void TestApiClient::readsByIdAndProceedings() {
    ApiClient client(settings(m_sim->base()));
    const std::optional<ApiObject> parcel = client.read(RecordKind::Parcel, 11);
    QVERIFY(parcel);
    QCOMPARE(parcel->area, QStringLiteral("1254"));
    QCOMPARE(parcel->proceedings.size(), 2u);
    QVERIFY(!client.read(RecordKind::Parcel, 999)); // gone: 404
    QVERIFY(!client.read(RecordKind::Unit, 11));    // an id of another kind
    const std::optional<ApiProceeding> p = client.proceeding(parcel->proceedings[0].id);
    QVERIFY(p);
    QCOMPARE(p->number, QStringLiteral("V-1234/2026-101"));
    QCOMPARE(p->received, QDate(2026, 11, 30));
    QCOMPARE(p->state, QStringLiteral("V řízení"));
    // The simulator's payment code "N" comes back as the client's full word.
    QCOMPARE(p->payment, QStringLiteral("neuhrazeno"));
    QCOMPARE(p->operations.size(), 2u);
    QCOMPARE(p->operations[1].name, QStringLiteral("Rozhodnutí o povolení vkladu"));
    QCOMPARE(p->operations[1].done, QDate(2026, 12, 10));
    QCOMPARE(p->linked, texts({"Z-55/2026-101"}));
    // By its number, for one whose id no object named; a detail the API no longer gives.
    const std::optional<ApiProceeding> byNumber = client.findProceeding(p->number);
    QVERIFY(byNumber);
    QCOMPARE(byNumber->id, p->id);
    QCOMPARE(byNumber->operations.size(), 2u);
    // An unknown number or id gives an empty result, not an ApiError.
    QVERIFY(!client.findProceeding(QStringLiteral("V-9/2026-101")));
    QVERIFY(!client.proceeding(4242));
    const ApiAccount account = client.account();
    QCOMPARE(account.limit, 500);
    QVERIFY(account.calls >= 5);
    QCOMPARE(account.keyExpires.date(), QDate(2027, 12, 31));
    QVERIFY2(account.text().endsWith(QStringLiteral(" Klíč platí do 31. 12. 2027.")),
             qPrintable(account.text()));
}

void TestApiClient::refusalsAndFaults_data() {
    QTest::addColumn<QString>("key");
    // A non-zero limit replaces the simulator's account with one whose calls made before the test
    // already exceed it. The first find therefore meets the day's limit.
    QTest::addColumn<int>("limit"); // of the simulator's account; 0: as it is
    QTest::addColumn<WatchedRecord>("record");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("said"); // the start of the message
    using C = ApiError::Cause;
    QTest::newRow("a wrong key") << "jiny-klic" << 0 << parcel("602582", "2", "345")
                                 << int(C::KeyRefused) << "API katastru odmítlo klíč (HTTP 401)";
    QTest::newRow("the day's limit") << "klic-api" << 1 << parcel("602582", "2", "345")
                                     << int(C::Limit) << "Denní limit dotazů API byl vyčerpán";
    QTest::newRow("a server error") << "klic-api" << 0 << parcel("602582", "2", "900")
                                    << int(C::Server) << "API katastru odpovědělo chybou HTTP 500";
    QTest::newRow("a body of another shape")
        << "klic-api" << 0 << parcel("602582", "2", "901") << int(C::BadAnswer)
        << "API katastru odpovědělo jinak, než program očekává (pole kmenoveCisloParcely "
           "není celé číslo)";
    // A building record without municipality or part; the message names the missing cast_obce
    // column.
    QTest::newRow("a record without its part of the municipality")
        << "klic-api" << 0
        << record(RecordKind::Building, {{"typ_stavby", "1"}, {"cislo_stavby", "45"}})
        << int(C::BadRequest) << "API hledá podle sloupce cast_obce";
}

void TestApiClient::refusalsAndFaults() {
    QFETCH(QString, key);
    QFETCH(int, limit);
    QFETCH(WatchedRecord, record);
    QFETCH(int, cause);
    QFETCH(QString, said);
    QJsonObject state = world();
    if (limit)
        state[QStringLiteral("api")] =
            QJsonObject{{QStringLiteral("limit"), limit}, {QStringLiteral("usedBefore"), 1000}};
    // The shared simulator is changed for this row only; the last line restores world() for the
    // tests that follow.
    m_sim->setState(state);
    ApiClient client(settings(m_sim->base(), key));
    try {
        client.find(record);
        // Any return from find, even with nothing found, fails the row.
        QFAIL("no error");
    } catch (const ApiError& e) {
        QVERIFY2(e.message().startsWith(said), qPrintable(e.message()));
        QCOMPARE(int(e.cause()), cause);
    }
    m_sim->setState(world());
}

void TestApiClient::bodiesOfOtherShapes_data() {
    QTest::addColumn<QByteArray>("body");
    // A value with a bar is the expected "LV | proceedings" of a successful read. Any other value
    // holds words the error's message must contain.
    QTest::addColumn<QString>("read"); // LV | proceedings, or the error's words
    // A parcel body's fields other than lv, shared by several rows.
    const QByteArray parcel = R"("id":7,"vymera":50,"zpusobyOchrany":[],"rizeniPlomby":[])";
    // Unknown fields are ignored and a null lv reads as empty, giving " | ".
    QTest::newRow("fields it does not know")
        << QByteArray(R"({"data":{)" + parcel + R"(,"lv":null,"novePole":{"x":1}},"zpravy":[]})")
        << " | ";
    // The designation is built from the type's name "Z", serial 5 and the year, with office code 7
    // padded to three digits as 007. The LV is taken from lv.cislo.
    QTest::newRow("a proceeding's type as a code and a name")
        << QByteArray(R"({"data":{"id":7,"vymera":50,"zpusobyOchrany":[],"lv":{"cislo":12},)"
                      R"("rizeniPlomby":[{"id":1,"typRizeni":{"kod":1,"nazev":"Z"},)"
                      R"("poradoveCislo":5,"rok":2026,"kodPracoviste":7}]}})")
        << "12 | Z-5/2026-007";
    // A missing lv is an error, while a null lv in the first row is not.
    QTest::newRow("no LV field at all")
        << QByteArray(R"({"data":{)" + parcel + R"(}})") << "chybí pole lv";
    QTest::newRow("the proceedings null")
        << QByteArray(R"({"data":{"id":7,"vymera":50,"zpusobyOchrany":[],"rizeniPlomby":null,)"
                      R"("lv":null}})")
        << "pole rizeniPlomby není seznam";
    QTest::newRow("the area as text")
        << QByteArray(R"({"data":{"id":7,"vymera":"50","zpusobyOchrany":[],"rizeniPlomby":[],)"
                      R"("lv":null}})")
        << "pole vymera není celé číslo";
    // Without the "data" envelope, the fields are not looked for at the top level.
    QTest::newRow("no envelope") << QByteArray(R"({)" + parcel + R"(})") << "chybí pole data";
    QTest::newRow("not JSON") << QByteArray("<html>Údržba</html>") << "odpověď není objekt JSON";
}

void TestApiClient::bodiesOfOtherShapes() {
    QFETCH(QByteArray, body);
    QFETCH(QString, read);
    LoopbackHttpServer server;
    // The path the client asks for when reading parcel 7; the server answers it with the row's
    // body as given.
    server.serve(QStringLiteral("/api/v1/Parcely/7"), body);
    // Path and trailing slash are removed, so the base is scheme, host and port.
    ApiClient client(settings(server.url().toString(QUrl::RemovePath | QUrl::StripTrailingSlash)));
    const bool fails = !read.contains(u'|');
    try {
        const std::optional<ApiObject> o = client.read(RecordKind::Parcel, 7);
        // On an error row, a read that succeeds fails here, as does an empty result on any row.
        QVERIFY(!fails && o);
        QCOMPARE(o->lv + QStringLiteral(" | ") + o->proceedingsText(), read);
    } catch (const ApiError& e) {
        QVERIFY2(fails, qPrintable(e.message()));
        QCOMPARE(int(e.cause()), int(ApiError::Cause::BadAnswer));
        QVERIFY2(e.message().contains(read), qPrintable(e.message()));
    }
}

// Two loopback servers on different ports; the client's key is tied to the API server's host and
// port.
void TestApiClient::keyNeverLeavesTheApisHost() {
    const QByteArray body =
        R"({"data":{"id":7,"vymera":50,"zpusobyOchrany":[],"rizeniPlomby":[],"lv":null}})";
    LoopbackHttpServer api;
    LoopbackHttpServer elsewhere; // another port: another host as far as the key goes
    api.serve(QStringLiteral("/api/v1/Parcely/8"), body);
    elsewhere.serve(QStringLiteral("/api/v1/Parcely/7"), body);
    ApiClient client(settings(api.url().toString(QUrl::RemovePath | QUrl::StripTrailingSlash)));

    // Within the API's host a redirect is followed.
    api.redirect(QStringLiteral("/api/v1/Parcely/7"), api.url(QStringLiteral("/api/v1/Parcely/8")),
                 301);
    QCOMPARE(client.read(RecordKind::Parcel, 7)->area, QStringLiteral("50"));
    // The first path was answered with the redirect, the second with the body.
    QCOMPARE(api.requests, texts({"/api/v1/Parcely/7", "/api/v1/Parcely/8"}));

    // A 307 to the other server must stop the client with Redirected and a message naming the
    // target. The final check proves the other server received nothing, so the key never reached
    // it.
    api.redirect(QStringLiteral("/api/v1/Parcely/7"),
                 elsewhere.url(QStringLiteral("/api/v1/Parcely/7")), 307);
    try {
        client.read(RecordKind::Parcel, 7);
        QFAIL("followed to another host");
    } catch (const ApiError& e) {
        QCOMPARE(int(e.cause()), int(ApiError::Cause::Redirected));
        QVERIFY2(e.message().startsWith(QStringLiteral("API katastru přesměrovalo dotaz na jinou "
                                                       "adresu (http://127.0.0.1:%1/")
                                            .arg(elsewhere.url().port())),
                 qPrintable(e.message()));
    }
    QCOMPARE(elsewhere.received, QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_ApiClient.moc"
