/*
 * Both functions tell the seller about a failure themselves, so a caller needs no message of its
 * own.
 */
#include "WebPages.h"
#include "Dialogs.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include <QDir>
#include <QFileInfo>

void openWebPage(const QString& url)
{
    // Checked first, so an address with an unset service never reaches the browser.
    if (const QString key = unsetServiceKey(url); !key.isEmpty()) {
        ShowMessage(unsetServiceMessage(key));
        return;
    }
    if (!openDocument(url)) ShowMessage(QStringLiteral("没有能打开网页的浏览器，请在浏览器中打开：\n") + url);
}

bool helpPageReady(const QString& path)
{
    // A folder of that name does not count.
    if (QFileInfo(path).isFile()) return true;
    if (const QString key = unsetServiceKey(ServiceAddress(Service::Vendor)); !key.isEmpty())
        ShowMessage(unsetServiceMessage(key));
    else
        ShowMessage(QStringLiteral("找不到帮助页面：\n") + QDir::toNativeSeparators(path));
    return false;
}
