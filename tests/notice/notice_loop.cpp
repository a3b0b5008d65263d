// Sends notices of numbered news until it is killed, as one run after another would. Used by
// the test of a kill while a notice is on its way.
#include "notice/RunNews.h"
#include "notice/RunNotice.h"

#include <QCoreApplication>

#include <cstdio>

using namespace veritam;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::puts("sending");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        RunNews news;
        // Numbered anew by each loop started, told apart by its process.
        news.changes = {
            {QStringLiteral("parcela %1").arg(n),
             QStringLiteral("značka %1-%2").arg(QCoreApplication::applicationPid()).arg(n),
             QString()}};
        news.when = QDateTime::currentDateTime();
        sendRunNotice(folder, news);
    }
}
