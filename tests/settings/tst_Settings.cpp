// The About window's account fields, the API key's window and the start-up reminder.
#include "ApiSimulator.h"
#include "FileSystemLimits.h"
#include "LoopbackHttpServer.h"
#include "SmtpServer.h"
#include "TestSupport.h"

#include "notice/NoticeSettings.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/CheckSettings.h"
#include "portal/PortalCredentials.h"
#include "settings/TAbout_Form.h"
#include "settings/TApi_Form.h"
#include "settings/TNastaveni_Form.h"
#include "settings/TOznameni_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "settings/UpdateCheck.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

// opened() is a public slot because QDesktopServices::setUrlHandler calls it by name. m_opened
// collects every URL handed to it.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void aboutShowsSavedNameNeverThePassword();
    void storedPasswordIsKeptMaskedAndForgotten();
    void apiKeyWindowChecksAndKeepsTheKey();
    void noticeWindowKeepsTheSettingsAndTests();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void reminderWhileLoginIsThePlaceholder();
    void noticeLinksTheTermsAndComesOnce();
    void updateCheck_data();
    void updateCheck();
    void versionFileOfBuildAndInstallation();

public slots:
    // Stores the URL as text, so the test can compare it with the label's own text.
    void opened(const QUrl& url) { m_opened.append(url.toString()); }

private:
    QStringList m_opened;
};

// A saved password is never loaded into the field. The field stays empty, shows the "(uloženo)"
// placeholder, and masks whatever is typed.
void TestSettings::aboutShowsSavedNameNeverThePassword() {
    TempDataFolder folder;
    PortalCredentials::save(folder.path(), QStringLiteral("novak"), QStringLiteral("tajne"));
    RecordingMessages messages;
    TAbout_Form about(folder.path(), messages);
    QCOMPARE(about.windowTitle(), QStringLiteral("O programu – přihlášení k portálu"));
    QCOMPARE(about.CUZK_Jmeno_Edit->text(), QStringLiteral("novak"));
    QCOMPARE(about.CUZK_Heslo_Edit->text(), QString());
    QCOMPARE(about.CUZK_Heslo_Edit->placeholderText(), QStringLiteral("(uloženo)"));
    QCOMPARE(about.CUZK_Heslo_Edit->echoMode(), QLineEdit::Password);
    QCOMPARE(about.MistoDatovychSouboruLabel->text(),
             QStringLiteral("Místo datových souborů: ") + folder.path());
}

// The file is first made readable by group and others. The save must narrow it to owner read/write
// only, and must keep the other section's value.
void TestSettings::storedPasswordIsKeptMaskedAndForgotten() {
    TempDataFolder folder;
    // The user made the file for the portal's settings, readable by all.
    const QString file = DataFolder::settingsFile(folder.path());
    IniFile::write(file, QStringLiteral("portal"), QStringLiteral("prodleva_s"),
                   QStringLiteral("8"));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther));
    // The User flags are listed too because, on Unix, QFileInfo reports them for the current user,
    // who here owns the file. Any extra group or other bit makes the comparison false.
    const auto ownerOnly = [&] {
        return QFileInfo(file).permissions() ==
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    };
    RecordingMessages messages;
    {
        TAbout_Form about(folder.path(), messages);
        // With no password stored, the delete button starts disabled. With no name on file, the
        // window login is chosen and the name field is disabled until the password radio is
        // clicked.
        QVERIFY(!about.SmazatHeslo_Button->isEnabled());
        // No name on file: a private person, who logs in in the portal window.
        QVERIFY(about.PrihlaseniOknem_Radio->isChecked());
        QVERIFY(!about.CUZK_Jmeno_Edit->isEnabled());
        about.PrihlaseniHeslem_Radio->click();
        QVERIFY(about.CUZK_Heslo_Edit->isEnabled());
        about.CUZK_Jmeno_Edit->setText(QStringLiteral(" Jiří ")); // keyClicks takes ASCII only
        about.CUZK_Heslo_Edit->setText(QStringLiteral("kůň 1"));
        // Saving reports exactly one message and empties the password field. The placeholder then
        // tells the user a password is stored.
        QTest::mouseClick(about.Button3, Qt::LeftButton);
        QCOMPARE(messages.messages, QStringList{QStringLiteral("Údaje uloženy.")});
        QCOMPARE(about.CUZK_Heslo_Edit->text(), QString()); // not left in clear text
        QCOMPARE(about.CUZK_Heslo_Edit->placeholderText(), QStringLiteral("(uloženo)"));
    }
    QVERIFY(ownerOnly());
    // Saving the account must not drop the portal section's value written before.
    QCOMPARE(IniFile::read(file, QStringLiteral("portal"), QStringLiteral("prodleva_s")),
             QStringLiteral("8"));
    // Re-reads the file on every call, so each check sees what the last save wrote. The name keeps
    // its leading and trailing spaces.
    const auto account = [&] { return PortalCredentials::read(folder.path()); };
    QCOMPARE(account().name, QStringLiteral(" Jiří "));
    QCOMPARE(account().password, QStringLiteral("kůň 1"));

    // After a restart the empty field keeps the stored password.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The file is made readable by others again, so the next save must narrow it once more
    // (checked below). A name is now on file, so the new form starts with the password login
    // chosen.
    TAbout_Form again(folder.path(), messages);
    QVERIFY(again.PrihlaseniHeslem_Radio->isChecked());
    again.CUZK_Jmeno_Edit->setText(QStringLiteral("novak"));
    // The password field is empty, so this save changes only the name and keeps the stored
    // password.
    again.Button3Click();
    QCOMPARE(account().name, QStringLiteral("novak"));
    QCOMPARE(account().password, QStringLiteral("kůň 1"));
    QVERIFY(ownerOnly());

    // Deleting forgets only the password. The name stays, the button is disabled again, and the
    // placeholder disappears. A save after that warns, with "Heslo uloženo není", that no password
    // is stored.
    QVERIFY(again.SmazatHeslo_Button->isEnabled());
    again.SmazatHesloClick();
    QCOMPARE(account().password, QString());
    QCOMPARE(account().name, QStringLiteral("novak"));
    QVERIFY(!again.SmazatHeslo_Button->isEnabled());
    QCOMPARE(again.CUZK_Heslo_Edit->placeholderText(), QString());
    again.Button3Click();
    QVERIFY2(messages.messages.last().contains(QStringLiteral("Heslo uloženo není")),
             qPrintable(messages.messages.last()));

    // The login in the window is kept as chosen, the name beside it.
    again.PrihlaseniOknem_Radio->click();
    // Choosing the window login and saving writes "okno" under cuzk/prihlaseni. loginWay() reads
    // it back as Window, and the name beside it is kept.
    again.Button3Click();
    QCOMPARE(IniFile::read(file, QStringLiteral("cuzk"), QStringLiteral("prihlaseni")),
             QStringLiteral("okno"));
    QCOMPARE(PortalCredentials::loginWay(folder.path()), PortalCredentials::LoginWay::Window);
    QCOMPARE(account().name, QStringLiteral("novak"));
}

// A local SMTP server receives the test mail. Saving with a server but no recipients only reports
// that at least one recipient is needed.
void TestSettings::noticeWindowKeepsTheSettingsAndTests() {
    const SmtpServer mail;
    TempDataFolder folder;
    RecordingMessages messages;
    TOznameni_Form form(folder.path(), messages);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Oznámení e-mailem"));
    QCOMPARE(form.Port_Edit->value(), 587);
    form.Server_Edit->setText(QStringLiteral("127.0.0.1"));
    form.Ulozit_Button->click();
    QCOMPARE(form.Stav_Label->text(), QStringLiteral("Zadejte alespoň jednoho příjemce."));

    // "bez šifrování" puts its usual port; the user then types the server's own.
    form.Zabezpeceni_Combo->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which is meant for user choices. Emitting it by
    // hand runs the handler that puts port 25 for this choice.
    emit form.Zabezpeceni_Combo->activated(2);
    QCOMPARE(form.Port_Edit->value(), 25);
    // The port is then set to the local server's own, as a user would type it.
    form.Port_Edit->setValue(mail.port());
    form.Prijemci_Edit->setText(QStringLiteral("jana@example.cz"));
    // A test send needs no saved settings. Exactly one message must reach the local server.
    form.Zkouska_Button->click();
    QCOMPARE(form.Stav_Label->text(),
             QStringLiteral("Zkušební zpráva odeslána. Podívejte se, zda došla."));
    QCOMPARE(mail.messages().size(), 1);
    // Addresses as people type them; a bad one is named, and nothing is stored.
    form.Prijemci_Edit->setText(QStringLiteral("jana@example.cz; jana@example, ota@example.cz"));
    // Semicolons, commas and spaces all separate addresses. The second address is refused and
    // named in the status. An empty stored server shows that nothing at all was saved.
    form.Ulozit_Button->click();
    QVERIFY2(
        form.Stav_Label->text().startsWith(QStringLiteral("„jana@example“ není e-mailová adresa")),
        qPrintable(form.Stav_Label->text()));
    QCOMPARE(NoticeSettings::load(folder.path()).server, QString());
    // A name with the address in angle brackets counts as one recipient and is stored exactly as
    // typed. The plain space before the third address still separates it.
    form.Prijemci_Edit->setText(
        QStringLiteral("jana@example.cz; Petr Novák <petr@example.cz> ota@example.cz"));
    form.Ulozit_Button->click();
    QCOMPARE(form.Stav_Label->text(), QStringLiteral("Uloženo."));
    // The stored security is None, matching the combo choice made through activated().
    const NoticeSettings stored = NoticeSettings::load(folder.path());
    QCOMPARE(stored.server, QStringLiteral("127.0.0.1"));
    QCOMPARE(stored.port, mail.port());
    QCOMPARE(stored.tls, NoticeSettings::Tls::None);
    QCOMPARE(stored.recipients,
             texts({"jana@example.cz", "Petr Novák <petr@example.cz>", "ota@example.cz"}));

    // A server that is not there: the reason, in Czech.
    form.Port_Edit->setValue(1);
    // Nothing listens on port 1 on loopback, so the connection is refused. The status gives that
    // reason in Czech.
    form.Zkouska_Button->click();
    QVERIFY2(form.Stav_Label->text().contains(QStringLiteral("spojení odmítl")),
             qPrintable(form.Stav_Label->text()));
}

// Without a stored key, sources that use the API cannot be saved: choosing Both and saving only
// asks for the key, and the source stays Portal.
void TestSettings::apiKeyWindowChecksAndKeepsTheKey() {
    const ApiSimulator api{QJsonObject{}};
    TempDataFolder folder;
    RecordingMessages messages;
    TApi_Form form(folder.path(), messages);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Klíč k API katastru"));
    QCOMPARE(form.Klic_Edit->echoMode(), QLineEdit::Password);
    QVERIFY(!form.SmazatKlic_Button->isEnabled());
    // Without a key the checks go through the portal, and the API cannot be chosen.
    QCOMPARE(form.Zdroj_Group->checkedId(), int(CheckSettings::Source::Portal));
    form.Zdroj_Group->button(int(CheckSettings::Source::Both))->click();
    form.Ulozit_Button->click();
    QCOMPARE(messages.messages.last(),
             QStringLiteral("Pro kontrolu přes API zadejte klíč, který jste dostali při "
                            "registraci."));
    QCOMPARE(CheckSettings::load(folder.path()).source, CheckSettings::Source::Portal);

    // A typed key is checked before it is stored; the API's refusal says what to do.
    form.Klic_Edit->setText(QStringLiteral("jiny-klic"));
    // The simulator refuses this key. The status starts with the refusal and contains the
    // registration address.
    form.Overit_Button->click();
    QVERIFY2(form.Stav_Label->text().startsWith(QStringLiteral("API katastru odmítlo klíč")) &&
                 form.Stav_Label->text().contains(QStringLiteral("registrace.cuzk.gov.cz")),
             qPrintable(form.Stav_Label->text()));
    // Refused, it is not stored, whatever the user clicks next.
    form.Ulozit_Button->click();
    // Saving right after a refusal re-checks the typed key. It reports the refusal as an error
    // ending "Klíč nebyl uložen.", stores no key and leaves the source as it was.
    QVERIFY2(messages.errors.last().startsWith(QStringLiteral("API katastru odmítlo klíč")) &&
                 messages.errors.last().endsWith(QStringLiteral("Klíč nebyl uložen.")),
             qPrintable(messages.errors.last()));
    QVERIFY(!ApiSettings::hasKey(folder.path()));
    QCOMPARE(CheckSettings::load(folder.path()).source, CheckSettings::Source::Portal);
    // This key is accepted. Checking it alone must not store it, so the stored key is still empty
    // afterwards.
    form.Klic_Edit->setText(QStringLiteral("klic-api"));
    form.Overit_Button->click();
    QVERIFY2(form.Stav_Label->text().startsWith(QStringLiteral("Klíč je v pořádku. Provedeno ")),
             qPrintable(form.Stav_Label->text()));
    QCOMPARE(ApiSettings::load(folder.path()).key, QString());

    // Stored, it is never shown; an empty field keeps it, "Smazat klíč" removes it.
    form.Ulozit_Button->click();
    // Saving an accepted key stores it together with the Both source chosen earlier. The field is
    // then emptied and shows the placeholder instead of the key.
    QCOMPARE(messages.messages.last(), QStringLiteral("Klíč uložen."));
    QCOMPARE(CheckSettings::load(folder.path()).source, CheckSettings::Source::Both);
    QCOMPARE(form.Klic_Edit->text(), QString());
    QCOMPARE(form.Klic_Edit->placeholderText(), QStringLiteral("(uloženo)"));
    // Saving with an empty field keeps the stored key.
    form.Ulozit_Button->click();
    QCOMPARE(ApiSettings::load(folder.path()).key, QStringLiteral("klic-api"));
    // With the field empty, the check uses the stored key.
    form.Overit_Button->click(); // the stored key
    QVERIFY(form.Stav_Label->text().startsWith(QStringLiteral("Klíč je v pořádku.")));
    // Deleting clears the stored key and disables the button again.
    form.SmazatKlic_Button->click();
    QCOMPARE(ApiSettings::load(folder.path()).key, QString());
    QVERIFY(!form.SmazatKlic_Button->isEnabled());
}

// The three rows are three ways the settings file's write can fail.
void TestSettings::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("trouble");
    QTest::newRow("file that cannot be read") << QStringLiteral("unreadable");
    QTest::newRow("full disk") << QStringLiteral("full");
    QTest::newRow("folder that cannot be written") << QStringLiteral("readonly");
}

// Only the full-disk row needs the 64 KiB file system, which cannot be mounted without root. The
// other rows use an ordinary temporary folder.
void TestSettings::failedSaveChangesNothing() {
    QFETCH(QString, trouble);
    SmallFileSystem disk(64 * 1024);
    TempDataFolder temporary;
    const bool onDisk = trouble == QLatin1String("full");
    if (onDisk && !disk.mounted())
        QSKIP("A tmpfs cannot be mounted here (needs root); the full disk is not tried.");
    const QString folder = onDisk ? disk.path() : temporary.path();
    const QString file = DataFolder::settingsFile(folder);
    // The file gets an account and a portal value. Its bytes are read now so they can be compared
    // after the failed save.
    PortalCredentials::save(folder, QStringLiteral("novak"), QStringLiteral("tajne"));
    IniFile::write(file, QStringLiteral("portal"), QStringLiteral("prodleva_s"),
                   QStringLiteral("8"));
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    RecordingMessages messages;
    TAbout_Form about(folder, messages);
    about.CUZK_Jmeno_Edit->setText(QStringLiteral("dvorak"));
    about.CUZK_Heslo_Edit->setText(QStringLiteral("jine"));
    // The trouble is caused only after the form has loaded normally. A write-only file cannot be
    // read back, and a folder without write permission cannot take a new file.
    if (trouble == QLatin1String("full"))
        disk.fill();
    if (trouble == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
    if (trouble == QLatin1String("readonly"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        // Only the save runs while asUser exists. It is destroyed before permissions are restored
        // below.
        const FileModesApply asUser;
        about.Button3Click();
    }
    // Permissions are restored before any assertion, so the file can be read back and the folders
    // can be removed afterwards.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Each kind of failure must give exactly one error, starting with the file's path and a line
    // break. There must be no "saved" message, and the file must keep its earlier bytes.
    QCOMPARE(messages.errors.size(), 1);
    QVERIFY2(messages.errors[0].startsWith(QStringLiteral("Unable to write to ") + file + u'\n'),
             qPrintable(messages.errors[0]));
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
}

// The reminder appears only in the case checked second: the password login is chosen, the database
// login is exactly the lowercase placeholder, and no account is on file. Each later form removes
// one of these conditions and must stay silent.
void TestSettings::reminderWhileLoginIsThePlaceholder() {
    StoreFixture s(false);
    // A first start logs in in the portal window: no name and password are asked for.
    TNastaveni_Form fresh(s.dm, s.messages);
    QVERIFY(s.messages.messages.isEmpty());
    PortalCredentials::saveLoginWay(s.folder.path(), PortalCredentials::LoginWay::Password);
    TNastaveni_Form first(s.dm, s.messages);
    QCOMPARE(s.messages.messages,
             QStringList{QStringLiteral(
                 "Pro správnou funkci programu je třeba zadat přihlašovací jméno a "
                 "heslo do systému CUZK. \r\n\r\nPřejděte do Nastavení / Zadat heslo "
                 "do CUZK.")});
    // Changing only the first letter's case stops the login matching the placeholder, so the
    // comparison is case-sensitive.
    s.exec(QStringLiteral("UPDATE user_table SET login = 'Prihlasovaci_jmeno'")); // case counts
    // The query must be refreshed for the next form to see the changed login.
    s.refresh(s.dm.User_Query);
    s.messages.messages.clear();
    TNastaveni_Form second(s.dm, s.messages);
    QVERIFY(s.messages.messages.isEmpty());

    // With the placeholder back, an account saved in the settings file ends the reminder.
    s.exec(QStringLiteral("UPDATE user_table SET login = 'prihlasovaci_jmeno'"));
    s.refresh(s.dm.User_Query);
    // With the placeholder restored, a name and password in the settings file are enough to
    // suppress the reminder.
    PortalCredentials::save(s.folder.path(), QStringLiteral("novak"), QStringLiteral("x"));
    TNastaveni_Form third(s.dm, s.messages);
    QVERIFY(s.messages.messages.isEmpty());
    // So does the login in the portal window, which needs no name.
    PortalCredentials::saveName(s.folder.path(), QString());
    PortalCredentials::saveLoginWay(s.folder.path(), PortalCredentials::LoginWay::Window);
    TNastaveni_Form fourth(s.dm, s.messages);
    QVERIFY(s.messages.messages.isEmpty());
}

void TestSettings::noticeLinksTheTermsAndComesOnce() {
    TempDataFolder folder;
    qputenv("VERITAM_PORTAL_VIEWER", "https://nahlizenidokn.cuzk.gov.cz");
    // The portal address is read from the environment when the form is built, so unsetting it
    // right after leaves the label as built. The label is that address with the help path
    // appended.
    TUpozorneni_Form notice(folder.path());
    qunsetenv("VERITAM_PORTAL_VIEWER");
    QCOMPARE(notice.Label6->text(), QStringLiteral("https://nahlizenidokn.cuzk.gov.cz/Napoveda/"
                                                   "index.htm?id=idh_podminkyuzivaniaplikace"));
    // While the handler is set, opening an https link calls opened() instead of a browser. It is
    // unset at once so nothing else is routed here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "opened");
    QTest::mouseClick(notice.Label6, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(m_opened, QStringList{notice.Label6->text()}); // exactly what it shows

    // Shown because nothing has been recorded for this data folder yet. The button has focus, so
    // Return activates it and closes the window. The second call stays hidden because
    // upozorneni/zobrazeno is now 1 in the settings file.
    notice.showBeforeFirstUse(true);
    QVERIFY(notice.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QCOMPARE(notice.Rozumim_Button->text(), QStringLiteral("Rozumím"));
    QCOMPARE(notice.focusWidget(), notice.Rozumim_Button);
    QTest::keyClick(notice.Rozumim_Button, Qt::Key_Return); // Enter closes it
    QVERIFY(!notice.isVisible());
    notice.showBeforeFirstUse(true); // once per data folder
    QVERIFY(!notice.isVisible());
    QCOMPARE(IniFile::read(DataFolder::settingsFile(folder.path()), QStringLiteral("upozorneni"),
                           QStringLiteral("zobrazeno")),
             QStringLiteral("1"));
}

void TestSettings::updateCheck_data() {
    // The rows cover a newer, the same and an older version offered, garbage, no server at all,
    // and a server that accepts but never answers. problem is a fragment the answer's text must
    // contain.
    QTest::addColumn<QByteArray>("offered"); // empty: no server
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("problem");
    QTest::newRow("newer") << QByteArray("0.2.0\n") << true << QString();
    QTest::newRow("same") << QByteArray("0.1.0") << false << QString();
    QTest::newRow("older") << QByteArray("0.0.9") << false << QString();
    QTest::newRow("garbage") << QByteArray("<html>chyba</html>") << false << "poškozený";
    QTest::newRow("unreachable") << QByteArray() << false << "není dostupný";
    QTest::newRow("silent server") << QByteArray("silent") << false << "neodpověděl včas";
}

void TestSettings::updateCheck() {
    QFETCH(QByteArray, offered);
    QFETCH(bool, newer);
    QFETCH(QString, problem);
    TempDataFolder folder;
    // The local version is 0.1.0, so only the row offering 0.2.0 (trailing newline included)
    // counts as newer. TempDataFolder's path ends with a slash, so the file name is appended
    // directly.
    writeFile(folder.path() + QStringLiteral("veritam.txt"), "0.1.0\n");
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/download/veritam.txt"), offered);
    // listen() with no port takes any free one. Connections sit unanswered, so the check has to
    // run into its time limit.
    QTcpServer silent; // takes the connection and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Nothing normally listens on port 1 of the loopback address, so that row is refused and
    // reported as unreachable.
    const QString address =
        offered.isEmpty() ? QStringLiteral("http://127.0.0.1:1/veritam.txt")
        : offered == "silent"
            ? QStringLiteral("http://127.0.0.1:%1/veritam.txt").arg(silent.serverPort())
            : server.url(QStringLiteral("/download/veritam.txt")).toString();

    // The 300 ms limit keeps the silent-server row short.
    const UpdateCheck::Answer answer = UpdateCheck::ZjistiVerzi(
        address, UpdateCheck::localVersionFile(folder.path()), UpdateCheck::downloadPageAddress(),
        folder.path(), 1, std::chrono::milliseconds(300));
    QCOMPARE(answer.newer, newer);
    // An empty expected problem requires an empty answer problem. Otherwise the answer only has to
    // contain the fragment.
    QVERIFY2(problem.isEmpty() ? answer.problem.isEmpty() : answer.problem.contains(problem),
             qPrintable(answer.problem));
}

// localVersionFile() looks beside the program first. Failing that, it looks in the share folder
// next to its bin folder: for prefix/bin/ it finds prefix/share/ and the program's folder there.
void TestSettings::versionFileOfBuildAndInstallation() {
    TempDataFolder prefix; // stands for /usr
    const QString program = prefix.path() + QStringLiteral("bin/");
    const QString installed = prefix.path() + QStringLiteral("share/veritam/veritam.txt");
    QVERIFY(QDir().mkpath(program) &&
            QDir().mkpath(prefix.path() + QStringLiteral("share/veritam")));
    writeFile(installed, "0.1.0\n");
    QCOMPARE(UpdateCheck::localVersionFile(program), installed);
    // The build tree's lies beside the program and wins.
    writeFile(program + QStringLiteral("veritam.txt"), "0.1.0\n");
    QCOMPARE(UpdateCheck::localVersionFile(program), program + QStringLiteral("veritam.txt"));
}

QTEST_MAIN(TestSettings)
#include "tst_Settings.moc"
