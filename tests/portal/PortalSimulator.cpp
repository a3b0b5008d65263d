/*
 * Starts the portal simulator as a child process and exports the portal addresses the program
 * reads. It also gives the tests a way to write a test account into a data folder, a child run of
 * the program with the test domains resolved to loopback, and the same browser switches set in the
 * test process itself. QProcessEnvironment::systemEnvironment reads the environment at each call,
 * so a program started with runProgram after a simulator exists inherits the addresses its
 * constructor exported.
 */
#include "PortalSimulator.h"

#include "TestSupport.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalBrowser.h"
#include "portal/PortalCredentials.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace veritam::test {

// The viewer and login hosts share the simulator's one port and differ only in name; the
// host-resolver rules send both names to loopback.
PortalSimulator::PortalSimulator(const QJsonObject& state)
    : SimulatorProcess(QStringLiteral("veritam-portal-sim"), state) {
    qputenv("VERITAM_PORTAL_VIEWER", viewerBase().toUtf8());
    qputenv("VERITAM_PORTAL_LOGIN",
            QStringLiteral("http://login.portal.test:%1").arg(port()).toUtf8());
    qputenv("VERITAM_PORTAL_DOMAIN", "portal.test");
}

QString PortalSimulator::viewerBase() const {
    return QStringLiteral("http://nahlizeni.portal.test:%1").arg(port());
}

void saveAccount(const QString& dataFolder, const QString& name, const QString& password) {
    PortalCredentials::save(dataFolder, name, password);
    IniFile::write(DataFolder::settingsFile(dataFolder), QStringLiteral("portal"),
                   QStringLiteral("prodleva_s"), QStringLiteral("0"));
    // The notice before the first portal use has been read.
    IniFile::write(DataFolder::settingsFile(dataFolder), QStringLiteral("upozorneni"),
                   QStringLiteral("zobrazeno"), QStringLiteral("1"));
}

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--host-resolver-rules=\"MAP *.portal.test 127.0.0.1, MAP *.idp.test "
                              "127.0.0.1\" --disable-gpu"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

ProgramRun runProgram(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("DISPLAY")); // the entries without windows need no display
    process.setProcessEnvironment(env);
    process.start(binFolder() + QStringLiteral("/veritam"), arguments);
    // Three minutes; a program that hangs aborts the whole test run through qFatal instead of
    // failing one check.
    if (!process.waitForFinished(180000))
        qFatal("the program did not end");
    // Output that ends in a newline splits into a last empty item, which is dropped: "a\nb\n"
    // gives ["a", "b"], and no output at all gives an empty list.
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A crash reports -1, since a crashed process's exit code carries no meaning.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, lines,
            QString::fromUtf8(process.readAllStandardError())};
}

void prepareBrowserEnvironment() {
    // Unlike programEnvironment, this also maps the look-alike domain, so in-process tests can
    // have the simulator answer it.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--host-resolver-rules=\"MAP *.portal.test 127.0.0.1, MAP *.idp.test 127.0.0.1, "
            "MAP *.evil.example 127.0.0.1\" --disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine needs this attribute set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PortalBrowser::prepareEngine();
}

} // namespace veritam::test
