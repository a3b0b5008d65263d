/*
 * Shows saved page snapshots from the data folder in a web view that reaches nothing else. The
 * view gets its own profile. In it, a request interceptor blocks every scheme but the snapshot
 * scheme and data:, and a scheme handler serves only files under the data folder, with a content
 * type chosen by file suffix. Scripts and plugins are off. registerScheme has to run before the
 * web engine starts, as Qt requires of custom schemes.
 */
#include "portal/SnapshotView.h"

#include "platform/DurableFile.h"
#include "portal/CzechContextMenu.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace veritam {

namespace {

const QByteArray kScheme = "snimek";

// The slash check keeps a sibling folder such as "/data2" from counting as inside "/data".
bool inside(const QString& folder, const QString& path) {
    return path == folder || path.startsWith(folder + u'/');
}

/// Lets through only the snapshot scheme (and data: addresses, which name nothing outside
/// the page): every address a snapshot names on the network or elsewhere on disk is blocked.
class SnapshotsOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        // Blocking here stops the request before any scheme handler or the network sees it.
        if (scheme != QLatin1String(kScheme) && scheme != QLatin1String("data"))
            info.block(true);
    }
};

/// Serves files of the data folder, a snapshot as UTF-8 whatever its page declares (the
/// declaration may lie beyond where a browser looks for it, and the program wrote UTF-8).
class DataFolderFiles : public QWebEngineUrlSchemeHandler {
public:
    DataFolderFiles(const QString& dataFolder, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_folder(QDir::cleanPath(QDir(dataFolder).absolutePath())) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        // cleanPath resolves "..", so "/data/../etc/x" becomes "/etc/x" and is denied rather than
        // served.
        const QString path = QDir::cleanPath(job->requestUrl().path());
        if (!inside(m_folder, path)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QByteArray bytes;
        try {
            // A FileError is reported as not found; other exception types are not caught here.
            bytes = DurableFile::read(path);
        } catch (const FileError&) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The buffer is parented to the job, so it lives as long as the reply.
        auto* content = new QBuffer(job);
        content->setData(bytes);
        job->reply(mimeType(path), content);
    }

private:
    static QByteArray mimeType(const QString& path) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
            return "text/html;charset=utf-8";
        if (suffix == QLatin1String("css"))
            return "text/css;charset=utf-8";
        if (suffix == QLatin1String("png"))
            return "image/png";
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            return "image/jpeg";
        if (suffix == QLatin1String("gif"))
            return "image/gif";
        if (suffix == QLatin1String("svg"))
            return "image/svg+xml";
        return "application/octet-stream";
    }

    QString m_folder;
};

} // namespace

void SnapshotView::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // The local flags let a snapshot page load its own images and styles through the same scheme.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

SnapshotView::SnapshotView(const QString& dataFolder, QWidget* parent)
    : QWebEngineView(parent) {
    // Off the record: nothing of a shown snapshot is kept.
    m_profile = new QWebEngineProfile(this);
    // The interceptor and the handler are children of the profile, so they are deleted with it.
    m_profile->setUrlRequestInterceptor(new SnapshotsOnly(m_profile));
    m_profile->installUrlSchemeHandler(kScheme, new DataFolderFiles(dataFolder, m_profile));
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // This holds even if the interceptor let a request pass: local content may not reach remote
    // addresses.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    setPage(new QWebEnginePage(m_profile, this));
    CzechContextMenu::install(*this);
}

SnapshotView::~SnapshotView() {
    // The page must go before the profile it uses.
    delete page();
}

void SnapshotView::Navigate(const QString& localPath) {
    m_shown = localPath;
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    // The path is made absolute and cleaned so it lines up with the handler's folder check; a
    // relative path resolves against the current working directory.
    url.setPath(QDir::cleanPath(QFileInfo(localPath).absoluteFilePath()));
    load(url);
}

} // namespace veritam
