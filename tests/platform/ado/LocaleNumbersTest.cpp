// The program started under the locales a seller's PC may have: numbers read and written
// through the data layer keep their decimal point, and Qt's own buttons speak Chinese.
// Each locale runs the program's start (the test programs start as the program does) in
// a process of its own; the locales the system lacks are made for the run with localedef.
#include "ChildTest.h"
#include "OrderDb.h"
#include "SysUtils.h"
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const char* const ChildMark = "TESS_LOCALE_NUMBERS_CHILD";

// Builds `name` (as de_DE.UTF-8) into `folder`, for LOCPATH; false where the system
// cannot build locales.
bool makeLocale(const QString& folder, const QString& name)
{
    const QString language = name.section(QLatin1Char('.'), 0, 0);
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), language, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                                   QDir(folder).filePath(name)});
    return localedef.waitForFinished(120000) && localedef.exitStatus() == QProcess::NormalExit && localedef.exitCode() == 0;
}

struct LocaleCase {
    const char* name;
    const char* variable;   // the variable set, the others unset
    const char* value;
    const char* built;      // the locale the run needs built, or nullptr
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleNumbersTest : public ::testing::TestWithParam<LocaleCase> {};
}  // namespace

TEST(LocaleNumbersChild, NumbersAndButtons)
{
    if (qEnvironmentVariableIsEmpty(ChildMark)) GTEST_SKIP() << "run by LocaleNumbersTest in a process of its own";
    OrderDb db;
    auto connection = connect(db);
    auto orders = openQuery(*connection, QStringLiteral("select * from shou where id=2"));
    TField* paid = orders->FieldByName(QStringLiteral("付款总额"));
    EXPECT_EQ(paid->AsString(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(paid->AsFloat(), 12.5);
    orders->Edit();
    paid->SetValue(QStringLiteral("8.75"));
    orders->Post();
    EXPECT_EQ(db.scalar(QStringLiteral("select 付款总额 from shou where id=2")).toDouble(), 8.75);
    EXPECT_EQ(paid->AsString(), QStringLiteral("8.75"));
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0.3"));

    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    QString texts = box.button(QMessageBox::Ok)->text() + box.button(QMessageBox::Cancel)->text()
                          + box.button(QMessageBox::Yes)->text() + box.button(QMessageBox::No)->text();
    EXPECT_EQ(texts.remove(QLatin1Char('&')).remove(QRegularExpression(QStringLiteral("\\(.\\)"))),
              QStringLiteral("确定取消是否"));
}

TEST_P(LocaleNumbersTest, NumbersKeepTheirPointAndButtonsSpeakChinese)
{
    const LocaleCase& c = GetParam();
    QTemporaryDir locales;
    if (c.built && !makeLocale(locales.path(), QString::fromLatin1(c.built)))
        GTEST_SKIP() << "localedef cannot build " << c.built;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANG", "LANGUAGE"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    if (c.built) environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QString::fromLatin1(ChildMark), QStringLiteral("1"));
    const ChildVerdict child = runChildTest(environment, QStringLiteral("LocaleNumbersChild.NumbersAndButtons"));
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleNumbersTest,
    ::testing::Values(LocaleCase{"C", "LANG", "C", nullptr}, LocaleCase{"C_UTF8", "LANG", "C.UTF-8", nullptr},
                      LocaleCase{"english_LC_ALL", "LC_ALL", "en_US.UTF-8", "en_US.UTF-8"},
                      LocaleCase{"german_LANG", "LANG", "de_DE.UTF-8", "de_DE.UTF-8"},
                      LocaleCase{"german_LC_NUMERIC", "LC_NUMERIC", "de_DE.UTF-8", "de_DE.UTF-8"},
                      LocaleCase{"english_LANGUAGE", "LANGUAGE", "en_US:en", nullptr}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });
