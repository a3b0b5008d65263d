/*
 * Runs the windowless command that watches a ceased parcel's possible successors. It checks the
 * two arguments, locks the data folder and opens the database. WatchSuccessors then reports which
 * successors are new and which are already watched. A first baseline is stored for each new one
 * through a browser session whose window is never shown.
 */
#include "app/SuccessorCommand.h"

#include "analysis/SuccessorRecords.h"
#include "app/CommandLine.h"
#include "app/GuiMessages.h"
#include "app/ProcessSettings.h"
#include "app/SingleInstance.h"
#include "entry/FirstBaseline.h"
#include "portal/BrowserSession.h"
#include "portal/TBrowser_Form.h"
#include "store/DatabaseError.h"
#include "store/RecordEditorPort.h"
#include "store/RecordKind.h"
#include "store/TDM1.h"

namespace veritam {

int watchSuccessors(const CommandLine& commandLine) {
    ConsoleMessages messages;
    // When the option is absent, value_or gives an empty list, so the usage check below also
    // catches it: what.value(0) is then empty.
    const QStringList what =
        commandLine.argumentsOf(QStringLiteral("watch-successors"), 2).value_or(QStringList());
    bool number = false;
    // toInt clears number on an empty or non-numeric second argument; "parcela abc" fails here and
    // exits with 2.
    const int id = what.value(1).toInt(&number);
    if (what.value(0) != QLatin1String("parcela") || !number) {
        messages.showError(QStringLiteral("Použití: --watch-successors parcela ID"));
        return 2;
    }
    // The lock lives until the function returns, keeping another copy out of the folder for the
    // whole write.
    std::unique_ptr<SingleInstance> lock;
    const std::optional<QString> folder =
        lockDataFolder(commandLine, messages, QStringLiteral("Nástupce nelze sledovat: "), lock);
    if (!folder)
        return 2;
    const QString& dataFolder = *folder;
    NoRecordEditor editor;
    TDM1 dm(messages, editor);
    SuccessorsWatched watched;
    try {
        dm.DataModuleCreate(dataFolder);
        // A connection still closed after creation ends with status 2 and no further message here.
        if (!dm.ADOConnection.isOpen())
            return 2;
        watched = WatchSuccessors(dm, id);
    } catch (const DatabaseError& e) {
        messages.showError(e.message());
        return 2;
    }
    if (!watched.known) {
        messages.showError(
            QStringLiteral("U parcely č. %1 nejsou známi žádní možní nástupci.").arg(id));
        return 1;
    }
    if (!watched.already.isEmpty())
        printConsoleLine(stdout, QStringLiteral("Už se sledují: ") +
                                     watched.already.join(QStringLiteral(", ")));
    // With nothing new, the already-watched line is the whole result, and the exit status is 0.
    if (watched.made.empty())
        return 0;
    // The browser's window is never shown; it only holds the browser.
    TBrowser_Form browserForm(messages, dataFolder);
    BrowserSession portal(browserForm, dataFolder);
    for (int made : watched.made)
        printConsoleLine(stdout, QStringLiteral("Sleduje se nová parcela (ID %1)").arg(made) +
                                     StoreFirstBaselineSaid(dm, portal, RecordKind::Parcel, made));
    return 0;
}

} // namespace veritam
