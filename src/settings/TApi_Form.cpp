/*
 * Builds a modal dialog for the cadastre API key and for the source a check uses: the portal, the
 * API, or both. The key is never shown. showKeyState only tells whether one is stored, and
 * showSource checks the stored source and writes the configured number of days into the combined
 * choice's caption. Both run at construction and again on each show the program makes, so a reused
 * dialog reflects the data folder. Verifying and saving call the API synchronously through askApi,
 * which turns an ApiError into its message, and a key is written only after the API has accepted
 * it.
 */
#include "settings/TApi_Form.h"

#include "platform/IniFile.h"
#include "platform/UserMessages.h"
#include "portal/ApiClient.h"
#include "portal/CheckSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>
#include <variant>

namespace veritam {

namespace {

/// The API's answer to a key: its account, or why it refused it.
std::variant<ApiAccount, QString> askApi(const ApiSettings& settings) {
    // The wait cursor covers the blocking call; the scope guard restores it whether account()
    // returns, throws ApiError or throws anything else.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        return ApiClient(settings).account();
    } catch (const ApiError& e) {
        return e.message();
    }
}

} // namespace

TApi_Form::TApi_Form(const QString& dataFolder, UserMessages& messages, QWidget* parent)
    : QDialog(parent)
    , m_dataFolder(dataFolder)
    , m_messages(messages) {
    setObjectName(QStringLiteral("Api_Form"));
    setWindowTitle(QStringLiteral("Klíč k API katastru"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(
        QStringLiteral("Rozhraní API katastru nemovitostí je úřadem povolený způsob, jak údaje "
                       "kontrolovat automaticky. Ukazuje výměru, způsob ochrany, podíl jednotky, "
                       "číslo listu vlastnictví a probíhající řízení, ne však vlastníky. Klíč "
                       "získáte zdarma po registraci na <a href=\"%1\">%1</a> (služba „API dat "
                       "katastru nemovitostí“); denně dovoluje 500 dotazů.")
            .arg(ApiSettings::registrationPage()),
        this);
    about->setWordWrap(true);
    about->setMinimumWidth(460);
    about->setOpenExternalLinks(true);
    about->setTextFormat(Qt::RichText);
    layout->addWidget(about);

    auto* form = new QFormLayout;
    Klic_Edit = new QLineEdit(this);
    Klic_Edit->setObjectName(QStringLiteral("Klic_Edit"));
    Klic_Edit->setEchoMode(QLineEdit::Password);
    Klic_Edit->setMinimumWidth(320);
    form->addRow(QStringLiteral("Klíč:"), Klic_Edit);
    layout->addLayout(form);

    auto* sources = new QGroupBox(QStringLiteral("Zdroj kontroly"), this);
    auto* sourceLayout = new QVBoxLayout(sources);
    Zdroj_Group = new QButtonGroup(this);
    using Source = CheckSettings::Source;
    // Each radio's id is the source's enum value, which lets showSource find the radio and lets
    // Ulozit_ButtonClick cast checkedId back to a source.
    for (const auto& [source, caption] :
         {std::pair{Source::Portal, "portál nahlížení do katastru: vše včetně vlastníků, "
                                    "s přihlášením k účtu"},
          std::pair{Source::Api, "jen API katastru: bez vlastníků, omezení a jiných zápisů, "
                                 "bez přihlášení"},
          std::pair{Source::Both, ""}}) { // its caption names the days set
        auto* choice = new QRadioButton(QString::fromUtf8(caption), sources);
        choice->setObjectName(QStringLiteral("Zdroj_") + CheckSettings::word(source));
        Zdroj_Group->addButton(choice, static_cast<int>(source));
        sourceLayout->addWidget(choice);
    }
    layout->addWidget(sources);

    Stav_Label = new QLabel(this);
    Stav_Label->setObjectName(QStringLiteral("Stav_Label"));
    Stav_Label->setWordWrap(true);
    Stav_Label->setMinimumWidth(460);
    Stav_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Stav_Label);

    auto* buttons = new QHBoxLayout;
    Overit_Button = new QPushButton(QStringLiteral("Ověřit klíč"), this);
    Overit_Button->setObjectName(QStringLiteral("Overit_Button"));
    Overit_Button->setAutoDefault(false);
    buttons->addWidget(Overit_Button);
    buttons->addStretch();
    SmazatKlic_Button = new QPushButton(QStringLiteral("Smazat klíč"), this);
    SmazatKlic_Button->setObjectName(QStringLiteral("SmazatKlic_Button"));
    SmazatKlic_Button->setAutoDefault(false);
    buttons->addWidget(SmazatKlic_Button);
    Ulozit_Button = new QPushButton(QStringLiteral("Uložit"), this);
    Ulozit_Button->setObjectName(QStringLiteral("Ulozit_Button"));
    Ulozit_Button->setDefault(true);
    buttons->addWidget(Ulozit_Button);
    layout->addLayout(buttons);
    connect(Overit_Button, &QPushButton::clicked, this, &TApi_Form::Overit_ButtonClick);
    connect(Ulozit_Button, &QPushButton::clicked, this, &TApi_Form::Ulozit_ButtonClick);
    connect(SmazatKlic_Button, &QPushButton::clicked, this, &TApi_Form::SmazatKlic_ButtonClick);
    showKeyState();
    showSource();
    adjustSize();
}

void TApi_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring a minimized dialog, keep what is
    // typed and the last status; only the program's own shows reload and clear them.
    if (!event->spontaneous()) {
        showKeyState();
        showSource();
        Stav_Label->clear();
    }
}

void TApi_Form::showSource() {
    const CheckSettings settings = CheckSettings::load(m_dataFolder);
    // Checking one radio unchecks the others, because a QButtonGroup is exclusive by default.
    Zdroj_Group->button(static_cast<int>(settings.source))->setChecked(true);
    // The caption names the days twice: with portalDays 30, both placeholders become 30.
    Zdroj_Group->button(static_cast<int>(CheckSettings::Source::Both))
        ->setText(QStringLiteral("API, a portál u změn a jednou za %1 dní: vlastníci nejpozději "
                                 "do %1 dní")
                      .arg(settings.portalDays));
}

bool TApi_Form::showKeyState() {
    // The stored key is never shown: the field only says it is there.
    const bool stored = ApiSettings::hasKey(m_dataFolder);
    // Clearing also discards a key that was typed but not saved.
    Klic_Edit->clear();
    Klic_Edit->setPlaceholderText(stored ? QStringLiteral("(uloženo)")
                                         : QStringLiteral("klíč z registrace"));
    SmazatKlic_Button->setEnabled(stored);
    return stored;
}

void TApi_Form::Overit_ButtonClick() {
    ApiSettings settings = ApiSettings::load(m_dataFolder);
    // A typed key, trimmed, overrides the stored one for this check only; nothing is written.
    if (!Klic_Edit->text().trimmed().isEmpty())
        settings.key = Klic_Edit->text().trimmed();
    if (settings.key.isEmpty()) {
        // When there is no key at all, the settings' own keyProblem, if set, is shown instead of
        // the plain prompt.
        Stav_Label->setText(settings.keyProblem.isEmpty()
                                ? QStringLiteral("Zadejte klíč, který jste dostali při registraci.")
                                : settings.keyProblem);
        return;
    }
    Stav_Label->setText(QStringLiteral("Ověřuji klíč…"));
    // The button is disabled while the API answers and enabled again on both outcomes, since
    // askApi returns a message rather than throwing for an ApiError.
    Overit_Button->setEnabled(false);
    const std::variant<ApiAccount, QString> answer = askApi(settings);
    Overit_Button->setEnabled(true);
    Stav_Label->setText(std::holds_alternative<ApiAccount>(answer)
                            ? QStringLiteral("Klíč je v pořádku. ") +
                                  std::get<ApiAccount>(answer).text()
                            : std::get<QString>(answer));
    adjustSize(); // a long answer gets its lines
}

void TApi_Form::Ulozit_ButtonClick() {
    const QString key = Klic_Edit->text().trimmed();
    const auto source = static_cast<CheckSettings::Source>(Zdroj_Group->checkedId());
    const bool stored = ApiSettings::hasKey(m_dataFolder);
    // Only the portal source may be saved without a key. Choosing API or both with an empty field
    // and no stored key stops here, while a stored key lets the source change without retyping it.
    if (key.isEmpty() && !stored && source != CheckSettings::Source::Portal) {
        m_messages.showMessage(QStringLiteral("Pro kontrolu přes API zadejte klíč, který jste "
                                              "dostali při registraci."));
        return;
    }
    // A key is stored only once the API took it, as `--api-key` does.
    if (!key.isEmpty()) {
        ApiSettings settings = ApiSettings::load(m_dataFolder);
        settings.key = key;
        // A refused key stops everything here, the source choice included, and leaves the old key
        // in place.
        if (const auto answer = askApi(settings); std::holds_alternative<QString>(answer)) {
            Stav_Label->setText(std::get<QString>(answer));
            m_messages.showError(std::get<QString>(answer) + QStringLiteral(" Klíč nebyl uložen."));
            return;
        }
    }
    try {
        // The key is written before the source, so a failed key write leaves the source unchanged.
        if (!key.isEmpty())
            ApiSettings::saveKey(m_dataFolder, key);
        CheckSettings::saveSource(m_dataFolder, source);
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
        return;
    }
    // Refreshing clears the field and sets the placeholder and the Smazat klíč button from what is
    // now stored.
    showKeyState();
    m_messages.showMessage(key.isEmpty() ? QStringLiteral("Nastavení uloženo.")
                                         : QStringLiteral("Klíč uložen."));
}

void TApi_Form::SmazatKlic_ButtonClick() {
    try {
        ApiSettings::forgetKey(m_dataFolder);
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
        return;
    }
    // The status is cleared too, since a verification result no longer fits a deleted key.
    showKeyState();
    Stav_Label->clear();
    m_messages.showMessage(QStringLiteral("Klíč smazán."));
}

} // namespace veritam
