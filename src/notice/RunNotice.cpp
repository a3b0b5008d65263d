/*
 * Delivers the notice of an unattended run by mail and by push, through an outbox in the data
 * folder. sendRunNotice stores the run's own notice in the outbox first. Then, for each wanted
 * channel, it gathers what earlier runs left waiting there, appends that below the run's text,
 * sends it, and removes the waiting files only once that channel's delivery has succeeded. Every
 * failure, whether of a file or of a send, becomes one sentence in the returned list instead of
 * stopping the run. sendTestNotice sends a fixed message over the same channels without touching
 * the outbox.
 */
#include "notice/RunNotice.h"

#include "notice/NoticeDelivery.h"
#include "notice/NoticeOutbox.h"
#include "notice/NoticeSettings.h"
#include "notice/RunNews.h"
#include "platform/DurableFile.h"

#include <QFileInfo>

#include <vector>

namespace veritam {

namespace {

using NoticeOutbox::Channel;

/// Sends the notice one way; what failed, as a sentence, or nothing.
QString sendBy(Channel channel, const NoticeSettings& settings, const NoticeText& text) {
    // sendMail and sendPush report success with an empty string, so only a failure gets the
    // leading sentence that names the channel.
    if (channel == Channel::Mail) {
        const QString why = sendMail(settings, text);
        return why.isEmpty() ? why
                             : QStringLiteral("Oznámení e-mailem se nepodařilo odeslat: ") + why;
    }
    const QString why = sendPush(settings, text);
    return why.isEmpty() ? why
                         : QStringLiteral("Upozornění na adresu %1 se nepodařilo odeslat: ")
                                   .arg(settings.pushUrl) +
                               why;
}

std::vector<Channel> wantedChannels(const NoticeSettings& settings) {
    std::vector<Channel> channels;
    if (settings.mailWanted())
        channels.push_back(Channel::Mail);
    if (settings.pushWanted())
        channels.push_back(Channel::Push);
    return channels;
}

/// An earlier notice as it goes below a later one.
QString earlierBlock(const NoticeOutbox::Notice& notice) {
    return QStringLiteral("=== %1 ===\n%2\n\n%3")
        .arg(notice.when.toString(QStringLiteral("d. M. yyyy H:mm")), notice.text.subject,
             notice.text.body.trimmed());
}

} // namespace

QStringList sendRunNotice(const QString& dataFolder, const RunNews& news) {
    // Loads the password as well, since the default asks the secret store for it.
    const NoticeSettings settings = NoticeSettings::load(dataFolder);
    const std::vector<Channel> channels = wantedChannels(settings);
    if (channels.empty())
        return {};
    QStringList failed;
    try {
        NoticeOutbox::adoptUnsentFile(dataFolder, channels);
    } catch (const FileError& e) {
        failed.append(e.message());
    }
    // A run without news still sends a message when the settings ask for one after every run.
    const bool own = news.any() || settings.always;
    const QDateTime now = QDateTime::currentDateTime();
    // Built even when the run has nothing of its own, because it is the base text that earlier
    // notices are appended to.
    const NoticeText ownText = news.text();
    // Kept before it goes: a kill or a failure of any way loses nothing.
    QString ownFile;
    if (own) {
        try {
            ownFile = NoticeOutbox::post(dataFolder, ownText, now, channels);
        } catch (const FileError& e) {
            failed.append(e.message());
        }
    }
    for (Channel channel : channels) {
        std::vector<NoticeOutbox::Notice> waiting;
        try {
            // If the outbox cannot be listed, this channel goes on with the run's own text alone.
            waiting = NoticeOutbox::waiting(dataFolder, channel);
        } catch (const FileError& e) {
            failed.append(e.message());
        }
        if (!own && waiting.empty())
            continue;
        NoticeText text = ownText;
        QStringList earlier;
        for (const NoticeOutbox::Notice& notice : waiting)
            if (QFileInfo(notice.file).fileName() != ownFile)
                earlier.append(earlierBlock(notice));
        if (!earlier.isEmpty()) {
            // Without own news, the subject says that the message carries earlier notices.
            if (!own)
                text.subject = QStringLiteral("Veritam: dříve neodeslaná oznámení");
            text.body += QStringLiteral("\n\nDříve neodeslaná oznámení:\n\n") +
                         earlier.join(QStringLiteral("\n\n"));
        }
        // A failed channel keeps its waiting files, the own copy included, so the next run sends
        // them again. The other channel is still tried.
        if (const QString why = sendBy(channel, settings, text); !why.isEmpty()) {
            failed.append(why);
            if (!ownFile.isEmpty() || !earlier.isEmpty())
                failed.append(QStringLiteral("Oznámení čeká v %1 a odejde s příštím.")
                                  .arg(NoticeOutbox::folder(dataFolder, channel)));
            continue;
        }
        try {
            // Only the files listed before sending are removed, and only those of this channel.
            NoticeOutbox::remove(waiting);
        } catch (const FileError& e) {
            failed.append(e.message());
        }
    }
    return failed;
}

QStringList sendTestNotice(const NoticeSettings& settings) {
    const std::vector<Channel> channels = wantedChannels(settings);
    if (channels.empty())
        return {QStringLiteral("Není nastaven poštovní server s příjemci ani adresa pro "
                               "upozornění (Nastavení → Oznámení e-mailem…, nebo [oznameni] "
                               "v nastaveni.ini).")};
    QStringList failed;
    for (Channel channel : channels)
        if (const QString why = sendBy(channel, settings,
                                       {QStringLiteral("Veritam: zkušební zpráva"),
                                        QStringLiteral("Tuto zprávu poslal program Veritam na "
                                                       "zkoušku. Oznámení o změnách budou chodit "
                                                       "stejnou cestou.")});
            !why.isEmpty())
            failed.append(why);
    return failed;
}

} // namespace veritam
