// The report event that fills the dictionary variables and the order-dependent views
// of a waybill or delivery note, once per page set (at every event while designing).
#include "TForm1.h"
#include "DestinationCode.h"
#include "Parcels.h"
#include "SysUtils.h"
#include <QDate>
#include <algorithm>

namespace {
// Shown in the number views of a page printed without any number.
const QString placeholderNumber = QStringLiteral("000000000000");

// An 11-digit number keeps its first 3 and last 4 digits.
QString maskedPhone(const QString& phone)
{
    // The stars stand for the four digits before the last four, so 13812345678 (n = 11) gives
    // left(3), stars and mid(7), 138****5678. qMax keeps both positions from going negative: with
    // 8 digits left(0) is empty and only the stars and the last 4 remain.
    const int n = int(phone.size());
    return phone.left(qMax(0, n - 8)) + QStringLiteral("****") + phone.mid(qMax(0, n - 4), 4);
}

// A view the template lacks is skipped, so the same fill code serves templates with different sets
// of views.
void setText(Report& report, const char* name, const QString& text)
{
    if (ReportView* view = report.FindView(QString::fromLatin1(name))) view->text = text;
}

void setWidth(Report& report, const char* name, int width)
{
    if (ReportView* view = report.FindView(QString::fromLatin1(name))) view->width = width;
}

// Puts every view back as `from` holds it; the two are the same template, view for view.
void restoreViews(ReportTemplate& shown, const ReportTemplate& from)
{
    auto restore = [](std::vector<ReportView>& views, const std::vector<ReportView>& original) {
        // Views are matched by position alone, and std::copy does not check the target's length,
        // so lists of unequal size are left as they are.
        if (views.size() == original.size()) std::copy(original.begin(), original.end(), views.begin());
    };
    if (shown.pages.size() != from.pages.size()) return;
    for (size_t p = 0; p < shown.pages.size(); ++p) {
        ReportPage& page = shown.pages[p];
        restore(page.views, from.pages[p].views);
        if (page.bands.size() != from.pages[p].bands.size()) continue;
        for (size_t b = 0; b < page.bands.size(); ++b) restore(page.bands[b].views, from.pages[p].bands[b].views);
    }
}
}

// One call fills the whole report, whichever view raised the event. The sender and date variables
// come first, a delivery note stops after them, and only a waybill goes on to the views.
void TForm1::RMReport1BeforePrint(ReportView&)
{
    if (fillPending == 0 || taskKind > 26) return;
    const bool designing = taskKind == 21 || taskKind == 24;
    // Clearing the flag makes the page set's later events return at once; TForm2 raises it again
    // before it prints an order. A designer run leaves it set.
    if (!designing) fillPending = 0;
    // Some views below are written for certain orders only: memo11 gets a payment text but the cod
    // branch never clears it. Without this reset, a cod order would show the previous order's
    // payment.
    if (!designing && taskKind < 24) restoreViews(RMReport1->Template(), adaptedTemplate);
    // A column the query lacks reads as empty text, which lets either() fall back to the shop's
    // value.
    auto order = [this](const char* column) {
        const TField* field = ADOQuery1->FindField(QString::fromUtf8(column));
        return field ? field->AsString() : QString();
    };
    auto shop = [this](int column) { return ADOQuery3->Active() ? ADOQuery3->Fields(column)->AsString() : QString(); };
    Report& report = *RMReport1;

    if (taskKind >= 24) {
        // Every row of the order or merged parcel, in row order.
        ADOQuery5->Close();
        // Doubling the quote keeps a tid such as a'b inside its SQL literal, as 'a''b'.
        ADOQuery5->SQL()->SetText(QStringLiteral("select tid,品名,规格,商家编码,数量,单价 from shou where tid='") +
                                  QString(order("tid")).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                  QStringLiteral("' order by orderno"));
        ADOQuery5->Open();
    }

    auto either = [](const QString& own, const QString& fallback) { return own.isEmpty() ? fallback : own; };
    report.SetVariable(QStringLiteral("寄方.姓名"), either(order("sendname"), shop(0)));
    // The branch code decides here, not saddr: an order with a code but no saddr prints an empty
    // address instead of the shop's.
    report.SetVariable(QStringLiteral("寄方.地址"), order("收件网点编码").isEmpty() ? shop(1) : order("saddr"));
    report.SetVariable(QStringLiteral("寄方.电话"), either(order("sendphone"), shop(2)));
    report.SetVariable(QStringLiteral("寄方.签名"), shop(3));
    report.SetVariable(QStringLiteral("寄方.店名"), shop(4));
    report.SetVariable(QStringLiteral("始发地"), shop(5));
    report.SetVariable(QStringLiteral("自定义1"), shop(6));
    report.SetVariable(QStringLiteral("自定义2"), shop(7));
    report.SetVariable(QStringLiteral("寄方.固话"), shop(8));
    report.SetVariable(QStringLiteral("寄方.手机"), shop(9));
    report.SetVariable(QStringLiteral("发件网点"), either(order("收件网点"), shop(10)));
    report.SetVariable(QStringLiteral("网址"), shop(11));
    report.SetVariable(QStringLiteral("网店二维码"), programDir() + QStringLiteral("qr.bmp"));
    report.SetVariable(QStringLiteral("自定义"), shop(12));
    report.SetVariable(QStringLiteral("卖家旺旺"), shop(13));
    const QDate today = QDate::currentDate();
    report.SetVariable(QStringLiteral("年"), today.year());
    report.SetVariable(QStringLiteral("月"), today.month());
    report.SetVariable(QStringLiteral("日"), today.day());
    const QString date = today.toString(QStringLiteral("yyyy/MM/dd"));
    report.SetVariable(QStringLiteral("日期"), date);
    if (taskKind >= 24) return;

    const QString carrier = ADOQuery2->Active() ? ADOQuery2->FieldByName(QStringLiteral("code"))->AsString() : QString();
    const QString id = ADOQuery2->Active() ? templateId() : QString();
    // A 0 anywhere in the template id selects the views memo47, memo11 and memo18 below.
    const bool zeroId = id.contains(QLatin1Char('0'));
    // destinationText needs the order's full code, so it runs before codeText is shortened further
    // down.
    codeText = order("目的地编码");
    report.SetVariable(QStringLiteral("目的地"), destinationText(order("目的地"), codeText, carrier));

    if (zeroId) {
        QString phones = order("固话");
        if (!phones.isEmpty()) phones = maskedPhone(phones);
        if (!order("手机").isEmpty()) phones += QLatin1Char(' ') + maskedPhone(order("手机"));
        setText(report, "memo47", order("姓名") + QStringLiteral("  ") + phones);
        if (watermarkMode > 0 && codeText.size() >= 2) codeText = shortCode(codeText, carrier, order("集包地"));
        if (watermarkMode == 1 && taskKind != 21 && !codePicture.isNull()) {
            codePicture = codeBitmap(codeText, codePictureFont, codePictureColour);
            if (ReportView* picture = report.FindView(QStringLiteral("Picture9"))) picture->picture = codePicture;
        } else if (watermarkMode == 2) {
            setText(report, "memo12", codeText);
        }
    }
    report.SetVariable(QStringLiteral("寄件日期"), date);

    QString number = printWaybillNo.isEmpty() ? order("快递单号") : printWaybillNo;
    // Templates of other groups are finished once the variables are set; the number and payment
    // views below belong to this group alone.
    if (templateGroup() != QStringLiteral("热敏")) return;

    const QString type = order("type");
    const bool ztd = id == QStringLiteral("ztd");
    if (type == QStringLiteral("cod")) {
        if (ztd) {
            setWidth(report, "memo3", 12965);
            setText(report, "memo55", QStringLiteral("代收金额："));
            setText(report, "memo22", QStringLiteral("可拆包验货"));
        }
        if (zeroId) setWidth(report, "memo3", 12965);
        setText(report, "memo3", QStringLiteral("代收货款"));
        setText(report, "memo35", QStringLiteral("代收金额："));
        setText(report, "memo36", QStringLiteral("[代收金额]元"));
    } else {
        if (ztd) {
            setWidth(report, "memo3", 0);
            // Blanked first on purpose: the id ztd has no 0 in it, so the payment line below goes
            // into this same memo55 and must be written after it.
            setText(report, "memo55", QString());
            setText(report, "memo56", QString());
            setText(report, "memo22", QString());
        }
        if (zeroId) setWidth(report, "memo3", 0);
        setText(report, "memo3", QString());
        setText(report, "memo35", QString());
        setText(report, "memo36", QString());
        // Any type other than cod and d2, an empty one included, counts as paid by the sender.
        QString payment = type == QStringLiteral("d2") ? QStringLiteral("付款方式：到付") : QStringLiteral("付款方式：寄付");
        const TField* freight = ADOQuery1->FindField(QStringLiteral("运费"));
        // A missing, null or zero freight adds no amount; 12.5 turns the text into 付款方式：寄付12.5元.
        if (freight && !freight->IsNull() && freight->AsFloat() > 0)
            payment += FloatToStr(freight->AsFloat()) + QStringLiteral("元");
        setText(report, zeroId ? "memo11" : "memo55", payment);
    }

    // The parcel counter: the place the job gave the printed parcel, over the order's
    // parcels, so a box carries its own place whether all its numbers print, one chosen
    // number prints alone, or the order is sent again after a stop.
    if (printWaybillNo.isEmpty()) {
        parcelCounter = 0;
    } else if (zeroId) {
        // The larger value keeps the place from exceeding the total: place 3 of an order that
        // counts 2 parcels prints 3/3, not 3/2.
        const int parcels = qMax(orderParcels(ADOQuery1).count, int(parcelCounter));
        setText(report, "memo18", QString::number(parcelCounter) + QLatin1Char('/') + QString::number(parcels));
    }

    // A number made only of spaces counts as none, so the text and barcode views never stay blank.
    if (number.trimmed().isEmpty()) number = placeholderNumber;
    for (const char* view : {"memo24", "memo30", "bar1", "bar29"}) setText(report, view, number);
}

void TForm1::RMReport1AfterPrint(ReportView&) {}
