#include "Parcels.h"
#include "TDataSet.h"
#include "TField.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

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

// A number asked for at its own place ("number#place"). The number may hold the mark
// itself: the place is what follows the last one, and a word that is a number of the
// order as it stands is that number unless the order holds the number before the mark
// at the place after it.
bool placedChoice(const QStringList& numbers, const QString& word, ParcelPage& page)
{
    static const QRegularExpression form(QStringLiteral("^(.+)") + placeMark + QStringLiteral("([1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch m = form.match(word);
    if (!m.hasMatch()) return false;
    const int place = m.captured(2).toInt();
    if (numbers.value(place - 1) == m.captured(1)) {
        page = {m.captured(1), place};
        return true;
    }
    if (numbers.contains(word) || !numbers.contains(m.captured(1))) return false;
    page = {m.captured(1), int(numbers.indexOf(m.captured(1))) + 1};
    return true;
}

// 重量 read as a whole number of parcels; missing, text or out of range counts for none.
int parcelCount(const QString& weight)
{
    bool ok = false;
    const double value = weight.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 0;
    return int(std::clamp(std::nearbyint(value), 0.0, double(std::numeric_limits<int>::max())));
}
}  // namespace

QStringList waybillNumbers(const QString& text)
{
    QStringList numbers;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i].isSpace();
        if (blank && start >= 0) numbers << text.mid(start, i - start);
        if (blank) start = -1;
        else if (start < 0) start = i;
    }
    return numbers;
}

Parcels orderParcels(const QString& numbers, const QString& weight)
{
    Parcels parcels;
    parcels.numbers = waybillNumbers(numbers);
    parcels.count = std::max({1, parcelCount(weight), int(parcels.numbers.size())});
    return parcels;
}

Parcels orderParcels(const TDataSet* order)
{
    return orderParcels(order->FieldByName(QStringLiteral("快递单号"))->AsString(), order->FieldByName(QStringLiteral("重量"))->AsString());
}

QList<ParcelPage> parcelPages(const Parcels& parcels, const QString& choice)
{
    if (!parcels.several()) return {ParcelPage{}};
    QList<ParcelPage> pages;
    if (choice.trimmed().isEmpty() || choice == QStringLiteral("nall")) {
        for (int i = 0; i < parcels.numbers.size(); ++i) pages.append({parcels.numbers[i], i + 1});
    } else {
        int previous = 0;
        for (const QString& word : waybillNumbers(choice)) {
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
    if (numbers.indexOf(number) == place - 1 && !number.contains(placeMark)) return number;
    return number + placeMark + QString::number(place);
}
