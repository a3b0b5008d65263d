// The notice of a run's news: by e-mail through a real mail server on loopback, and to a push
// address served on loopback; what a way could not deliver waits in its outbox.
#include "LoopbackHttpServer.h"
#include "SmtpServer.h"
#include "TestSupport.h"

#include "notice/NoticeOutbox.h"
#include "notice/NoticeSettings.h"
#include "notice/RunNews.h"
#include "notice/RunNotice.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <map>

using namespace veritam;
using namespace veritam::test;

// Drives sendRunNotice and sendTestNotice against a real SMTP server and an HTTP receiver on
// loopback, configuring each temporary data folder through the "oznameni" section of its settings
// file, and then inspects both what arrived and what NoticeOutbox still lists as waiting for each
// channel. twoChanges supplies one fixed run whose subject and body the tests compare word for
// word, and useMail writes the mail keys plus any extra ones. The failure tests require Czech
// sentences that end by naming where the notice waits, and require the next successful notice to
// carry the kept one and empty the outbox. The last test kills a helper process repeatedly while
// it sends, then counts the numbered marks in the arrived mail. The metatype declaration lets
// SmtpServer::Options serve as a data column.
Q_DECLARE_METATYPE(SmtpServer::Options)

namespace {

// One fixed run with two changed records, each with what changed and a snapshot path, five records
// checked, timed 13. 12. 2026 8:01; the subjects, bodies and totals expected across this file
// follow from exactly these values.
RunNews twoChanges() {
    RunNews news;
    news.changes = {
        {QStringLiteral("parcela 123/4 Zahrada"),
         QStringLiteral("vlastníci, nové řízení V-1234/2026-101, přijato 30. 11. 2026, V řízení"),
         QStringLiteral("/data/historie/parcely/parcela-id-1/2026.12.13,08.00.12.html")},
        {QStringLiteral("jednotka 1520/7 Byt po rodičích"), QStringLiteral("podíl"),
         QStringLiteral("/data/historie/jednotky/jednotka-id-3/2026.12.13,08.00.40.html")}};
    // Five checked against two changes gives the footer "Zkontrolováno záznamů: 5, změn: 2,
    // nezdařilo se: 0." that mailArrivesWhole expects.
    news.checked = 5;
    news.when = QDateTime(QDate(2026, 12, 13), QTime(8, 1));
    return news;
}

/// The folder's notices go to `server` with these settings of section "oznameni".
void useMail(const QString& folder, const SmtpServer& server,
             std::initializer_list<std::pair<const char*, QString>> more = {}) {
    // Each set call writes a single key into the file, and the tests of IniFile show that every
    // other line is kept, so calling useMail again rewrites the base keys and adds or replaces
    // only the extra ones.
    const QString file = DataFolder::settingsFile(folder);
    const auto set = [&](const char* key, const QString& value) {
        IniFile::write(file, QStringLiteral("oznameni"), QString::fromLatin1(key), value);
    };
    set("smtp_server", QStringLiteral("127.0.0.1"));
    set("smtp_port", QString::number(server.port()));
    set("smtp_tls", QStringLiteral("ne"));
    set("odesilatel", QStringLiteral("veritam@example.cz"));
    set("prijemci", QStringLiteral("jana@example.cz, Petr <petr@example.cz>"));
    // The extra keys are written after the base keys, so a key such as smtp_tls given here
    // replaces the "ne" just written.
    for (const auto& [key, value] : more)
        set(key, value);
}

/// The notices waiting to go one way.
QStringList waitingSubjects(const QString& folder, NoticeOutbox::Channel channel) {
    // Only subjects are collected, so the tests compare which notices wait, and in the order
    // NoticeOutbox::waiting gives them, not their bodies or files.
    QStringList subjects;
    for (const NoticeOutbox::Notice& notice : NoticeOutbox::waiting(folder, channel))
        subjects.append(notice.text.subject);
    return subjects;
}

} // namespace

// Each slot builds its own servers and TempDataFolder, so no settings or outbox content passes
// from one test to the next.
class TestNotice : public QObject {
    Q_OBJECT
private slots:
    void mailArrivesWhole_data();
    void mailArrivesWhole();
    void failuresSayWhyAndKeepTheNotice_data();
    void failuresSayWhyAndKeepTheNotice();
    void pushGetsTitleAndText();
    void loginGoesEncryptedOrToThisComputerOnly();
    void noticeSaysWhatTheRunChecked_data();
    void noticeSaysWhatTheRunChecked();
    void eachWayRemovesItsOwnCopy();
    void killedWhileSendingLosesNoNotice();
};

// One row sends plainly with no login; the other needs STARTTLS and a login, and the server's CA
// file is passed as smtp_ca.
void TestNotice::mailArrivesWhole_data() {
    QTest::addColumn<bool>("secured");
    QTest::newRow("plain, without a login") << false;
    QTest::newRow("STARTTLS and a login") << true;
}

void TestNotice::mailArrivesWhole() {
    QFETCH(bool, secured);
    const SmtpServer server(secured ? SmtpServer::Options{.user = QStringLiteral("veritam"),
                                                          .password = QStringLiteral("tajné heslo"),
                                                          .tls = true}
                                    : SmtpServer::Options{});
    TempDataFolder folder;
    useMail(folder.path(), server);
    // The password is not written into the section but saved through NoticeSettings::savePassword.
    if (secured) {
        useMail(folder.path(), server,
                {{"smtp_tls", QStringLiteral("starttls")},
                 {"smtp_uzivatel", QStringLiteral("veritam")},
                 {"smtp_ca", server.caFile()}});
        NoticeSettings::savePassword(folder.path(), QStringLiteral("tajné heslo"));
    }
    // An empty returned list means every configured way delivered.
    QCOMPARE(sendRunNotice(folder.path(), twoChanges()), QStringList());

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const SmtpServer::Message& m = messages[0];
    QCOMPARE(m.envelope, texts({"veritam@example.cz", "jana@example.cz", "petr@example.cz"}));
    // The subject counts the changes and names each record in parentheses, in the order of
    // news.changes.
    QCOMPARE(m.header("Subject"),
             QStringLiteral("Veritam: 2 změny (parcela 123/4 Zahrada, jednotka 1520/7 Byt po "
                            "rodičích)"));
    // In the raw message the subject must be a base64 encoded word in UTF-8, while header()
    // returns it decoded.
    QVERIFY(m.raw.contains("\r\nSubject: =?UTF-8?B?"));
    QCOMPARE(m.header("Content-Type"), QStringLiteral("text/plain; charset=UTF-8"));
    QCOMPARE(m.header("MIME-Version"), QStringLiteral("1.0"));
    QVERIFY(QDateTime::fromString(m.header("Date"), Qt::RFC2822Date).isValid());
    // The Message-ID must end in the sender's domain.
    QVERIFY(m.header("Message-ID").endsWith(QStringLiteral("@example.cz>")));
    // Mail lines end in CR LF; each change gives its name, then two-space indented "Co se změnilo"
    // and "Snímek" lines, then a blank line, and the totals line comes last.
    QCOMPARE(m.text(),
             QStringLiteral(
                 "Kontrola 13. 12. 2026 8:01 našla změny:\r\n"
                 "\r\n"
                 "parcela 123/4 Zahrada\r\n"
                 "  Co se změnilo: vlastníci, nové řízení V-1234/2026-101, přijato "
                 "30. 11. 2026, V řízení\r\n"
                 "  Snímek: /data/historie/parcely/parcela-id-1/2026.12.13,08.00.12.html\r\n"
                 "\r\n"
                 "jednotka 1520/7 Byt po rodičích\r\n"
                 "  Co se změnilo: podíl\r\n"
                 "  Snímek: /data/historie/jednotky/jednotka-id-3/2026.12.13,08.00.40.html\r\n"
                 "\r\n"
                 "Zkontrolováno záznamů: 5, změn: 2, nezdařilo se: 0.\r\n"));
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Mail), QStringList());

    // A run without news sends nothing, unless a daily sign of life is asked for.
    QCOMPARE(sendRunNotice(folder.path(), RunNews{}), QStringList());
    // Still one message: the empty run sent nothing.
    QCOMPARE(server.messages().size(), 1);
    // vzdy=1 asks for a notice even from a run without news.
    useMail(folder.path(), server, {{"vzdy", QStringLiteral("1")}});
    // The base keys just reset smtp_tls to "ne", so the secured server needs starttls, the user
    // and the CA written again.
    if (secured)
        useMail(folder.path(), server,
                {{"vzdy", QStringLiteral("1")},
                 {"smtp_tls", QStringLiteral("starttls")},
                 {"smtp_uzivatel", QStringLiteral("veritam")},
                 {"smtp_ca", server.caFile()}});
    QCOMPARE(sendRunNotice(folder.path(), RunNews{}), QStringList());
    QCOMPARE(server.messages().size(), 2);
    // RunNews{} checked no record, so the subject says the check did not take place.
    QCOMPARE(server.messages()[1].header("Subject"),
             QStringLiteral("Veritam: kontrola neproběhla"));
}

// Each row gives the server's behaviour, the password to save (empty leaves the plain settings
// without a login) and a phrase the joined failure sentences must contain.
void TestNotice::failuresSayWhyAndKeepTheNotice_data() {
    QTest::addColumn<SmtpServer::Options>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a refused recipient")
        << SmtpServer::Options{.refuse = QStringLiteral("petr@example.cz")} << QString()
        << "odmítl příjemce";
    // The server wants "jiné" but "tajné heslo" is saved, so the login is refused.
    QTest::newRow("a wrong password") << SmtpServer::Options{.user = QStringLiteral("veritam"),
                                                             .password = QStringLiteral("jiné"),
                                                             .tls = true}
                                      << "tajné heslo"
                                      << "odmítl přihlášení";
    QTest::newRow("a server that never answers")
        << SmtpServer::Options{.hang = true} << QString() << "neodpověděl do 1 s";
    // A non-empty password switches the settings to STARTTLS, but this server has default options
    // and offers no TLS.
    QTest::newRow("STARTTLS asked of a server without it")
        << SmtpServer::Options{} << "tajné heslo"
        << "Zabezpečené spojení (TLS) se serverem 127.0.0.1 se nepodařilo navázat";
}

void TestNotice::failuresSayWhyAndKeepTheNotice() {
    QFETCH(SmtpServer::Options, options);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    const SmtpServer server(options);
    TempDataFolder folder;
    // A server that hangs is given up after a second here (30 s is the default).
    useMail(folder.path(), server, {{"cekani_s", options.hang ? QStringLiteral("1") : QString()}});
    if (!password.isEmpty()) {
        useMail(folder.path(), server,
                {{"smtp_tls", QStringLiteral("starttls")},
                 {"smtp_uzivatel", QStringLiteral("veritam")},
                 {"smtp_ca", server.caFile()}});
        NoticeSettings::savePassword(folder.path(), password);
    }
    const QStringList failed = sendRunNotice(folder.path(), twoChanges());
    QVERIFY2(failed.join(u' ').contains(reason), qPrintable(failed.join(u'\n')));
    // In Czech: none of the transfer library's own sentences.
    static const QRegularExpression english(
        QStringLiteral("failed|denied|timed out|[Cc]ouldn't|[Ee]rror|[Ww]eird"));
    QVERIFY2(!failed.join(u' ').contains(english), qPrintable(failed.join(u'\n')));
    // The last sentence names the outbox folder for mail; folder.path() already ends in a slash,
    // as every concatenation in this file assumes.
    QCOMPARE(failed.last(), QStringLiteral("Oznámení čeká v %1oznameni-k-odeslani/e-mail/ a "
                                           "odejde s příštím.")
                                .arg(folder.path()));
    // Exactly one notice waits: the one that just failed.
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Mail),
             texts({"Veritam: 2 změny (parcela 123/4 Zahrada, jednotka 1520/7 Byt po rodičích)"}));

    // The next run's notice, through a server that works, carries it; the file is emptied.
    const SmtpServer working;
    // Removing the file drops every key of the failing setup (TLS, login, cekani_s), so none of
    // them reaches the working server.
    QFile::remove(DataFolder::settingsFile(folder.path()));
    useMail(folder.path(), working);
    // This run has no changes and no vzdy key, only an API notice, yet a message is expected,
    // carrying the kept notice under "Dříve neodeslaná oznámení:".
    RunNews quiet;
    quiet.apiNotice = QStringLiteral("Klíč k API katastru platí jen do 20. 12. 2026.");
    QCOMPARE(sendRunNotice(folder.path(), quiet), QStringList());
    QCOMPARE(working.messages().size(), 1);
    const QString text = working.messages()[0].text();
    QVERIFY2(text.contains(QStringLiteral("Dříve neodeslaná oznámení:")) &&
                 text.contains(QStringLiteral("Veritam: 2 změny (parcela 123/4 Zahrada")) &&
                 text.contains(QStringLiteral("Klíč k API katastru platí jen do")),
             qPrintable(text));
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Mail), QStringList());
}

void TestNotice::pushGetsTitleAndText() {
    LoopbackHttpServer receiver;
    receiver.serve(QStringLiteral("/veritam"), "ok");
    TempDataFolder folder;
    // Only push_url is written, so no mail is tried in this test.
    IniFile::write(DataFolder::settingsFile(folder.path()), QStringLiteral("oznameni"),
                   QStringLiteral("push_url"), receiver.url(QStringLiteral("/veritam")).toString());
    QCOMPARE(sendRunNotice(folder.path(), twoChanges()), QStringList());
    QCOMPARE(receiver.received.size(), 1);
    const QByteArray request = receiver.received[0];
    // The receiver must get a POST to the configured path with the subject in a Title header and
    // the text as the body.
    QVERIFY(request.startsWith("POST /veritam "));
    const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    QVERIFY(head.contains("\r\nContent-Type: text/plain; charset=utf-8"));
    const qsizetype title = head.indexOf("\r\nTitle: ");
    QVERIFY(title > 0);
    // The Title line is wrapped as a one-header message so that Message::header decodes it as mail
    // subjects are decoded; title + 8 skips "\r\nTitle:" and keeps the space, giving "Title: ...".
    const SmtpServer::Message asHeader{
        "Title:" + head.mid(title + 8).split('\r').value(0) + "\r\n\r\n", {}};
    QCOMPARE(asHeader.header("Title"),
             QStringLiteral("Veritam: 2 změny (parcela 123/4 Zahrada, jednotka 1520/7 Byt po "
                            "rodičích)"));
    const QString body = QString::fromUtf8(request.mid(request.indexOf("\r\n\r\n") + 4));
    // Push text ends its lines in bare LF, unlike the CR LF of mail.
    QVERIFY(body.startsWith(QStringLiteral("Kontrola 13. 12. 2026 8:01 našla změny:\n")));
    QVERIFY(body.contains(QStringLiteral("  Co se změnilo: podíl\n")));

    // A receiver that refuses: said, and kept for the next notice.
    receiver.serve(QStringLiteral("/veritam"), "no", 403);
    const QStringList failed = sendRunNotice(folder.path(), twoChanges());
    QVERIFY2(failed.join(u' ').contains(QStringLiteral("odpověděla HTTP 403")),
             qPrintable(failed.join(u'\n')));
    // The refused notice waits in the push outbox alone; mail is not configured here.
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Push).size(), 1);
}

void TestNotice::loginGoesEncryptedOrToThisComputerOnly() {
    // The server wants a login without TLS; the settings are built in memory, with no data folder.
    const SmtpServer server(
        {.user = QStringLiteral("veritam"), .password = QStringLiteral("tajné heslo")});
    NoticeSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.tls = NoticeSettings::Tls::None;
    settings.user = QStringLiteral("veritam");
    settings.password = QStringLiteral("tajné heslo");
    settings.recipients = texts({"jana@example.cz"});
    QCOMPARE(sendTestNotice(settings), QStringList());
    QCOMPARE(server.messages().size(), 1);

    // Any other host: refused before a connection is made.
    settings.server = QStringLiteral("smtp.example.cz");
    // Exactly one sentence is expected, explaining the unencrypted login and offering STARTTLS or
    // TLS.
    const QStringList failed = sendTestNotice(settings);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed[0].contains(QStringLiteral("Přihlášení k serveru smtp.example.cz by šlo sítí "
                                               "nešifrované")) &&
                 failed[0].contains(QStringLiteral("Zvolte zabezpečení STARTTLS, nebo TLS")),
             qPrintable(failed[0]));
}

// Three runs without changes, differing only in how many records were checked and whether the
// portal refused; the subject and opening lines are chosen by those two.
void TestNotice::noticeSaysWhatTheRunChecked_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("lines"); // the text's first lines
    const QString login = QStringLiteral("Portál katastru odmítl přihlášení.");
    // Nothing checked, with a refusal: "neproběhla" and the cause under "Příčina:".
    QTest::newRow("a refused login, nothing checked")
        << 0 << login << "Veritam: kontrola neproběhla"
        << texts({"Kontrola 13. 12. 2026 8:01 neproběhla: nezkontrolovala žádný záznam.", "",
                  "Příčina: Portál katastru odmítl přihlášení."});
    // Three checked before the same refusal: "neproběhla celá", and the refusal is given as the
    // reason the check ended.
    QTest::newRow("refused after some records")
        << 3 << login << "Veritam: kontrola neproběhla celá"
        << texts({"Kontrola 13. 12. 2026 8:01 nenašla ve zkontrolovaných záznamech (3) žádnou "
                  "změnu.",
                  "", "Kontrola byla ukončena: Portál katastru odmítl přihlášení."});
    QTest::newRow("a whole run without news")
        << 5 << QString() << "Veritam: kontrola bez změn"
        << texts({"Kontrola 13. 12. 2026 8:01 nenašla ve zkontrolovaných záznamech (5) žádnou "
                  "změnu.",
                  ""});
}

void TestNotice::noticeSaysWhatTheRunChecked() {
    QFETCH(int, checked);
    QFETCH(QString, refusal);
    QFETCH(QString, subject);
    QFETCH(QStringList, lines);
    RunNews news;
    news.checked = checked;
    news.refusal = refusal;
    news.when = QDateTime(QDate(2026, 12, 13), QTime(8, 1));
    // text() builds the subject and body without sending anything, so no server is needed.
    const NoticeText text = news.text();
    QCOMPARE(text.subject, subject);
    // Only as many lines as the row lists are compared; the body must still end in the totals line
    // with zero changes.
    QCOMPARE(text.body.split(u'\n').mid(0, lines.size()), lines);
    QVERIFY(text.body.endsWith(
        QStringLiteral("Zkontrolováno záznamů: %1, změn: 0, nezdařilo se: 0.").arg(checked)));
}

void TestNotice::eachWayRemovesItsOwnCopy() {
    const SmtpServer mail;
    LoopbackHttpServer push;
    // Mail works, while push answers 500 and so keeps whatever it is sent.
    push.serve(QStringLiteral("/veritam"), "down", 500);
    TempDataFolder folder;
    useMail(folder.path(), mail);
    IniFile::write(DataFolder::settingsFile(folder.path()), QStringLiteral("oznameni"),
                   QStringLiteral("push_url"), push.url(QStringLiteral("/veritam")).toString());
    // What an earlier version could not send waits in its file.
    writeFile(folder.path() + QStringLiteral("oznameni-neodeslana.txt"),
              "=== 1. 12. 2026 8:00 ===\nVeritam: 1 změna (stavba 45)\n\nstavba 45\n\n");

    // Push fails and mail delivers, with the old file's content folded in.
    const QStringList failed = sendRunNotice(folder.path(), twoChanges());
    QVERIFY2(failed.join(u' ').contains(QStringLiteral("odpověděla HTTP 500")),
             qPrintable(failed.join(u'\n')));
    // The old file is gone once both ways hold its content: mail sent it now, and push keeps it as
    // a separate waiting notice.
    QVERIFY(!QFile::exists(folder.path() + QStringLiteral("oznameni-neodeslana.txt")));
    QCOMPARE(mail.messages().size(), 1);
    QVERIFY(mail.messages()[0].text().contains(QStringLiteral("Veritam: 1 změna (stavba 45)")));
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Mail), QStringList());
    // The old file's notice waits ahead of this run's own.
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Push),
             texts({"Veritam: dříve neodeslaná oznámení",
                    "Veritam: 2 změny (parcela 123/4 Zahrada, jednotka 1520/7 Byt po rodičích)"}));
    // The owner's alone: they name persons and their property.
    const QString outbox = folder.path() + QStringLiteral("oznameni-k-odeslani/");
    // The outbox, its push folder and the first waiting file must all lack group and other read
    // and write bits.
    for (const QString& path :
         {outbox, outbox + QStringLiteral("push/"),
          NoticeOutbox::waiting(folder.path(), NoticeOutbox::Channel::Push).front().file})
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

    // The next notice: the mail carries it alone, the push all three.
    push.serve(QStringLiteral("/veritam"), "ok");
    RunNews quiet;
    quiet.apiNotice = QStringLiteral("Klíč k API katastru platí jen do 20. 12. 2026.");
    QCOMPARE(sendRunNotice(folder.path(), quiet), QStringList());
    QCOMPARE(mail.messages().size(), 2);
    const QString mailed = mail.messages()[1].text();
    QVERIFY2(!mailed.contains(QStringLiteral("Dříve neodeslaná")), qPrintable(mailed));
    const QString pushed = QString::fromUtf8(push.received.last());
    QVERIFY2(pushed.contains(QStringLiteral("Klíč k API katastru platí")) &&
                 pushed.contains(QStringLiteral("Veritam: 1 změna (stavba 45)")) &&
                 pushed.contains(QStringLiteral("=== ")) &&
                 pushed.contains(QStringLiteral("\nVeritam: 2 změny (parcela 123/4 Zahrada")),
             qPrintable(pushed));
    QCOMPARE(waitingSubjects(folder.path(), NoticeOutbox::Channel::Push), QStringList());
}

void TestNotice::killedWhileSendingLosesNoNotice() {
    const SmtpServer mail;
    TempDataFolder folder;
    useMail(folder.path(), mail);
    for (int round = 0; round < 3; ++round) {
        // Each round kills a fresh run of the helper on this folder; its process id differs, so
        // its marks stay apart from the other rounds.
        QVERIFY(killWhileAtWork(QStringLiteral("veritam-notice-loop"), folder.path()));
        // The next notice carries whatever was kept and not yet taken.
        QCOMPARE(sendRunNotice(folder.path(), RunNews{}), QStringList());
    }
    // Each notice a loop made arrived, and at most the one in flight at its kill twice.
    std::map<qint64, std::map<int, int>> arrived; // by the loop's process
    // Matches "značka pid-n" as the helper writes it, capturing the process id and the notice
    // number.
    const QRegularExpression mark(QStringLiteral("značka (\\d+)-(\\d+)\\b"));
    for (const SmtpServer::Message& message : mail.messages())
        for (const QRegularExpressionMatch& m : mark.globalMatch(message.text()))
            ++arrived[m.captured(1).toLongLong()][m.captured(2).toInt()];
    // Three rounds must give three loops, each with at least one notice that arrived.
    QCOMPARE(arrived.size(), 3);
    for (const auto& [loop, notices] : arrived) {
        int twice = 0;
        // Every number from 1 up to the highest that arrived must be there, at most twice, and at
        // most one of them twice; marks 1, 2, 3, 3 pass, while 1, 3 fail with "notice 2 lost".
        for (int n = 1; n <= notices.rbegin()->first; ++n) {
            QVERIFY2(notices.contains(n), qPrintable(QStringLiteral("notice %1 lost").arg(n)));
            QVERIFY(notices.at(n) <= 2);
            twice += notices.at(n) == 2 ? 1 : 0;
        }
        QVERIFY(twice <= 1);
    }
}

QTEST_GUILESS_MAIN(TestNotice)
#include "tst_Notice.moc"
