#include "portal/TBrowser_Form.h"

#include "platform/DataFolder.h"
#include "portal/CzechContextMenu.h"
#include "portal/DomRoutines.h"
#include "store/RecordKind.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace veritam {

namespace {

/// The portal's login lasts from one start to the next: cookies, session ones too, and the
/// site's storage live in the data folder, private as the rest of it; the cache stays in
/// memory, so that nothing of the portal's lands outside. Without a data folder the
/// profile is off the record.
QWebEngineProfile* sessionProfile(const QString& dataFolder, QObject* parent) {
    if (dataFolder.isEmpty() ||
        !DataFolder::createWithParents(dataFolder + TBrowser_Form::kProfileFolder))
        return new QWebEngineProfile(parent);
    auto* profile = new QWebEngineProfile(QStringLiteral("portal"), parent);
    // The engine writes a named profile's preferences at the standard data location before
    // it takes the path given; that is removed, with the folders it leaves empty.
    const QString stray = profile->persistentStoragePath();
    profile->setPersistentStoragePath(dataFolder + TBrowser_Form::kProfileFolder);
    QDir(stray).removeRecursively();
    for (QDir up(stray); up.cdUp() && QDir().rmdir(up.path());) {
    }
    profile->setCachePath(dataFolder + TBrowser_Form::kProfileFolder);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace

TBrowser_Form::TBrowser_Form(UserMessages& messages, const QString& dataFolder, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("Browser_Form"));
    // The main window's button and every message name it "Nahlížení do KN".
    setWindowTitle(QStringLiteral("Prohlížeč – Nahlížení do KN"));
    QMenu* save = menuBar()->addMenu(QStringLiteral("Uložit"));
    save->setObjectName(QStringLiteral("Pidat1"));
    const auto item = [&](const char* name, RecordKind kind) {
        QAction* action = save->addAction(kindTable(kind).captureItem);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, kind] { emit captureRequested(kind); });
        return action;
    };
    Pidatzznam1 = item("Pidatzznam1", RecordKind::Parcel);
    Pidatstavbu1 = item("Pidatstavbu1", RecordKind::Building);
    Pidatjednotku1 = item("Pidatjednotku1", RecordKind::Unit);

    m_profile = sessionProfile(dataFolder, this);
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    LoginBar = new QFrame(central);
    LoginBar->setObjectName(QStringLiteral("LoginBar"));
    LoginBar->setStyleSheet(QStringLiteral("#LoginBar { background: #fff4c2; "
                                           "border-bottom: 1px solid #d9b44a; }"));
    auto* bar = new QHBoxLayout(LoginBar);
    auto* text = new QLabel(QStringLiteral("Přihlaste se k portálu, např. Identitou občana. "
                                           "Kontrola pokračuje sama, jakmile budete přihlášeni."),
                            LoginBar);
    text->setWordWrap(true);
    bar->addWidget(text, 1);
    PrerusitPrihlaseni_Button = new QPushButton(QStringLiteral("Přerušit kontrolu"), LoginBar);
    PrerusitPrihlaseni_Button->setObjectName(QStringLiteral("PrerusitPrihlaseni_Button"));
    bar->addWidget(PrerusitPrihlaseni_Button);
    LoginBar->hide();
    column->addWidget(LoginBar);

    WB = new QWebEngineView(central);
    WB->setObjectName(QStringLiteral("WB"));
    WB->setPage(new QWebEnginePage(m_profile, WB));
    column->addWidget(WB, 1);
    setCentralWidget(central);
    CzechContextMenu::install(*WB);
    resize(886, 581 + menuBar()->sizeHint().height());

    m_browser = new PortalBrowser(*WB, messages, this);
    m_browser->setSettings(PortalSettings::load(dataFolder));
    connect(m_browser, &PortalBrowser::documentCompleted, this, &TBrowser_Form::WBDocumentComplete);
    connect(PrerusitPrihlaseni_Button, &QPushButton::clicked, m_browser, &PortalBrowser::interrupt);
}

TBrowser_Form::~TBrowser_Form() {
    // The page must go before the profile it uses.
    delete WB;
}

void TBrowser_Form::WBDocumentComplete(const QUrl& url, const QString& failure, int httpStatus,
                                       bool unreachable) {
    if (!m_browser->settings().isPortal(url))
        return;
    if (!failure.isEmpty()) {
        // Forbidden, too many requests, unavailable: the portal refuses to be asked further.
        if (httpStatus == 403 || httpStatus == 429 || httpStatus == 503)
            m_browser->failLoad(QStringLiteral("Portál odmítl stránku %1 (%2).")
                                    .arg(url.toDisplayString(), failure),
                                PortalError::Cause::Refused);
        else if (unreachable)
            m_browser->failLoad(QStringLiteral("Portál není dostupný: stránku %1 se nepodařilo "
                                               "načíst (%2).")
                                    .arg(url.toDisplayString(), failure),
                                PortalError::Cause::Unreachable);
        else
            m_browser->failLoad(QStringLiteral("Stránku %1 se nepodařilo načíst (%2).")
                                    .arg(url.toDisplayString(), failure));
        return;
    }
    m_browser->PageLoaded = true;
    try {
        if (DomRoutines::ElementExists(*m_browser,
                                       QStringLiteral("ctl00_bodyPlaceHolder_typParcely_1")))
            DomRoutines::EnableSelectList(*m_browser,
                                          QStringLiteral("ctl00_bodyPlaceHolder_zdrojZE"));
        DomRoutines::TidyPortalPage(*m_browser);
    } catch (const PortalError&) {
        // The flag is set; the wait ends and the caller reads what the page holds.
    }
}

void TBrowser_Form::forgetSession() {
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearAllVisitedLinks();
}

void TBrowser_Form::showLoginBar(bool shown) {
    LoginBar->setVisible(shown);
    WB->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, shown);
}

void TBrowser_Form::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    emit closed();
}

void TBrowser_Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TBrowser_Form::FormShow() {
    m_browser->PageLoaded = false;
}

} // namespace veritam
