/*
 * Looks after the update's files in the program folder and asks the download host for the newest
 * version number. The paths are read from Form1, so it must exist before any of them is used.
 */
#include "Housekeeping.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "UpdatePackage.h"
#include <QFile>
#include <QRegularExpression>

QString printLibraryPath() { return Form1->exeDir + QStringLiteral("libprint.so"); }
QString oldPrintLibraryPath() { return Form1->exeDir + QStringLiteral("libprintold.so"); }
QString upgradeToolPath() { return Form1->exeDir + QStringLiteral("update"); }

void restorePrintLibrary()
{
    // The old copy moves back only when the current library is missing; an existing one is never
    // replaced.
    if (!QFile::exists(printLibraryPath())) QFile::rename(oldPrintLibraryPath(), printLibraryPath());
}

void removeOldUpdateFiles()
{
    // Restoring comes first: otherwise the next line could delete the only copy of the library.
    restorePrintLibrary();
    QFile::remove(oldPrintLibraryPath());
    update::removeLeftovers(Form1->exeDir);
}

QString fetchLatestVersion()
{
    // Asked once per start, before the login: an unreachable host must not hold it up long.
    TIdHTTP http;
    http.SetConnectTimeout(3000);
    http.SetTimeout(5000);
    try {
        const QString text = Trim(fromGbk(http.Get(ServiceAddress(Service::Download) + QStringLiteral("files/version.txt"))));
        // Anything but two to nine digits, such as an error page, counts as no answer; nine digits
        // still fit a 32-bit int.
        static const QRegularExpression version(QStringLiteral("^[0-9]{2,9}$"));
        if (version.match(text).hasMatch()) return text;
    } catch (const Exception&) {
    }
    // A failed request and an unusable text both end here as an empty string.
    return QString();
}
