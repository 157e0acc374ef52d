/*
 * Turns order lines into the item text of their group. The catalogue is first read into two
 * hashes, from which goodsTitle picks a line's title, while cleanVariant strips the variant. The
 * composer then appends line after line to one buffer that textFor reads; clear must come between
 * groups, or their texts run together.
 */
#include "ItemText.h"
#include "FieldValue.h"
#include "Row.h"
#include "TDataSet.h"
#include "TField.h"

GoodsNames readGoodsNames(TDataSet* goods)
{
    GoodsNames names;
    if (!goods->Active()) return names;
    TField* itemId = goods->FindField(QStringLiteral("zid"));
    TField* title = goods->FindField(QStringLiteral("品名"));
    TField* shortName = goods->FindField(QStringLiteral("简称"));
    if (!itemId || !title || !shortName) return names;
    // A row's cells begin with the hidden ones, so a field's index is shifted by their number.
    const int hidden = goods->hiddenCellCount();
    auto cell = [hidden](const Row& row, TField* field) {
        return cellAsString(field->DataType(), row, hidden + field->Index());
    };
    for (int recNo = 1; recNo <= goods->RecordCount(); ++recNo) {
        const Row& row = goods->rowAt(recNo);
        const QString name = cell(row, title);
        const QString shortText = cell(row, shortName);
        const QString id = cell(row, itemId);
        if (!names.byItemId.contains(id)) names.byItemId.insert(id, {name, shortText});
        if (!names.byTitle.contains(name)) names.byTitle.insert(name, shortText);
    }
    return names;
}

QString cleanVariant(QString variant, const QStringList& words)
{
    for (const QString& word : words) {
        // Done inside the loop: with no filter words at all, full-width colons stay as they are.
        variant.replace(QStringLiteral("："), QStringLiteral(":"));
        if (!word.isEmpty()) variant.remove(word);
    }
    return variant;
}

QString goodsTitle(const GoodsNames& goods, const ItemTextOptions& options, const QString& itemId, const QString& title,
                   bool restoreTitles)
{
    QString found;
    if (!itemId.isEmpty()) {
        const auto names = goods.byItemId.constFind(itemId);
        // An id the catalogue lacks ends the search; the title is not tried as a key.
        if (names == goods.byItemId.cend()) return title;
        if (options.useShortNames) found = names->shortName;
        else if (restoreTitles) found = names->title;
    } else if (options.useShortNames) {
        found = goods.byTitle.value(title);
    }
    return found.isEmpty() ? title : found;
}

namespace {
QString separatorOf(const ItemTextOptions& t)
{
    if (!t.several) return QStringLiteral(" ");
    switch (t.separator) {
    case 0: return QStringLiteral("\r\n");
    case 1: return QStringLiteral("；");
    // Choice 2 puts nothing between lines; textFor adds its 等 instead.
    default: return QString();
    }
}
}

// Only a reference to the options is kept, so they must outlive the composer; the separator is
// fixed here.
ItemTextComposer::ItemTextComposer(const ItemTextOptions& options, RefundedLines refunded)
    : options_(options), refunded_(refunded), separator_(separatorOf(options))
{
}

void ItemTextComposer::add(const ItemLine& line)
{
    if (line.refunded && (refunded_ == RefundedLines::SkippedAlways || line.orderCount > 1)) return;
    const ItemTextOptions& t = options_;
    if (t.numbered && line.orderCount > 1) text_ += QLatin1Char('(') + QString::number(line.orderNo) + QLatin1Char(')');
    if (t.name) text_ += line.name;
    if (t.variant) text_ += QLatin1Char(' ') + line.variant;
    if (t.code) text_ += QLatin1Char(' ') + line.code;
    if (t.quantity) text_ += QStringLiteral(" *") + line.quantity;
    if (line.orderNo < line.orderCount) text_ += separator_;
}

QString ItemTextComposer::textFor(bool firstRow, const QString& firstTitle, int groupRows) const
{
    const bool titleWithEtc = options_.several && options_.separator == 2 && groupRows > 1;
    return firstRow && titleWithEtc ? firstTitle + QStringLiteral("等") : text_;
}
