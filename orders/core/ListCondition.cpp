/*
 * Builds pieces of the order list's SQL for a caller to join. A head ends in its where, the time
 * window is a bare condition, and the tab and status pieces open with " and ", so they need a
 * condition before them. isMerged recognises the head from the text alone.
 */
#include "ListCondition.h"
#include "JetSql.h"

namespace listcond {

const QString plainHead = QStringLiteral("select * from shou where ");
// The upper-case WHERE is passed over by isMerged's case-sensitive search; the bracket opened here
// is left for the caller to close.
const QString mergedHead = QStringLiteral("select * from shou WHERE tid in (select tid from shou where ");

bool isMerged(const QString& text)
{
    // Plain head: index 19, and 20 + 6 is not above 60. Merged head: index 54, and 55 + 6 is.
    // Without "where", 0 + 6 gives false.
    const int position = text.indexOf(QLatin1String("where")) + 1;
    return position + 6 > 60;
}

namespace {
// Orders that are not refunded: a single line without a refund mark, or a group
// not wholly refunded.
const QString notRefunded = QStringLiteral(
    "((ordercount<2 and (退款 is null or 退款='')) or (ordercount>1 and refound<2))");
}

QString statusTabCond(int index)
{
    switch (index) {
    case 1: return QStringLiteral(" and 快单打印=false and ") + notRefunded;
    case 2: return QStringLiteral(" and 快单打印=true");
    case 3: return QStringLiteral(" and 已发货=false and 快单打印=true and ") + notRefunded;
    case 4: return QStringLiteral(" and 已发货=false and 快递单号<>'' and ") + notRefunded;
    case 5: return QStringLiteral(" and 已发货=false and ") + notRefunded;
    case 6: return QStringLiteral(" and 已发货=true");
    case 7:
        // A group with refound=1 meets both this condition and notRefunded; with 2, only this one.
        return QStringLiteral(
            " and ((ordercount<2 and 退款 is not null and 退款<>'') or (ordercount>1 and refound>0))");
    default: return QString();
    }
}

QString deliveryNoteTabCond(int index)
{
    return index == 0 ? QStringLiteral(" and 货单打印=false and ") + notRefunded
                      : QStringLiteral(" and 货单打印=true");
}

// `field` enters the SQL unquoted, so it must be a column name, never typed text.
QString timeWindowCond(const QString& field, const QString& fromDate, const QString& fromHour,
                       const QString& fromMinute, const QString& toDate, const QString& toHour,
                       const QString& toMinute)
{
    // The hour and minute boxes take typed text: quoted, a stray apostrophe stays text.
    return field + QStringLiteral(">=")
        + jet::quoteLiteral(fromDate + ' ' + fromHour + ':' + fromMinute + QStringLiteral(":00"))
        + QStringLiteral(" and ") + field + QStringLiteral("<=")
        + jet::quoteLiteral(toDate + ' ' + toHour + ':' + toMinute + QStringLiteral(":59"));
}

QString statusCond(const QString& status)
{
    if (status == QStringLiteral("货到付款")) return QStringLiteral(" and statu='等待发货' and type='cod'");
    return QStringLiteral(" and statu=") + jet::quoteLiteral(status);
}

}  // namespace listcond
