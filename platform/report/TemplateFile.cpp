/*
 * Turns a template into JSON and back. Loading runs from parseTemplate through pageFrom and
 * viewsFrom to viewFrom; each level hands down a longer text saying where it is, and parseTemplate
 * adds the source's name to whatever Exception comes up. Names are compared once all pages are in,
 * since they must be unique across the whole template. Saving makes its checks first and then goes
 * the other way, through templateJson, pageJson and viewJson. Both directions share the word
 * lists, whose positions stand for enum values or frame bits.
 */
#include "TemplateFile.h"
#include "JsonFile.h"
#include "SysUtils.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {
const JsonFileKind TemplateKind{QStringLiteral("tessaly-report-template"), 1, QStringLiteral("模板文件")};

// Ten metres either way: room for any paper, and no sum of lengths overflows.
constexpr int MaxLength = 10'000'000;

// The words stand in the order of ViewKind: viewJson indexes the list with the enum value and
// viewFrom casts the index back, so ViewKind::BarCode, 2, is "barcode". A new kind needs its word
// at the same position, or views are written under the wrong kind.
const QStringList ViewKinds{QStringLiteral("memo"), QStringLiteral("picture"), QStringLiteral("barcode"),
                            QStringLiteral("line"), QStringLiteral("rectangle")};
// In the order of BandKind, for the same reason.
const QStringList BandKinds{QStringLiteral("pageHeader"), QStringLiteral("masterHeader"), QStringLiteral("masterData"),
                            QStringLiteral("masterFooter"), QStringLiteral("pageFooter")};
const QStringList HAligns{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
const QStringList VAligns{QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")};
// A word's position is the number of its Frame* bit: "right" at 2 is 1 << 2, which is FrameRight,
// 0x4.
const QStringList FrameSides{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")};

QString pictureText(const QImage& image)
{
    // No picture becomes an empty text, which picture() turns back into a null image.
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QImage picture(const JsonFields& fields, const char* key)
{
    const QString text = fields.text(key);
    if (text.isEmpty()) return {};
    // Without this option the decoder skips characters that are not base64, and a damaged picture
    // could pass as data.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray png = decoded.decoded;
    QBuffer buffer(&png);
    // The buffer is not opened here because QImageReader opens a closed device for reading itself.
    QImageReader reader(&buffer, "PNG");
    const QImage image = reader.read();
    // Bad base64 and bytes that give no image are both reported here, under the field's own key.
    if (!decoded || image.isNull()) fields.fail(QLatin1String(key));
    return image;
}

QJsonObject viewJson(const ReportView& v)
{
    QJsonArray frames;
    // Frames 0x5, left and right, are written as ["left", "right"]; no frame gives an empty array.
    for (int i = 0; i < FrameSides.size(); ++i)
        if (v.frames & (1 << i)) frames << FrameSides[i];
    // viewFrom reads these same keys by name, so a field added or renamed here must change there
    // too, or its value is lost on the next load.
    return QJsonObject{
        {QStringLiteral("kind"), ViewKinds[int(v.kind)]},
        {QStringLiteral("name"), v.name},
        {QStringLiteral("left"), v.left},
        {QStringLiteral("top"), v.top},
        {QStringLiteral("width"), v.width},
        {QStringLiteral("height"), v.height},
        {QStringLiteral("text"), v.text},
        {QStringLiteral("fontName"), v.fontName},
        {QStringLiteral("fontSize"), v.fontSize},
        {QStringLiteral("bold"), v.bold},
        {QStringLiteral("fontColor"), colourText(v.fontColor)},
        {QStringLiteral("fontWidth"), v.fontWidth},
        {QStringLiteral("lineSpacing"), v.lineSpacing},
        {QStringLiteral("hAlign"), HAligns[int(v.hAlign)]},
        {QStringLiteral("vAlign"), VAligns[int(v.vAlign)]},
        {QStringLiteral("wordWrap"), v.wordWrap},
        {QStringLiteral("fill"), colourText(v.fill)},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("penWidth"), v.penWidth},
        {QStringLiteral("penColor"), colourText(v.penColor)},
        {QStringLiteral("picture"), pictureText(v.picture)},
        {QStringLiteral("keepAspect"), v.keepAspect},
        {QStringLiteral("symbology"), v.symbology},
        {QStringLiteral("showText"), v.showText},
    };
}

ReportView viewFrom(const QJsonObject& object, const QString& where)
{
    const JsonFields f(object, where);
    ReportView v;
    v.kind = ViewKind(f.choice("kind", ViewKinds,-1));
    v.name = f.text("name");
    if (v.name.isEmpty()) f.fail(QStringLiteral("name"));
    // Positions may be negative, so a view can start outside its page or band; width and height
    // may not.
    v.left = f.integer("left", 0, -MaxLength, MaxLength);
    v.top = f.integer("top", 0, -MaxLength, MaxLength);
    v.width = f.integer("width", 0, 0, MaxLength);
    v.height = f.integer("height", 0, 0, MaxLength);
    v.text = f.text("text");
    // The struct's own default is handed in here and for several fields below, so changing a
    // default in ReportView carries over to loading.
    v.fontName = f.text("fontName", v.fontName);
    v.fontSize = f.number("fontSize", v.fontSize, 1, 500);
    v.bold = f.flag("bold", v.bold);
    v.fontColor = f.colour("fontColor", v.fontColor);
    v.fontWidth = f.integer("fontWidth", 0, 0, 500);
    v.lineSpacing = f.integer("lineSpacing", 0, -1000, 1000);
    v.hAlign = HAlign(f.choice("hAlign", HAligns, 0));
    v.vAlign = VAlign(f.choice("vAlign", VAligns, 0));
    v.wordWrap = f.flag("wordWrap", v.wordWrap);
    // An invalid colour stands for no fill.
    v.fill = f.colour("fill", {});
    const QJsonArray frames = f.array("frames");
    for (const QJsonValue& side : frames) {
        // An entry that is not a string gives an empty text, which matches no side and is refused
        // like an unknown word.
        const int index = int(FrameSides.indexOf(side.toString()));
        if (index < 0) f.fail(QStringLiteral("frames"));
        // Sides are combined with |, so their order and repeats do not matter: "right" then "left"
        // gives 0x4 | 0x1 = 0x5.
        v.frames |= 1 << index;
    }
    v.penWidth = f.integer("penWidth", v.penWidth, 0, 100'000);
    v.penColor = f.colour("penColor", v.penColor);
    v.picture = picture(f, "picture");
    v.keepAspect = f.flag("keepAspect", v.keepAspect);
    v.symbology = f.text("symbology", v.symbology);
    v.showText = f.flag("showText", v.showText);
    return v;
}

QJsonArray viewsJson(const std::vector<ReportView>& views)
{
    QJsonArray array;
    for (const ReportView& v : views) array << viewJson(v);
    return array;
}

std::vector<ReportView> viewsFrom(const JsonFields& f)
{
    std::vector<ReportView> views;
    const QJsonArray array = f.array("views");
    // The place is built on the caller's own, with views counted from 1: the second view of the
    // first page is "第 1 页 的视图 2", and a view in a band carries the band's number as well.
    const QString where = f.where() + QStringLiteral(" 的视图");
    for (int i = 0; i < array.size(); ++i)
        views.push_back(viewFrom(arrayObject(array, i, where), where + QStringLiteral(" %1").arg(i + 1)));
    return views;
}

QJsonObject pageJson(const ReportPage& p)
{
    QJsonArray bands;
    for (const ReportBand& b : p.bands)
        bands << QJsonObject{{QStringLiteral("kind"), BandKinds[int(b.kind)]},
                             {QStringLiteral("height"), b.height},
                             {QStringLiteral("dataSet"), b.dataSet},
                             {QStringLiteral("views"), viewsJson(b.views)}};
    return QJsonObject{
        {QStringLiteral("width"), p.width},
        {QStringLiteral("height"), p.height},
        {QStringLiteral("marginLeft"), p.marginLeft},
        {QStringLiteral("marginTop"), p.marginTop},
        {QStringLiteral("marginRight"), p.marginRight},
        {QStringLiteral("marginBottom"), p.marginBottom},
        {QStringLiteral("landscape"), p.landscape},
        {QStringLiteral("paperBin"), p.paperBin},
        {QStringLiteral("background"), pictureText(p.background)},
        {QStringLiteral("views"), viewsJson(p.views)},
        {QStringLiteral("bands"), bands},
    };
}

ReportPage pageFrom(const QJsonObject& object, const QString& where)
{
    const JsonFields f(object, where);
    ReportPage p;
    p.width = f.integer("width", p.width, 1, MaxLength);
    p.height = f.integer("height", p.height, 1, MaxLength);
    // The ranges above let a side reach ten metres; this narrows the page to A3. It stands before
    // the pictures and views, so a page of 500 x 300 mm is refused without decoding any of them.
    // The message reaches the user through parseTemplate, which adds the source.
    if (const QString problem = pageSizeProblem(p.width, p.height); !problem.isEmpty()) throw Exception(problem);
    p.marginLeft = f.integer("marginLeft", 0, 0, MaxLength);
    p.marginTop = f.integer("marginTop", 0, 0, MaxLength);
    p.marginRight = f.integer("marginRight", 0, 0, MaxLength);
    p.marginBottom = f.integer("marginBottom", 0, 0, MaxLength);
    p.landscape = f.flag("landscape", false);
    p.paperBin = f.integer("paperBin", 0, 0, 1000);
    p.background = picture(f, "background");
    p.views = viewsFrom(f);
    const QJsonArray bands = f.array("bands");
    const QString bandWhere = where + QStringLiteral(" 的栏");
    for (int i = 0; i < bands.size(); ++i) {
        // The band gets its own JsonFields, so its keys are looked up in the band's object and its
        // views extend the band's place text.
        const JsonFields bf(arrayObject(bands, i, bandWhere), bandWhere + QStringLiteral(" %1").arg(i + 1));
        ReportBand b;
        b.kind = BandKind(bf.choice("kind", BandKinds, -1));
        b.height = bf.integer("height", 0, 0, MaxLength);
        b.dataSet = bf.text("dataSet");
        b.views = viewsFrom(bf);
        p.bands.push_back(std::move(b));
    }
    return p;
}
}

ReportTemplate parseTemplate(const QByteArray& bytes, const QString& source)
{
    // Outside the try, because it is given the source itself; the catch below adds the source to
    // errors from single fields.
    const QJsonObject object = parseJsonFile(bytes, TemplateKind, source);
    ReportTemplate t;
    try {
        const JsonFields f(object, QStringLiteral("模板"));
        const QJsonArray pages = f.array("pages");
        // saveTemplate refuses a template without pages as well, so the two agree on what a
        // template is.
        if (pages.isEmpty()) f.fail(QStringLiteral("pages"));
        for (int i = 0; i < pages.size(); ++i) {
            const QString where = QStringLiteral("第 %1 页").arg(i + 1);
            t.pages.push_back(pageFrom(arrayObject(pages, i, QStringLiteral("pages")), where));
        }
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("模板文件“%1”内容有误：%2。").arg(source, e.Message()));
    }
    // findView returns the first match only, so a second view of the same name could not be
    // reached by name.
    const QString duplicate = t.duplicateName();
    if (!duplicate.isEmpty())
        throw Exception(QStringLiteral("模板文件“%1”中有两个视图同名“%2”。").arg(source, duplicate));
    return t;
}

ReportTemplate loadTemplate(const QString& path)
{
    // Messages name the file without its folder.
    return parseTemplate(readFileBytes(path, TemplateKind), QFileInfo(path).fileName());
}

void saveTemplate(const QString& path, const ReportTemplate& t)
{
    // What could not be loaded again is never written over a working template.
    if (t.pages.empty()) throw Exception(QStringLiteral("模板没有页面，未保存。"));
    const QString duplicate = t.duplicateName();
    if (!duplicate.isEmpty()) throw Exception(QStringLiteral("有两个视图同名“%1”，请改名后再保存。").arg(duplicate));
    // Sizes may have changed since the template was loaded, so pageFrom's limit is applied again
    // to each page before anything is written.
    for (const ReportPage& p : t.pages)
        if (const QString problem = pageSizeProblem(p.width, p.height); !problem.isEmpty())
            throw Exception(problem + QStringLiteral("，未保存。"));
    writeJsonFile(path, templateJson(t), TemplateKind);
}

QJsonObject templateJson(const ReportTemplate& t)
{
    QJsonArray pages;
    for (const ReportPage& p : t.pages) pages << pageJson(p);
    return QJsonObject{{QStringLiteral("pages"), pages}};
}
