#include "portal/SearchDrivers.h"

#include "portal/DomRoutines.h"
#include "portal/PortalBrowser.h"
#include "store/RecordKind.h"

namespace veritam {

namespace {

using namespace DomRoutines;

QString id(const char* control) {
    return QStringLiteral("ctl00_bodyPlaceHolder_") + QString::fromLatin1(control);
}

QString name(const char* control) {
    return QStringLiteral("ctl00$bodyPlaceHolder$") + QString::fromLatin1(control);
}

void load(PortalBrowser& browser, RecordKind kind) {
    browser.PageLoaded = false;
    browser.Navigate(browser.settings().searchPage(kind));
    browser.WaitForPage();
}

void fill(PortalBrowser& browser, const QString& key, const QString& value) {
    FillAndClick(browser, value, key, false, false, QString());
}

void fillAndClick(PortalBrowser& browser, const QString& key, const QString& value,
                  const QString& clickKey) {
    FillAndClick(browser, value, key, false, true, clickKey);
}

/// Fills the box `key`, clicks the button `clickKey` (both ids) and waits for the page that
/// follows. False, with nothing sent, when the page lacks either: the portal has answered
/// the step before with its message (a territory it does not know), and a click on nothing
/// would leave the wait for a page that never comes.
bool submit(PortalBrowser& browser, const QString& key, const QString& value,
            const QString& clickKey) {
    if (!ElementExists(browser, key) || !ElementExists(browser, clickKey))
        return false;
    fillAndClick(browser, key, value, clickKey);
    browser.WaitForPage();
    return true;
}

/// Steps 1 to 5 of the building and unit searches: the page, the municipality (released
/// first when one is left from an earlier lookup), its part and the building type. False
/// when the portal did not take the municipality.
bool chooseMunicipality(PortalBrowser& browser, RecordKind kind, const QString& obec,
                        const QString& cast_obce, const QString& typ_stavby) {
    load(browser, kind);
    if (ElementExists(browser, id("vyberObec_btnZmenObec"))) {
        fillAndClick(browser, id("vyberObec_btnZmenObec"), QStringLiteral("0"),
                     id("vyberObec_btnZmenObec"));
        browser.WaitForPage();
    }
    if (!submit(browser, id("vyberObec_txtObec"), obec, id("vyberObec_btnObec")))
        return false;
    if (ElementExists(browser, id("listCastObce")))
        fill(browser, id("listCastObce"), cast_obce);
    if (ElementExists(browser, id("listTypBudovy")))
        fill(browser, id("listTypBudovy"), typ_stavby);
    return true;
}

} // namespace

void SearchParcel(const QString& uzemi, const QString& druh_cislovani, const QString& typ_parcely,
                  const QString& puvod_parcely, const QString& cislo_1, const QString& cislo_2,
                  PortalBrowser& browser) {
    load(browser, RecordKind::Parcel);
    if (ElementExists(browser, id("vyberObecKU_vyberKU_btnZmenKU"))) {
        fillAndClick(browser, name("vyberObecKU$vyberKU$btnZmenKU"), QStringLiteral("0"),
                     name("vyberObecKU$vyberKU$btnZmenKU"));
        browser.WaitForPage();
    }
    if (!submit(browser, id("vyberObecKU_vyberKU_txtKU"), uzemi, id("vyberObecKU_vyberKU_btnKU")))
        return;
    // With page scripts off, choosing an option sends nothing: no wait in these steps.
    if (ElementExists(browser, id("typParcely_1")) && typ_parcely == QLatin1String("PZE")) {
        EnableSelectList(browser, id("zdrojZE"));
        fillAndClick(browser, name("typParcely"), QStringLiteral("0"), id("typParcely_1"));
        fill(browser, name("zdrojZE"), puvod_parcely);
    }
    // The numbering list is rendered as a table around its options, which no form lists
    // among its controls; the option is chosen by clicking it by its own id.
    if (ElementExists(browser, id("druhCislovani")))
        ClickElementById(browser, druh_cislovani == QLatin1String("1") ? id("druhCislovani_0")
                                                                       : id("druhCislovani_1"));
    fill(browser, id("txtParcis"), cislo_1);
    submit(browser, id("txtParpod"), cislo_2, id("btnVyhledat"));
}

void SearchBuilding(const QString& obec, const QString& cast_obce, const QString& typ_stavby,
                    const QString& cislo_stavby, PortalBrowser& browser) {
    if (chooseMunicipality(browser, RecordKind::Building, obec, cast_obce, typ_stavby))
        submit(browser, id("txtBudova"), cislo_stavby, id("btnVyhledat"));
}

void SearchUnit(const QString& obec, const QString& cast_obce, const QString& typ_stavby,
                const QString& cislo_stavby, const QString& cislo_jednotky,
                PortalBrowser& browser) {
    if (!chooseMunicipality(browser, RecordKind::Unit, obec, cast_obce, typ_stavby))
        return;
    fill(browser, id("txtBudova"), cislo_stavby);
    submit(browser, id("txtJednotka"), cislo_jednotky, id("btnVyhledat"));
}

} // namespace veritam
