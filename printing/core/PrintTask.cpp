/*
 * Composes the JSON print command for one order. Each waybill number yields two contents in
 * sequence: the waybill itself, plain from the order's columns or encrypted from the issuer's
 * data, and the custom area that goes with it. composePrintTask chooses between the two kinds,
 * fetches print data where needed and keeps it in the caller's PrintData when one is given, so
 * that a later call for the same order and number can reuse it. The small helpers return text that
 * is already JSON, so their results are joined and not escaped again.
 */
#include "PrintTask.h"
#include "JsonText.h"
#include "Parcels.h"
#include "ServiceAddress.h"
#include "TDataSet.h"
#include "TField.h"

namespace {

const QString defaultCustomArea = QStringLiteral("561843");

// A JSON string of a value the component shows as typed: its ASCII quotes become
// full-width ones first, as the component's templates expect.
QString shown(const QString& value)
{
    // Replacing must come before escaping: the other way round, a quote's escape backslash would
    // be left standing before the full-width quote. A typed 5" goes out as 5”.
    QString text = value;
    return QLatin1Char('"') + jsonEscaped(text.replace(QLatin1Char('"'), QStringLiteral("”"))) + QLatin1Char('"');
}
// A JSON string of a value passed on unchanged.
QString raw(const QString& value) { return QLatin1Char('"') + jsonEscaped(value) + QLatin1Char('"'); }

QString member(const char* name, const QString& jsonValue)
{
    return QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\":") + jsonValue;
}

bool hasRouting(const RowValues& order)
{
    return !order(QStringLiteral("目的地")).isEmpty() || !order(QStringLiteral("目的地编码")).isEmpty();
}

QString plainContent(const PrintTaskInput& in, const QString& number)
{
    const RowValues& o = in.order;
    const RowValues& s = in.shop;
    const QString sendPhone = o(QStringLiteral("sendphone"));
    const QString sendName = o(QStringLiteral("sendname"));
    const QString cod = o(QStringLiteral("代收金额"));
    const QString recipientAddress = member("city", shown(o(QStringLiteral("城市")))) + QLatin1Char(',')
        + member("detail", shown(o(QStringLiteral("详细地址")))) + QLatin1Char(',')
        + member("district", shown(o(QStringLiteral("区")))) + QLatin1Char(',')
        + member("province", shown(o(QStringLiteral("省")))) + QLatin1Char(',')
        + member("town", shown(o(QStringLiteral("town"))));
    const QString recipient = member("address", QLatin1Char('{') + recipientAddress + QLatin1Char('}')) + QLatin1Char(',')
        + member("mobile", shown(o(QStringLiteral("手机")))) + QLatin1Char(',')
        + member("name", shown(o(QStringLiteral("姓名")))) + QLatin1Char(',')
        + member("phone", shown(o(QStringLiteral("固话"))));
    const QString routing = member("consolidation", QStringLiteral("{") + member("name", raw(o(QStringLiteral("集包地"))))
                                       + QLatin1Char(',') + member("code", raw(o(QStringLiteral("集包地编码")))) + QLatin1Char('}'))
        + QStringLiteral(",\"origin\":{\"name\":\"\",\"code\":\"\"},")
        + member("sortation", QLatin1Char('{') + member("name", raw(o(QStringLiteral("目的地")))) + QLatin1Char('}'))
        + QLatin1Char(',') + member("routeCode", raw(o(QStringLiteral("目的地编码"))));
    // A sendphone on the order replaces both shop numbers: it becomes the mobile, and the phone is
    // sent empty so that the shop's own 固话 does not appear beside it.
    const QString sender = member("address", QLatin1Char('{') + member("detail", raw(s(QStringLiteral("地址")))) + QLatin1Char('}'))
        + QLatin1Char(',')
        + member("mobile", sendPhone.isEmpty() ? raw(s(QStringLiteral("手机"))) : shown(sendPhone)) + QLatin1Char(',')
        + member("name", sendName.isEmpty() ? raw(s(QStringLiteral("姓名"))) : shown(sendName)) + QLatin1Char(',')
        + member("phone", sendPhone.isEmpty() ? raw(s(QStringLiteral("固话"))) : raw(QString()));
    // An amount of "0", "0.00" or text that is no number gives an empty value; "12.50" goes in as
    // it was typed.
    const QString shipping = QStringLiteral("\"services\":{\"SVC-COD\":{")
        + member("value", shown(cod.toDouble() > 0 ? cod : QString())) + QStringLiteral("}},\"title\":\"\"");
    const QString data = member("recipient", QLatin1Char('{') + recipient + QLatin1Char('}')) + QLatin1Char(',')
        + member("routingInfo", QLatin1Char('{') + routing + QLatin1Char('}')) + QLatin1Char(',')
        + member("sender", QLatin1Char('{') + sender + QLatin1Char('}')) + QLatin1Char(',')
        + member("shippingOption", QLatin1Char('{') + shipping + QLatin1Char('}')) + QLatin1Char(',')
        + member("waybillCode", raw(number));
    return QStringLiteral("{") + member("data", QLatin1Char('{') + data + QLatin1Char('}'))
        + QStringLiteral(",\"signature\":\"\",")
        + member("templateURL", raw(standardTemplateAddress() + in.tmpl.did)) + QLatin1Char('}');
}

// `printData` comes from cutPrintData without enclosing braces, so the object is opened here and
// closed by the last of the four braces at the end.
QString encryptedContent(const PrintTaskInput& in, const QString& printData)
{
    const RowValues& s = in.shop;
    return QLatin1Char('{') + printData + QStringLiteral(",\"addData\":{\"sender\":{\"address\":{")
        + member("district", raw(s(QStringLiteral("area")))) + QLatin1Char(',')
        + member("province", raw(s(QStringLiteral("prov")))) + QLatin1Char(',')
        + member("town", raw(s(QStringLiteral("town")))) + QLatin1Char(',')
        + member("city", raw(s(QStringLiteral("city")))) + QLatin1Char(',')
        + member("detail", raw(s(QStringLiteral("地址")))) + QStringLiteral("}}}}");
}

// Which waybill content the area goes with: Plain adds an empty signature member, the encrypted
// kinds leave it out, and those two differ only in how quotes in the item text are treated.
enum class AreaAfter { Plain, Encrypted, EncryptedSingle };

QString customAreaContent(const PrintTaskInput& in, const QString& customArea, AreaAfter after)
{
    const RowValues& o = in.order;
    const QString items = o(QStringLiteral("内件信息"));
    // The single-parcel encrypted task keeps the item text's quotes, escaped.
    const QString itemValue = after == AreaAfter::EncryptedSingle ? raw(items) : shown(items);
    return QStringLiteral("{") + member("templateURL", raw(customAreaAddress() + customArea))
        + (after == AreaAfter::Plain ? QStringLiteral(",\"signature\":\"\"") : QString())
        + QStringLiteral(",\"data\":{") + member("sn_item", itemValue)
        + QLatin1Char(',') + member("sn_buyer", shown(o(QStringLiteral("昵称"))))
        + QStringLiteral(",\"sn_shop\":\"\",") + member("sn_imem", shown(in.shop(QStringLiteral("自定义1"))))
        + QLatin1Char(',') + member("sn_bmem", shown(o(QStringLiteral("卖家备注"))))
        + QStringLiteral(",\"sn_tid\":\"\",") + member("sn_memo", shown(o(QStringLiteral("买家留言"))))
        + QStringLiteral("}}");
}

// Used for encrypted contents only; plain ones take the default area whatever the template's cmid
// says.
QString sellerArea(const TaskTemplate& tmpl) { return tmpl.cmid.isEmpty() ? defaultCustomArea : tmpl.cmid; }

// Fetches and keeps the print data of one number of the order: false when the
// request failed on the line; the data is left empty when the answer holds none.
bool fetchPrintData(const PrintTaskInput& in, const QString& number, PrintData& into)
{
    // An empty `fetch` would throw here, so callers test it first. A failed request leaves `into`
    // as it was; an answer without print data overwrites it with empty data, which belongsTo never
    // accepts.
    const std::optional<QString> answer = in.fetch(number);
    if (!answer)
        return false;
    into = PrintData{in.order(QStringLiteral("id")), number, cutPrintData(*answer)};
    return true;
}

} // namespace

// Reads at the moment of each call, not now: the data set must stay alive and on the same row
// until the task is composed.
RowValues rowValues(const TDataSet* dataSet)
{
    return [dataSet](const QString& column) { return dataSet->FieldByName(column)->AsString(); };
}

QString standardTemplateAddress()
{
    return ServiceAddress(Service::CloudPrint) + QStringLiteral("cloudprint/template/getStandardTemplate.json?template_id=");
}

QString customAreaAddress() { return ServiceAddress(Service::CloudPrint) + QStringLiteral("template/customArea/"); }

QString cutPrintData(const QString& answer)
{
    const qsizetype at = answer.indexOf(QStringLiteral("\"encryptedData"));
    // Below 1 covers both not found and found at 0, where no character precedes the quote.
    if (at < 1)
        return QString();
    const qsizetype close = answer.indexOf(QLatin1Char('}'), at);
    if (close < 0)
        return QString();
    // In {\"encryptedData\":\"ab\"} the quote is found at 2; the cut starts at the backslash
    // before it and ends ahead of the brace, and removing the backslashes leaves
    // "encryptedData":"ab", ready to be put into an object.
    return answer.mid(at - 1, close - at + 1).remove(QLatin1Char('\\'));
}

PrintTask composePrintTask(const PrintTaskInput& in)
{
    PrintData scratch;
    PrintData& printData = in.printData ? *in.printData : scratch;
    const QString orderId = in.order(QStringLiteral("id"));
    QString documentId;
    QStringList contents;

    const Parcels parcels = orderParcels(in.order(QStringLiteral("快递单号")), in.order(QStringLiteral("重量")));
    if (!parcels.several()) {
        documentId = in.parcelNumber;
        // The plain content needs both a stored number and a routing mark. When either is missing
        // only encrypted data will do, with no falling back to plain as there is for several
        // parcels.
        if (in.order(QStringLiteral("快递单号")).isEmpty() || !hasRouting(in.order)) {
            // A preview followed by the print of the same order and number asks the issuer once,
            // provided the caller passes the same PrintData.
            if (!printData.belongsTo(orderId, in.parcelNumber)) {
                if (!in.fetch || in.parcelNumber.isEmpty())
                    return {PrintTask::NoPrintData, QString(), QString()};
                if (!fetchPrintData(in, in.parcelNumber, printData))
                    return {PrintTask::NetworkFailed, QString(), QString()};
                if (printData.data.isEmpty())
                    return {PrintTask::NoPrintData, QString(), QString()};
            }
            contents << encryptedContent(in, printData.data)
                     << customAreaContent(in, sellerArea(in.tmpl), AreaAfter::EncryptedSingle);
        } else {
            contents << plainContent(in, in.parcelNumber)
                     << customAreaContent(in, defaultCustomArea, AreaAfter::Plain);
        }
    } else {
        // Unlike the single parcel, kept data is not consulted: each page fetches anew, and the
        // last answer is what stays in `printData`.
        const bool fetchEach = !hasRouting(in.order) && in.tmpl.numbo != QLatin1String("KT") && in.fetch;
        // One document content per parcel asked for, each with its own number.
        const QList<ParcelPage> pages = parcelPages(parcels, in.parcelNumber);
        // All pages share one document, so it carries the first page's number for the whole set;
        // parcelPages must give at least one page.
        documentId = pages.first().number;
        for (const ParcelPage& page : pages) {
            const QString& number = page.number;
            // One failed request drops the whole task, contents gathered so far included. The
            // fetch must precede the emptiness test below, which would otherwise see the previous
            // parcel's data.
            if (fetchEach && !fetchPrintData(in, number, printData))
                return {PrintTask::NetworkFailed, QString(), QString()};
            if (fetchEach && !printData.data.isEmpty())
                contents << encryptedContent(in, printData.data)
                         << customAreaContent(in, sellerArea(in.tmpl), AreaAfter::Encrypted);
            else
                contents << plainContent(in, number) << customAreaContent(in, defaultCustomArea, AreaAfter::Plain);
        }
    }

    const bool preview = in.printer.isEmpty();
    const QString task = QStringLiteral("{\"cmd\":\"print\",\"requestID\":\"1\",\"version\":\"1.0\",\"task\":{")
        + member("taskID", QLatin1Char('"') + QString::number(in.taskId) + QLatin1Char('"'))
        + QStringLiteral(",\"preview\":") + (preview ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char(',') + member("printer", raw(in.printer))
        + QStringLiteral(",\"notifyMode\":[\"print\"],\"previewType\":\"image\",\"documents\":[{")
        + member("documentID", raw(documentId)) + QStringLiteral(",\"contents\":[") + contents.join(QLatin1Char(','))
        + QStringLiteral("]}]}}");
    return {PrintTask::Ready, task, documentId};
}
