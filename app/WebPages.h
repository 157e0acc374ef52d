#pragma once
// Web pages opened for the seller in the desktop's browser.
#include <QString>

// Opens `url` in the desktop's browser. An address whose service is not set in
// services.ini says which line to fill instead, and a page that no browser opens
// is named, so that the seller can open it by hand.
void openWebPage(const QString& url);
