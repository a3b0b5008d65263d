/*
 * Builds a modal dialog that shows the program's version and data folder. It lets the user choose
 * between logging in through the portal window and logging in by name and password, and stores
 * those choices in the data folder through PortalCredentials. FormCreate fills the widgets from
 * the stored values once they all exist, and showLoginWay and showPasswordState keep the fields in
 * step with the chosen way and the stored password. Saving, deleting the password and the update
 * check report through UserMessages, and a failed write is shown to the user. Logging out is only
 * signalled to the browser's owner.
 */
#include "settings/TAbout_Form.h"

#include "platform/IniFile.h"
#include "platform/UserMessages.h"
#include "portal/PortalCredentials.h"
#include "settings/UpdateCheck.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veritam {

TAbout_Form::TAbout_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent)
    : QDialog(parent)
    , m_dataFolder(dataFolder)
    , m_messages(messages) {
    setObjectName(QStringLiteral("About_Form"));
    // Opened by "Zadat heslo do CUZK": the account is what it is mostly for.
    setWindowTitle(QStringLiteral("O programu – přihlášení k portálu"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* version = new QHBoxLayout;
    version->addWidget(new QLabel(QStringLiteral("Verze programu: "), this));
    Verze_Label = new QLabel(this);
    Verze_Label->setObjectName(QStringLiteral("Verze_Label"));
    version->addWidget(Verze_Label, 1);
    layout->addLayout(version);

    Button1 = new QPushButton(QStringLiteral("Zkontrolovat aktualizaci"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignLeft);

    MistoDatovychSouboruLabel = new QLabel(this);
    MistoDatovychSouboruLabel->setObjectName(QStringLiteral("MistoDatovychSouboruLabel"));
    MistoDatovychSouboruLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(MistoDatovychSouboruLabel);

    auto* way = new QGroupBox(QStringLiteral("Přihlášení k portálu"), this);
    auto* ways = new QVBoxLayout(way);
    PrihlaseniOknem_Radio =
        new QRadioButton(QStringLiteral("V okně portálu (Identita občana)"), way);
    PrihlaseniOknem_Radio->setObjectName(QStringLiteral("PrihlaseniOknem_Radio"));
    PrihlaseniHeslem_Radio =
        new QRadioButton(QStringLiteral("Jménem a heslem (účet dálkového přístupu)"), way);
    PrihlaseniHeslem_Radio->setObjectName(QStringLiteral("PrihlaseniHeslem_Radio"));
    ways->addWidget(PrihlaseniOknem_Radio);
    ways->addWidget(PrihlaseniHeslem_Radio);
    layout->addWidget(way);

    auto* account = new QFormLayout;
    CUZK_Jmeno_Edit = new QLineEdit(this);
    CUZK_Jmeno_Edit->setObjectName(QStringLiteral("CUZK_Jmeno_Edit"));
    CUZK_Heslo_Edit = new QLineEdit(this);
    CUZK_Heslo_Edit->setObjectName(QStringLiteral("CUZK_Heslo_Edit"));
    CUZK_Heslo_Edit->setEchoMode(QLineEdit::Password);
    account->addRow(QStringLiteral("CUZK jméno"), CUZK_Jmeno_Edit);
    account->addRow(QStringLiteral("CUZK heslo"), CUZK_Heslo_Edit);
    layout->addLayout(account);

    auto* buttons = new QHBoxLayout;
    Odhlasit_Button = new QPushButton(QStringLiteral("Odhlásit"), this);
    Odhlasit_Button->setObjectName(QStringLiteral("Odhlasit_Button"));
    // Not auto-default, so Enter in a field presses the default Uložit button rather than this
    // one.
    Odhlasit_Button->setAutoDefault(false);
    Odhlasit_Button->setToolTip(QStringLiteral("Ukončí přihlášení k portálu a smaže je "
                                               "z programu"));
    buttons->addWidget(Odhlasit_Button);
    SmazatHeslo_Button = new QPushButton(QStringLiteral("Smazat heslo"), this);
    SmazatHeslo_Button->setObjectName(QStringLiteral("SmazatHeslo_Button"));
    SmazatHeslo_Button->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(SmazatHeslo_Button);
    Button3 = new QPushButton(QStringLiteral("Uložit"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, &TAbout_Form::Button3Click);
    connect(SmazatHeslo_Button, &QPushButton::clicked, this, &TAbout_Form::SmazatHesloClick);
    connect(Button1, &QPushButton::clicked, this, &TAbout_Form::Button1Click);
    connect(Odhlasit_Button, &QPushButton::clicked, this, &TAbout_Form::OdhlasitClick);
    // Only the password radio is watched: the two radios in the group box are auto-exclusive, so a
    // change to either one toggles this one too.
    connect(PrihlaseniHeslem_Radio, &QRadioButton::toggled, this, &TAbout_Form::showLoginWay);

    // Called last, once every widget exists and the toggled connection is in place.
    FormCreate();
}

void TAbout_Form::FormCreate() {
    CUZK_Jmeno_Edit->setText(PortalCredentials::name(m_dataFolder));
    (PortalCredentials::loginWay(m_dataFolder) == PortalCredentials::LoginWay::Password
         ? PrihlaseniHeslem_Radio
         : PrihlaseniOknem_Radio)
        ->setChecked(true);
    // Called even though checking the password radio emits toggled. When the window radio is
    // checked instead, the password radio never changes, no signal comes, and the fields would
    // stay enabled.
    showLoginWay();
    showPasswordState();
    MistoDatovychSouboruLabel->setText(QStringLiteral("Místo datových souborů: ") + m_dataFolder);
    Verze_Label->setText(QCoreApplication::applicationVersion());
}

void TAbout_Form::Button1Click() {
    const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
    // The answer carries a problem text, whether a newer version exists, and the installed
    // version; a problem is reported and ends the check before the other two are looked at.
    const UpdateCheck::Answer answer = UpdateCheck::ZjistiVerzi(
        UpdateCheck::versionFileAddress(), UpdateCheck::localVersionFile(programFolder),
        UpdateCheck::downloadPageAddress(), m_dataFolder, 1);
    if (!answer.problem.isEmpty()) {
        m_messages.showMessage(answer.problem);
        return;
    }
    if (!answer.newer) {
        m_messages.showMessage(
            QStringLiteral("Používáte nejnovější verzi programu (%1).").arg(answer.installed));
        return;
    }
    // Only a Yes opens the download page, in the system's default browser through
    // QDesktopServices.
    if (QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Chcete načíst stránku s novou verzí programu? Pokud "
                                             "budete program instalovat, nejdříve ukončete "
                                             "běžící program."),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(UpdateCheck::downloadPageAddress()));
}

bool TAbout_Form::showPasswordState() {
    // The stored password is never shown, not even masked: the field only says it is there.
    const bool stored = PortalCredentials::hasPassword(m_dataFolder);
    // Clearing the field means a later Uložit with the field untouched sends an empty password,
    // which keeps the stored one.
    CUZK_Heslo_Edit->clear();
    CUZK_Heslo_Edit->setPlaceholderText(stored ? QStringLiteral("(uloženo)") : QString());
    SmazatHeslo_Button->setEnabled(stored);
    return stored;
}

void TAbout_Form::showLoginWay() {
    // Both fields are disabled for the window way; their contents stay and reappear when the
    // password way is chosen again.
    const bool byPassword = PrihlaseniHeslem_Radio->isChecked();
    CUZK_Jmeno_Edit->setEnabled(byPassword);
    CUZK_Heslo_Edit->setEnabled(byPassword);
}

void TAbout_Form::Button3Click() {
    const QString password = CUZK_Heslo_Edit->text();
    const bool byPassword = PrihlaseniHeslem_Radio->isChecked();
    try {
        // The way is written first and on its own, so the window way needs neither a name nor a
        // password.
        PortalCredentials::saveLoginWay(m_dataFolder, byPassword
                                                          ? PortalCredentials::LoginWay::Password
                                                          : PortalCredentials::LoginWay::Window);
        // The window way ends here: nothing typed in the name or password field is written.
        if (!byPassword) {
            m_messages.showMessage(QStringLiteral(
                "Uloženo. Při kontrole se okno Nahlížení do KN otevře, jen když portál "
                "přihlášení nedrží; přihlaste se v něm a kontrola pokračuje sama."));
            return;
        }
        // With an empty field only the name is written and any stored password stays; otherwise
        // the name and password are written together.
        if (password.isEmpty())
            PortalCredentials::saveName(m_dataFolder, CUZK_Jmeno_Edit->text());
        else
            PortalCredentials::save(m_dataFolder, CUZK_Jmeno_Edit->text(), password);
    } catch (const IniWriteError& e) {
        // The way may already have been written when the name or password write fails; the typed
        // password stays in the field and no success message follows.
        m_messages.showError(e.message());
        return;
    }
    // The refresh clears the field and reports what is stored: a name saved with an empty field
    // and no earlier password gives the second message.
    if (showPasswordState())
        m_messages.showMessage(QStringLiteral("Údaje uloženy."));
    else
        m_messages.showMessage(QStringLiteral("Jméno uloženo. Heslo uloženo není: zadejte ho, "
                                              "jinak se program k portálu nepřihlásí."));
}

void TAbout_Form::SmazatHesloClick() {
    try {
        PortalCredentials::forgetPassword(m_dataFolder);
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
        return;
    }
    // Refreshing disables the button again and removes the "(uloženo)" hint.
    showPasswordState();
    m_messages.showMessage(QStringLiteral("Heslo smazáno."));
}

void TAbout_Form::OdhlasitClick() {
    // Only the signal: the dialog holds no browser and leaves the stored credentials untouched
    // here.
    emit logoutRequested();
}

} // namespace veritam
