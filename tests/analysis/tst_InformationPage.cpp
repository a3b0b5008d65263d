// A whole information page of the simulator's layout: the noise that changes on every
// request (time stamps, tokens) never reaches a section.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "analysis/Fingerprint.h"
#include "analysis/SectionExtractor.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

class TestInformationPage : public QObject {
    Q_OBJECT
private slots:
    void noiseChangesNoField();
};

// Two fetches of the same object a few milliseconds apart must give different pages but
// byte-identical sections, once for a parcel and once for a unit.
void TestInformationPage::noiseChangesNoField() {
    // The simulator is built from a JSON description holding one territory, one municipality with
    // one part, and two objects: parcel "p" in territory 602582 and unit "u" in municipality
    // 554804, part 8958. The fetches below ask for them by these ids.
    PortalSimulator sim(QJsonDocument::fromJson(R"({
      "territories": [{"code": 602582, "name": "Benice"}],
      "municipalities": [{"code": 554804, "name": "Ústí nad Labem", "parts": [{"code": 8958, "name": "Božtěšice"}]}],
      "objects": [
        {"id": "p", "kind": "parcel", "territory": 602582, "number": "345", "subdivision": "6", "area": "1254",
         "owners": [["Vlastnické právo", ""], ["Nguyễn Văn Ánh, Benická 12", "1/2"]],
         "restrictions": [["Zástavní právo smluvní", "Banka, a.s."]]},
        {"id": "u", "kind": "unit", "municipality": 554804, "part": 8958, "building": "1200", "unit": "14",
         "share": "6543/120000", "owners": [["Dvořák Tomáš", ""]]}]})")
                            .object());
    QNetworkAccessManager network;
    const auto fetch = [&](const char* id) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/ZobrazObjekt?id=%2")
                                         .arg(sim.port())
                                         .arg(QString::fromLatin1(id))));
        // The connection goes to the loopback address, while the Host header carries a portal-like
        // name with the simulator's port.
        request.setRawHeader("Host",
                             QStringLiteral("nahlizeni.portal.test:%1").arg(sim.port()).toUtf8());
        QNetworkReply* reply = network.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The result of the wait is not checked: if ten seconds pass first, the page read below is
        // whatever arrived, and the comparisons fail instead of the test hanging.
        done.wait(10000);
        // deleteLater only schedules the deletion, so the reply is still valid for readAll on the
        // next line.
        reply->deleteLater();
        return QString::fromUtf8(reply->readAll());
    };
    for (const char* id : {"p", "u"}) {
        const QString first = fetch(id);
        // The pause lets the time-stamp noise change between the two fetches, which the check
        // after the second fetch requires.
        QTest::qWait(5);
        const QString second = fetch(id);
        QVERIFY(first != second); // the noise differs
        const TParseKatastr a = ExtractSections(first);
        const TParseKatastr b = ExtractSections(second);
        // Every row of the section table is compared, so no section may carry any of the
        // per-request noise.
        for (const SectionRow& row : sectionTable())
            QCOMPARE(a[row.section].toUtf8(), b[row.section].toUtf8());
        if (qstrcmp(id, "p") == 0) {
            // The area comes from the parcel's "area" value in the simulator description.
            QCOMPARE(a.vymera, QStringLiteral("1254"));
            // The tables as the real portal writes them, their header row of TH cells within.
            QCOMPARE(a.vlastnici, QStringLiteral("Vlastnické právo\tPodíl\nVlastnické právo\n"
                                                 "Nguyễn Văn Ánh, Benická 12\t1/2"));
            // The parcel has no protection in the description, so that section is an empty string
            // rather than the page's sentence.
            QCOMPARE(a.ochrana, QString()); // "Není evidován žádný způsob ochrany."
            QCOMPARE(a.omezeni, QStringLiteral("Typ vztahu\tOprávnění pro\tPovinnost k\n"
                                               "Zástavní právo smluvní\tBanka, a.s."));
            QCOMPARE(a.podil, QString());
        } else {
            // A unit carries a share and no area, the reverse of the parcel.
            QCOMPARE(a.podil, QStringLiteral("6543/120000"));
            QCOMPARE(a.vymera, QString());
        }
    }
}

QTEST_GUILESS_MAIN(TestInformationPage)
#include "tst_InformationPage.moc"
