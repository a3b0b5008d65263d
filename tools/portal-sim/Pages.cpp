/*
 * Renders the portal simulator's pages as HTML strings in the real portal's markup: login steps,
 * search forms, object information, title deed lists and error pages. Each public page builds its
 * content from the helpers in the anonymous namespace and passes it through frame. frame adds the
 * header, the viewer's login area, a timestamp and a token. Fresh UUIDs in links, hidden fields
 * and footers make every rendering differ, even for the same request. escape wraps Qt's HTML
 * escaping for the plain text put into the markup, while helper output goes in as finished HTML.
 */
#include "Pages.h"

#include <QDateTime>
#include <QUuid>

namespace portalsim::Pages {

namespace {

// Prefixes of the ids and names that controls inside the page body get; input, radioList and
// select join them to the control's own name.
const QString kId = QStringLiteral("ctl00_bodyPlaceHolder_");
const QString kName = QStringLiteral("ctl00$bodyPlaceHolder$");

/// The viewer's login area in the header: the logout link for a logged-in visitor, the
/// login link for one without a login, as the real portal marks them.
QString loginArea(const QString& user) {
    // A visitor without a login gets the login link, and one with a login gets their escaped name
    // and the logout link. Each link carries a new UUID in its t parameter, so it differs on every
    // page.
    if (user.isEmpty())
        return QStringLiteral("<div id=\"header_right\"><a id=\"ctl00_loginView_linkLogin\" "
                              "href=\"/Prihlaseni?t=%1\">Přihlásit</a></div>")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QStringLiteral("<div id=\"header_right\">%1 <a id=\"ctl00_loginView_linkLogout\" "
                          "href=\"/Odhlaseni?t=%2\">Odhlásit</a></div>")
        .arg(escape(user), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

/// The portal's frame: header, loader and tab panels that its scripts would adjust, and
/// noise that changes on every request. `header` is the viewer's login area; the login
/// host has none.
QString frame(const QString& title, const QString& content, const QString& header = {}) {
    // The timestamp appears twice, in the header and the footer, and the token once in the footer,
    // so two renderings of the same page differ.
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss.zzz"));
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The five-argument arg fills %1 to %5 in a single pass, so a %-number inside content or
    // header is not replaced again. Only the title is escaped; content and header are inserted as
    // HTML.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\">"
               "<title>%1 - Nahlížení do katastru nemovitostí</title>"
               "<link rel=\"stylesheet\" href=\"/styl.css\"></head>\n<body>\n"
               "<div id=\"header-box\"><a href=\"/\">Nahlížení do katastru nemovitostí</a>"
               "<span class=\"cas\">Stav ke dni %2</span>%5</div>\n"
               "<noscript><p>Pro plnou funkčnost zapněte JavaScript.</p></noscript>\n"
               "<div id=\"loaderMapa\">Načítám mapu…</div>\n"
               "<div id=\"button-tab-panel-0\" style=\"display:none\">Záložky</div>\n"
               "<div class=\"accord-panel\">\n%3\n</div>\n"
               "<p class=\"paticka\">Vygenerováno %2, požadavek %4</p>\n"
               "<script>document.getElementById('loaderMapa').style.display='none';</script>\n"
               "</body></html>\n")
        .arg(escape(title), now, content, token, header);
}

// Every form posts with a hidden __VIEWSTATE field that holds a new UUID each time.
QString form(const QString& action, const QString& controls) {
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QStringLiteral("<form method=\"post\" action=\"%1\" id=\"aspnetForm\">"
                          "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"%2\">\n%3\n</form>")
        .arg(action, token, controls);
}

// For name "txtParcis" the id is "ctl00_bodyPlaceHolder_txtParcis" and the name is
// "ctl00$bodyPlaceHolder$txtParcis". For "vyberObec$txtObec" the id becomes
// "ctl00_bodyPlaceHolder_vyberObec_txtObec". The value is escaped; the type is not.
QString input(const QString& name, const QString& type = QStringLiteral("text"),
              const QString& value = {}) {
    // ASP.NET names nested controls with "$" and gives them ids with "_".
    return QStringLiteral("<input type=\"%1\" id=\"%2\" name=\"%3\" value=\"%4\">")
        .arg(type, kId + QString(name).replace(u'$', u'_'), kName + name, escape(value));
}

// A submit button is an input whose value is its caption.
QString submit(const QString& name, const QString& caption) {
    return input(name, QStringLiteral("submit"), caption);
}

// An empty message adds nothing, so pages can pass their message whether or not there is one.
QString notice(const QString& message) {
    return message.isEmpty() ? QString()
                             : QStringLiteral("<p class=\"chyba\">%1</p>").arg(escape(message));
}

/// A radio-button list as ASP.NET renders it: a table around the options.
QString radioList(const QString& name, const QStringList& values, const QStringList& captions,
                  int checked) {
    // Each option's id is the prefix, the list's name and its index, e.g. "typParcely_1", and all
    // options share one name. The chained arg calls fill %1 and %2, then %3 with the index, then
    // %4 to %7. captions needs at least as many entries as values. Only the option at index
    // checked is marked, and captions go in unescaped.
    QString rows;
    for (int i = 0; i < values.size(); ++i)
        rows += QStringLiteral("<tr><td><input type=\"radio\" id=\"%1%2_%3\" name=\"%4%2\" "
                               "value=\"%5\"%6><label for=\"%1%2_%3\">%7</label></td></tr>")
                    .arg(kId, name)
                    .arg(i)
                    .arg(kName, values[i], i == checked ? QStringLiteral(" checked") : QString(),
                         captions[i]);
    return QStringLiteral("<table id=\"%1%2\">%3</table>").arg(kId, name, rows);
}

// Options carry the place codes as values, and none is marked selected. A disabled list only adds
// the attribute.
QString select(const QString& name, const std::vector<Place>& options, bool disabled = false) {
    QString items;
    for (const Place& p : options)
        items += QStringLiteral("<option value=\"%1\">%2</option>").arg(p.code).arg(escape(p.name));
    return QStringLiteral("<select id=\"%1%2\" name=\"%3%2\"%4>%5</select>")
        .arg(kId, name, kName, disabled ? QStringLiteral(" disabled=\"disabled\"") : QString(),
             items);
}

// A row of an information table: the label on its own indented line in the first cell and the
// value in the next, both escaped.
QString label(const QString& text, const QString& value) {
    return QStringLiteral("<tr><td class=\"nazev\">\n      %1\n    </td><td>%2</td></tr>\n")
        .arg(escape(text), escape(value));
}

/// A label whose value the portal wraps in a further element, so it lies two on.
QString labelWrapped(const QString& text, const QString& value) {
    return QStringLiteral(
               "<tr><td class=\"nazev\">\n      %1\n    </td><td><strong>%2</strong></td></tr>\n")
        .arg(escape(text), escape(value));
}

/// What the portal adds to a search form for visitors without a login.
QString codeFromPicture() {
    // The picture code block: the image, then a text field named txtCaptcha with the body
    // prefixes.
    return QStringLiteral("<p>Pro zobrazení údajů opište kód z obrázku: "
                          "<img id=\"captchaImage\" src=\"/captcha.png\" alt=\"kód\"> ") +
           input(QStringLiteral("txtCaptcha")) + QStringLiteral("</p>\n");
}

/// A section as the real portal writes it: a table named by its summary whose first row, of
/// TH cells, stands inside the body; when empty, a div.nenalezenydata with the portal's text.
QString section(const QString& heading, const QStringList& header, const Rows& rows,
                const QString& none) {
    // With rows, the heading appears twice, as the h2 and as the table's summary. The row of th
    // cells is the first row inside tbody, not a thead. Cells are escaped and written in order,
    // and rows of different lengths are kept as they are.
    QString body;
    if (rows.empty()) {
        body = QStringLiteral("<div class=\"nenalezenydata\">%1</div>").arg(escape(none));
    } else {
        QString ths;
        for (const QString& cell : header)
            ths += QStringLiteral("<th>%1</th>").arg(escape(cell));
        QString trs = QStringLiteral("<tr>%1</tr>").arg(ths);
        for (const QStringList& cells : rows) {
            QString tds;
            for (const QString& cell : cells)
                tds += QStringLiteral("<td>%1</td>").arg(escape(cell));
            trs += QStringLiteral("<tr>%1</tr>").arg(tds);
        }
        body = QStringLiteral("<table summary=\"%1\" class=\"zarovnat\"><tbody>%2</tbody></table>")
                   .arg(escape(heading), trs);
    }
    return QStringLiteral("<h2>\n  %1\n</h2>\n%2\n").arg(escape(heading), body);
}

/// The header of the restrictions' and other records' tables.
QStringList relationHeader() {
    // Restrictions and other records share this three-column header.
    return {QStringLiteral("Typ vztahu"), QStringLiteral("Oprávnění pro"),
            QStringLiteral("Povinnost k")};
}

// A place as "name [code]": Horní with code 7 gives "Horní [7]". Nothing is escaped here; callers
// escape the result.
QString placeText(const QString& name, qint64 code) {
    return QStringLiteral("%1 [%2]").arg(name).arg(code);
}

} // namespace

// Qt's escaping of <, >, & and double quotes.
QString escape(const QString& text) {
    return text.toHtmlEscaped();
}

// Two ways in: a post to the second login step for name and password, and a get to the identity
// login page that carries the return address as zpet.
QString loginStep(const QString& identityLogin, const QString& back) {
    return frame(QStringLiteral("Přihlášení"),
                 QStringLiteral("<h1>Přihlášení do aplikace</h1><form method=\"post\" "
                                "action=\"/login.do?typPrihlaseni=NAHLIZENI&amp;krok=2\">"
                                "<input type=\"submit\" id=\"dpSubmitBtn\" name=\"dp\" "
                                "value=\"Přihlásit jménem a heslem\"></form>"
                                "<form method=\"get\" action=\"%1\">"
                                "<input type=\"hidden\" name=\"zpet\" value=\"%2\">"
                                "<input type=\"submit\" id=\"niaSubmitBtn\" "
                                "value=\"Identita občana\"></form>")
                     .arg(escape(identityLogin), escape(back)));
}

// The identity login page stands alone, without the portal's frame. Its button is not a submit
// button; its onclick submits the form by script.
QString identityLogin(const QString& back, const QString& message) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\">"
               "<title>Identita občana</title></head><body><h1>Přihlášení</h1>%1"
               "<form id=\"prihlaseni\" method=\"post\" action=\"/prihlaseni\">"
               "<input type=\"hidden\" name=\"zpet\" value=\"%2\">"
               "<input type=\"text\" id=\"uzivatel\" name=\"uzivatel\">"
               "<input type=\"password\" id=\"heslo\" name=\"heslo\">"
               "<button type=\"button\" id=\"pokracovat\" "
               "onclick=\"document.getElementById('prihlaseni').submit()\">Pokračovat</button>"
               "</form></body></html>\n")
        .arg(notice(message), escape(back));
}

// An empty action posts to the portal's own login step; any other action is escaped and used as
// given.
QString loginForm(const QString& message, const QString& action) {
    return frame(
        QStringLiteral("Přihlášení"),
        QStringLiteral("<h1>Přihlášení jménem a heslem</h1>%1"
                       "<form name=\"Form\" method=\"post\" action=\"%2\">"
                       "<input type=\"text\" name=\"PAR_LoginUsername\" value=\"\">"
                       "<input type=\"password\" name=\"PAR_LoginPassword\" value=\"\">"
                       "<input type=\"submit\" id=\"buttonLogIn\" value=\"Přihlásit\">"
                       "</form>")
            .arg(notice(message),
                 action.isEmpty()
                     ? QStringLiteral("/login.do?typPrihlaseni=NAHLIZENI&amp;krok=prihlasit")
                     : escape(action)));
}

// Names the logged-in user or says no one is logged in, and carries the login area for the same
// user.
QString viewerHome(const QString& user) {
    return frame(QStringLiteral("Úvod"),
                 QStringLiteral("<h1>Nahlížení do katastru nemovitostí</h1><p>%1</p>")
                     .arg(user.isEmpty() ? QStringLiteral("Nepřihlášený uživatel")
                                         : QStringLiteral("Přihlášen: ") + escape(user)),
                 loginArea(user));
}

// Before a territory is chosen, the form has only the territory field and its button. After, it
// shows the chosen territory with a change button and the full parcel form. The ZE source list is
// rendered disabled, KN is preselected as the parcel type, and the option at index 1, value "2",
// is preselected as the numbering. code adds the picture code block just before the search button.
QString parcelSearch(const QString& user, const Place* territory, const QString& message,
                     bool code) {
    const QString action = QStringLiteral("/VyberParcelu/Parcela/InformaceO");
    QString controls;
    if (!territory) {
        controls =
            QStringLiteral("<p>Katastrální území: %1 %2</p>")
                .arg(input(QStringLiteral("vyberObecKU$vyberKU$txtKU")),
                     submit(QStringLiteral("vyberObecKU$vyberKU$btnKU"), QStringLiteral("Vybrat")));
    } else {
        controls =
            QStringLiteral("<p>Katastrální území: <strong>%1</strong> %2</p>\n")
                .arg(escape(placeText(territory->name, territory->code)),
                     submit(QStringLiteral("vyberObecKU$vyberKU$btnZmenKU"),
                            QStringLiteral("Změnit"))) +
            QStringLiteral("<p>Typ parcely: %1</p>\n")
                .arg(radioList(QStringLiteral("typParcely"),
                               {QStringLiteral("KN"), QStringLiteral("ZE")},
                               {QStringLiteral("Parcela KN"), QStringLiteral("Parcela ZE")}, 0)) +
            QStringLiteral("<p>Zdroj parcely ZE: %1</p>\n")
                .arg(select(QStringLiteral("zdrojZE"),
                            {{3, QStringLiteral("Evidence nemovitostí")},
                             {4, QStringLiteral("Pozemkový katastr")},
                             {6, QStringLiteral("Přídělový plán nebo jiný podklad")}},
                            true)) +
            QStringLiteral("<p>Druh číslování: %1</p>\n")
                .arg(radioList(
                    QStringLiteral("druhCislovani"), {QStringLiteral("1"), QStringLiteral("2")},
                    {QStringLiteral("stavební parcela"), QStringLiteral("pozemková parcela")}, 1)) +
            QStringLiteral("<p>Parcelní číslo: %1 / %2</p>\n")
                .arg(input(QStringLiteral("txtParcis")), input(QStringLiteral("txtParpod"))) +
            (code ? codeFromPicture() : QString()) +
            QStringLiteral("<p>%1</p>")
                .arg(submit(QStringLiteral("btnVyhledat"), QStringLiteral("Vyhledat")));
    }
    // The notice stands above the form, and every control posts to the parcel information action.
    return frame(QStringLiteral("Vyhledání parcely"),
                 QStringLiteral("<h1>Informace o parcele</h1>%1%2")
                     .arg(notice(message), form(action, controls)),
                 loginArea(user));
}

// Buildings and units share this form; they differ only in the action, the headings and the unit
// number field.
QString buildingSearch(const QString& user, bool unit, const Municipality* municipality,
                       const QString& message, bool code) {
    const QString action = unit ? QStringLiteral("/VyberBudovu/Jednotka/InformaceO")
                                : QStringLiteral("/VyberBudovu/Stavba/InformaceO");
    QString controls;
    if (!municipality) {
        controls = QStringLiteral("<p>Obec: %1 %2</p>")
                       .arg(input(QStringLiteral("vyberObec$txtObec")),
                            submit(QStringLiteral("vyberObec$btnObec"), QStringLiteral("Vybrat")));
    } else {
        controls =
            QStringLiteral("<p>Obec: <strong>%1</strong> %2</p>\n")
                .arg(escape(placeText(municipality->name, municipality->code)),
                     submit(QStringLiteral("vyberObec$btnZmenObec"), QStringLiteral("Změnit")));
        // The part-of-municipality list appears only when the municipality's partList is set.
        if (municipality->partList)
            controls += QStringLiteral("<p>Část obce: %1</p>\n")
                            .arg(select(QStringLiteral("listCastObce"), municipality->parts));
        controls += QStringLiteral("<p>Typ budovy: %1</p>\n<p>Číslo budovy: %2</p>\n")
                        .arg(select(QStringLiteral("listTypBudovy"),
                                    {{1, QStringLiteral("č. p.")}, {2, QStringLiteral("č. ev.")}}),
                             input(QStringLiteral("txtBudova")));
        if (unit)
            controls += QStringLiteral("<p>Číslo jednotky: %1</p>\n")
                            .arg(input(QStringLiteral("txtJednotka")));
        // The picture code block comes after all the fields and just before the search button.
        if (code)
            controls += codeFromPicture();
        controls += QStringLiteral("<p>%1</p>")
                        .arg(submit(QStringLiteral("btnVyhledat"), QStringLiteral("Vyhledat")));
    }
    return frame(unit ? QStringLiteral("Vyhledání jednotky") : QStringLiteral("Vyhledání stavby"),
                 QStringLiteral("<h1>%1</h1>%2%3")
                     .arg(unit ? QStringLiteral("Informace o jednotce")
                               : QStringLiteral("Informace o stavbě"),
                          notice(message), form(action, controls)),
                 loginArea(user));
}

// Builds the information page from a table of labels chosen by kind, the title deed link, pending
// proceedings, the record sections and a validity line.
QString information(const QString& user, const Object& o, const PortalState& state, Shown shown) {
    QString labels;
    QString heading;
    if (o.kind == QLatin1String("parcel")) {
        heading = QStringLiteral("Informace o pozemku");
        const Place* t = state.territory(QString::number(o.territory));
        // Number "12" with subdivision "3" and numbering 1 shows as "st. 12/3"; without a
        // subdivision it shows as "st. 12".
        QString number = o.number + (o.subdivision.isEmpty() ? QString() : u'/' + o.subdivision);
        if (o.numbering == 1)
            number = QStringLiteral("st. ") + number;
        labels += label(QStringLiteral("Parcelní číslo:"), number);
        labels += label(QStringLiteral("Katastrální území:"),
                        placeText(t ? t->name : QStringLiteral("?"), o.territory));
        labels += labelWrapped(QStringLiteral("Výměra [m2]:"), o.area);
        labels +=
            label(QStringLiteral("Typ parcely:"),
                  o.type == QLatin1String("PZE") ? QStringLiteral("Parcela zjednodušené evidence")
                                                 : QStringLiteral("Parcela katastru nemovitostí"));
        // Sources "3" and "6" have their own names; any other value, empty included, is named
        // Pozemkový katastr.
        if (o.type == QLatin1String("PZE"))
            labels += label(QStringLiteral("Zdroj parcely ZE:"),
                            o.source == QLatin1String("3") ? QStringLiteral("Evidence nemovitostí")
                            : o.source == QLatin1String("6")
                                ? QStringLiteral("Přídělový plán nebo jiný podklad")
                                : QStringLiteral("Pozemkový katastr"));
    } else {
        // Anything not a parcel is shown as a building or unit. buildingType 2 takes the "č. e. "
        // prefix, and every other value takes "č. p. ".
        heading = o.kind == QLatin1String("unit") ? QStringLiteral("Informace o jednotce")
                                                  : QStringLiteral("Informace o stavbě");
        const Municipality* m = state.municipality(QString::number(o.municipality));
        // Stays "?" when the municipality or the part code is unknown; if several parts share the
        // code, the last one wins.
        QString part = QStringLiteral("?");
        if (m)
            for (const Place& p : m->parts)
                if (p.code == o.part)
                    part = p.name;
        const QString prefix =
            o.buildingType == 2 ? QStringLiteral("č. e. ") : QStringLiteral("č. p. ");
        if (o.kind == QLatin1String("unit")) {
            // Units show the house number and the unit number as "12/3", with no type prefix.
            labels += labelWrapped(QStringLiteral("Číslo jednotky"), o.building + u'/' + o.unit);
            labels += labelWrapped(QStringLiteral("Podíl na společných částech domu a pozemku:"),
                                   o.share);
        } else {
            labels += labelWrapped(QStringLiteral("Stavba:"), prefix + o.building);
            labels += label(QStringLiteral("Obec:"),
                            placeText(m ? m->name : QStringLiteral("?"), o.municipality));
            labels += label(QStringLiteral("Část obce:"), placeText(part, o.part));
            labels += label(QStringLiteral("Typ stavby:"),
                            o.buildingType == 2 ? QStringLiteral("Budova s číslem evidenčním")
                                                : QStringLiteral("Budova s číslem popisným"));
        }
    }
    // The number is placed twice, since %2 fills both the query and the link text.
    if (o.lv > 0) // a link to the title deed's page, an address that lasts one page
        labels += QStringLiteral("<tr><td class=\"nazev\">\n      Číslo LV:\n    </td><td><a "
                                 "href=\"/SeznamLV?ku=%1&amp;lv=%2&amp;t=%3\" title=\"Seznam "
                                 "nemovitostí na LV\">%2</a></td></tr>\n")
                      .arg(o.territory)
                      .arg(o.lv)
                      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Pending proceedings become one line of links joined by commas; without any, the line is left
    // out.
    QString pending;
    for (const QString& number : o.proceedings) // each with a link that lasts one page
        pending += QStringLiteral("%1<a href=\"/Rizeni?t=%2\">%3</a>")
                       .arg(pending.isEmpty() ? QString() : QStringLiteral(", "),
                            QUuid::createUuid().toString(QUuid::WithoutBraces), escape(number));
    QString content =
        QStringLiteral("<h1>%1</h1>\n<table class=\"atributy\"><tbody>\n%2</tbody></table>\n")
            .arg(heading, labels) +
        (pending.isEmpty()
             ? QString()
             : QStringLiteral("<p class=\"plomba\">Objekt je dotčen změnou právního vztahu: "
                              "%1</p>\n")
                   .arg(pending));
    if (shown != Shown::NoSections)
        content += (shown == Shown::All
                        ? section(QStringLiteral("Vlastníci, jiní oprávnění"),
                                  {QStringLiteral("Vlastnické právo"), QStringLiteral("Podíl")},
                                  o.owners, QStringLiteral("Bez zápisu."))
                        : QString()) +
                   section(QStringLiteral("Způsob ochrany nemovitosti"), {QStringLiteral("Název")},
                           o.protection, QStringLiteral("Není evidován žádný způsob ochrany.")) +
                   section(QStringLiteral("Omezení vlastnického práva"), relationHeader(),
                           o.restrictions, QStringLiteral("Nejsou evidována žádná omezení.")) +
                   section(QStringLiteral("Jiné zápisy"), relationHeader(), o.other,
                           QStringLiteral("Nejsou evidovány žádné jiné zápisy."));
    // The validity line always follows, with the current time to the millisecond.
    content +=
        QStringLiteral(
            "<p class=\"platnost\">Zobrazené údaje mají informativní charakter. Platnost k %1</p>")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss.zzz")));
    return frame(heading, content, loginArea(user));
}

// Collects every object with that LV number in that territory; with none, the page is the generic
// not-found page.
QString titleDeed(const QString& user, const PortalState& state, qint64 territory, qint64 lv) {
    std::vector<const Object*> listed;
    for (const Object& o : state.objects)
        if (o.lv == lv && o.territory == territory)
            listed.push_back(&o);
    if (listed.empty())
        return notFound();
    const Place* t = state.territory(QString::number(territory));
    // The LV number and the territory head the page. Owners follow only for a logged-in user and
    // are taken from the first listed object.
    QString content =
        QStringLiteral("<h1>Seznam nemovitostí na LV</h1>\n<table summary=\"LV\" "
                       "class=\"atributy stinuj\"><tbody>\n<tr><td class=\"nazev\"><strong>Číslo "
                       "LV:</strong></td><td><strong>%1</strong></td></tr>\n%2</tbody></table>\n")
            .arg(lv)
            .arg(label(QStringLiteral("Katastrální území:"),
                       placeText(t ? t->name : QStringLiteral("?"), territory)));
    // The owners of an LV are those of each object on it.
    if (!user.isEmpty())
        content += section(QStringLiteral("Vlastníci, jiní oprávnění"),
                           {QStringLiteral("Vlastnické právo"), QStringLiteral("Podíl")},
                           listed.front()->owners, QStringLiteral("Bez zápisu."));
    // One table per kind, in this order; kind "right" lists the rights to build.
    struct List {
        QString heading;
        QString kind;
        QString header;
        QString none;
    };
    const List lists[] = {
        {QStringLiteral("Pozemky"), QStringLiteral("parcel"), QStringLiteral("Parcelní číslo"),
         QStringLiteral("Na LV nejsou zapsány žádné pozemky.")},
        {QStringLiteral("Stavby"), QStringLiteral("building"), QStringLiteral("Stavba"),
         QStringLiteral("Na LV nejsou zapsány žádné stavby.")},
        {QStringLiteral("Jednotky"), QStringLiteral("unit"), QStringLiteral("Číslo jednotky"),
         QStringLiteral("Na LV nejsou zapsány žádné jednotky.")},
        {QStringLiteral("Práva stavby"), QStringLiteral("right"), QStringLiteral("Právo stavby"),
         QStringLiteral("Na LV nejsou zapsána žádná práva stavby.")}};
    for (const List& list : lists) {
        QString rows;
        // Within each list, objects keep the order they have in the state.
        for (const Object* o : listed) {
            if (o->kind != list.kind)
                continue;
            // Each object links to its own page by id with a new UUID token; the link text is its
            // designation from deedDesignation.
            const QString link =
                QStringLiteral("<a href=\"/ZobrazObjekt?id=%1&amp;t=%2\">%3</a>")
                    .arg(escape(o->id), QUuid::createUuid().toString(QUuid::WithoutBraces),
                         escape(deedDesignation(*o)));
            // Parcels with numbering 1 add that a building is part of the land, units add ", byt",
            // and other kinds add nothing.
            const QString rest = o->kind == QLatin1String("parcel") && o->numbering == 1
                                     ? QStringLiteral("; součástí pozemku je stavba")
                                 : o->kind == QLatin1String("unit") ? QStringLiteral(", byt")
                                                                    : QString();
            // Each row holds the link, its suffix and the area as the state writes it.
            rows += QStringLiteral("<tr><td>%1%2</td><td>%3</td></tr>\n").arg(link, rest, o->area);
        }
        content += QStringLiteral("<h2>%1</h2>\n").arg(list.heading);
        // A kind with no objects gets the not-found div with its own text instead of an empty
        // table.
        content +=
            rows.isEmpty()
                ? QStringLiteral("<div class=\"nenalezenydata\">%1</div>\n").arg(list.none)
                : QStringLiteral("<table summary=\"%1\"><thead><tr><th>%2</th><th>Výměra</th>"
                                 "</tr></thead><tbody>\n%3</tbody></table>\n")
                      .arg(list.heading, list.header, rows);
    }
    content +=
        QStringLiteral("<p class=\"platnost\">Platnost k %1</p>")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss.zzz")));
    return frame(QStringLiteral("Seznam nemovitostí na LV"), content, loginArea(user));
}

// Parcels get "st. " for numbering 1, then the number and "/subdivision" if there is one, e.g.
// "st. 12/3". Buildings and units use "č. ev. " for buildingType 2 and "č. p. " otherwise. Units
// add "/unit", rights show their number alone, and any other kind is named as a building.
QString deedDesignation(const Object& o) {
    if (o.kind == QLatin1String("parcel"))
        return (o.numbering == 1 ? QStringLiteral("st. ") : QString()) + o.number +
               (o.subdivision.isEmpty() ? QString() : u'/' + o.subdivision);
    const QString prefix =
        o.buildingType == 2 ? QStringLiteral("č. ev. ") : QStringLiteral("č. p. ");
    if (o.kind == QLatin1String("unit"))
        return prefix + o.building + u'/' + o.unit;
    if (o.kind == QLatin1String("right"))
        return o.number;
    return prefix + o.building;
}

// Shown instead of a page when access is limited; it keeps the visitor's login area.
QString protection(const QString& user) {
    return frame(QStringLiteral("Omezení přístupu"),
                 QStringLiteral("<h1>Omezení přístupu</h1><p>Z Vaší adresy přišlo příliš mnoho "
                                "dotazů. Přístup je dočasně omezen.</p>"),
                 loginArea(user));
}

// Has no login area, since frame's header defaults to empty.
QString notFound() {
    return frame(QStringLiteral("Informace"),
                 QStringLiteral("<h1>Informace</h1><p>Údaje nejsou k dispozici.</p>"));
}

} // namespace portalsim::Pages
