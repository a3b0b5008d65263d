#include "app/LeftoverSweep.h"

#include "analysis/SnapshotLeftovers.h"
#include "app/FirstStart.h"
#include "notice/NoticeOutbox.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "store/TDM1.h"

#include <QFileInfo>

namespace veritam {

void sweepLeftovers(TDM1& dm) {
    const QString dataFolder = dm.dataFolder();
    if (dataFolder.isEmpty())
        return;
    // Whatever is written from now on is this copy's own.
    const QDateTime before = QDateTime::currentDateTime();
    // The data folder may hold the user's own files too: only the staged files of ours.
    QStringList ours = {QFileInfo(DataFolder::settingsFile(dataFolder)).fileName()};
    for (const char* sheet : FirstStart::kStyleSheets)
        ours.append(QString::fromLatin1(sheet));
    DurableFile::removeStaged(dataFolder, before, ours);
    for (auto channel : {NoticeOutbox::Channel::Mail, NoticeOutbox::Channel::Push})
        DurableFile::removeStaged(NoticeOutbox::folder(dataFolder, channel), before);
    removeSnapshotLeftovers(dm, before);
}

} // namespace veritam
