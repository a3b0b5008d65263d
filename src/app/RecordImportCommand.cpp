/*
 * Console entry for --import-records. It reads the list file, locks the data folder, and imports
 * each row through a browser session kept in an unshown form, printing every row's outcome and
 * then a summary. Status 2 means no file, a busy folder or an unreadable list; 3 means a portal
 * refusal; 1 means some rows were refused or had none; 0 means all rows went through.
 */
#include "app/RecordImportCommand.h"

#include "app/CommandLine.h"
#include "app/GuiMessages.h"
#include "app/ProcessSettings.h"
#include "app/SingleInstance.h"
#include "entry/RecordImport.h"
#include "portal/BrowserSession.h"
#include "portal/TBrowser_Form.h"

namespace veritam {

int importRecords(const CommandLine& commandLine) {
    ConsoleMessages messages;
    const QString path =
        commandLine.argumentOf(QStringLiteral("import-records")).value_or(QString());
    // Checked before the lock, so a missing argument never touches the data folder.
    if (path.isEmpty()) {
        messages.showError(QStringLiteral("Chybí soubor se seznamem: --import-records SOUBOR"));
        return 2;
    }
    // Holds the data folder's lock until the function returns.
    std::unique_ptr<SingleInstance> lock;
    const std::optional<QString> folder =
        lockDataFolder(commandLine, messages, QStringLiteral("Seznam nelze načíst: "), lock);
    if (!folder)
        return 2;
    const QString& dataFolder = *folder;
    try {
        const RecordImport import = RecordImport::read(path);
        if (!import.note().isEmpty())
            printConsoleLine(stdout, import.note());
        // The browser's window is never shown; it only holds the browser.
        TBrowser_Form browserForm(messages, dataFolder);
        BrowserSession portal(browserForm, dataFolder);
        const RecordImport::Summary summary =
            import.run(dataFolder, portal, [](const RecordImport::Outcome& row, int, int) {
                printConsoleLine(stdout, row.text());
                return true;
            });
        printConsoleLine(stdout, summary.text());
        // A portal refusal returns 3 even when rows were also refused.
        if (!summary.portalRefusal.isEmpty()) {
            messages.showError(summary.refusalText());
            return 3;
        }
        // For example, two refused rows and none without give 2 > 0, so the status is 1.
        return summary.refused + summary.without > 0 ? 1 : 0;
    } catch (const ImportError& e) {
        messages.showError(e.message() + QStringLiteral(" Nic nebylo uloženo."));
        return 2;
    }
}

} // namespace veritam
