#pragma once

#include "PortalState.h"

#include <QString>

namespace portalsim::Pages {

QString escape(const QString& text);

/// The first login page, a page of tiles: the account's button "dpSubmitBtn" and the
/// national identity's "niaSubmitBtn", which leads to the identity provider at
/// `identityLogin` with `back` as where it returns.
QString loginStep(const QString& identityLogin, const QString& back);
/// The stand-in identity provider's login: a name and a password, sent by its script as the
/// real one's pages need theirs; without scripts nothing can be sent. `back` as given.
QString identityLogin(const QString& back, const QString& message = {});
/// The login form; `action` replaces where it posts the credentials.
QString loginForm(const QString& message = {}, const QString& action = {});
QString viewerHome(const QString& user);

// The pages of the viewer host show `user` logged in in their header, or the login link
// when it is empty.

/// The parcel search form; `territory` is the one chosen in the session, if any. With
/// `code`, the form asks for a code from a picture, as the portal does of visitors without
/// a login.
QString parcelSearch(const QString& user, const Place* territory, const QString& message = {},
                     bool code = false);
/// The building (`unit` false) or unit search form.
QString buildingSearch(const QString& user, bool unit, const Municipality* municipality,
                       const QString& message = {}, bool code = false);

/// What an information page shows of the object's sections.
enum class Shown { All, WithoutOwners, NoSections };
/// An object's information page: the sections and the proceedings under way among the
/// page's noise (a time stamp and tokens that change on every request). Label cells and
/// headings are written across lines, as server templates do.
QString information(const QString& user, const Object& object, const PortalState& state,
                    Shown shown = Shown::All);
/// The page "Seznam nemovitostí na LV" of title deed `lv` in `territory`: its owners for a
/// logged-in visitor, then its parcels, buildings, units and rights of construction, each
/// list with a THEAD as the real page has it. A building or unit lies in the territory its
/// state gives.
QString titleDeed(const QString& user, const PortalState& state, qint64 territory, qint64 lv);
/// How a title deed's page designates an object: "st. 2/1", "č. p. 1520/7".
QString deedDesignation(const Object& object);
/// The traffic protection's answer (status 200): too many queries from one address.
QString protection(const QString& user);
/// A page of the viewer that is no object's.
QString notFound();

} // namespace portalsim::Pages
