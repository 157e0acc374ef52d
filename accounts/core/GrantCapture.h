#pragma once
// What a completed grant page hands over: the shop platform's tokens, read from the
// redirect address, and the logistics platform's access code, read from the text of
// its landing page. Positions count the GBK bytes of the text, as the landing pages
// were written for.
#include <QString>
#include <optional>

// "access token&refresh token" from a redirect address; nothing when the address
// holds no "access_token" (an intermediate page of the login). The tokens are the
// values between "access_token=" and "&token_type", and between "refresh_token="
// and "&re_expires_in"; a missing end mark gives an empty token.
std::optional<QString> grantTokens(const QString& address);

// The access code on the landing page: after "fe_text').innerHTML='" up to the next
// "';" (empty when there is none); on a page without that mark, the text without
// its first and last eight bytes.
QString accessCodeOf(const QString& pageText);

// Codes of fewer than 30 bytes are not accepted.
bool isAcceptableAccessCode(const QString& code);

// The grant page sometimes joins its own query to the landing address
// ("cncode.jspext=121?accessCode"): the address asked for again, or empty when
// it needs no repair.
QString repairedLandingAddress(const QString& address);
