/*
 * Builds the program's forms and services in a fixed order and wires them together. The
 * constructor creates the main and insert forms, then the data module, which takes the insert
 * form. It then creates the portal window and session and the forms built over the data module or
 * the data folder. Last, it connects signals and attaches each form to the objects it works with.
 * handOver brings the main window forward and may queue a full check. captureFromPortal passes the
 * portal page's markup to the editor. show displays the main window and may offer to set up the
 * code lists.
 */
#include "app/Application.h"

#include "app/CodeListSetup.h"
#include "app/DesktopNotification.h"
#include "app/FirstStart.h"
#include "app/LeftoverSweep.h"
#include "app/ProcessSettings.h"
#include "app/ReadOnlyLook.h"
#include "app/TLog_Form.h"
#include "app/TMain_Form.h"
#include "entry/TInsert_Form.h"
#include "history/TZmeny_Form.h"
#include "platform/IniFile.h"
#include "platform/UserMessages.h"
#include "portal/BrowserSession.h"
#include "portal/DomRoutines.h"
#include "portal/TBrowser_Form.h"
#include "settings/TAbout_Form.h"
#include "settings/TApi_Form.h"
#include "settings/TAuto_Form.h"
#include "settings/TNastaveni_Form.h"
#include "settings/TOznameni_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "store/DatabaseError.h"
#include "store/Journal.h"
#include "store/TDM1.h"

#include <QTimer>

namespace veritam {

Application::Application(CommandLine commandLine, UserMessages& messages, bool firstStart)
    : m_commandLine(std::move(commandLine))
    , m_messages(messages)
    , m_firstStart(firstStart) {
    installReadOnlyLook();
    Main_Form = std::make_unique<TMain_Form>(m_settings, m_commandLine, m_messages);
    Insert_Form = std::make_unique<TInsert_Form>();
    // This must follow Insert_Form, which TDM1 takes, and precede every form given *DM1.
    createDataModule();
    Browser_Form = std::make_unique<TBrowser_Form>(m_messages, m_settings.DataFolder);
    // The session is built over the portal window, so Browser_Form has to exist first.
    Portal = std::make_unique<BrowserSession>(*Browser_Form, m_settings.DataFolder);
    Zmeny_Form = std::make_unique<TZmeny_Form>(*DM1, m_messages);
    Nastaveni_Form = std::make_unique<TNastaveni_Form>(*DM1, m_messages);
    About_Form = std::make_unique<TAbout_Form>(m_settings.DataFolder, m_messages);
    Api_Form = std::make_unique<TApi_Form>(m_settings.DataFolder, m_messages);
    Oznameni_Form = std::make_unique<TOznameni_Form>(m_settings.DataFolder, m_messages);
    Upozorneni_Form = std::make_unique<TUpozorneni_Form>(m_settings.DataFolder);
    // Automated use of the portal is at the user's own risk: the notice comes first.
    Portal->setBeforeFirstUse([this] {
        Main_Form->centreOver(*Upozorneni_Form);
        Upozorneni_Form->showBeforeFirstUse(m_settings.AutoStartRequested ||
                                            m_settings.AutoRunActive);
    });
    // A run with a window can ask the user to log in in the portal window; the automatic
    // one says so on the desktop too, for nobody may be looking.
    Portal->setUserAtScreen(true, [this] {
        if (m_settings.AutoRunActive)
            notifyDesktop(QStringLiteral("Veritam: přihlaste se k portálu"),
                          QStringLiteral("Automatická kontrola čeká na vaše přihlášení v okně "
                                         "Nahlížení do KN."));
    });
    QObject::connect(About_Form.get(), &TAbout_Form::logoutRequested, About_Form.get(), [this] {
        try {
            // Only a PortalError is caught here and shown; any other exception passes on.
            m_messages.showMessage(Portal->logOut());
        } catch (const PortalError& e) {
            m_messages.showError(e.message());
        }
    });
    Log_Form = std::make_unique<TLog_Form>();
    Auto_Form = std::make_unique<TAuto_Form>(m_messages, m_settings.DataFolder);
    // The editor is attached only once the data module and the portal session exist.
    Insert_Form->attach({*DM1, *Portal, m_messages, Main_Form->ImageList});
    // Where the editor shows a record on the portal, the portal window opens over the
    // main window too.
    Main_Form->centreOver(*Browser_Form);
    QObject::connect(Browser_Form.get(), &TBrowser_Form::captureRequested, Insert_Form.get(),
                     [this](RecordKind kind) { captureFromPortal(kind); });
    Main_Form->attach({*DM1, *Browser_Form, *Portal, *About_Form, *Api_Form, *Oznameni_Form,
                       *Upozorneni_Form, *Log_Form, *Auto_Form, *Insert_Form, *Zmeny_Form});
}

Application::~Application() = default;

void Application::createDataModule() {
    DM1 = std::make_unique<TDM1>(m_messages, *Insert_Form);
    // Database and settings-file errors are shown, not thrown. Construction therefore goes on even
    // when the connection may not be open, and later steps check isOpen.
    try {
        // The data folder is prepared only on the first start, and only when a folder is set.
        if (m_firstStart && !m_settings.DataFolder.isEmpty())
            FirstStart::prepareDataFolder(m_settings.DataFolder);
        DM1->DataModuleCreate(m_settings.DataFolder);
        sweepLeftovers(*DM1);
        // The journal chain is opened only on an open connection; a non-empty report goes to the
        // log.
        if (DM1->ADOConnection.isOpen())
            if (const QString opened = Journal::openChain(*DM1); !opened.isEmpty())
                Main_Form->addLogLine(opened);
        moveSecretsIntoStore(m_settings.DataFolder);
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
    } catch (const IniWriteError& e) {
        m_messages.showError(e.message());
    }
}

void Application::handOver(bool checkAll) {
    Main_Form->showNormal();
    Main_Form->raise();
    Main_Form->activateWindow();
    // The check is queued through a zero-delay timer, so it starts from the event loop after the
    // window has come forward. It is skipped while a check is already running.
    if (checkAll && !Main_Form->checkRunning())
        QTimer::singleShot(0, Main_Form.get(), &TMain_Form::Kontrola_ButtonClick);
}

void Application::captureFromPortal(RecordKind kind) {
    QString markup;
    try {
        // If the markup cannot be read, the error is shown and the editor is left untouched.
        markup = DomRoutines::DocumentMarkup(Browser_Form->browser());
    } catch (const PortalError& e) {
        m_messages.showError(e.message());
        return;
    }
    Main_Form->centreOver(*Insert_Form);
    // A page capture refuses stays, so that the user can choose the right item.
    if (Insert_Form->CaptureRecord(kind, markup))
        Browser_Form->hide();
}

void Application::show() {
    Main_Form->show();
    // An automatic run must not wait for a question nobody is there to answer.
    if (!m_settings.AutoStartRequested && DM1->ADOConnection.isOpen()) {
        // The zero-delay timer lets the main window show before the code-list question. The
        // question is asked only when the code lists are empty.
        QTimer::singleShot(0, Main_Form.get(), [this] {
            if (CodeListSetup::codeListsEmpty(*DM1))
                CodeListSetup::offer(Main_Form.get(), *DM1);
        });
    }
}

} // namespace veritam
