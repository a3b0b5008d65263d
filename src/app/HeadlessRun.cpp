/*
 * Runs one full check without a window and turns its outcome into the process's exit status. It
 * resolves the data folder and locks it against other copies, then opens the database, sweeps
 * leftovers, opens the journal chain and moves secrets into the store. A FullCheckRun then does
 * the work through a window that prints to standard output. The browser is only built if the
 * portal is actually used. Statuses are 2 when the run cannot start or the folder is busy, 4 when
 * results could not be recorded, 3 on a refusal, 1 when news was found and 0 otherwise.
 */
#include "app/HeadlessRun.h"

#include "app/GuiMessages.h"
#include "app/LeftoverSweep.h"
#include "app/NoticeAfterRun.h"
#include "app/ProcessSettings.h"
#include "app/SingleInstance.h"
#include "check/FullCheckRun.h"
#include "check/RunWindow.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/BrowserSession.h"
#include "portal/TBrowser_Form.h"
#include "store/DatabaseError.h"
#include "store/Journal.h"
#include "store/RecordEditorPort.h"
#include "store/TDM1.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace veritam {

namespace {

/// The run's outlets on standard output.
class HeadlessWindow : public RunWindow {
public:
    // Log lines go straight to standard output, while status, controls, captions and quitting have
    // nothing to act on here.
    void addLogLine(const QString& line) override { printConsoleLine(stdout, line); }
    void setStatus(const QString&, int, int, int) override {}
    void ZapnoutOvladaciZarizeni(bool) override {}
    void setCheckButtonCaption(const QString&) override {}
    void normParcels() override {}
    // Summary lines are only collected; they are printed together when showSummary is called.
    void clearSummary() override { m_summary.clear(); }
    void addSummaryLine(const QString& line) override { m_summary.append(line); }
    bool summaryHasText() const override { return !m_summary.isEmpty(); }
    void showSummary() override {
        for (const QString& line : m_summary)
            printConsoleLine(stdout, line);
    }
    void quitApplication() override {}

private:
    QStringList m_summary;
};

} // namespace

int runHeadless(const CommandLine& commandLine) {
    ConsoleMessages messages;
    ProcessSettings settings;
    try {
        // A missing home folder is only reported here; the data folder stays empty and the check
        // further down then returns 2.
        resolveProcessSettings(settings, commandLine, QCoreApplication::applicationFilePath());
    } catch (const NoDataHomeError& e) {
        messages.showError(QString::fromUtf8(e.what()));
    }
    // An empty folder skips this test and is refused later with status 2.
    if (!settings.DataFolder.isEmpty())
        if (const std::optional<QString> why = DataFolder::writeProblem(settings.DataFolder)) {
            // As a full disk: what this run would find could not be recorded.
            messages.showError(QStringLiteral("Kontrolu nelze spustit: do datové složky %1 nelze "
                                              "zapisovat (%2). Povolte zápis nebo zvolte jinou "
                                              "složku (--files).")
                                   .arg(settings.DataFolder, *why));
            return 4;
        }
    SingleInstance instance(settings.DataFolder);
    // The lock lasts as long as `instance`, which is until this function returns.
    if (!settings.DataFolder.isEmpty() && !instance.tryLock()) {
        messages.showError(QStringLiteral("Kontrolu nelze spustit: ") + SingleInstance::busyText());
        return 2;
    }
    NoRecordEditor editor; // a run edits no record
    TDM1 dm(messages, editor);
    try {
        // Only a full disk ends the run here, with 4. Any other SQL or database error is reported
        // and falls through to the open-state test below.
        dm.DataModuleCreate(settings.DataFolder);
    } catch (const SqlError& e) {
        messages.showError(e.message());
        if (e.diskFull()) {
            // Not the database's fault: what this run would find could not be recorded.
            messages.showError(QStringLiteral("Kontrolu nelze spustit: na disku se složkou %1 "
                                              "není volné místo. Uvolněte místo a spusťte "
                                              "kontrolu znovu.")
                                   .arg(settings.DataFolder));
            return 4;
        }
    } catch (const DatabaseError& e) {
        messages.showError(e.message());
    }
    // Refused with 2 in three cases: no data folder, an unopened connection or an unopened parcel
    // query.
    if (settings.DataFolder.isEmpty() || !dm.ADOConnection.isOpen() || !dm.Parcely_Query.isOpen()) {
        messages.showError(QStringLiteral("Kontrolu nelze spustit: databázi v %1 nelze otevřít.")
                               .arg(settings.DataFolder));
        return 2;
    }
    sweepLeftovers(dm);
    try {
        // A journal that cannot be opened means nothing found could be recorded, so the run stops
        // with 4.
        if (const QString opened = Journal::openChain(dm); !opened.isEmpty())
            printConsoleLine(stdout, opened);
    } catch (const DatabaseError& e) {
        messages.showError(e.message());
        return 4;
    }
    try {
        // A secret that cannot be moved is only reported; the check still runs.
        moveSecretsIntoStore(settings.DataFolder);
    } catch (const IniWriteError& e) {
        messages.showError(e.message());
    }
    // Made at the portal's first use: a run through the API alone starts no browser. The
    // browser's window is never shown; it only holds the browser.
    std::unique_ptr<TBrowser_Form> browserForm;
    std::unique_ptr<BrowserSession> portal;
    const QString folder = settings.DataFolder;
    // The factory runs at the portal's first use. It fills the two pointers declared above, which
    // outlive `run`, so the session it returns stays valid until the function ends.
    PortalAccess access([&]() -> PortalSession& {
        browserForm = std::make_unique<TBrowser_Form>(messages, folder);
        portal = std::make_unique<BrowserSession>(*browserForm, folder);
        return *portal;
    });
    HeadlessWindow window;
    // Set to true whatever --autoload said, before it is handed to the run.
    settings.AutoStartRequested = true;
    FullCheckRun run(dm, std::move(access), window, settings.AutoStartRequested,
                     settings.AutoRunActive);
    // Each notice failure is printed as a log line and also shown as an error; the exit status is
    // not changed by it.
    run.onAutomaticRunEnded = [&] {
        noticeAfterRun(run, folder, [&](const QString& line) {
            window.addLogLine(line);
            messages.showError(line);
        });
    };
    run.checkAll();
    // These messages come after checkAll and before the status is chosen, so they appear whatever
    // the status.
    if (run.failedRecords() > 0)
        messages.showMessage(
            QStringLiteral("Záznamů, které se nepodařilo zkontrolovat: %1 (viz výpis výše).")
                .arg(run.failedRecords()));
    if (run.deferredRecords() > 0)
        messages.showMessage(QStringLiteral("Záznamů, na které nestačil denní limit dotazů API: "
                                            "%1; zkontrolují se příště.")
                                 .arg(run.deferredRecords()));
    if (!run.apiNotice().isEmpty())
        messages.showMessage(run.apiNotice());
    // Precedence of the status: a failed recording wins over a refusal, and a refusal wins over
    // news. For example, a run with both a refusal and news returns 3.
    if (run.recordingFailed())
        return 4;
    if (!run.refusal().isEmpty())
        return 3;
    return run.foundNews() ? 1 : 0;
}

} // namespace veritam
