// veritam-portal-sim: plays the cadastre portal's login and viewer hosts on one loopback
// port, told apart by the Host header, and a stand-in for the national identity provider
// on the host "identita.idp.test". Objects come from a JSON state file that is read
// anew on every request; every request is logged as one JSON line.
//
//   veritam-portal-sim --state FILE [--port N] [--log FILE] [--domain portal.test]
//                      [--until-stdin-closes]
//
// With --until-stdin-closes it ends when its standard input closes, so that it never
// outlives the test or script that started it, even one that crashed.
// The first line printed is "listening on PORT".
#include "Pages.h"
#include "PortalState.h"
#include "Serve.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

using namespace portalsim;

namespace {

// Each browser gets one by the ASP.NET_SessionId cookie, so the place chosen in one post of a
// search page stays for the later search posts.
struct Session {
    QString territory;    ///< code chosen on the parcel page
    QString municipality; ///< code chosen on the building and unit pages
};

// Made by logIn and found again by the token in the "prihlaseni" cookie; viewerUser counts
// pagesLeft down.
struct Login {
    QString user;
    int pagesLeft; ///< viewer pages the login still lasts; negative: no end
};

// One instance serves every host. The handlers read the state file anew through state(), while the
// maps below are looked up and changed under `mutex`, because the server's worker threads run
// handlers at the same time.
struct Simulator {
    QString statePath;
    QString logPath;
    QString domain = QStringLiteral("portal.test");
    // 0 until main sets it after binding. The addresses built below and the "foreign" redirect
    // carry it.
    int port = 0;

    // Guards the three maps and the appends to the log file.
    std::mutex mutex;
    std::map<QString, Session> sessions;
    std::map<QString, Login> logins;          ///< by the token in the "prihlaseni" cookie
    std::map<QString, QString> identityCodes; ///< the identity provider's answers: user by code

    QString viewerBase() const {
        return QStringLiteral("http://nahlizeni.%1:%2").arg(domain).arg(port);
    }
    QString loginBase() const { return QStringLiteral("http://login.%1:%2").arg(domain).arg(port); }
    // Unlike the other two, this host does not follow --domain; main's routing matches it by this
    // fixed name.
    QString identityBase() const { return QStringLiteral("http://identita.idp.test:%1").arg(port); }

    // Writes one compact JSON line with the time in ms since the epoch, the method, the Host, the
    // path and every query or form parameter. Nothing is written without --log or when the file
    // cannot be opened. The file is reopened for each line under the lock, so lines from threads
    // running at once do not mix.
    void log(const httplib::Request& req) {
        QJsonObject params;
        for (const auto& [key, value] : req.params)
            params.insert(QString::fromStdString(key), QString::fromStdString(value));
        QJsonObject entry{
            {QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch()},
            {QStringLiteral("method"), QString::fromStdString(req.method)},
            {QStringLiteral("host"), QString::fromStdString(req.get_header_value("Host"))},
            {QStringLiteral("path"), QString::fromStdString(req.path)},
            {QStringLiteral("params"), params}};
        const std::lock_guard lock(mutex);
        QFile file(logPath);
        if (!logPath.isEmpty() && file.open(QIODevice::Append))
            file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }

    // Empty when absent, so a missing parameter and an empty one compare alike.
    static QString param(const httplib::Request& req, const char* name) {
        return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
    }

    // True when the post carries the control under its ASP.NET name: "btnVyhledat" is looked up as
    // "ctl00$bodyPlaceHolder$btnVyhledat". This is how the search handlers tell which button was
    // pressed.
    static bool has(const httplib::Request& req, const QString& control) {
        return req.has_param(
            (QStringLiteral("ctl00$bodyPlaceHolder$") + control).toStdString().c_str());
    }

    // The prefixed control's value; empty when absent.
    static QString control(const httplib::Request& req, const QString& name) {
        const std::string key = (QStringLiteral("ctl00$bodyPlaceHolder$") + name).toStdString();
        return req.has_param(key.c_str()) ? QString::fromStdString(req.get_param_value(key.c_str()))
                                          : QString();
    }

    /// The value of the request's cookie `name`; empty without one.
    static QString cookie(const httplib::Request& req, const std::string& name) {
        // The value runs from after "name=" to the next ';' or the header's end: "a=1;
        // prihlaseni=XYZ" gives "XYZ" for "prihlaseni". Without a ';', find returns npos, and
        // substr clamps the resulting length to the end of the string.
        const std::string cookies = req.get_header_value("Cookie");
        const auto at = cookies.find(name + '=');
        if (at == std::string::npos)
            return {};
        const auto start = at + name.size() + 1;
        return QString::fromStdString(cookies.substr(start, cookies.find(';', start) - start));
    }

    /// The session of the request; a new one gets its cookie.
    Session& session(const httplib::Request& req, httplib::Response& res) {
        QString id = cookie(req, "ASP.NET_SessionId");
        const std::lock_guard lock(mutex);
        // An unknown id, such as one from before a restart, gets a fresh session and cookie, with
        // no territory or municipality chosen.
        if (id.isEmpty() || !sessions.count(id)) {
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            res.set_header("Set-Cookie",
                           (QStringLiteral("ASP.NET_SessionId=") + id + QStringLiteral("; Path=/"))
                               .toStdString());
            // Default-constructs the session, with both codes empty.
            sessions[id];
        }
        // std::map keeps its elements in place when others are inserted, so the returned reference
        // stays usable after the lock ends.
        return sessions[id];
    }

    // The status defaults to 200; the page goes out as UTF-8.
    static void html(httplib::Response& res, const QString& page, int status = 200) {
        res.status = status;
        res.set_content(page.toStdString(), "text/html; charset=utf-8");
    }

    // Reloaded on each call, so a test can rewrite the file between requests. Each handler calls
    // it once and keeps the copy, so one request sees one state.
    PortalState state() const { return PortalState::load(statePath); }

    // --- login host
    void loginPage(const httplib::Request& req, httplib::Response& res) {
        // "krok" picks the path: "prihlasit" is the form's post, "nia" is the return from the
        // identity provider with a code, and anything else shows a form or the login step.
        log(req);
        const QString step = param(req, "krok");
        if (step == QLatin1String("prihlasit")) {
            const QString user = param(req, "PAR_LoginUsername");
            const QString password = param(req, "PAR_LoginPassword");
            const PortalState st = state();
            // When the state names an account, only its name and password pass; otherwise any
            // non-empty pair logs in.
            if (user.isEmpty() || password.isEmpty() ||
                (!st.accountName.isEmpty() &&
                 (user != st.accountName || password != st.accountPassword)))
                return html(res, Pages::loginForm(QStringLiteral("Neplatné přihlašovací údaje.")));
            return logIn(user, st, res);
        }
        if (step == QLatin1String("nia")) {
            QString user;
            {
                const std::lock_guard lock(mutex);
                // A code works once. It is looked up and erased under one lock, so a second return
                // with the same code finds an empty user and fails. operator[] inserts an empty
                // entry for an unknown code, and erase removes that entry at once.
                user = identityCodes[param(req, "kod")];
                identityCodes.erase(param(req, "kod"));
            }
            if (user.isEmpty())
                return html(res, Pages::loginForm(QStringLiteral("Přihlášení se nezdařilo.")));
            return logIn(user, state(), res);
        }
        const PortalState st = state();
        // True when the Host starts with "login.<domain>:", e.g. "login.portal.test:8080". A Host
        // that only begins with "login." but has another domain is routed here too, yet gets
        // neither the redirect nor the state's form action.
        const bool ownHost = req.get_header_value("Host").rfind(
                                 (QStringLiteral("login.") + domain + u':').toStdString(), 0) == 0;
        if (req.method == "GET" && ownHost && !st.loginRedirect.isEmpty())
            return res.set_redirect(st.loginRedirect.toStdString());
        // The page links to the identity provider with a return address back to krok=nia. The
        // provider appends "&kod=" and the code to that address.
        if (req.method == "GET" && st.loginStep)
            return html(res, Pages::loginStep(identityBase() + QStringLiteral("/prihlaseni"),
                                              loginBase() +
                                                  QStringLiteral("/login.do?typPrihlaseni=NAHLIZENI"
                                                                 "&krok=nia")));
        // POSTs without a known step, and GETs not caught above, get the plain form.
        html(res, Pages::loginForm({}, ownHost ? st.loginAction : QString()));
    }

    /// The portal's session for `user`, a cookie of the whole domain, and the viewer's home.
    void logIn(const QString& user, const PortalState& st, httplib::Response& res) {
        // Id128 gives 32 hex digits, with no dashes or braces.
        const QString token = QUuid::createUuid().toString(QUuid::Id128);
        {
            const std::lock_guard lock(mutex);
            // A loginExpiresAfter of 0 or less makes the login endless (-1); a value of 3 lets
            // viewerUser return the user on three pages and then nothing.
            logins[token] = {user, st.loginExpiresAfter > 0 ? st.loginExpiresAfter : -1};
        }
        res.set_header(
            "Set-Cookie",
            QStringLiteral("prihlaseni=%1; Domain=%2; Path=/").arg(token, domain).toStdString());
        res.set_redirect((viewerBase() + u'/').toStdString());
    }

    // Forgets the token and expires the cookie with Max-Age=0. A request without the cookie erases
    // nothing, but still gets the expiring cookie and the redirect.
    void logOut(const httplib::Request& req, httplib::Response& res) {
        log(req);
        {
            const std::lock_guard lock(mutex);
            logins.erase(cookie(req, "prihlaseni"));
        }
        res.set_header(
            "Set-Cookie",
            QStringLiteral("prihlaseni=; Domain=%1; Path=/; Max-Age=0").arg(domain).toStdString());
        res.set_redirect((viewerBase() + u'/').toStdString());
    }

    // --- the identity provider: any non-empty name and password log in
    void identity(const httplib::Request& req, httplib::Response& res) {
        log(req);
        // The login step's return address. On success "&kod=" is appended to it, which relies on
        // the address already having a query.
        const QString back = param(req, "zpet");
        if (req.method != "POST")
            return html(res, Pages::identityLogin(back));
        const QString user = param(req, "uzivatel");
        if (user.isEmpty() || param(req, "heslo").isEmpty())
            return html(res, Pages::identityLogin(back, QStringLiteral("Zadejte jméno a heslo.")));
        // Lasts until the "nia" step of loginPage uses it.
        const QString code = QUuid::createUuid().toString(QUuid::Id128);
        {
            const std::lock_guard lock(mutex);
            identityCodes[code] = user;
        }
        res.set_redirect((back + QStringLiteral("&kod=") + code).toStdString());
    }

    // --- viewer host
    /// The logged-in user of a viewer page, which uses up one page of the login; empty
    /// for a visitor without a login or with one that has expired.
    QString viewerUser(const httplib::Request& req) {
        const QString token = cookie(req, "prihlaseni");
        const std::lock_guard lock(mutex);
        // A request without the cookie looks up an empty token, which no login holds.
        const auto login = logins.find(token);
        // A login that reaches 0 stays in the map rather than being erased, so its holder stays
        // logged out until logging in again.
        if (login == logins.end() || login->second.pagesLeft == 0)
            return {};
        // A negative pagesLeft never changes. Every call uses one page, so a handler calls this
        // once per request.
        if (login->second.pagesLeft > 0)
            --login->second.pagesLeft;
        return login->second.user;
    }

    void home(const httplib::Request& req, httplib::Response& res) {
        log(req);
        html(res, Pages::viewerHome(viewerUser(req)));
    }

    // POST branches are tried in order: change the territory, choose it, a visitor's search in
    // "code" mode, then the search itself. A GET, or a post with none of these, shows the page for
    // the session's territory.
    void parcelSearch(const httplib::Request& req, httplib::Response& res) {
        log(req);
        const PortalState st = state();
        Session& s = session(req, res);
        const QString user = viewerUser(req);
        const bool visitor = user.isEmpty();
        QString message;
        if (req.method == "POST") {
            if (has(req, QStringLiteral("vyberObecKU$vyberKU$btnZmenKU"))) {
                s.territory.clear();
            } else if (has(req, QStringLiteral("vyberObecKU$vyberKU$btnKU"))) {
                // The session keeps the code that was found as a decimal string, which the search
                // compares with each object's territory.
                const Place* t =
                    st.territory(control(req, QStringLiteral("vyberObecKU$vyberKU$txtKU")));
                if (t)
                    s.territory = QString::number(t->code);
                else
                    message = QStringLiteral("Katastrální území nebylo nalezeno.");
            } else if (has(req, QStringLiteral("btnVyhledat")) && visitor &&
                       st.visitors == QLatin1String("code")) {
                // In "code" mode a visitor's search never runs; the page asks for the code from
                // the picture instead.
                return html(res,
                            Pages::parcelSearch(user, st.territory(s.territory),
                                                QStringLiteral("Opište kód z obrázku."), true));
            } else if (has(req, QStringLiteral("btnVyhledat")) && !s.territory.isEmpty()) {
                // Type "ZE" selects PZE objects only, and for those the source control must match
                // too.
                const bool ze = control(req, QStringLiteral("typParcely")) == QLatin1String("ZE");
                // The first matching object wins. Parcel 345/6 in territory 602582 matches when
                // txtParcis is "345", txtParpod is "6" and druhCislovani equals its numbering. The
                // text comparison means an empty txtParpod matches only an empty subdivision.
                for (const Object& o : st.objects) {
                    if (o.kind == QLatin1String("parcel") &&
                        QString::number(o.territory) == s.territory &&
                        (o.type == QLatin1String("PZE")) == ze &&
                        (!ze || control(req, QStringLiteral("zdrojZE")) == o.source) &&
                        control(req, QStringLiteral("druhCislovani")) ==
                            QString::number(o.numbering) &&
                        control(req, QStringLiteral("txtParcis")) == o.number &&
                        control(req, QStringLiteral("txtParpod")) == o.subdivision)
                        return res.set_redirect(
                            (QStringLiteral("/ZobrazObjekt?id=") + o.id).toStdString());
                }
                // A search with no territory chosen never gets here: none of the branches applies,
                // and the page shows no message.
                message = QStringLiteral("Zadaným parametrům neodpovídá žádná parcela.");
            }
        }
        html(res, Pages::parcelSearch(user, st.territory(s.territory), message));
    }

    // The same flow as parcelSearch, keyed by the session's municipality: buildings when `unit` is
    // false and units when it is true, with units also matched by txtJednotka.
    void buildingSearch(const httplib::Request& req, httplib::Response& res, bool unit) {
        log(req);
        const PortalState st = state();
        Session& s = session(req, res);
        const QString user = viewerUser(req);
        const bool visitor = user.isEmpty();
        QString message;
        if (req.method == "POST") {
            if (has(req, QStringLiteral("vyberObec$btnZmenObec"))) {
                s.municipality.clear();
            } else if (has(req, QStringLiteral("vyberObec$btnObec"))) {
                const Municipality* m =
                    st.municipality(control(req, QStringLiteral("vyberObec$txtObec")));
                if (m)
                    s.municipality = QString::number(m->code);
                else
                    message = QStringLiteral("Obec nebyla nalezena.");
            } else if (has(req, QStringLiteral("btnVyhledat")) && visitor &&
                       st.visitors == QLatin1String("code")) {
                return html(res,
                            Pages::buildingSearch(user, unit, st.municipality(s.municipality),
                                                  QStringLiteral("Opište kód z obrázku."), true));
            } else if (has(req, QStringLiteral("btnVyhledat")) && !s.municipality.isEmpty()) {
                const QString kind = unit ? QStringLiteral("unit") : QStringLiteral("building");
                // The part of the municipality is compared only when the form sends it; without
                // it, any part matches.
                const bool partSent = has(req, QStringLiteral("listCastObce"));
                for (const Object& o : st.objects) {
                    if (o.kind == kind && QString::number(o.municipality) == s.municipality &&
                        (!partSent ||
                         control(req, QStringLiteral("listCastObce")) == QString::number(o.part)) &&
                        control(req, QStringLiteral("listTypBudovy")) ==
                            QString::number(o.buildingType) &&
                        control(req, QStringLiteral("txtBudova")) == o.building &&
                        (!unit || control(req, QStringLiteral("txtJednotka")) == o.unit))
                        return res.set_redirect(
                            (QStringLiteral("/ZobrazObjekt?id=") + o.id).toStdString());
                }
                message = QStringLiteral("Zadaným parametrům neodpovídá žádný objekt.");
            }
        }
        html(res, Pages::buildingSearch(user, unit, st.municipality(s.municipality), message));
    }

    // Looks the object up by the simulator's own id, as the search redirects give it.
    void information(const httplib::Request& req, httplib::Response& res) {
        log(req);
        const PortalState st = state();
        showObject(req, res, st, st.object(param(req, "id")));
    }

    /// The object's page by the authority's id: ZobrazObjekt.aspx?typ=parcela&id=1000001.
    void direct(const httplib::Request& req, httplib::Response& res) {
        log(req);
        // The portal's type names, mapped to the state's kinds.
        static const std::map<QString, QString> kinds = {
            {QStringLiteral("parcela"), QStringLiteral("parcel")},
            {QStringLiteral("budova"), QStringLiteral("building")},
            {QStringLiteral("jednotka"), QStringLiteral("unit")}};
        const PortalState st = state();
        // A non-numeric id reads as 0.
        const Object* o = st.objectByIskn(param(req, "id").toLongLong());
        const auto kind = kinds.find(param(req, "typ"));
        // Shown only when typ names the object's kind and its fault is not "nodirect". typ=budova
        // for a parcel, or an unknown typ, gives the 404 page.
        if (o && (kind == kinds.end() || kind->second != o->kind ||
                  o->fault == QLatin1String("nodirect")))
            o = nullptr;
        showObject(req, res, st, o);
    }

    void showObject(const httplib::Request& req, httplib::Response& res, const PortalState& st,
                    const Object* o) {
        // Called before the 404 check, so even a not-found page uses up a page of the login.
        const QString user = viewerUser(req);
        const bool visitor = user.isEmpty();
        if (!o)
            return html(res, Pages::notFound(), 404);
        const QString& fault = o->fault;
        if (fault == QLatin1String("http500"))
            return html(res, QStringLiteral("<html><body><h1>Chyba serveru</h1></body></html>"),
                        500);
        if (fault == QLatin1String("nosections"))
            return html(res, Pages::information(user, *o, st, Pages::Shown::NoSections));
        if (fault == QLatin1String("protection"))
            return html(res, Pages::protection(user));
        if (fault == QLatin1String("foreign")) // an address without the portal's domain
            return res.set_redirect(QStringLiteral("http://127.0.0.1:%1/cizi?dalsi=%2")
                                        .arg(port)
                                        .arg(o->id)
                                        .toStdString());
        // With "zpet" set, a hanging object falls through to its normal page.
        if (fault == QLatin1String("hang") && param(req, "zpet").isEmpty()) {
            // Headers and the start of the page, then nothing until the browser gives up.
            res.set_chunked_content_provider(
                "text/html; charset=utf-8", [](size_t, httplib::DataSink& sink) {
                    const std::string start = "<!DOCTYPE html><html><body><p>Načítám";
                    sink.write(start.data(), start.size());
                    // A blank now and then finds out when the browser has given up, and
                    // frees the thread.
                    for (int i = 0; i < 3000 && sink.is_writable(); ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        if (!sink.write(" ", 1))
                            break;
                    }
                    // Returning false ends the provider, so the page is never finished.
                    return false;
                });
            // The provider runs on the worker thread after this handler returns.
            return;
        }
        // "delay:2500" holds the worker thread for 2.5 s before the normal page; a non-number
        // after the colon gives no delay.
        if (fault.startsWith(QLatin1String("delay:")))
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.mid(6).toInt()));
        // Only visitors in "noowners" mode lose the owners; a logged-in user always sees
        // everything.
        html(res, Pages::information(user, *o, st,
                                     visitor && st.visitors == QLatin1String("noowners")
                                         ? Pages::Shown::WithoutOwners
                                         : Pages::Shown::All));
    }

    void titleDeed(const httplib::Request& req, httplib::Response& res) {
        log(req);
        const PortalState st = state();
        // ku and lv are read as numbers; a non-number gives 0.
        const QString page = Pages::titleDeed(viewerUser(req), st, param(req, "ku").toLongLong(),
                                              param(req, "lv").toLongLong());
        // The status comes from the page itself: only a page with the list's heading counts as
        // found.
        html(res, page, page.contains(QStringLiteral("<h1>Seznam")) ? 200 : 404);
    }

    void foreign(const httplib::Request& req, httplib::Response& res) {
        log(req);
        html(res, QStringLiteral("<!DOCTYPE html><html><body><p>Jiný web</p></body></html>"));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::optional<Options> options = parseOptions(
        app.arguments(),
        "usage: veritam-portal-sim --state FILE [--port N] [--log FILE] [--domain D]\n");
    // Exit status 2 when there is no state file.
    if (!options)
        return 2;
    // The port is filled in only after binding.
    Simulator sim;
    sim.statePath = options->statePath;
    sim.logPath = options->logPath;
    sim.domain = options->domain;

    httplib::Server server;
    // A browser keeps several connections per host open; a hanging page holds one more.
    configure(server, 32);
    // Tests only the "login." prefix; loginPage checks the full host itself.
    const auto isLogin = [](const httplib::Request& req) {
        return req.get_header_value("Host").rfind("login.", 0) == 0;
    };
    // The Host picks the identity provider first, then the login host, and any other host is the
    // viewer. Within each, the path picks the handler, and unknown paths are logged and get 404.
    const auto route = [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Host").rfind("identita.idp.test:", 0) == 0) {
            if (req.path == "/prihlaseni")
                return sim.identity(req, res);
            sim.log(req);
            return Simulator::html(res, Pages::notFound(), 404);
        }
        if (isLogin(req)) {
            if (req.path == "/login.do")
                return sim.loginPage(req, res);
            sim.log(req);
            return Simulator::html(res, Pages::notFound(), 404);
        }
        if (req.path == "/")
            return sim.home(req, res);
        if (req.path == "/Odhlaseni")
            return sim.logOut(req, res);
        if (req.path == "/VyberParcelu/Parcela/InformaceO")
            return sim.parcelSearch(req, res);
        if (req.path == "/VyberBudovu/Stavba/InformaceO")
            return sim.buildingSearch(req, res, false);
        if (req.path == "/VyberBudovu/Jednotka/InformaceO")
            return sim.buildingSearch(req, res, true);
        if (req.path == "/ZobrazObjekt")
            return sim.information(req, res);
        if (req.path == "/SeznamLV")
            return sim.titleDeed(req, res);
        if (req.path == "/ZobrazObjekt.aspx")
            return sim.direct(req, res);
        if (req.path == "/cizi")
            return sim.foreign(req, res);
        sim.log(req);
        Simulator::html(res, Pages::notFound(), 404);
    };
    // The regex ".*" sends every GET and POST path to the one router.
    server.Get(".*", route);
    server.Post(".*", route);
    // Binding comes before sim.port is set because, with --port 0, the chosen port is only known
    // after bind.
    if (!bind(server, *options))
        return 1;
    sim.port = options->port; // the pages name it
    // Blocks while serving; the exit status is 0 once listening ends.
    return serve(server, *options);
}
