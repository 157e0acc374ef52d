#pragma once
// The outside pages of the grants and of the carriers' account help. Hosts, the
// landing folder and the app keys are configuration (services.ini); paths, query
// keys and their order are the platforms' own.
#include <QString>

namespace grantpages {
// The shop platform's implicit grant, redirecting to the landing page code.html.
QString oauthPage();
// The logistics platform: the login that leads to the ISV grant page, the grant
// page itself (straight, without the login), registration and the e-waybill
// subscription behind its login.
QString grantLogin();
QString grantPage();
QString registrationPage();
QString subscriptionLogin();
// The host of the e-waybill subscription page.
QString subscriptionHost();
// The host of the ISV grant page.
QString grantHost();
// The shop platform's e-waybill activation page.
QString activationPage();
// A page under the landing folder (help pages "kdn/yt.html" ...).
QString landingPage(const QString& path);
// The address as copied for another browser: https becomes http.
QString copiedAddress(const QString& address);
// The carrier's contact telephone named in the help of its online application.
QString applicationPhone();
}
