#include "Housekeeping.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "JetSql.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include <QFile>
#include <QRegularExpression>

namespace {
QStringList shouColumns(TADOConnection* connection)
{
    TADOQuery probe;
    probe.SetConnection(connection);
    probe.SQL()->Add(QStringLiteral("select * from shou where 1=0"));
    probe.Open();
    QStringList names;
    for (int i = 0; i < probe.FieldCount(); ++i) names << probe.Fields(i)->FieldName();
    return names;
}

void runStatement(TADOQuery* query, const QString& sql)
{
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    query->ExecSQL();
}

// The rows to move are fixed before anything is written: a row another PC prints
// meanwhile waits for the next start rather than being marked archived uncopied, and
// a copy left by a start cut off between copy and mark is replaced, not doubled.
QStringList printedOrderIds(TADOConnection* connection)
{
    TADOQuery printed;
    printed.SetConnection(connection);
    printed.SQL()->Add(QStringLiteral("select id from shou where outb=1"));
    printed.Open();
    QStringList ids;
    for (; !printed.Eof(); printed.Next()) ids << printed.Fields(0)->AsString();
    return ids;
}
}

void archivePrintedOrders()
{
    const QStringList ids = printedOrderIds(Form1->ADOConnection2);
    if (ids.isEmpty()) return;
    const QString theseRows = QStringLiteral(" where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');

    const QStringList orderColumns = shouColumns(Form1->ADOConnection2);
    QStringList shared;
    for (const QString& column : shouColumns(Form1->ADOConnection1))
        if (orderColumns.contains(column, Qt::CaseInsensitive)) shared << QLatin1Char('"') + column + QLatin1Char('"');
    const QString columns = shared.join(QLatin1Char(','));
    // The file the order connection has open: on a LAN server that is the share's copy.
    const QString orderFile = Form1->ADOConnection2->DatabaseFile();
    const QString orderTable = QStringLiteral("shou in ") + jet::quoteLiteral(orderFile);
    // Matched by id and tid: the archive may also hold rows of another order file
    // (the local one and a LAN server's), whose ids are their own.
    runStatement(Form1->ADOQuery5, QStringLiteral("delete from shou") + theseRows +
                                       QStringLiteral(" and exists (select 1 from ") + orderTable +
                                       QStringLiteral(" o where o.id=shou.id and o.tid=shou.tid)"));
    runStatement(Form1->ADOQuery5, QStringLiteral("insert into shou (") + columns + QStringLiteral(") select ") + columns +
                                       QStringLiteral(" from ") + orderTable + theseRows);
    runStatement(Form1->ADOQuery3, QStringLiteral("update shou set outb=2") + theseRows + QStringLiteral(" and outb=1"));
}

QString printLibraryPath() { return Form1->exeDir + QStringLiteral("libprint.so"); }
QString oldPrintLibraryPath() { return Form1->exeDir + QStringLiteral("libprintold.so"); }
QString upgradeToolPath() { return Form1->exeDir + QStringLiteral("update"); }

void restorePrintLibrary()
{
    if (!QFile::exists(printLibraryPath())) QFile::rename(oldPrintLibraryPath(), printLibraryPath());
}

void removeOldUpdateFiles()
{
    restorePrintLibrary();
    QFile::remove(oldPrintLibraryPath());
    QFile::remove(upgradeToolPath());
}

QString fetchLatestVersion()
{
    // Asked once per start, before the login: an unreachable host must not hold it up long.
    TIdHTTP http;
    http.SetConnectTimeout(3000);
    http.SetTimeout(5000);
    try {
        const QString text = Trim(fromGbk(http.Get(ServiceAddress(Service::Download) + QStringLiteral("files/version.txt"))));
        static const QRegularExpression version(QStringLiteral("^[0-9]{2,9}$"));
        if (version.match(text).hasMatch()) return text;
    } catch (const Exception&) {
    }
    return QString();
}
