#include "TFormqr.h"
#include "BarCode.h"
#include "MakeControls.h"
#include "ProgramDir.h"
#include "ServiceAddress.h"
#include "SysUtils.h"
#include <QPainter>
#include <QUrl>

TFormqr* Formqr = nullptr;

namespace {
const int side = 85;

// The code drawn here, in the picture's square, when the service's page did not come:
// an error page must never become the code on every waybill.
QImage drawnCode(const QString& text)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const BarCodeSymbol symbol = encodeBarCode(QStringLiteral("qr"), text);
    if (!symbol.error.isEmpty() || symbol.columns == 0) return picture;
    const int quiet = 2;  // modules of white around the code, so that readers find its edge
    const int module = std::max(1, side / (symbol.columns + 2 * quiet));
    const int origin = (side - module * symbol.columns) / 2;
    QPainter painter(&picture);
    for (int row = 0; row < symbol.rows; ++row)
        for (int column = 0; column < symbol.columns; ++column)
            if (symbol.at(column, row))
                painter.fillRect(origin + column * module, origin + row * module, module, module, Qt::black);
    return picture;
}
}

TFormqr::TFormqr(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Formqr"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(192);
    SetClientHeight(196);
    SetPosition(poDesktopCenter);
    SetColor(clWindow);

    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, 0, 192, 156);
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 156, 192, 40);
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton1", 41, 8, 121, 25);
    SpeedButton1->SetCaption(QStringLiteral("正在生成请稍等"));

    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TFormqr::generate(const QString& text)
{
    text_ = text;
    SpeedButton1->SetCaption(QStringLiteral("正在生成请稍等"));
    SpeedButton1->SetEnabled(false);
    // Encoded, so that "&", "#" or a blank in the address stays part of the QR text.
    CppWebBrowser1->Navigate(ServiceAddress(Service::Qr) + QStringLiteral("api.php?w=120&text=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(text)));
    Show();
}

void TFormqr::CppWebBrowser1DocumentComplete(TObject*, const QString&)
{
    SpeedButton1->SetCaption(QStringLiteral("确定"));
    SpeedButton1->SetEnabled(true);
}

void TFormqr::SpeedButton1Click(TObject*)
{
    // The square (30, 35)-(114, 119) of the window, which the browser fills from its
    // top-left corner; taken from the browser's own rendering, so a window lying over
    // it does not end up in the picture.
    const QString file = exeDir() + QStringLiteral("qr.bmp");
    const QImage picture =
        CppWebBrowser1->LoadSucceeded() ? CppWebBrowser1->Picture().copy(30, 35, side, side) : drawnCode(text_);
    if (!picture.save(file, "BMP")) throw Exception(QStringLiteral("Cannot create file ") + file);
    Hide();
}
