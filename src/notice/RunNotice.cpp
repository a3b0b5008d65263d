#include "notice/RunNotice.h"

#include "notice/NoticeDelivery.h"
#include "notice/NoticeSettings.h"
#include "notice/RunNews.h"
#include "notice/UnsentNotices.h"
#include "platform/DurableFile.h"

namespace veritam {

namespace {

/// Sends the notice every way the settings name; what failed, a sentence each.
QStringList deliver(const NoticeSettings& settings, const NoticeText& text) {
    QStringList failed;
    if (settings.mailWanted())
        if (const QString why = sendMail(settings, text); !why.isEmpty())
            failed.append(QStringLiteral("Oznámení e-mailem se nepodařilo odeslat: ") + why);
    if (settings.pushWanted())
        if (const QString why = sendPush(settings, text); !why.isEmpty())
            failed.append(QStringLiteral("Upozornění na adresu %1 se nepodařilo odeslat: ")
                              .arg(settings.pushUrl) +
                          why);
    return failed;
}

} // namespace

QStringList sendRunNotice(const QString& dataFolder, const RunNews& news) {
    const NoticeSettings settings = NoticeSettings::load(dataFolder);
    if (!settings.anyWanted())
        return {};
    QStringList failed;
    QString unsent;
    try {
        unsent = UnsentNotices::read(dataFolder);
    } catch (const FileError& e) {
        failed.append(e.message());
    }
    if (!news.any() && !settings.always && unsent.isEmpty())
        return failed;
    const NoticeText own = news.text();
    NoticeText text = own;
    if (!unsent.isEmpty()) {
        if (!news.any())
            text.subject = QStringLiteral("Veritam: dříve neodeslaná oznámení");
        text.body += QStringLiteral("\n\nDříve neodeslaná oznámení:\n\n") + unsent;
    }
    const QStringList undelivered = deliver(settings, text);
    failed += undelivered;
    try {
        if (undelivered.isEmpty()) {
            if (!unsent.isEmpty())
                UnsentNotices::clear(dataFolder);
        } else {
            // The earlier ones stay where they are; this one joins them.
            UnsentNotices::keep(dataFolder, own, news.when);
            failed.append(QStringLiteral("Oznámení je uloženo v %1 a odejde s příštím.")
                              .arg(UnsentNotices::path(dataFolder)));
        }
    } catch (const FileError& e) {
        failed.append(e.message());
    }
    return failed;
}

QStringList sendTestNotice(const NoticeSettings& settings) {
    if (!settings.anyWanted())
        return {QStringLiteral("Není nastaven poštovní server s příjemci ani adresa pro "
                               "upozornění (Nastavení → Oznámení e-mailem…, nebo [oznameni] "
                               "v nastaveni.ini).")};
    return deliver(settings, {QStringLiteral("Veritam: zkušební zpráva"),
                              QStringLiteral("Tuto zprávu poslal program Veritam na zkoušku. "
                                             "Oznámení o změnách budou chodit stejnou cestou.")});
}

} // namespace veritam
