#pragma once

// What the portal and the API simulators share around their requests: the command line,
// the server's set-up on loopback, and the end with the standard input.
#include <httplib.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace portalsim {

struct Options {
    QString statePath;
    QString logPath;
    QString domain = QStringLiteral("portal.test");
    int port = 0; ///< 0: any free one
    bool untilStdinCloses = false;
};

/// The options of `args` (the program's arguments); nothing, after `usage` on standard
/// error, without a state file.
inline std::optional<Options> parseOptions(const QStringList& args, const char* usage) {
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--until-stdin-closes")) {
            o.untilStdinCloses = true;
            continue;
        }
        if (i + 1 >= args.size())
            break;
        if (args[i] == QLatin1String("--state"))
            o.statePath = args[i + 1];
        else if (args[i] == QLatin1String("--log"))
            o.logPath = args[i + 1];
        else if (args[i] == QLatin1String("--domain"))
            o.domain = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            o.port = args[i + 1].toInt();
        ++i;
    }
    if (o.statePath.isEmpty()) {
        std::fputs(usage, stderr);
        return std::nullopt;
    }
    return o;
}

/// A server of `threads` workers that keeps its connections and sends without delay.
inline void configure(httplib::Server& server, int threads) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // A client keeps its connections; the default of five requests per connection makes it
    // reconnect all the time.
    server.set_keep_alive_max_count(1000);
    // Headers and body go out in two writes; without this the client waits for a delayed ACK.
    server.set_tcp_nodelay(true);
}

/// Binds to loopback: the port given, or a free one, which `options` then holds. False,
/// said on standard error, when it cannot.
inline bool bind(httplib::Server& server, Options& options) {
    if (options.port == 0)
        options.port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", options.port))
        options.port = -1;
    if (options.port < 0)
        std::fputs("cannot listen\n", stderr);
    return options.port >= 0;
}

/// Prints "listening on PORT", ends the process with its standard input when asked to, and
/// serves until the end. The process's exit status.
inline int serve(httplib::Server& server, const Options& options) {
    std::printf("listening on %d\n", options.port);
    std::fflush(stdout);
    if (options.untilStdinCloses) {
        // It never outlives the test or script that started it, even one that crashed.
        std::thread([] {
            while (std::fgetc(stdin) != EOF) {
            }
            std::_Exit(0);
        }).detach();
    }
    server.listen_after_bind();
    return 0;
}

} // namespace portalsim
