// The preview window as the seller uses it: page through, zoom, print from it.
#include "DialogScript.h"
#include "PreviewForm.h"
#include "ReportFixture.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Each row takes a band 20 mm high, so ten rows need 200 mm and cannot fit on one page of 180 mm.
// The database, query and report all end with this function, so the returned pages must not depend
// on them.
std::vector<PreparedPage> twoPages()
{
    ScratchDb db(QStringLiteral("create table goods (品名 text);"
                                "insert into goods values ('a'),('b'),('c'),('d'),('e'),('f'),('g'),('h'),('i'),('j');"));
    auto goods = db.query(QStringLiteral("select * from goods"));
    Report report;
    report.Template() = onePage({memoView(QStringLiteral("title"), 5000, 5000, 50000, 8000, QStringLiteral("发货单"))});
    report.Template().pages[0].bands.push_back(
        {BandKind::MasterData, 20000, QStringLiteral("发货明细"), {memoView(QStringLiteral("item"), 5000, 0, 50000, 8000, QStringLiteral("[品名]"))}});
    report.AddDataSet(QStringLiteral("发货明细"), goods.get());
    return report.Prepare();
}
}

TEST(ReportPreview, PagesThroughZoomsAndPrintsWhatItShows)
{
    const auto pages = twoPages();
    ASSERT_EQ(pages.size(), 2u);
    // Both variables are captured by reference, so the test can count print calls and change the
    // result between two clicks. An empty string means the print succeeded.
    int printed = 0;
    QString failure;
    PreviewForm form(nullptr, pages, [&] {
        ++printed;
        return failure;
    });
    DialogScript script;
    // The steps are handed over before ShowModal, because they have to run while the form is open.
    script.Modal(
        [&](TForm*) {
            EXPECT_EQ(form.PageLabel->Caption(), QStringLiteral("第 1 / 2 页    100%"));
            EXPECT_FALSE(form.PriorButton->Enabled());
            // Taken at 100%, so the later width at 150% can be checked as 1.5 times this one, with
            // 2 pixels allowed for rounding.
            const int width = form.PageImage->Width();
            form.NextButton->Click();
            EXPECT_EQ(form.PageIndex(), 1);
            EXPECT_FALSE(form.NextButton->Enabled());
            form.ZoomInButton->Click();
            EXPECT_EQ(form.Zoom(), 150);
            EXPECT_NEAR(form.PageImage->Width(), width * 1.5, 2);
            form.PrintButton->Click();
            EXPECT_EQ(printed, 1);
            // From here on the print callback reports an error, so the second click must both
            // raise the count to 2 and show this text.
            failure = QStringLiteral("打印机“热敏”不可用");
            form.PrintButton->Click();
            form.CloseButton->Click();
        },
        mrCancel);
    // Accepts the message box that the failed print brings up.
    script.Answer(IDOK);
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(script.Texts().last(), QStringLiteral("打印机“热敏”不可用"));
    EXPECT_FALSE(script.HadUnexpected());
}

// A picture whose file is missing would print blank: the preview says which file.
TEST(ReportPreview, SaysWhichPictureFileIsMissing)
{
    ReportView qr;
    qr.kind = ViewKind::Picture;
    qr.name = QStringLiteral("Picture1");
    qr.width = qr.height = 20000;
    qr.text = QStringLiteral("[网店二维码]");
    // The same template runs twice, and only the existence of the bitmap decides whether a notice
    // appears.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.bmp"));
        if (present) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::black);
            ASSERT_TRUE(picture.save(file));
        }
        Report report;
        report.Template() = onePage({memoView(QStringLiteral("memo1"), 0, 0, 10000, 5000, QStringLiteral("单")), qr});
        // The picture's text is an expression, and the variable turns it into a full path. The
        // notice is expected to give the bare file name without the folder.
        report.SetVariable(QStringLiteral("网店二维码"), file);
        PreviewForm form(nullptr, report.Prepare(), [] { return QString(); });
        EXPECT_EQ(form.NoticeLabel->Caption(),
                  present ? QString() : QStringLiteral("图片文件qr.bmp不存在或无法读取，打印时为空白"));
    }
}
