// 生成二维码 and the QR window: the shop address reaches the service whole, and
// qr.bmp holds a code of it even when the service's page does not come.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TFormqr.h"
#include "TestTime.h"
#include <QDeadlineTimer>
#include <QTest>
#include <QUrlQuery>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {
const QString address = QStringLiteral("https://shop.example.com/店?id=7&from=qr#top 1");

std::string decodeQr(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text() : std::string();
}

class QrWindowTest : public AppTest {
protected:
    // The settings page's 生成二维码 with the address typed, until 确定 can be pressed.
    void generate(const QString& serviceRoot)
    {
        setServiceAddressOverride(QString::fromLatin1(Service::Qr), serviceRoot);
        createMainWindow();
        Application->CreateForm(Formqr);
        Form1->Edit7->SetText(address);
        QTest::mouseClick(Form1->SpeedButton19->Widget(), Qt::LeftButton);
        EXPECT_TRUE(Formqr->Visible());
        EXPECT_FALSE(Formqr->SpeedButton1->Enabled());
        QDeadlineTimer deadline(ceilingMs(20000));
        while (!Formqr->SpeedButton1->Enabled() && !deadline.hasExpired()) QTest::qWait(20);
        ASSERT_TRUE(Formqr->SpeedButton1->Enabled());
        EXPECT_EQ(Formqr->SpeedButton1->Caption(), QStringLiteral("确定"));
    }
    void TearDown() override
    {
        setServiceAddressOverride(QString::fromLatin1(Service::Qr), QString());
        AppTest::TearDown();
    }
    QImage pressOk()
    {
        QTest::mouseClick(Formqr->SpeedButton1->Widget(), Qt::LeftButton);
        EXPECT_FALSE(Formqr->Visible());
        return QImage(file(QStringLiteral("qr.bmp")));
    }
};
}

TEST_F(QrWindowTest, TheAddressReachesTheServiceWholeAndItsPictureIsKept)
{
    FakeWebService service;
    service.answer(QStringLiteral("/api.php"),
                   FakeAnswer::utf8(QStringLiteral("<html><body style='margin:0;background:#ff0000'></body></html>")));
    generate(service.url(QStringLiteral("/")));

    ASSERT_EQ(service.requests(QStringLiteral("/api.php")).size(), 1);
    const QUrlQuery query(QString::fromLatin1(service.requests(QStringLiteral("/api.php"))[0].query));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("w")), QStringLiteral("120"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), address);

    // The seller presses 确定 once the picture shows; the view draws a little after loading.
    QDeadlineTimer shown(ceilingMs(10000));
    while (Formqr->CppWebBrowser1->Picture().pixelColor(72, 77) != QColor(Qt::red) && !shown.hasExpired())
        QTest::qWait(50);
    // The page's own pixels, not a code drawn here.
    const QImage picture = pressOk();
    ASSERT_EQ(picture.size(), QSize(85, 85));
    EXPECT_EQ(picture.pixelColor(42, 42), QColor(Qt::red));
}

TEST_F(QrWindowTest, WhenTheServiceCannotBeReachedTheCodeIsDrawnHere)
{
    generate(QStringLiteral("http://127.0.0.1:1/"));

    const QImage picture = pressOk();
    ASSERT_EQ(picture.size(), QSize(85, 85));
    EXPECT_EQ(QString::fromStdString(decodeQr(picture)), address);
}
