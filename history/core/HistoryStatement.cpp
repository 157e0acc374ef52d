/*
 * Builds the SQL text of the history page's filters from one shared head and a condition chosen by
 * the field's name. fieldStatement joins the two, or hands 综合查询 over to searchStatement.
 * pageStatement then adds the time window and the sort order to such a result.
 */
#include "HistoryStatement.h"
#include "JetSql.h"
#include "SearchStatement.h"

namespace history {

namespace {
// Ends in "and ", so a condition has to follow: a field's, the search's or the time window.
const QString head = QStringLiteral("select * from shou where gid<2 and ");

QString equalTo(const QString& value) { return QStringLiteral(" =") + jet::quoteLiteral(value); }
QString containing(const QString& value) { return jet::likeText(value, jet::LikeMatch::Contains); }
// Nothing is put between column and pattern, so the text from jet::likeText has to bring its own
// operator.
QString matching(const QString& column, const QString& value, bool exact)
{
    return column + (exact ? equalTo(value) : containing(value));
}

// The column each plain text field compares.
QString textColumn(const QString& field)
{
    // Only 买家ID, 收件人 and 手机号 differ from their column's name. The others are listed too, because a
    // name not found here is tried against the special fields in condition.
    static const std::pair<const char*, const char*> columns[] = {
        {"买家ID", "昵称"},   {"收件人", "姓名"},   {"手机号", "手机"}, {"电话", "电话"},     {"订单号", "订单号"},
        {"快递单号", "快递单号"}, {"卖家备注", "卖家备注"}, {"商家编码", "商家编码"}, {"店铺", "店铺"}};
    for (const auto& [name, column] : columns)
        if (field == QString::fromUtf8(name)) return QString::fromUtf8(column);
    return QString();
}

QString condition(const QString& field, const QString& value, bool exact, int flagIndex)
{
    if (const QString column = textColumn(field); !column.isEmpty()) return matching(column, value, exact);
    // Exact and fuzzy search different columns here: 品名 for the whole value, 内件信息 for a part of
    // it.
    if (field == QStringLiteral("商品信息"))
        return exact ? QStringLiteral("品名") + equalTo(value) : QStringLiteral("内件信息") + containing(value);
    if (field == QStringLiteral("快递类别")) return QStringLiteral("快递") + containing(value);
    if (field == QStringLiteral("旗帜")) return QStringLiteral("旗帜=") + QString::number(flagIndex);
    if (field == QStringLiteral("买家留言")) return search::messageCond(value);
    if (field == QStringLiteral("到达省份")) return search::provinceCond(value);
    if (field == QStringLiteral("抵达区域")) return search::districtCond(value);
    if (search::isNumberField(field)) {
        // No condition makes fieldStatement return an empty string; a text field with an empty
        // value still gets one.
        if (value.isEmpty()) return QString();
        // In SQL a null never equals 0, so rows without a weight are asked for by name. The
        // parentheses keep the "or" from escaping the head's "and".
        if (field == QStringLiteral("总重") && value == QStringLiteral("0")) return QStringLiteral("(总重=0 or 总重 is null)");
        return search::numberCondition(search::numberExpression(field), value);
    }
    return QString();
}
}  // namespace

QString fieldStatement(const QString& field, const QString& value, bool exact, int flagIndex)
{
    if (field == QStringLiteral("综合查询")) return searchStatement(value, exact, false);
    const QString cond = condition(field, value, exact, flagIndex);
    return cond.isEmpty() ? QString() : head + cond;
}

QString pageStatement(const QString& filterStatement, const QString& timeCond)
{
    // The bare head already ends in "and ", a filter does not. Without a filter and with window T
    // the result is "select * from shou where gid<2 and T order by printime desc".
    return (filterStatement.isEmpty() ? head : filterStatement + QStringLiteral(" and ")) + timeCond +
           QStringLiteral(" order by printime desc");
}

QString searchStatement(const QString& text, bool exact, bool byAccount)
{
    const QString buyer = byAccount ? QStringLiteral("buyer_nick") : QStringLiteral("昵称");
    // "and" binds tighter than "or", so without the parentheses gid<2 would limit the first
    // comparison alone. The item text is searched by containment even when exact is set.
    return head + QLatin1Char('(') + matching(buyer, text, exact) + QStringLiteral(" or ") + matching(QStringLiteral("电话"), text, exact)
        + QStringLiteral(" or ") + matching(QStringLiteral("姓名"), text, exact) + QStringLiteral(" or 内件信息") + containing(text)
        + QStringLiteral(" or ") + matching(QStringLiteral("快递单号"), text, exact) + QLatin1Char(')');
}

}  // namespace history
