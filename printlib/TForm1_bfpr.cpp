// Adapting a loaded waybill template before it is previewed or printed: the
// destination-code block, the layout of "sf0", the QR picture.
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

const Fit sf0Fits[] = {
    {"memo40", 9, 6, kSpacingUnset}, {"memo52", 9, 6, -3},            {"memo34", 9, 6, kSpacingUnset},
    {"memo60", 9, 6, kSpacingUnset}, {"memo123", 11, 7, kSpacingUnset}, {"memo11", 11, 7, kSpacingUnset},
};

template <size_t N>
void applyFits(Report& report, const Fit (&fits)[N])
{
    for (const Fit& fit : fits) {
        ReportView* view = report.FindView(QString::fromLatin1(fit.view));
        if (!view) continue;
        view->fontSize = fit.size;
        view->fontWidth = fit.widthScale;
        if (fit.spacing != kSpacingUnset) view->lineSpacing = fit.spacing;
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
        // The fonts are not fitted to the screen's DPI class: the report draws in
        // printer units, so the same order prints the same on every PC.
        if (id == QStringLiteral("sf0")) applyFits(*RMReport1, sf0Fits);
    }
    // No shop QR picture for a shop without a web address.
    ReportView* qr = RMReport1->FindView(QStringLiteral("Picture1"));
    if (qr && ADOQuery3->FieldByName(QStringLiteral("网址"))->AsString().isEmpty() &&
        qr->text.contains(QStringLiteral("网店二维码")))
        qr->text.clear();
    adaptedTemplate = RMReport1->Template();
}
