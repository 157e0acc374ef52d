#include "ChineseLocale.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <utility>

void chooseChineseLocale()
{
    // Qt reads LC_ALL first; the C library never sees the name, so it need not be
    // installed. QFileSystemModel formats its dates and sizes with the system locale.
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray was = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (wasSet) qputenv("LC_ALL", was);
    else qunsetenv("LC_ALL");
    // The browser engine asks for its pages' language by the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

namespace {
// The kinds Qt's file dialogs name in their 类型 column: the catalogue Qt ships still
// has them under the context Qt 5 used, so a folder would read "Folder".
class FileKindTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> kinds[] = {
            {"Folder", "文件夹"}, {"File", "文件"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}, {"Unknown", "未知"}};
        for (const auto& [english, chinese] : kinds)
            if (qstrcmp(source, english) == 0) return QString::fromUtf8(chinese);
        return {};
    }
};
}  // namespace

void installChineseTexts()
{
    QCoreApplication::installTranslator(new FileKindTexts(QCoreApplication::instance()));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The standard buttons (确定, 取消, 是, 否), the file dialogs, the browser's menus.
    for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        auto* texts = new QTranslator(QCoreApplication::instance());
        if (texts->load(QString::fromLatin1(catalogue), folder)) QCoreApplication::installTranslator(texts);
        else delete texts;
    }
}

void keepNumbersWithPoint() { std::setlocale(LC_NUMERIC, "C"); }
