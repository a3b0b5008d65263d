/*
 * Works out the program folder and the data folder for a process and moves stored secrets. The
 * data folder is the one given with `files` if it exists, otherwise the user's default. Both
 * folders end with a separator.
 */
#include "app/ProcessSettings.h"

#include "app/CommandLine.h"
#include "notice/NoticeSettings.h"
#include "platform/DataFolder.h"
#include "portal/ApiSettings.h"
#include "portal/PortalCredentials.h"

#include <QFileInfo>

namespace veritam {

QString defaultDataFolder() {
    const auto home = DataFolder::userDataHome();
    if (!home)
        throw NoDataHomeError();
    return *home + QStringLiteral("/Veritam/");
}

namespace {

// A folder given without its trailing separator gets one: every user appends file
// names to the data folder directly.
QString givenDataFolder(const CommandLine& commandLine) {
    // A missing, empty or non-existent `files` gives an empty result, so the default folder is
    // used rather than a new folder being created. For example, "--files D:/data" gives
    // "D:/data/".
    const QString given = commandLine.argumentOf(QStringLiteral("files")).value_or(QString());
    if (given.isEmpty() || !DataFolder::folderExists(given))
        return {};
    return DataFolder::withTrailingSeparator(given);
}

} // namespace

void resolveProcessSettings(ProcessSettings& settings, const CommandLine& commandLine,
                            const QString& executablePath) {
    settings.ProgramFolder =
        DataFolder::withTrailingSeparator(QFileInfo(executablePath).absolutePath());
    // Cleared before dataFolderOf can throw, so a missing home folder leaves it empty while the
    // flags are already set.
    settings.DataFolder.clear();
    settings.AutoStartRequested = commandLine.hasSwitch(QStringLiteral("autoload"));
    // Always false at this point, whatever the command line says.
    settings.AutoRunActive = false;

    settings.DataFolder = dataFolderOf(commandLine);
}

QString dataFolderOf(const CommandLine& commandLine) {
    QString folder = givenDataFolder(commandLine);
    if (folder.isEmpty())
        folder = defaultDataFolder();
    // A failure shows when the database cannot be opened in it.
    DataFolder::createWithParents(folder);
    return folder;
}

void moveSecretsIntoStore(const QString& dataFolder) {
    // Nothing is moved without a data folder.
    if (dataFolder.isEmpty())
        return;
    // The portal password, then the API key, then the mail password. An IniWriteError from any of
    // them stops the ones after it.
    PortalCredentials::movePasswordIntoStore(dataFolder);
    ApiSettings::moveKeyIntoStore(dataFolder);
    NoticeSettings::movePasswordIntoStore(dataFolder);
}

} // namespace veritam
