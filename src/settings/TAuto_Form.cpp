/*
 * Plans a daily automatic check from an hour and a minute field, and shows or removes the plan
 * already made. All planning goes through DailySchedule. Where the user's service manager runs,
 * Button1Click replaces the systemd timer and shows the new state. Otherwise offerCrontab shows a
 * crontab line and warns about what a cron run cannot reach. It then offers to move secrets held
 * in the system secret store into the settings file. Every message and error goes to the
 * UserMessages passed in, which is held by reference and must outlive the dialog.
 */
#include "settings/TAuto_Form.h"

#include "notice/NoticeSettings.h"
#include "platform/IniFile.h"
#include "platform/UserMessages.h"
#include "portal/ApiSettings.h"
#include "portal/CheckSettings.h"
#include "portal/KeptSecret.h"
#include "portal/PortalCredentials.h"
#include "settings/DailySchedule.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace veritam {

// Qt::Window makes the dialog its own top-level window. The fields start at 09:00 until the user
// types another time.
TAuto_Form::TAuto_Form(UserMessages& messages, QString dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_messages(messages)
    , m_dataFolder(std::move(dataFolder)) {
    setObjectName(QStringLiteral("Auto_Form"));
    setWindowTitle(QStringLiteral("Automatická kontrola"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Spustit automatickou kontrolu každý den v:"), this), 0, 0, 1, 5);
    layout->addWidget(new QLabel(QStringLiteral("Hodina"), this), 1, 0);
    Edit1 = new QLineEdit(QStringLiteral("09"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(QStringLiteral("00"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Each field takes at most two characters and is sized to three digit widths plus a margin, so
    // two digits always fit whatever the font.
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setMaxLength(2);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    }
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral(":"), this), 1, 2);
    layout->addWidget(Edit2, 1, 3);
    // The stretch in the empty column 4 keeps the hour and minute fields narrow at the left edge.
    layout->setColumnStretch(4, 1);
    Button1 = new QPushButton(QStringLiteral("Naplánovat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Enter in either time field plans the check.
    Button1->setDefault(true);
    layout->addWidget(Button1, 2, 0, 1, 5);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator, 3, 0, 1, 5);
    Button2 = new QPushButton(QStringLiteral("Plánovač úloh"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(Button2, 4, 0, 1, 5);
    connect(Button1, &QPushButton::clicked, this, &TAuto_Form::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TAuto_Form::Button2Click);
    // The width is fixed at 357 while the height follows the layout, so the full-width rows never
    // clip.
    resize(357, sizeHint().height());
}

void TAuto_Form::Button1Click() {
    // A single typed digit gets a leading zero, both in the field and in what parse receives: "9"
    // and "5" become "09" and "05". Empty and two-character text pass unchanged, and parse judges
    // them.
    for (QLineEdit* e : {Edit1, Edit2})
        if (e->text().size() == 1)
            e->setText(u'0' + e->text());
    const std::optional<DailySchedule::Time> time =
        DailySchedule::Time::parse(Edit1->text(), Edit2->text());
    if (!time) {
        // Refused before anything is removed: the earlier plan stays as it was.
        m_messages.showMessage(QStringLiteral("Čas %1:%2 neplatí. Zadejte hodinu 0–23 a minutu "
                                              "0–59; dosavadní naplánování zůstává beze změny.")
                                   .arg(Edit1->text(), Edit2->text()));
        return;
    }
    // Built from this program's own path and the data folder. The same object produces both the
    // crontab line and the systemd plan.
    const DailySchedule daily(QCoreApplication::applicationFilePath(), m_dataFolder);
    // Without a running user manager nothing is planned here. The user only gets a line to add to
    // cron by hand.
    if (!DailySchedule::userManagerRuns()) {
        offerCrontab(daily.crontabLine(*time));
        return;
    }
    // The announcement comes before plan(), and the existing timer is replaced only after the user
    // has read it.
    m_messages.showMessage(
        QStringLiteral("Bude nastaven časovač systemd veritam-schedule.timer, který program "
                       "spustí každý den v %1 s automatickou kontrolou.\r\nDosavadní časovač se "
                       "nahradí.\r\n\r\nNíže máte možnost zobrazit jeho stav nebo jej zrušit.")
            .arg(time->text()));
    // plan() reports success as an empty string and failure as text. The resulting state is shown
    // only after success.
    if (const QString failed = daily.plan(*time); !failed.isEmpty()) {
        m_messages.showError(failed);
        return;
    }
    m_messages.showMessage(DailySchedule::state());
}

// The message always carries the crontab line. The portal warning is added only when the source is
// not the API alone and the login goes through the portal window, which needs the user present.
void TAuto_Form::offerCrontab(const QString& line) {
    QString text = QStringLiteral("Pro tohoto uživatele neběží systemd, časovač proto nelze "
                                  "nastavit.\r\nAutomatickou kontrolu lze naplánovat v crontabu "
                                  "(příkaz crontab -e) tímto řádkem:\r\n\r\n") +
                   line;
    // Cron starts the program outside the user's session: no window anybody sees, no keyring.
    if (CheckSettings::load(m_dataFolder).source != CheckSettings::Source::Api &&
        PortalCredentials::loginWay(m_dataFolder) == PortalCredentials::LoginWay::Window)
        text += QStringLiteral("\r\n\r\nK portálu se tak kontrola nepřihlásí: přihlášení v okně "
                               "portálu (Identita občana) potřebuje vás. Pro kontrolu z cronu "
                               "zvolte zdroj „jen API katastru“ (Nastavení → Klíč k API "
                               "katastru…), nebo přihlášení jménem a heslem.");
    m_messages.showMessage(text);
    // The three secrets a run may need are the portal password, the API key and the notice
    // password. Only those currently in the secret store are listed as unreachable from cron.
    const std::vector<KeptSecret> kept = {PortalCredentials::keptPassword(m_dataFolder),
                                          ApiSettings::keptKey(m_dataFolder),
                                          NoticeSettings::keptPassword(m_dataFolder)};
    QStringList unreachable;
    for (const KeptSecret& secret : kept)
        if (secret.inSecretStore())
            unreachable.append(secret.what());
    // Nothing sits in the secret store, so the crontab message alone is enough.
    if (unreachable.isEmpty())
        return;
    // No is the default, and any answer but Yes leaves every secret where it is.
    if (QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("Z cronu program klíčenku systému nepřečte, a v ní je uloženo: %1. "
                           "Kontrola z cronu by bez toho neproběhla.\n\nUložit je pro ni do "
                           "souboru nastaveni.ini v datové složce? Budou tam jen zakódované, ne "
                           "zašifrované: přečte je každý, kdo může číst vaše soubory.")
                .arg(unreachable.join(QStringLiteral(", "))),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // moveIntoFile is called for each of the three kept secrets. A false result reports that one
    // secret and the loop goes on. An IniWriteError ends the loop at that secret and shows the
    // write error instead.
    try {
        for (const KeptSecret& secret : kept)
            if (!secret.moveIntoFile())
                m_messages.showError(QStringLiteral("Klíčenka nevydala %1; zadejte ho znovu, "
                                                    "uloží se do souboru.")
                                         .arg(secret.what()));
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
    }
}

// The state text decides the path: a text saying nothing is planned is only shown, while any other
// state asks whether to remove the plan.
void TAuto_Form::Button2Click() {
    const QString state = DailySchedule::state();
    // This prefix must stay in step with the wording DailySchedule::state() uses when nothing is
    // planned. Otherwise the user is asked to remove a plan that does not exist.
    if (state.startsWith(QStringLiteral("Automatická kontrola není"))) {
        m_messages.showMessage(state);
        return;
    }
    // No is the default, so only an explicit Yes removes the plan.
    if (QMessageBox::question(
            this, windowTitle(), state + QStringLiteral("\n\nZrušit naplánovanou kontrolu?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // remove() reports success as an empty string, like plan().
    if (const QString failed = DailySchedule::remove(); !failed.isEmpty())
        m_messages.showError(failed);
    else
        m_messages.showMessage(QStringLiteral("Automatická kontrola už není naplánována."));
}

} // namespace veritam
