// Adapting a loaded waybill template before it is previewed or printed: the
// destination-code block, the fonts of screens above 96 dpi, the QR picture.
#include "TForm1.h"
#include "DestinationCode.h"
#include "IniFiles.h"

namespace {
struct Fit {
    const char* view;
    double size;
    int widthScale;
    int spacing;          // kSpacingUnset: the view keeps its own
};
constexpr int kSpacingUnset = 1000;
constexpr int kSpacingByClass = 1001;   // memo22 and memo3: tighter the larger the screen
constexpr int kSpacingMemo53 = 1002;    // -3, or -5 above class 1

const Fit highDpiFits[] = {
    {"memo35", 11, 7, kSpacingUnset},  {"memo36", 11, 7, kSpacingUnset},  {"memo32", 9, 6, kSpacingUnset},
    {"memo22", 15, 10, kSpacingByClass}, {"memo3", 15, 10, kSpacingByClass}, {"memo54", 36, 24, kSpacingUnset},
    {"memo2", 16, 11, kSpacingUnset},  {"memo28", 16, 11, kSpacingUnset},  {"memo19", 12, 8, kSpacingUnset},
    {"memo17", 12, 8, -3},             {"memo7", 18, 12, kSpacingUnset},   {"memo10", 9, 6, kSpacingUnset},
    {"memo121", 9, 6, -3},             {"memo24", 12, 8, kSpacingUnset},   {"memo13", 10, 7, kSpacingUnset},
    {"memo14", 11, 7, kSpacingUnset},  {"memo18", 15, 10, kSpacingUnset},  {"memo4", 8, 5, kSpacingUnset},
    {"memo53", 7, 5, kSpacingMemo53},  {"memo60", 9, 6, kSpacingUnset},    {"memo30", 11, 7, kSpacingUnset},
    {"memo47", 9, 6, kSpacingUnset},   {"memo45", 9, 6, -3},               {"memo16", 18, 12, kSpacingUnset},
    {"memo37", 8, 5, kSpacingUnset},   {"memo39", 8, 5, -3},               {"memo51", 11, 7, -3},
    {"memo21", 10, 7, -3},             {"memo63", 10, 7, kSpacingUnset},   {"memo42", 9, 6, kSpacingUnset},
};

const Fit sf0Fits[] = {
    {"memo40", 9, 6, kSpacingUnset}, {"memo52", 9, 6, -3},            {"memo34", 9, 6, kSpacingUnset},
    {"memo60", 9, 6, kSpacingUnset}, {"memo123", 11, 7, kSpacingUnset}, {"memo11", 11, 7, kSpacingUnset},
};

int classSpacing(int dpiClass)
{
    switch (dpiClass) {
    case 1: return -5;
    case 2: return -8;
    case 3: return -15;
    case 4: return -20;
    default: return kSpacingUnset;
    }
}

template <size_t N>
void applyFits(Report& report, const Fit (&fits)[N], int dpiClass)
{
    for (const Fit& fit : fits) {
        ReportView* view = report.FindView(QString::fromLatin1(fit.view));
        if (!view) continue;
        view->fontSize = fit.size;
        view->fontWidth = fit.widthScale;
        int spacing = fit.spacing;
        if (spacing == kSpacingByClass) spacing = classSpacing(dpiClass);
        else if (spacing == kSpacingMemo53) spacing = dpiClass > 1 ? -5 : -3;
        if (spacing != kSpacingUnset) view->lineSpacing = spacing;
    }
}

// A picture of at least one screen pixel at 96 dpi (25.4 mm / 96 per pixel).
bool atLeastOnePixelWide(const ReportView& view) { return view.width * 96 >= 25400; }
}

void TForm1::bfpr()
{
    const QString id = templateId();
    codePicture = QImage();
    if (id.contains(QLatin1Char('0'))) {
        TIniFile settings(settingsPath());
        const QString section = id + QStringLiteral(".rmf");
        codeDepth = settings.ReadInteger(section, QStringLiteral("clrno"), 3);
        watermarkMode = settings.ReadInteger(section, QStringLiteral("clrbz"), 0);
        if (watermarkMode == -1) {
            const ReportView* picture = RMReport1->FindView(QStringLiteral("Picture9"));
            watermarkMode = picture && atLeastOnePixelWide(*picture) ? 1 : 0;
            settings.WriteInteger(section, QStringLiteral("clrbz"), watermarkMode);
        }
        if (watermarkMode > 0) {
            codePicture = QImage(1, 90, QImage::Format_RGB16);
            codePictureFont = codeFont(0);
            codePictureColour = Qt::black;
            ReportView* memo12 = RMReport1->FindView(QStringLiteral("memo12"));
            if (codeDepth == 0) {
                if (memo12) memo12->fill = QColor();
            } else if (codeDepth >= 1 && codeDepth <= 9) {
                const int level = codeGrey(codeDepth);
                if (watermarkMode == 2) {
                    if (memo12) memo12->fill = QColor(level, level, level);
                } else {
                    codePictureColour = QColor(level, level, level);
                }
            }
        }
        if (dpiClass > 0) {
            if (!codePicture.isNull() && dpiClass <= 4) codePictureFont.setPointSize(codeFont(dpiClass).pointSize());
            applyFits(*RMReport1, highDpiFits, dpiClass);
        }
        if (id == QStringLiteral("sf0")) applyFits(*RMReport1, sf0Fits, dpiClass);
    }
    // No shop QR picture for a shop without a web address.
    ReportView* qr = RMReport1->FindView(QStringLiteral("Picture1"));
    if (qr && ADOQuery3->FieldByName(QStringLiteral("网址"))->AsString().isEmpty() &&
        qr->text.contains(QStringLiteral("网店二维码")))
        qr->text.clear();
}
