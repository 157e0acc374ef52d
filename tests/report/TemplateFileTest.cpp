// Template and dictionary files: what is saved comes back, a bad file is refused
// with a message and leaves no template behind, and a failed save keeps the old file.
#include "ReportFixture.h"
#include "SysUtils.h"
#include "TemplateFile.h"
#include "TestFiles.h"
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace {
// Neighbouring pixels always differ, so a shifted, scaled or blurred picture would not compare
// equal to the original.
QImage checkerboard(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xff000000 : 0xffffffff);
    return image;
}

// One of each view kind with every property away from its default.
ReportTemplate fullTemplate()
{
    // The text holds both a variable and a line break, so the round trip covers Unicode and
    // escaping as well as the plain fields.
    ReportView memo = memoView(QStringLiteral("memo36"), 1000, 2000, 12965, 5000, QStringLiteral("[代收金额]元\n第二行"));
    memo.fontName = QStringLiteral("黑体");
    memo.fontSize = 10.5;
    memo.bold = true;
    memo.fontColor = QColor(10, 20, 30);
    memo.fontWidth = 7;
    memo.lineSpacing = -3;
    memo.hAlign = HAlign::Right;
    memo.vAlign = VAlign::Bottom;
    memo.wordWrap = false;
    memo.fill = QColor(200, 200, 200);
    memo.frames = FrameLeft | FrameBottom;
    memo.penWidth = 300;
    memo.penColor = Qt::red;
    ReportView picture = memoView(QStringLiteral("Picture1"), 0, 0, 20000, 20000, QStringLiteral("[网店二维码]"));
    // The picture carries an expression and an embedded image at once, and both must be stored.
    picture.kind = ViewKind::Picture;
    picture.picture = checkerboard(8);
    picture.keepAspect = false;
    ReportView bar = barCodeView(QStringLiteral("bar1"), QStringLiteral("qr"), 5000, 6000, 30000, 30000, QStringLiteral("[快递单号]"));
    bar.showText = false;
    // A height of 0 is valid and must load again, unlike the negative width among the refused
    // files below.
    ReportView line = memoView(QStringLiteral("line1"), 0, 90000, 100000, 0);
    line.kind = ViewKind::Line;
    ReportView box = memoView(QStringLiteral("rect1"), 0, 100000, 50000, 20000);
    box.kind = ViewKind::Rectangle;

    ReportTemplate t = onePage({memo, picture, bar, line, box});
    ReportPage& page = t.pages[0];
    page.marginLeft = 1;
    page.marginTop = 2;
    page.marginRight = 3;
    page.marginBottom = 4;
    page.landscape = true;
    page.paperBin = 2;
    page.background = checkerboard(4);
    page.bands.push_back({BandKind::MasterHeader, 8000, {}, {memoView(QStringLiteral("head"), 0, 0, 1000, 1000, QStringLiteral("品名"))}});
    page.bands.push_back({BandKind::MasterData, 6000, QStringLiteral("发货明细"), {memoView(QStringLiteral("item"), 0, 0, 1000, 1000, QStringLiteral("[品名]"))}});
    // The second page holds nothing, so an empty page also has to survive saving and loading.
    t.pages.push_back(ReportPage{});
    return t;
}

// The text stops inside the pages array. Each case that uses it adds its page and the closing
// brackets, so the file header is right and the error lies in the page.
const QByteArray ValidHead = R"({"format":"tessaly-report-template","version":1,"pages":[)";
}

TEST(TemplateFile, SavedTemplateLoadsBackWithEveryField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ztd0.rmf"));
    const ReportTemplate original = fullTemplate();
    saveTemplate(path, original);
    const ReportTemplate loaded = loadTemplate(path);

    // Saving what was loaded gives the same bytes: nothing was lost or changed on the way.
    const QString again = dir.filePath(QStringLiteral("again.rmf"));
    // Comparing bytes covers the fields that have no check of their own below, such as the
    // margins. It cannot notice a property that is never written, since both files would lack it,
    // so the checks on single values are needed too.
    saveTemplate(again, loaded);
    EXPECT_EQ(fileBytes(path), fileBytes(again));

    ASSERT_EQ(loaded.pages.size(), 2u);
    const ReportView* memo = loaded.findView(QStringLiteral("memo36"));
    ASSERT_NE(memo, nullptr);
    // A width that is no whole number of millimetres or tenths shows that micrometres are not
    // rounded.
    EXPECT_EQ(memo->width, 12965);
    EXPECT_EQ(memo->text, QStringLiteral("[代收金额]元\n第二行"));
    EXPECT_EQ(memo->fontName, QStringLiteral("黑体"));
    EXPECT_DOUBLE_EQ(memo->fontSize, 10.5);
    EXPECT_EQ(memo->fontWidth, 7);
    EXPECT_EQ(memo->lineSpacing, -3);
    EXPECT_EQ(memo->fill, QColor(200, 200, 200));
    EXPECT_EQ(memo->frames, FrameLeft | FrameBottom);
    // A picture may come back in another pixel format after decoding, and images of different
    // formats do not compare equal. The expected board is converted first.
    EXPECT_EQ(loaded.findView(QStringLiteral("Picture1"))->picture, checkerboard(8).convertToFormat(loaded.findView(QStringLiteral("Picture1"))->picture.format()));
    EXPECT_EQ(loaded.findView(QStringLiteral("bar1"))->symbology, QStringLiteral("qr"));
    // Index 1 is the data band, so this also checks that the bands kept their order.
    EXPECT_EQ(loaded.pages[0].bands[1].dataSet, QStringLiteral("发货明细"));
    EXPECT_EQ(loaded.pages[0].paperBin, 2);
    EXPECT_TRUE(loaded.pages[0].landscape);
    EXPECT_FALSE(loaded.pages[0].background.isNull());
    EXPECT_EQ(loaded.findView(QStringLiteral("nosuch")), nullptr);
}

TEST(TemplateFile, BadFilesAreRefusedWithAMessage)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;   // part of the message the seller reads
    };
    // The temporary folder is deleted when the lambda returns. Only the bytes are kept, to be cut
    // in half for the truncated case.
    const QByteArray full = [] {
        QTemporaryDir dir;
        saveTemplate(dir.filePath(QStringLiteral("t.rmf")), fullTemplate());
        return fileBytes(dir.filePath(QStringLiteral("t.rmf")));
    }();
    // Most cases expect the name of the offending field in the message, so a refusal for some
    // other reason does not pass. The binary case gives its length because a zero byte comes
    // first: seven bytes and the literal's closing zero make 8. The wide page is 1 micrometre over
    // the 420000 allowed. The twin names sit in a page and in its band, since names must be unique
    // across both.
    const std::vector<Case> cases = {
        {"truncated", full.left(full.size() / 2), QStringLiteral("已损坏或不完整")},
        {"empty", QByteArray(), QStringLiteral("已损坏或不完整")},
        {"binary", QByteArray("\x00\x01RMF\xff\xfe", 8), QStringLiteral("已损坏或不完整")},
        {"foreign json", R"({"name":"x","pages":[]})", QStringLiteral("不是本程序的模板文件")},
        {"dictionary as template", R"({"format":"tessaly-report-dictionary","version":1})", QStringLiteral("不是本程序的模板文件")},
        {"newer version", R"({"format":"tessaly-report-template","version":2,"pages":[{}]})", QStringLiteral("比本程序新")},
        {"no version", R"({"format":"tessaly-report-template","pages":[{}]})", QStringLiteral("版本号")},
        {"fractional version", R"({"format":"tessaly-report-template","version":1.5,"pages":[{}]})", QStringLiteral("版本号")},
        {"no pages", R"({"format":"tessaly-report-template","version":1,"pages":[]})", QStringLiteral("pages")},
        {"page not an object", ValidHead + "3]}", QStringLiteral("内容有误")},
        {"negative width", ValidHead + R"({"views":[{"kind":"memo","name":"a","width":-5}]}]})", QStringLiteral("width")},
        {"huge position", ValidHead + R"({"views":[{"kind":"memo","name":"a","left":1e300}]}]})", QStringLiteral("left")},
        {"unknown view kind", ValidHead + R"({"views":[{"kind":"chart","name":"a"}]}]})", QStringLiteral("kind")},
        {"view without kind", ValidHead + R"({"views":[{"name":"a"}]}]})", QStringLiteral("kind")},
        {"view without name", ValidHead + R"({"views":[{"kind":"memo"}]}]})", QStringLiteral("name")},
        {"text of wrong type", ValidHead + R"({"views":[{"kind":"memo","name":"a","text":7}]}]})", QStringLiteral("text")},
        {"font size zero", ValidHead + R"({"views":[{"kind":"memo","name":"a","fontSize":0}]}]})", QStringLiteral("fontSize")},
        {"bad colour", ValidHead + R"({"views":[{"kind":"memo","name":"a","fill":"grey"}]}]})", QStringLiteral("fill")},
        {"bad frame side", ValidHead + R"({"views":[{"kind":"memo","name":"a","frames":["middle"]}]}]})", QStringLiteral("frames")},
        {"picture not png", ValidHead + R"({"views":[{"kind":"picture","name":"a","picture":"AAAA"}]}]})", QStringLiteral("picture")},
        {"page of 10 m", ValidHead + R"({"width":10000000,"height":10000000}]})", QStringLiteral("大于 A3")},
        {"page just wider than A3", ValidHead + R"({"width":420001,"height":297000}]})", QStringLiteral("大于 A3")},
        {"unknown band kind", ValidHead + R"({"bands":[{"kind":"column"}]}]})", QStringLiteral("kind")},
        {"duplicate view names", ValidHead + R"({"views":[{"kind":"memo","name":"memo3"}],"bands":[{"kind":"masterData","views":[{"kind":"line","name":"memo3"}]}]}]})",
         QStringLiteral("同名“memo3”")},
    };
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.rmf"));
    saveTemplate(good, fullTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("bad.rmf"));
        writeBytes(path, c.bytes);
        // Every case gets a fresh report that first loads a good file, so there is a template to
        // lose when the bad one is refused.
        Report report;
        report.LoadFromFile(good);
        try {
            report.LoadFromFile(path);
            // Without this, a file that loads would never reach the checks on the message.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            // The message must give both the reason and the file.
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.rmf"))) << e.Message().toStdString();
        }
        // The template held before is gone: nothing of it can be printed by mistake.
        EXPECT_FALSE(report.Loaded());
        // memo36 exists in the good file, so finding it would mean the old template survived.
        EXPECT_EQ(report.FindView(QStringLiteral("memo36")), nullptr);
        // Preparing without a template gives no pages and does not throw.
        EXPECT_TRUE(report.Prepare().empty());
    }
}

TEST(TemplateFile, MissingFileIsReportedAndLeavesNoTemplate)
{
    QTemporaryDir dir;
    Report report;
    saveTemplate(dir.filePath(QStringLiteral("a.rmf")), fullTemplate());
    report.LoadFromFile(dir.filePath(QStringLiteral("a.rmf")));
    // A file that cannot be found clears the template loaded just before, the same as a damaged
    // one.
    EXPECT_THROW(report.LoadFromFile(dir.filePath(QStringLiteral("missing.rmf"))), Exception);
    EXPECT_FALSE(report.Loaded());
}

TEST(TemplateFile, FailedSaveLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ztd0.rmf"));
    saveTemplate(path, onePage({memoView(QStringLiteral("memo1"), 0, 0, 1000, 1000, QStringLiteral("old"))}));
    // The reference for every later check that the file on disk was left alone.
    const QByteArray before = fileBytes(path);

    // A disk that fills up while the new text is written: a big background cannot fit.
    ReportTemplate big = fullTemplate();
    // Irregular pixels compress badly. The raw image is 600 x 600 x 4 = 1,440,000 bytes, far above
    // the limit set below.
    QImage noise(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + y * 31) % 255));
    big.pages[0].background = noise;
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with EFBIG, which the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, to 65536 bytes. The hard limit stays, so the process may
    // raise it again without special rights.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool refused = false;
    try {
        saveTemplate(path, big);
    } catch (const Exception& e) {
        // The flag is checked only after the limit is back, so a save that wrongly succeeds is
        // still noticed.
        refused = true;
        EXPECT_TRUE(e.Message().contains(QStringLiteral("原文件未被改动"))) << e.Message().toStdString();
        // The system's own reason, not a word-less "Unknown error".
        EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << e.Message().toStdString();
    }
    // The limit applies to the whole process and would break later tests that write files, so it
    // is restored before anything else is checked. The checks in the handler do not return early,
    // so this line is still reached.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(refused);
    EXPECT_EQ(fileBytes(path), before);
    // The old file must be the only one left, with no half-written copy beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ztd0.rmf")});

    // What a failed load leaves, and a template that would not load again, are never saved.
    Report empty;
    // A report that never loaded anything has no template to save, and must not replace a good
    // file with an empty one.
    EXPECT_THROW(empty.SaveToFile(path), Exception);
    // Two views of one name would be refused on loading, so they are refused on saving already.
    ReportTemplate twins = onePage({memoView(QStringLiteral("memo1"), 0, 0, 1, 1), memoView(QStringLiteral("memo1"), 0, 0, 1, 1)});
    EXPECT_THROW(saveTemplate(path, twins), Exception);
    ReportTemplate huge = onePage({memoView(QStringLiteral("memo1"), 0, 0, 1, 1)});
    // 10 m each way, against a longest allowed side of 420 mm.
    huge.pages[0].width = huge.pages[0].height = 10'000'000;
    EXPECT_THROW(saveTemplate(path, huge), Exception);
    // Each refusal must come before the file is touched, so it still holds the first template.
    EXPECT_EQ(fileBytes(path), before);

    // A3 itself, either way round, is a form.
    ReportTemplate a3 = onePage({memoView(QStringLiteral("memo1"), 0, 0, 1, 1)});
    // Exactly at the limit: 420000 loads, while 420001 is among the refused files above.
    a3.pages[0].width = 420000;
    a3.pages[0].height = 297000;
    const QString a3Path = dir.filePath(QStringLiteral("a3.rmf"));
    saveTemplate(a3Path, a3);
    EXPECT_EQ(loadTemplate(a3Path).pages.at(0).width, 420000);
}

TEST(Dictionary, VariablesKeepTheirOrderAndTypeAndBadFilesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dict.rmd"));
    ReportDictionary dict;
    // Inserted in an order that is tested below. The dot is part of the name, not a path into
    // nested values.
    dict.setValue(QStringLiteral("寄方.姓名"), QStringLiteral("张三"));
    dict.setValue(QStringLiteral("年"), 2026);
    // A variable with an empty value must still be listed after loading.
    dict.setValue(QStringLiteral("网店二维码"), QString());
    dict.save(path);

    ReportDictionary loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.names(), (QStringList{QStringLiteral("寄方.姓名"), QStringLiteral("年"), QStringLiteral("网店二维码")}));
    EXPECT_EQ(loaded.value(QStringLiteral("寄方.姓名")), QVariant(QStringLiteral("张三")));
    EXPECT_EQ(loaded.value(QStringLiteral("年")), QVariant(2026));

    // Two variables of one name are refused. The dictionary held three variables from the load
    // before, and the failed load must leave none of them.
    writeBytes(path, R"({"format":"tessaly-report-dictionary","version":1,"variables":[{"name":"a"},{"name":"a"}]})");
    EXPECT_THROW(loaded.load(path), Exception);
    EXPECT_TRUE(loaded.names().isEmpty());
    // A version newer than the program knows is refused even when nothing else is wrong.
    writeBytes(path, R"({"format":"tessaly-report-dictionary","version":9})");
    EXPECT_THROW(loaded.load(path), Exception);
}
