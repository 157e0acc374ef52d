/*
 * Builds templates in memory, supplies them with rows from a throwaway SQLite database, and reads
 * back what preparing or printing made of them. A test typically fills a template from the view
 * builders and onePage, attaches a query from ScratchDb to a Report, and inspects the prepared
 * pages with placed or placedTexts. Finished PDFs are compared by their pixels instead, through
 * savedPdf and the external pdftoppm program. Queries keep working through the connection that
 * ScratchDb owns, so it must outlive them.
 */
#include "ReportFixture.h"
#include "TestTime.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

ReportView memoView(const QString& name, int left, int top, int width, int height, const QString& text)
{
    // The kind stays at its default, and callers that need a picture, line or rectangle change it
    // afterwards.
    ReportView v;
    v.name = name;
    v.left = left;
    v.top = top;
    v.width = width;
    v.height = height;
    v.text = text;
    return v;
}

ReportView barCodeView(const QString& name, const QString& symbology, int left, int top, int width, int height,
                       const QString& text)
{
    ReportView v = memoView(name, left, top, width, height, text);
    v.kind = ViewKind::BarCode;
    v.symbology = symbology;
    return v;
}

ReportTemplate onePage(std::vector<ReportView> views)
{
    ReportTemplate t;
    ReportPage page;
    page.width = 100000;
    page.height = 180000;
    page.views = std::move(views);
    t.pages.push_back(std::move(page));
    return t;
}

std::vector<Placed> placed(const std::vector<PreparedPage>& pages, const QString& name)
{
    std::vector<Placed> found;
    // Page numbers count from 0. A view repeated by a band gives one entry per copy.
    for (size_t i = 0; i < pages.size(); ++i)
        for (const ReportView& v : pages[i].views)
            if (v.name == name) found.push_back({int(i), v});
    return found;
}

QStringList placedTexts(const std::vector<PreparedPage>& pages, const QString& name)
{
    QStringList texts;
    for (const Placed& p : placed(pages, name)) texts << p.view.text;
    return texts;
}

QString savedPdf(const QTemporaryDir& dir, const QByteArray& pdf)
{
    QFile file(dir.filePath(QStringLiteral("t.pdf")));
    // A short write counts as a failure too, so no caller gets the path of a partial PDF.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    return file.fileName();
}

QByteArray pdfPixels(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString file = savedPdf(dir, pdf);
    if (file.isEmpty()) return {};
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), file,
                                            dir.filePath(QStringLiteral("page"))});
    EXPECT_TRUE(render.waitForFinished(ceilingMs(60000)));
    QByteArray pixels;
    // pdftoppm pads page numbers to equal width, so sorting by name gives page order.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name)) {
        QFile page(dir.filePath(name));
        // The PGM headers are kept, so a different page size also makes two results differ. If
        // nothing was rendered the result is empty, and two failures would compare equal unless
        // the caller checks for that.
        if (page.open(QIODevice::ReadOnly)) pixels += page.readAll();
    }
    return pixels;
}

ScratchDb::ScratchDb(const QString& schema)
{
    const QString path = dir_.filePath(QStringLiteral("scratch.dba"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    // The raw handle is closed before the data layer opens the same file.
    sqlite3_close(db);
    connection_ = std::make_unique<TADOConnection>();
    connection_->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                                     QStringLiteral(";Jet OLEDB:Database Password="));
    connection_->SetLoginPrompt(false);
    connection_->Open();
}

std::unique_ptr<TADOQuery> ScratchDb::query(const QString& sql)
{
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(connection_.get());
    q->SQL()->Add(sql);
    q->Open();
    return q;
}

void requery(TADOQuery& query, const QString& sql)
{
    // The query is closed before its SQL changes, and the old text is cleared because Add appends.
    query.Close();
    query.SQL()->Clear();
    query.SQL()->Add(sql);
    query.Open();
}
