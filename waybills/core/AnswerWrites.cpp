/*
 * Puts a number answer's values into the order row and tests the answer's raw bytes. writeNumber
 * asks orderParcels whether the order takes the number, adapts the marks if so and passes them to
 * writeMarks, where an absent mark leaves its column alone.
 */
#include "AnswerWrites.h"
#include "Gbk.h"
#include "Parcels.h"
#include "TDataSet.h"
#include "TField.h"

namespace {
void setColumn(TDataSet* row, const char* name, const QByteArray& gbk)
{
    row->FieldByName(QString::fromUtf8(name))->SetAsString(fromGbk(gbk));
}
}  // namespace

void writeMarks(TDataSet* order, const WaybillMarks& marks)
{
    if (marks.destination) setColumn(order, "目的地", *marks.destination);
    if (marks.destinationCode) setColumn(order, "目的地编码", *marks.destinationCode);
    if (marks.hub) setColumn(order, "集包地", *marks.hub);
    if (marks.hubCode) setColumn(order, "集包地编码", *marks.hubCode);
}

void writeNumber(TDataSet* order, const WaybillMarks& marks, const QString& carrierName)
{
    const bool takesNumber = !orderParcels(order).keepsItsNumbers();
    // Read before the new number is written below, which would make the column look filled
    // already.
    const bool replaces = !order->FieldByName(QStringLiteral("快递单号"))->AsString().trimmed().isEmpty();
    writeMarks(order, takesNumber ? marksOfNewNumber(marks, replaces) : marks);
    if (takesNumber) setColumn(order, "快递单号", *marks.number);
    order->FieldByName(QStringLiteral("快递"))->SetAsString(carrierName);
}

QByteArray withoutLeadingBlanks(const QByteArray& answer)
{
    // The cast keeps GBK and UTF-8 bytes above 0x7F, negative where char is signed, from counting
    // as blanks.
    qsizetype lead = 0;
    while (lead < answer.size() && static_cast<unsigned char>(answer[lead]) <= ' ') ++lead;
    return answer.mid(lead);
}

bool answerSays(const QByteArray& answer, const QString& words)
{
    return answer.contains(toGbk(words)) || answer.contains(words.toUtf8());
}
