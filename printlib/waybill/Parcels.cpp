#include "Parcels.h"
#include "TDataSet.h"
#include "TField.h"
#include <QRegularExpression>
#include <algorithm>

namespace {
const QChar placeMark = QLatin1Char('#');

// The place of `number` among the order's numbers, searched after the place given
// before so that a number listed twice takes its places in turn.
int placeOf(const QStringList& numbers, const QString& number, int previous)
{
    qsizetype at = numbers.indexOf(number, previous);
    if (at < 0) at = numbers.indexOf(number);
    return at >= 0 ? int(at) + 1 : previous + 1;
}

// A number asked for at its own place ("number#place"), when the order holds it there.
bool placedChoice(const QStringList& numbers, const QString& word, ParcelPage& page)
{
    static const QRegularExpression form(QStringLiteral("^(.+)") + placeMark + QStringLiteral("([1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch m = form.match(word);
    if (!m.hasMatch() || !numbers.contains(m.captured(1))) return false;
    page.number = m.captured(1);
    const int place = m.captured(2).toInt();
    page.place = numbers.value(place - 1) == page.number ? place : int(numbers.indexOf(page.number)) + 1;
    return true;
}
}  // namespace

Parcels orderParcels(const QString& numbers, int weight)
{
    Parcels parcels;
    parcels.numbers = numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    parcels.count = std::max({1, weight, int(parcels.numbers.size())});
    return parcels;
}

Parcels orderParcels(const TDataSet* order)
{
    const TField* weight = order->FieldByName(QStringLiteral("重量"));
    return orderParcels(order->FieldByName(QStringLiteral("快递单号"))->AsString(), weight->IsNull() ? 0 : weight->AsInteger());
}

QList<ParcelPage> parcelPages(const Parcels& parcels, const QString& choice)
{
    if (!parcels.several()) return {ParcelPage{}};
    QList<ParcelPage> pages;
    if (choice.trimmed().isEmpty() || choice == QStringLiteral("nall")) {
        for (int i = 0; i < parcels.numbers.size(); ++i) pages.append({parcels.numbers[i], i + 1});
    } else {
        int previous = 0;
        for (const QString& word : choice.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ParcelPage page;
            if (!placedChoice(parcels.numbers, word, page)) page = {word, placeOf(parcels.numbers, word, previous)};
            previous = page.place;
            pages.append(page);
        }
    }
    // Parcels without any number yet print once, with the order's own (empty) number.
    if (pages.isEmpty()) pages.append(ParcelPage{});
    return pages;
}

QString parcelChoice(const QStringList& numbers, int place)
{
    const QString number = numbers.value(place - 1);
    if (numbers.indexOf(number) == place - 1) return number;
    return number + placeMark + QString::number(place);
}
