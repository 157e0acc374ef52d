#include "WebPages.h"
#include "Dialogs.h"
#include "ServiceAddress.h"
#include "Shell.h"

void openWebPage(const QString& url)
{
    if (const QString key = unsetServiceKey(url); !key.isEmpty()) {
        ShowMessage(unsetServiceMessage(key));
        return;
    }
    if (!openDocument(url)) ShowMessage(QStringLiteral("没有能打开网页的浏览器，请在浏览器中打开：\n") + url);
}
