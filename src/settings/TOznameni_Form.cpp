/*
 * Edits where the news of an automatic run is sent: the mail server, its security mode and port,
 * the login, the sender, the recipients, a push address and a flag to send even when nothing
 * changed. Values are stored through NoticeSettings in the data folder. Each show started by the
 * program reloads them with showStored, always leaving the password field empty. fromFields starts
 * from the stored settings and overlays the fields. The test message and saving both use it, so
 * both see the same values. An empty password field means the stored password is used, and its
 * placeholder says whether one exists. Results go to Stav_Label, and write errors go to
 * UserMessages.
 */
#include "settings/TOznameni_Form.h"

#include "notice/NoticeSettings.h"
#include "notice/RunNotice.h"
#include "platform/IniFile.h"
#include "platform/UserMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veritam {

namespace {

using Tls = NoticeSettings::Tls;
/// The security choices, in the order of NoticeSettings::Tls.
constexpr Tls kTlsModes[] = {Tls::StartTls, Tls::Implicit, Tls::None};

} // namespace

// The dialog is modal, so the rest of the program waits until it is closed.
TOznameni_Form::TOznameni_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent)
    : QDialog(parent)
    , m_dataFolder(dataFolder)
    , m_messages(messages) {
    setObjectName(QStringLiteral("Oznameni_Form"));
    setWindowTitle(QStringLiteral("Oznámení e-mailem"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Po automatické kontrole, která něco našla (změnu, "
                                            "odmítnutí portálu nebo API, vyčerpaný limit), "
                                            "pošle program zprávu e-mailem nebo na adresu pro "
                                            "upozornění (např. ntfy)."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    // Creates a line edit, names it, gives it its hint and adds it as a labelled row. The pointer
    // is written straight into the member passed by reference.
    const auto field = [&](QLineEdit*& edit, const char* name, const QString& label,
                           const QString& hint = {}) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        form->addRow(label, edit);
    };
    field(Server_Edit, "Server_Edit", QStringLiteral("Poštovní server (SMTP):"),
          QStringLiteral("např. smtp.seznam.cz"));
    auto* connection = new QHBoxLayout;
    Zabezpeceni_Combo = new QComboBox(this);
    Zabezpeceni_Combo->setObjectName(QStringLiteral("Zabezpeceni_Combo"));
    // The item order must match kTlsModes, because the combo index is used to look up that array
    // when the port is set, when stored values are shown and when the fields are read.
    Zabezpeceni_Combo->addItems(
        {QStringLiteral("STARTTLS"), QStringLiteral("TLS (SSL)"), QStringLiteral("bez šifrování")});
    Port_Edit = new QSpinBox(this);
    Port_Edit->setObjectName(QStringLiteral("Port_Edit"));
    // The range is every valid TCP port, so the spin box can never hold 0.
    Port_Edit->setRange(1, 65535);
    connection->addWidget(Zabezpeceni_Combo);
    connection->addWidget(new QLabel(QStringLiteral("Port:"), this));
    connection->addWidget(Port_Edit);
    connection->addStretch();
    form->addRow(QStringLiteral("Zabezpečení:"), connection);
    // The usual port goes with the security chosen.
    connect(Zabezpeceni_Combo, &QComboBox::activated, this, [this](int index) {
        // Choosing "TLS (SSL)", index 1, sets the port to
        // NoticeSettings::defaultPort(Tls::Implicit). A port typed earlier is replaced.
        Port_Edit->setValue(NoticeSettings::defaultPort(kTlsModes[index]));
    });
    field(Uzivatel_Edit, "Uzivatel_Edit", QStringLiteral("Uživatelské jméno:"),
          QStringLiteral("obvykle celá e-mailová adresa"));
    field(Heslo_Edit, "Heslo_Edit", QStringLiteral("Heslo:"));
    Heslo_Edit->setEchoMode(QLineEdit::Password);
    field(Odesilatel_Edit, "Odesilatel_Edit", QStringLiteral("Odesílatel:"),
          QStringLiteral("prázdné = uživatelské jméno"));
    field(Prijemci_Edit, "Prijemci_Edit", QStringLiteral("Příjemci:"),
          QStringLiteral("adresy oddělené čárkou"));
    field(Push_Edit, "Push_Edit", QStringLiteral("Adresa pro upozornění:"),
          QStringLiteral("https://ntfy.sh/moje-tema (nepovinné)"));
    layout->addLayout(form);
    Vzdy_Check = new QCheckBox(QStringLiteral("Poslat zprávu i když se nic nezměnilo"), this);
    Vzdy_Check->setObjectName(QStringLiteral("Vzdy_Check"));
    layout->addWidget(Vzdy_Check);

    // The status text can be selected, so an error from the test message can be copied.
    Stav_Label = new QLabel(this);
    Stav_Label->setObjectName(QStringLiteral("Stav_Label"));
    Stav_Label->setWordWrap(true);
    Stav_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Stav_Label);

    auto* buttons = new QHBoxLayout;
    Zkouska_Button = new QPushButton(QStringLiteral("Poslat zkušební zprávu"), this);
    Zkouska_Button->setObjectName(QStringLiteral("Zkouska_Button"));
    // With auto-default off, focusing these buttons does not take Enter away from Uložit.
    Zkouska_Button->setAutoDefault(false);
    SmazatHeslo_Button = new QPushButton(QStringLiteral("Smazat heslo"), this);
    SmazatHeslo_Button->setObjectName(QStringLiteral("SmazatHeslo_Button"));
    SmazatHeslo_Button->setAutoDefault(false);
    Ulozit_Button = new QPushButton(QStringLiteral("Uložit"), this);
    Ulozit_Button->setObjectName(QStringLiteral("Ulozit_Button"));
    Ulozit_Button->setDefault(true);
    buttons->addWidget(Zkouska_Button);
    buttons->addStretch();
    buttons->addWidget(SmazatHeslo_Button);
    buttons->addWidget(Ulozit_Button);
    layout->addLayout(buttons);
    connect(Zkouska_Button, &QPushButton::clicked, this, &TOznameni_Form::Zkouska_ButtonClick);
    connect(Ulozit_Button, &QPushButton::clicked, this, &TOznameni_Form::Ulozit_ButtonClick);
    connect(SmazatHeslo_Button, &QPushButton::clicked, this,
            &TOznameni_Form::SmazatHeslo_ButtonClick);
    // The width is fixed at 560 while the height follows the layout.
    resize(560, sizeHint().height());
}

// A show the program asks for reloads the stored values and clears the old status. A spontaneous
// one, from the window system, keeps what was typed but not saved.
void TOznameni_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        showStored();
        Stav_Label->clear();
    }
}

void TOznameni_Form::showStored() {
    // The password is read from the secret store only when a test message needs it.
    const NoticeSettings s = NoticeSettings::load(m_dataFolder, NoticeSettings::Password::Skip);
    Server_Edit->setText(s.server);
    Port_Edit->setValue(s.port);
    // Selects the combo item whose mode is the stored one. If none matches, the combo keeps its
    // current item.
    for (int i = 0; i < 3; ++i)
        if (kTlsModes[i] == s.tls)
            Zabezpeceni_Combo->setCurrentIndex(i);
    Uzivatel_Edit->setText(s.user);
    Odesilatel_Edit->setText(s.sender);
    // Recipients are shown joined by ", ", which recipientList reads back when the fields are
    // read.
    Prijemci_Edit->setText(s.recipients.join(QStringLiteral(", ")));
    Push_Edit->setText(s.pushUrl);
    Vzdy_Check->setChecked(s.always);
    // Only whether a password exists is checked here. The field is cleared, its placeholder shows
    // "(uloženo)" when one is stored, and deleting is offered only then.
    const bool stored = NoticeSettings::hasPassword(m_dataFolder);
    Heslo_Edit->clear();
    Heslo_Edit->setPlaceholderText(stored ? QStringLiteral("(uloženo)") : QString());
    SmazatHeslo_Button->setEnabled(stored);
}

// Starts from the stored settings read without the password, so any member the form does not set
// keeps what load gave. Text fields are trimmed, and the recipients are parsed into a list.
NoticeSettings TOznameni_Form::fromFields() const {
    NoticeSettings s = NoticeSettings::load(m_dataFolder, NoticeSettings::Password::Skip);
    s.server = Server_Edit->text().trimmed();
    s.port = Port_Edit->value();
    s.tls = kTlsModes[Zabezpeceni_Combo->currentIndex()];
    s.user = Uzivatel_Edit->text().trimmed();
    s.sender = Odesilatel_Edit->text().trimmed();
    s.recipients = NoticeSettings::recipientList(Prijemci_Edit->text());
    s.pushUrl = Push_Edit->text().trimmed();
    s.always = Vzdy_Check->isChecked();
    return s;
}

// A typed password wins. An empty field makes a full load read the stored one, and that load's
// passwordProblem is carried along so sendTestNotice can report why the password is missing.
void TOznameni_Form::Zkouska_ButtonClick() {
    NoticeSettings s = fromFields();
    if (!Heslo_Edit->text().isEmpty()) {
        s.password = Heslo_Edit->text();
    } else {
        const NoticeSettings stored = NoticeSettings::load(m_dataFolder);
        s.password = stored.password;
        s.passwordProblem = stored.passwordProblem;
    }
    Stav_Label->setText(QStringLiteral("Posílám zkušební zprávu…"));
    // The send runs on this thread. The button stays disabled and the wait cursor stays on until
    // it returns, which keeps a second click from starting a second send.
    Zkouska_Button->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList failed = sendTestNotice(s);
    QApplication::restoreOverrideCursor();
    Zkouska_Button->setEnabled(true);
    // An empty list means success. Otherwise each problem is shown on its own line.
    Stav_Label->setText(failed.isEmpty()
                            ? QStringLiteral("Zkušební zpráva odeslána. Podívejte se, zda došla.")
                            : failed.join(u'\n'));
}

// Checks first, then saves the settings and the password, then reloads the fields. Any refusal
// returns before anything is written.
void TOznameni_Form::Ulozit_ButtonClick() {
    const NoticeSettings s = fromFields();
    // The server and the recipients are needed together or not at all. A server without recipients
    // asks for a recipient, and recipients without a server ask for the server. Both empty passes,
    // which leaves only the push address.
    if (s.server.isEmpty() != s.recipients.isEmpty()) {
        Stav_Label->setText(s.server.isEmpty()
                                ? QStringLiteral("Zadejte poštovní server, přes který zprávy "
                                                 "půjdou.")
                                : QStringLiteral("Zadejte alespoň jednoho příjemce."));
        return;
    }
    // The sender, when given, is checked first, then each recipient. The first invalid address is
    // the one named.
    QStringList addresses = s.recipients;
    if (!s.sender.isEmpty())
        addresses.prepend(s.sender);
    if (const QString bad = NoticeSettings::invalidAddress(addresses); !bad.isEmpty()) {
        Stav_Label->setText(QStringLiteral("„%1“ není e-mailová adresa (jméno@doména.cz). Opravte "
                                           "ji; adresy příjemců oddělte čárkou, středníkem nebo "
                                           "mezerou.")
                                .arg(bad));
        return;
    }
    // The password is saved only after the settings themselves were written. An IniWriteError from
    // either step stops here without reloading, so the typed values stay in the fields.
    try {
        s.save(m_dataFolder);
        if (!Heslo_Edit->text().isEmpty())
            NoticeSettings::savePassword(m_dataFolder, Heslo_Edit->text());
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
        return;
    }
    // Reloading clears the typed password and updates its placeholder and the delete button.
    showStored();
    Stav_Label->setText(QStringLiteral("Uloženo."));
}

// A write error keeps the fields as they are. Success reloads them, so the placeholder and the
// delete button show that no password is stored.
void TOznameni_Form::SmazatHeslo_ButtonClick() {
    try {
        NoticeSettings::forgetPassword(m_dataFolder);
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
        return;
    }
    showStored();
    Stav_Label->setText(QStringLiteral("Heslo smazáno."));
}

} // namespace veritam
