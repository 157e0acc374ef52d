/*
 * Turns a search field and its typed value into the SQL statement that lists the matching orders.
 * statementFor picks the branch by the field's name; the condition builders supply the test, and
 * plain or merged puts the matching head from listcond before it. Text is quoted or escaped on its
 * way in, but a number's text is spliced in as it stands, so it has to pass isNumberValue before
 * statementFor is called. rangeText works the other way round, composing from two bounds a text
 * that numberCondition can split again.
 */
#include "SearchStatement.h"
#include "Gbk.h"
#include "JetSql.h"
#include "ListCondition.h"
#include <QRegularExpression>

namespace search {

namespace {
QString lit(const QString& text) { return jet::quoteLiteral(text); }
// A typed %, _ or \ is looked for as itself: as a wildcard it would list (and let
// the batch actions reach) orders the seller did not search for.
QString likeAny(const QString& text) { return jet::likeText(text, jet::LikeMatch::Contains); }

// The condition is appended bare, so one containing an "or" must bring its own brackets, as
// inSelection and districtCond do.
QString plain(const QString& cond) { return listcond::plainHead + cond; }
// mergedHead leaves a bracket open that is closed here; a condition passed in must be balanced in
// itself.
QString merged(const QString& cond) { return listcond::mergedHead + cond + QLatin1Char(')'); }

// An order matches when the first two characters of its province (city, district,
// town) occur in the selection text. An empty column has no such characters: it
// would turn the pattern into '%%' and match every selection, so it never counts as
// included and never stands in the way of an exclusion.
QString inSelection(const QString& selection, const QString& column, bool include)
{
    // The like runs backwards: the selection is the text searched and the column gives the
    // pattern. With the selection "广东,浙江", a province "广东省" becomes '%广东%' and matches.
    const QString test = lit(selection) + (include ? QStringLiteral(" like ") : QStringLiteral(" not like "))
        + QStringLiteral("'%'+left(") + column + QStringLiteral(",2)+'%'");
    return include ? QLatin1Char('(') + column + QStringLiteral("<>'' and ") + test + QLatin1Char(')')
                   : QLatin1Char('(') + column + QStringLiteral("='' or ") + test + QLatin1Char(')');
}

// The words 空 and 非空 are commands here and are never searched for as text. gid<2 keeps to a
// parcel's head row, where its label's number stands. A null number needs its own test under 空,
// while <>'' already leaves it out.
QString waybillStatement(const QString& value)
{
    if (value == QStringLiteral("空")) return merged(QStringLiteral("gid<2 and (快递单号='' or 快递单号 is null)"));
    if (value == QStringLiteral("非空")) return merged(QStringLiteral("gid<2 and 快递单号<>''"));
    return merged(QStringLiteral("gid<2 and 快递单号") + likeAny(value));
}
}

QString numberExpression(const QString& field)
{
    // The difference needs no brackets, since a comparison binds more loosely than the minus signs
    // before it.
    if (field == QStringLiteral("商品总数")) return QStringLiteral("总数量");
    if (field == QStringLiteral("商品总额")) return QStringLiteral("付款总额-运费-其它");
    return field;  // 运费险, 总重
}

QString provinceCond(const QString& value)
{
    // Both prefixes are three characters long, which mid(3) cuts off; a value without a prefix
    // counts as included.
    if (value.startsWith(QStringLiteral("包含-"))) return inSelection(value.mid(3), QStringLiteral("省"), true);
    if (value.startsWith(QStringLiteral("不含-"))) return inSelection(value.mid(3), QStringLiteral("省"), false);
    return inSelection(value, QStringLiteral("省"), true);
}

QString districtCond(const QString& value)
{
    // In GBK 包 and 不 take two bytes each and "含-" takes three, so one test at byte 2 recognises
    // both prefixes, and the selection starts at byte 5.
    const QByteArray bytes = toGbk(value);
    QString selection = bytes.mid(2, 3) == toGbk(QStringLiteral("含-")) ? fromGbk(bytes.mid(5)) : value;
    selection.replace(QStringLiteral("，"), QStringLiteral(","));
    // An exclusion must hold for every column asked, hence "and"; for an inclusion below, one
    // matching column is enough, hence "or".
    if (value.startsWith(QStringLiteral("不含-"))) {
        return QLatin1Char('(') + inSelection(selection, QStringLiteral("省"), false) + QStringLiteral(" and ")
            + inSelection(selection, QStringLiteral("城市"), false) + QStringLiteral(" and ")
            + inSelection(selection, QStringLiteral("区"), false) + QLatin1Char(')');
    }
    return QLatin1Char('(') + inSelection(selection, QStringLiteral("省"), true) + QStringLiteral(" or ")
        + inSelection(selection, QStringLiteral("城市"), true) + QStringLiteral(" or ")
        + inSelection(selection, QStringLiteral("区"), true) + QStringLiteral(" or ")
        + inSelection(selection, QStringLiteral("town"), true) + QLatin1Char(')');
}

QString messageCond(const QString& value)
{
    // The order of the tests matters: a value containing EMS or 邮政 is replaced by a fixed group of
    // spellings and the rest of it is dropped, so "发EMS" finds the same orders as "EMS". With both
    // words present, EMS wins. trim makes a message of blanks count as none.
    if (value == QStringLiteral("非空")) return QStringLiteral("trim(买家留言)<>''");
    if (value.contains(QStringLiteral("EMS")))
        return QStringLiteral("(买家留言 like '%EMS%' or 买家留言 like '%ems%' or 买家留言 like '%特快专递%')");
    if (value.contains(QStringLiteral("邮政"))) return QStringLiteral("(买家留言 like '%邮政%' or 买家留言 like '%邮局%')");
    return QStringLiteral("买家留言") + likeAny(value);
}

// The fields whose value becomes part of the SQL as a number comparison, so the rule of
// isNumberValue applies to them.
bool isNumberField(const QString& field)
{
    return field == QStringLiteral("总重") || field == QStringLiteral("商品总数") || field == QStringLiteral("商品总额")
        || field == QStringLiteral("运费险");
}

bool isNumberValue(const QString& value)
{
    // What the number panel writes, blanks anywhere between the parts: a whole number
    // with or without an operator, or two compared numbers joined by one connective.
    // Anything else would go into the statement as SQL of the seller's making.
    static const QString op = QStringLiteral("(>=|<=|<>|>|<|=)");
    static const QString compared = op + QStringLiteral(" *[+-]?[0-9]+");
    // In the joined form both sides need an operator: ">=5 并且 <10" passes, "5 并且 <10" does not. A
    // decimal such as "1.5" fails as well.
    static const QRegularExpression number(
        QStringLiteral("^ *(%1? *[+-]?[0-9]+|%2 *(并且|或者) *%2) *$").arg(op, compared));
    return number.match(value).hasMatch();
}

// Expects a text that isNumberValue accepts. The expression is repeated on each side of the
// connective: 总重 with ">5 并且 <10" gives "(总重>5 and 总重<10)".
QString numberCondition(const QString& expression, const QString& value)
{
    QString cond;
    bool joined = false;
    for (const auto& [word, sqlWord] : {std::pair{QStringLiteral("并且"), QStringLiteral("and")},
                                        std::pair{QStringLiteral("或者"), QStringLiteral("or")}}) {
        const int at = value.indexOf(word);
        if (at < 0) continue;
        // The panel writes the connective between blanks; a hand-typed one without
        // them still gives "F>5 and F<10".
        QString left = value.left(at);
        QString right = value.mid(at + word.size());
        if (!left.endsWith(QLatin1Char(' '))) left += QLatin1Char(' ');
        if (right.startsWith(QLatin1Char(' '))) right.remove(0, 1);
        cond = expression + left + sqlWord + QLatin1Char(' ') + expression + right;
        joined = true;
        break;
    }
    if (!joined) {
        const bool hasOperator = value.contains(QLatin1Char('>')) || value.contains(QLatin1Char('<'))
            || value.contains(QLatin1Char('='));
        // A bare number means equality: "5" becomes "=5", and "-3", whose sign is no operator,
        // becomes "=-3".
        cond = expression + (hasOperator ? QString() : QStringLiteral("=")) + value;
    }
    // The brackets hold an "or" together behind the "gid<2 and" that statementFor puts in front;
    // without them the second comparison would escape that limit.
    return QLatin1Char('(') + cond + QLatin1Char(')');
}

// Chooses the connective by whether the bounds overlap: ">3" with "<8" is a span and gets 并且,
// while ">8" with "<3" has no number in common and gets 或者. Written upper bound first, "<8" with
// ">3" is again a span. Two equalities are joined by 或者. Operators pointing the same way, such as
// > and >=, give an empty text.
QString rangeText(const QString& o1, const QString& a, const QString& o2, const QString& b)
{
    const QString both = o1 + a + QStringLiteral(" 并且 ") + o2 + b;
    const QString either = o1 + a + QStringLiteral(" 或者 ") + o2 + b;
    const bool lowerFirst = o1.contains(QLatin1Char('>')) && o2.contains(QLatin1Char('<'));
    const bool upperFirst = o1.contains(QLatin1Char('<')) && o2.contains(QLatin1Char('>'));
    // A bound that is no whole number counts as 0 here; 查询 refuses the text anyway.
    const int na = a.trimmed().toInt(), nb = b.trimmed().toInt();
    QString text;
    if (o1 == QStringLiteral("=") && o2 == QStringLiteral("=")) text = either;
    if (na < nb) {
        if (lowerFirst) text = both;
        else if (upperFirst) text = either;
    } else {
        if (lowerFirst) text = either;
        else if (upperFirst) text = na == nb ? either : both;
    }
    return text;
}

QString anyFieldCond(const QString& text)
{
    const QString like = likeAny(text);
    return QStringLiteral("(昵称") + like + QStringLiteral(" or 电话") + like + QStringLiteral(" or 姓名") + like
        + QStringLiteral(" or 内件信息") + like + QStringLiteral(" or 快递单号") + like + QLatin1Char(')');
}

QString statementFor(const QString& field, const QString& value, int flagIndex)
{
    if (field == QStringLiteral("买家ID")) return merged(QStringLiteral("昵称") + likeAny(value));
    if (field == QStringLiteral("收件人")) return plain(QStringLiteral("name") + likeAny(value));
    if (field == QStringLiteral("手机号")) return plain(QStringLiteral("手机") + likeAny(value));
    // The two columns are searched as one joined text, so a number is found whichever of them
    // holds it.
    if (field == QStringLiteral("电话")) return plain(QStringLiteral("手机+固话") + likeAny(value));
    if (field == QStringLiteral("订单号")) return merged(QStringLiteral("订单号") + likeAny(value));
    if (field == QStringLiteral("快递单号")) return waybillStatement(value);
    if (field == QStringLiteral("到达省份")) return plain(provinceCond(value));
    if (field == QStringLiteral("抵达区域")) return plain(districtCond(value));
    if (field == QStringLiteral("快递类别")) return merged(QStringLiteral("快递") + likeAny(value));
    if (field == QStringLiteral("买家留言")) return merged(messageCond(value));
    if (field == QStringLiteral("卖家备注")) return merged(QStringLiteral("卖家备注") + likeAny(value));
    if (field == QStringLiteral("商品信息")) return merged(QStringLiteral("gid<2 and 内件信息") + likeAny(value));
    if (field == QStringLiteral("商家编码")) return merged(QStringLiteral("商家编码") + likeAny(value));
    // Must come before the general number branch, which would ask for =0 only and miss the rows
    // whose weight is null.
    if (field == QStringLiteral("总重") && value == QStringLiteral("0"))
        return merged(QStringLiteral("gid<2 and (总重=0 or 总重 is null)"));
    if (isNumberField(field))
        return merged(QStringLiteral("gid<2 and ") + numberCondition(numberExpression(field), value));
    // The flag is taken from flagIndex alone; the typed value plays no part.
    if (field == QStringLiteral("旗帜")) return merged(QStringLiteral("旗帜=") + QString::number(flagIndex));
    if (field == QStringLiteral("店铺")) return plain(QStringLiteral("店铺") + likeAny(value));
    if (field == QStringLiteral("综合查询")) return merged(anyFieldCond(value));
    // A field name not known here gives a null string instead of a statement, which the caller has
    // to expect.
    return QString();
}

}  // namespace search
