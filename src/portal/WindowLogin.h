#pragma once

#include "portal/PortalSession.h"

#include <functional>

namespace veritam {

class PortalBrowser;
class TBrowser_Form;

/// Whether the portal still holds the browser's login: the viewer's home page shows the
/// visitor logged in. Throws PortalError when the page does not come.
bool portalShowsLoggedIn(PortalBrowser& browser);

/// The login of a private person, who alone can log in (the national identity's pages, an
/// app, a bank): the portal window comes to the front on the portal's login page with a bar
/// that says what to do, and this waits until a page of the portal shows the visitor logged
/// in. Nothing is typed into any page, and only the portal's own pages are read. `told`
/// hears, for the run log, that the wait begins. Returns LoggedIn; throws PortalError:
/// Interrupted when the run is interrupted or the window closed, Refused when the configured
/// time passes first.
LoginOutcome WindowLogin(TBrowser_Form& form, const std::function<void(const QString&)>& told);

} // namespace veritam
