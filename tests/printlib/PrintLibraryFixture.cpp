/*
 * Prepares a fresh program folder for each test, loads the print library from it and collects what
 * the library prints and shows. The print server and the log handler last for a whole suite, while
 * SetUp refills the folder and the database rows, clears the shown messages and looks up the two
 * exports that the call wrappers need. Printed files are found by difference: SetUp notes those
 * already on the server, and printedPdfs returns only later ones. The in-process fixture runs the
 * same preparation first, then creates the window itself on that folder.
 */
#include "PrintLibraryFixture.h"
#include "ADODB.h"
#include "Gbk.h"
#include "IniFiles.h"
#include "Library.h"
#include "ProgramDir.h"
#include "TForm1.h"
#include "TestPdf.h"
#include "TestTime.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

PrivateCups* PrintLibraryTest::cups = nullptr;

namespace {
// Guards shownMessages, since Qt calls a message handler on whichever thread logs.
QMutex messagesMutex;
QStringList shownMessages;
QtMessageHandler previousHandler = nullptr;

// The library's dialogs, unanswered in a headless run, are logged through Qt.
void collectMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The option lets the capture run across line breaks, so a dialog text of several lines is
    // kept whole.
    static const QRegularExpression box(QStringLiteral("^Unexpected dialog, nobody answered it: caption .* text (.*)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const auto m = box.match(text);
    if (m.hasMatch()) {
        QMutexLocker lock(&messagesMutex);
        shownMessages << m.captured(1);
        return;
    }
    if (previousHandler) previousHandler(type, context, text);
}

int jobNumber(const QString& file)
{
    // "job-12.pdf" gives 12. A name that does not match captures nothing, and toInt then gives 0,
    // so such a file sorts first.
    static const QRegularExpression id(QStringLiteral("job-(\\d+)\\.pdf$"));
    return id.match(file).captured(1).toInt();
}
}

void PrintLibraryTest::SetUpTestSuite()
{
    cups = new PrivateCups;
    previousHandler = qInstallMessageHandler(collectMessages);
}

void PrintLibraryTest::TearDownTestSuite()
{
    // Put back before the next suite starts. Otherwise its SetUpTestSuite would receive
    // collectMessages as the previous handler, and the first ordinary log line would make the
    // handler call itself without end.
    qInstallMessageHandler(previousHandler);
    delete cups;
    cups = nullptr;
}

void PrintLibraryTest::SetUp()
{
    ASSERT_TRUE(cups->started()) << cups->error().toStdString();
    {
        QMutexLocker lock(&messagesMutex);
        shownMessages.clear();
    }
    printedBefore_ = cups->printedFiles();
    ASSERT_TRUE(QFile::copy(builtProgramDir() + QStringLiteral("libprint.so"), dir.file(QStringLiteral("libprint.so"))));
    QDir().mkpath(dir.file(QStringLiteral("rept")));
    for (const QString& name : QDir(QStringLiteral(PRINTLIB_TEMPLATES)).entryList({QStringLiteral("*.rmf")}, QDir::Files)) {
        // QFile::copy does not overwrite, so a template already in the folder has to go first.
        QFile::remove(dir.file(QStringLiteral("rept/") + name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PRINTLIB_TEMPLATES) + name, dir.file(QStringLiteral("rept/") + name)));
    }
    // The tests pick a template by its row number, so the order matters: TemplateAdaptationTest
    // counts on row 2 being p1 and row 3 being w0.
    execSql(QStringLiteral("delete from report"));
    execSql(QStringLiteral("insert into report (name,group,id,code,sort,visible) values ('中通','热敏','t0','ZTO',1,-1)"));
    execSql(QStringLiteral("insert into report (name,group,id,code,sort,visible) values ('中通','多打','p1','ZTO',2,-1)"));
    execSql(QStringLiteral("insert into report (name,group,id,code,sort,visible) values ('中通','热敏','w0','POSTB',3,-1)"));
    execSql(QStringLiteral("insert into report (name,group,id,sort,visible) values ('发货单','发货单','note0',1,-1)"));
    execSql(QStringLiteral("update tuser set 姓名='李寄件',电话='02088880000',网址=''"));

    // Loaded as tessdesk loads it: from the program folder, both exports by name.
    HMODULE library = LoadLibrary(dir.file(QStringLiteral("libprint.so")));
    ASSERT_TRUE(library);
    // The casts are unchecked: the two function types in the header must match the library's
    // exports in argument order and width.
    taskKeys_ = reinterpret_cast<TaskKeysFn>(GetProcAddress(library, "TaskKeys"));
    md5Basegw_ = reinterpret_cast<Md5BasegwFn>(GetProcAddress(library, "md5Basegw"));
    ASSERT_TRUE(taskKeys_ && md5Basegw_);
}

// googletest runs TearDown even when an assertion stopped SetUp, so taskKeys_ may still be null
// here.
void PrintLibraryTest::TearDown()
{
    // The library stays loaded, as in the program: its windows live until the end.
    if (taskKeys_) taskKeys_(0, 0, nullptr, nullptr, 0, 0, 0, 0);
}

int PrintLibraryTest::taskKeys(int kind, int tplRow, const char* text1, const char* text2, int shopRow, int dpi)
{
    return taskKeys_(kind, tplRow, text1, text2, shopRow, dpi, 0x12345678u, 0);
}

int PrintLibraryTest::taskKeys(int kind, int tplRow, const QString& text1, const QString& text2, int shopRow, int dpi)
{
    // The byte arrays are named so that the pointers stay valid during the call. An empty QString
    // arrives as an empty C string, not as nullptr; use the other overload for that.
    const QByteArray a = toGbk(text1);
    const QByteArray b = toGbk(text2);
    return taskKeys(kind, tplRow, a.constData(), b.constData(), shopRow, dpi);
}

QByteArray PrintLibraryTest::md5Basegw(const char* a, const char* content, const char* c)
{
    return QByteArray(md5Basegw_(a, content, c));
}

void PrintLibraryTest::setSecret(const QString& secret)
{
    TIniFile(dir.file(QStringLiteral("services.ini"))).WriteString(QStringLiteral("services"), QStringLiteral("gatewaysecret"), secret);
}

void PrintLibraryTest::execSql(const QString& sql)
{
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.file(QStringLiteral("order.dba")));
    TADOQuery query;
    query.SetConnection(&connection);
    query.SQL()->SetText(sql);
    query.ExecSQL();
}

QString PrintLibraryTest::queryValue(const QString& sql)
{
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.file(QStringLiteral("order.dba")));
    TADOQuery query;
    query.SetConnection(&connection);
    query.SQL()->SetText(sql);
    query.Open();
    // No row gives a null string, which a caller's toInt turns into 0.
    return query.IsEmpty() ? QString() : query.Fields(0)->AsString();
}

int PrintLibraryTest::addOrder(const QString& columns)
{
    execSql(QStringLiteral("insert into shou (tid) values ('')"));
    // Takes the highest id as the row just inserted, which holds as long as ids rise and nothing
    // else inserts in between.
    const int id = queryValue(QStringLiteral("select max(id) from shou")).toInt();
    execSql(QStringLiteral("update shou set ") + columns + QStringLiteral(" where id=") + QString::number(id));
    return id;
}

void PrintLibraryTest::writeRmDba(const QString& text)
{
    QFile file(dir.file(QStringLiteral("rm.dba")));
    // Opening with WriteOnly empties the file, so each call replaces the earlier settings. A
    // failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(toGbk(text));
}

QStringList PrintLibraryTest::printedPdfs(int count, int waitMs)
{
    QStringList fresh;
    const QDeadlineTimer deadline(ceilingMs(waitMs));
    do {
        // Each round rebuilds the list from scratch, so no file is counted twice. The loop body
        // runs at least once, even with no waiting time.
        fresh.clear();
        for (const QString& file : cups->printedFiles())
            if (!printedBefore_.contains(file)) fresh << file;
        if (fresh.size() >= count) break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    // Sorted by number, because as text job-10 would come before job-9.
    std::sort(fresh.begin(), fresh.end(), [](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
    // The device may still be writing the last one.
    for (const QString& file : fresh)
        waitUntil([&] { return !pdfText(file).isEmpty(); }, 5000);
    return fresh;
}

QString PrintLibraryTest::pdfText(const QString& file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // If the tool fails or the file is not readable yet, the text is empty, which printedPdfs
    // takes as a reason to keep waiting.
    text.waitForFinished();
    // Some CJK fonts map their glyphs back to the Kangxi radicals; compare the plain forms.
    return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

std::vector<QImage> PrintLibraryTest::pages(const QString& file) { return pdfPages(file); }

std::string PrintLibraryTest::barCode(const QString& file) { return pdfBarCode(file); }

std::vector<QImage> PrintLibraryTest::pictures(const QString& file)
{
    return pdfImages(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file}, QStringLiteral("picture"));
}

PrintLibraryTest::Ink PrintLibraryTest::inkOf(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Grey levels of 200 and above count as blank, so faint edge smoothing neither joins two marks
    // nor makes one.
    auto dark = [&grey](int x, int y) { return qGray(grey.pixel(x, y)) < 200; };
    auto inked = [&](int x) {
        for (int y = 0; y < grey.height(); ++y)
            if (dark(x, y)) return true;
        return false;
    };
    Ink ink;
    bool inMark = false;
    for (int x = 0; x < grey.width(); ++x) {
        const bool here = inked(x);
        // A mark is counted where ink follows a blank column: blank, ink, ink, blank, ink gives 2.
        if (here && !inMark) ++ink.marks;
        inMark = here;
    }
    // A null picture has width 0, and the edge checks below would read column -1.
    if (grey.isNull()) return ink;
    ink.touchesEdge = inked(0) || inked(grey.width() - 1);
    // The side columns are done; this walks the top and bottom rows and stops at the first ink.
    for (int x = 0; x < grey.width() && !ink.touchesEdge; ++x) ink.touchesEdge = dark(x, 0) || dark(x, grey.height() - 1);
    return ink;
}

QStringList PrintLibraryTest::messages() const
{
    QMutexLocker lock(&messagesMutex);
    return shownMessages;
}

void InProcessLibraryTest::SetUp()
{
    PrintLibraryTest::SetUp();
    setExeDirOverride(dir.path());
    Form1 = new TForm1(nullptr);
    Form1->storeCall(20, 0, "0", "", 0, 0, 0, 0);
    Form1->FormCreate(Form1);
}

void InProcessLibraryTest::TearDown()
{
    // Undone in the reverse order of SetUp: the window goes while the folder override still holds.
    delete Form1;
    Form1 = nullptr;
    setExeDirOverride(QString());
    PrintLibraryTest::TearDown();
}

void InProcessLibraryTest::prepare(int kind, int tplRow, const QByteArray& text1, int dpi)
{
    Form1->storeCall(kind, tplRow, text1.constData(), "", 1, dpi, 0, 0);
    // Works on the call stored just above, so the two lines cannot change places.
    Form1->prepareJob();
}
