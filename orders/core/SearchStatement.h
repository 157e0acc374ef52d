#pragma once
// The statement of each search field of the order list's search bar. Values are
// placed as quoted literals, so any text the seller types stays text.
#include <QString>

namespace search {

// True for the fields whose value is a number condition (总重, 商品总数, 商品总额, 运费险).
bool isNumberField(const QString& field);
// The number check: a whole number, with or without a comparison operator, or two
// compared numbers joined by 并且 or 或者 (">5 并且 <10").
bool isNumberValue(const QString& value);
// "(F>5 and F<10)" from ">5 并且 <10", "(F=2)" from "2" ...
QString numberCondition(const QString& expression, const QString& value);

// The expression a number field compares: 总数量 for 商品总数, 付款总额-运费-其它 for 商品总额.
QString numberExpression(const QString& field);
// The conditions of 到达省份 and 抵达区域 ("包含-…", "不含-…" or a bare list of names)
// and of 买家留言 ("非空", a carrier's name, or any text).
QString provinceCond(const QString& value);
QString districtCond(const QString& value);
QString messageCond(const QString& value);

// What the range panel writes for two compared whole numbers: ">5 并且 <10" or
// ">10 或者 <5" by the operators and which bound is lower; empty when the two
// operators make no range.
QString rangeText(const QString& o1, const QString& a, const QString& o2, const QString& b);

// The condition of the all-field search: buyer ID, phone, name, item text or
// waybill number contains `text`.
QString anyFieldCond(const QString& text);

// The whole statement of a field for the trimmed value `value`, in the plain or the
// merged head. `flagIndex` is the value's index in the value list (旗帜 only).
// Empty for a field the search bar does not offer.
QString statementFor(const QString& field, const QString& value, int flagIndex);

}  // namespace search
