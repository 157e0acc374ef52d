// A thermal waybill as sellers print 500 a day: recipient and sender blocks, the
// destination code, cash-on-delivery boxes, two bar codes, frames and lines, its
// texts filled by a BeforePrint handler as the print library does.
#include "SpoolBatch.h"
#include "PreviewForm.h"
#include "Printers.h"
#include "Report.h"
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {
// Positions and sizes are in thousandths of a millimetre, the font size in points. Callers change
// the returned view where they need more, such as a fill or another kind.
ReportView memo(const QString& name, int left, int top, int width, int height, const QString& text, double size = 9,
                const QString& font = QStringLiteral("宋体"))
{
    ReportView v;
    v.name = name;
    v.left = left;
    v.top = top;
    v.width = width;
    v.height = height;
    v.text = text;
    v.fontSize = size;
    v.fontName = font;
    v.frames = FrameBottom;
    return v;
}

// The view names are a contract with the handler in setUp, which finds views by name and fills
// those left empty here. A view renamed here must be renamed there too.
ReportTemplate waybill()
{
    ReportPage page;
    page.width = 100000;
    page.height = 180000;
    auto& v = page.views;
    // The handler in setUp acts on this view alone, so without it no number or other text would be
    // filled in.
    v.push_back(memo(QStringLiteral("memo12"), 2000, 2000, 60000, 14000, QStringLiteral("571 02"), 36, QStringLiteral("黑体")));
    v.back().fill = QColor(200, 200, 200);
    v.push_back(memo(QStringLiteral("memo47"), 2000, 18000, 96000, 6000, QString(), 11, QStringLiteral("黑体")));
    v.push_back(memo(QStringLiteral("memo2"), 2000, 25000, 96000, 12000, QStringLiteral("[收方地址]"), 11, QStringLiteral("黑体")));
    v.push_back(memo(QStringLiteral("memo4"), 2000, 38000, 96000, 5000, QStringLiteral("[寄方.姓名]  [寄方.电话]")));
    v.push_back(memo(QStringLiteral("memo7"), 2000, 44000, 96000, 8000, QStringLiteral("[寄方.地址]")));
    v.push_back(memo(QStringLiteral("memo3"), 2000, 54000, 12965, 8000, QString(), 15, QStringLiteral("黑体")));
    v.push_back(memo(QStringLiteral("memo35"), 16000, 54000, 20000, 8000, QString(), 11));
    v.push_back(memo(QStringLiteral("memo36"), 36000, 54000, 30000, 8000, QString(), 11));
    v.push_back(memo(QStringLiteral("memo11"), 66000, 54000, 32000, 8000, QString()));
    ReportView bar = memo(QStringLiteral("bar1"), 5000, 64000, 90000, 18000, QString());
    bar.kind = ViewKind::BarCode;
    v.push_back(bar);
    v.push_back(memo(QStringLiteral("memo24"), 2000, 84000, 96000, 6000, QString(), 12, QStringLiteral("黑体")));
    // Two columns 48 mm apart, in rows 7 mm apart: i = 5 lands at left 50000, top 106000. The last
    // row ends at 119500, clear of the second bar code at 125000.
    for (int i = 0; i < 8; ++i)
        v.push_back(memo(QStringLiteral("memo%1").arg(60 + i), 2000 + (i % 2) * 48000, 92000 + (i / 2) * 7000, 47000, 6500,
                         QStringLiteral("品名：商品 %1 规格：默认 数量：%2").arg(i + 1).arg(i + 2)));
    // The copy keeps the kind, left edge and width of the first bar code; it needs its own name
    // because the handler looks up both.
    ReportView bar2 = bar;
    bar2.name = QStringLiteral("bar29");
    bar2.top = 125000;
    bar2.height = 12000;
    v.push_back(bar2);
    v.push_back(memo(QStringLiteral("memo30"), 2000, 138000, 96000, 5000, QString()));
    v.push_back(memo(QStringLiteral("memo18"), 80000, 2000, 18000, 8000, QString(), 15));
    ReportView line;
    line.kind = ViewKind::Line;
    line.name = QStringLiteral("line1");
    line.top = 145000;
    line.width = 100000;
    v.push_back(line);
    // Copied from the line, so it has no bottom frame set as a memo has; kind, name, position and
    // size are all replaced.
    ReportView box = line;
    box.kind = ViewKind::Rectangle;
    box.name = QStringLiteral("rect1");
    box.left = 1000;
    box.top = 1000;
    box.width = 98000;
    box.height = 176000;
    v.push_back(box);
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

// The report with its variables and the handler that fills the number views.
void setUp(Report& report, int& order)
{
    report.Template() = waybill();
    report.SetVariable(QStringLiteral("收方地址"), QStringLiteral("浙江省 杭州市 西湖区 文三路 100 号 华星时代广场 A 座 1201 室"));
    report.SetVariable(QStringLiteral("寄方.姓名"), QStringLiteral("王五"));
    report.SetVariable(QStringLiteral("寄方.电话"), QStringLiteral("13900139000"));
    report.SetVariable(QStringLiteral("寄方.地址"), QStringLiteral("广东省 深圳市 南山区 科技园 深南大道 9999 号"));
    // The handler keeps references to both the report and the counter, so the two must outlive
    // every use of it, and the report must stay where it is.
    report.OnBeforePrint = [&report, &order](ReportView& view) {
        // The handler is meant for every view, but the page is filled once, at memo12. That way
        // the counter moves on by one per page and both bar codes and their texts share one
        // number.
        if (view.name != QStringLiteral("memo12")) return;
        // The number is padded to 11 digits: order 0 gives YT7501000000000, the next one
        // YT7501000000001. No two pages in a run repeat the same bar code.
        const QString number = QStringLiteral("YT75%1").arg(1000000000 + order++, 11, 10, QLatin1Char('0'));
        for (const char* name : {"memo24", "memo30", "bar1", "bar29"})
            if (ReportView* v = report.FindView(QLatin1String(name))) v->text = number;
        // These lookups are used without a check, so waybill() has to keep a view under each of
        // these names.
        report.FindView(QStringLiteral("memo47"))->text = QStringLiteral("张三  138****8000");
        report.FindView(QStringLiteral("memo3"))->text = QStringLiteral("代收货款");
        report.FindView(QStringLiteral("memo35"))->text = QStringLiteral("代收金额：");
        report.FindView(QStringLiteral("memo36"))->text = QStringLiteral("25元");
        report.FindView(QStringLiteral("memo11"))->text = QStringLiteral("付款方式：寄付");
        report.FindView(QStringLiteral("memo18"))->text = QStringLiteral("1/1");
    };
}

// The same page drawn straight with QPainter: texts, fills, frames and as many bars.
void drawBare(QPainter& p, const std::vector<ReportView>& views, double dpi)
{
    // An inch is 25400 units. The page width of 100000 becomes about 4724 pixels at 1200 dpi and
    // about 378 at 96 dpi.
    const auto px = [dpi](int um) { return um * dpi / 25400.0; };
    for (const ReportView& v : views) {
        const QRectF r(px(v.left), px(v.top), px(v.width), px(v.height));
        if (v.fill.isValid()) p.fillRect(r, v.fill);
        if (v.kind == ViewKind::BarCode) {
            for (int i = 0; i < 60; ++i) p.fillRect(QRectF(r.left() + i * r.width() / 60, r.top(), r.width() / 150, r.height()), Qt::black);
        } else if (v.kind == ViewKind::Memo) {
            QFont font(v.fontName == QStringLiteral("黑体") ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("Noto Serif CJK SC"));
            // Qt turns points into pixels by the device's own logical dpi. Dividing by it makes
            // the text follow the dpi passed in: 9 points at 1200 dpi is 150 pixels whatever the
            // device reports.
            font.setPointSizeF(v.fontSize * dpi / p.device()->logicalDpiY());
            p.setFont(font);
            p.drawText(r, Qt::TextWordWrap, v.text);
            p.drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            // Lines and rectangles both come here and are drawn as outlines.
            p.drawRect(r);
        }
    }
}

// The baselines call this before their timed loops, so preparing the report is not part of their
// figures. The views are returned by value and do not depend on the local report.
std::vector<ReportView> filledViews()
{
    Report report;
    int order = 0;
    setUp(report, order);
    return report.Prepare().front().views;
}

void BM_WaybillPdf(benchmark::State& state)
{
    // Each benchmark thread runs this function with its own report and counter, so the two-thread
    // run shares neither.
    Report report;
    int order = 0;
    setUp(report, order);
    size_t bytes = 0;
    for (auto _ : state) bytes += size_t(report.RenderPdf().size());
    state.counters["waybills_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The sum is divided by this thread's iterations, then averaged over the threads, since
    // counters are otherwise added up: two threads at 20000 bytes each show 20000, not 40000. The
    // max keeps the divisor from being zero.
    state.counters["pdf_bytes"] =
        benchmark::Counter(double(bytes) / double(std::max<benchmark::IterationCount>(1, state.iterations())), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_WaybillPdf)->Threads(1)->Threads(2)->UseRealTime();

// The same waybill drawn with nothing but QPainter into a PDF: the baseline.
QByteArray bareWaybillPdf(const std::vector<ReportView>& views)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // This has to equal the dpi given to drawBare below, or the drawing would not fit the page.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(100, 180), QPageSize::Millimeter));
    QPainter p(&writer);
    drawBare(p, views, 1200);
    // Ending the painter finishes the document, so the bytes are complete before they are
    // returned.
    p.end();
    return pdf;
}

void BM_BareQPainterPdf(benchmark::State& state)
{
    const std::vector<ReportView> views = filledViews();
    for (auto _ : state) {
        const QByteArray pdf = bareWaybillPdf(views);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareQPainterPdf)->Threads(1)->Threads(2)->UseRealTime();

// From the request to the first page on screen: prepare, draw, show the window.
void BM_PreviewFirstPage(benchmark::State& state)
{
    Report report;
    int order = 0;
    setUp(report, order);
    for (auto _ : state) {
        // A new form is built and destroyed in every iteration, so its teardown is timed as well.
        PreviewForm form(nullptr, report.Prepare(), [] { return QString(); });
        form.Show();
        // Showing a window only queues its painting; handling the pending events here brings that
        // work into the measured time.
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.PageImage->Width());
    }
    state.SetLabel("aim: under 300 ms");
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_BarePreviewImage(benchmark::State& state)
{
    const std::vector<ReportView> views = filledViews();
    for (auto _ : state) {
        // The page of 100 x 180 mm at 96 dpi, rounded to whole pixels. A new QImage holds
        // uninitialised memory, hence the white fill.
        QImage image(378, 680, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        drawBare(p, views, 96);
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_BarePreviewImage)->Unit(benchmark::kMillisecond);

// A day's batch: 500 orders, each its own page set prepared, drawn and spooled as one
// job to the private server's held PDF queue, as the batch print sends them.
constexpr int kBatch = 500;

void BM_WaybillBatchSpooled(benchmark::State& state)
{
    HeldQueue queue;
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    // One report serves the whole batch, and its counter runs on from job to job.
    Report report;
    int order = 0;
    setUp(report, order);
    for (auto _ : state) {
        // An empty string means the whole batch was spooled; any other text is the reason it
        // stopped, and the run is reported as skipped.
        if (const QString error = spoolBatch(queue, report, kBatch); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["page_sets_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
// One iteration is already 500 jobs. Real time is used because waiting for the print server costs
// this process no CPU time.
BENCHMARK(BM_WaybillBatchSpooled)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 500 pages drawn straight with QPainter to PDF and spooled the same way.
void BM_BareQPainterBatchSpooled(benchmark::State& state)
{
    HeldQueue queue;
    if (!queue.error.isEmpty()) {
        state.SkipWithError(queue.error.toStdString().c_str());
        return;
    }
    // The views are filled once, so all 500 pages carry the same texts, but each page is still
    // drawn into a PDF of its own.
    const std::vector<ReportView> views = filledViews();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            const QByteArray pdf = bareWaybillPdf(views);
            const PrintJobResult result = submitPdf(queue.cups.pdfQueue(), pdf, QStringLiteral("快递单"), QSize(100000, 180000));
            // A job id of 0 marks a refused job; stopping there keeps a partial batch from being
            // counted as 500.
            if (result.jobId == 0) {
                state.SkipWithError(result.error.toStdString().c_str());
                return;
            }
        }
    }
    state.counters["page_sets_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareQPainterBatchSpooled)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
