/*
 * Restores or clears what an update leaves in the program folder, and reads the offered version
 * number. The start-up cleanup calls the update cleanup, which calls the library restore first.
 * The functions share no variables: which files exist decides what they do.
 */
#include "Housekeeping.h"
#include "EncryptedOrders.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "SysUtils.h"
#include "UpdatePackage.h"
#include <QFile>
#include <QRegularExpression>

QString printLibraryPath(const QString& folder) { return folder + QStringLiteral("libprint.so"); }
QString oldPrintLibraryPath(const QString& folder) { return folder + QStringLiteral("libprintold.so"); }
QString upgradeToolPath(const QString& folder) { return folder + QStringLiteral("update"); }

void restorePrintLibrary(const QString& folder)
{
    // With neither library there the rename fails, which is ignored.
    if (!QFile::exists(printLibraryPath(folder))) QFile::rename(oldPrintLibraryPath(folder), printLibraryPath(folder));
}

bool startUpgradeTool(SingleInstance& mark, const QString& folder)
{
    return startProgramWithMark(mark, upgradeToolPath(folder), {QStringLiteral("1514")}, folder);
}

void removeOldUpdateFiles(const QString& folder)
{
    // Must come before the remove: once renamed, an only copy is out of its reach.
    restorePrintLibrary(folder);
    QFile::remove(oldPrintLibraryPath(folder));
    update::removeLeftovers(folder);
}

void removeLeftoversAtStart(const QString& folder)
{
    removeOldUpdateFiles(folder);
    QFile::remove(orderListPath(folder));
}

QString latestVersionAddress() { return ServiceAddress(Service::Download) + QStringLiteral("files/version.txt"); }

std::optional<QString> fetchLatestVersion(TIdHTTP& http, const QString& address)
{
    try {
        const QString text = Trim(fromGbk(http.Get(address)));
        // Accepts empty text or two to nine digits: "360" passes, "7" and "v360" do not.
        static const QRegularExpression version(QStringLiteral("^([0-9]{2,9})?$"));
        if (version.match(text).hasMatch()) return text;
    } catch (const Exception&) {
    }
    // Reached by a failed request and by a malformed answer alike.
    return std::nullopt;
}
