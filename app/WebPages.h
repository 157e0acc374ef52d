#pragma once
// Web pages opened for the seller in the desktop's browser.
#include <QString>

// Opens `url` in the desktop's browser. An address whose service is not set in
// services.ini says which line to fill instead, and a page that no browser opens
// is named, so that the seller can open it by hand.
void openWebPage(const QString& url);

// True when the help page `path` of the program folder is there to be shown. The pages
// come from the vendor site's help archives, which the main window's help page fetches;
// a missing one says which line of services.ini to fill while the vendor site is not
// set, else names the page that is not there.
bool helpPageReady(const QString& path);
