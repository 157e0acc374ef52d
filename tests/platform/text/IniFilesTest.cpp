#include "Gbk.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class TIniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(u"zered.dba"_s);
};

} // namespace

TEST_F(TIniFileTest, MissingFileSectionOrKeyGivesDefault)
{
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(u"rname"_s, u"id"_s, u"none"_s), u"none"_s);
    EXPECT_EQ(ini.ReadInteger(u"secm"_s, u"days"_s, 1), 1);
    EXPECT_FALSE(QFile::exists(path)); // reading creates nothing

    writeBytes(path, "[secm]\r\ndays=abc\r\nempty=\r\n");
    EXPECT_EQ(ini.ReadInteger(u"secm"_s, u"days"_s, 1), 1);   // not a number
    EXPECT_EQ(ini.ReadInteger(u"secm"_s, u"empty"_s, 7), 7);
    EXPECT_EQ(ini.ReadString(u"secm"_s, u"empty"_s, u"d"_s), u""_s); // present but empty
    EXPECT_EQ(ini.ReadString(u"other"_s, u"days"_s, u"d"_s), u"d"_s);
}

TEST_F(TIniFileTest, FirstWriteCreatesGbkFile)
{
    TIniFile ini(path);
    ini.WriteString(u"login"_s, u"item"_s, u"张三"_s);
    ini.WriteInteger(u"secm"_s, u"days"_s, -3);
    ini.UpdateFile();
    EXPECT_EQ(fileBytes(path), "[login]\r\nitem=" + toGbk(u"张三"_s) + "\r\n[secm]\r\ndays=-3\r\n");
    EXPECT_EQ(ini.ReadString(u"login"_s, u"item"_s, {}), u"张三"_s);
    EXPECT_EQ(ini.ReadInteger(u"secm"_s, u"days"_s, 1), -3);
}

TEST_F(TIniFileTest, NamesCompareWithoutCase)
{
    writeBytes(path, "[Pacid]\nF10rd = 4 \n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(u"pacid"_s, u"f10rd"_s, 1), 4);
    ini.WriteInteger(u"PACID"_s, u"f10RD"_s, 5);
    ini.UpdateFile();
    EXPECT_EQ(fileBytes(path), "[Pacid]\r\nF10rd=5\r\n"); // rewritten in place, spelling kept
}

// The keys a section holds are those its values are read by: the first section of the
// name, comments left out, each key once, the writes not yet made among them.
TEST_F(TIniFileTest, ASectionsKeysAreThoseItsValuesAreReadBy)
{
    writeBytes(path, "[zt76.rmf]\r\n;PrinterName=old\r\nPrinterName=" + toGbk(u"热敏机"_s) +
                         "\r\n clrno = 5\r\nCLRNO=6\r\n[other]\r\nx=1\r\n[ZT76.RMF]\r\nlater=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadSection(u"Zt76.rmf"_s), QStringList({u"PrinterName"_s, u"clrno"_s}));
    EXPECT_EQ(ini.ReadSection(u"none"_s), QStringList());
    ini.WriteString(u"zt76.rmf"_s, u"logo"_s, u"1"_s);
    ini.WriteString(u"zt76.rmf"_s, u"printername"_s, u"P"_s);
    EXPECT_EQ(ini.ReadSection(u"zt76.rmf"_s), QStringList({u"PrinterName"_s, u"clrno"_s, u"logo"_s}));
    for (const QString& key : ini.ReadSection(u"zt76.rmf"_s)) EXPECT_NE(ini.ReadString(u"zt76.rmf"_s, key, u"-"_s), u"-"_s);
}

TEST_F(TIniFileTest, WriteKeepsOtherLinesInOrder)
{
    const QByteArray before =
        "; written by hand\r\n"
        "[printer]\r\n"
        "use=" + toGbk(u"默认打印机"_s) + "\r\n"
        "odd line without equals\r\n"
        "\r\n"
        "[1.rmf]\r\n"
        "mmPrintOffsetTop=100\r\n";
    writeBytes(path, before);
    TIniFile ini(path);
    ini.WriteString(u"printer"_s, u"item"_s, u"A,B"_s);
    ini.WriteInteger(u"1.rmf"_s, u"mmPrintOffsetTop"_s, 200);
    ini.UpdateFile();
    EXPECT_EQ(fileBytes(path),
              "; written by hand\r\n"
              "[printer]\r\n"
              "use=" + toGbk(u"默认打印机"_s) + "\r\n"
              "odd line without equals\r\n"
              "item=A,B\r\n"
              "\r\n"
              "[1.rmf]\r\n"
              "mmPrintOffsetTop=200\r\n");
}

TEST_F(TIniFileTest, SectionNameWithBracketAsSecondByte)
{
    // 誡 is D5 5D: its second byte is "]".
    TIniFile ini(path);
    ini.WriteString(u"誡1"_s, u"k"_s, u"v"_s);
    ini.UpdateFile();
    EXPECT_EQ(ini.ReadString(u"誡1"_s, u"k"_s, {}), u"v"_s);
    EXPECT_EQ(ini.ReadString(u"誡"_s, u"k"_s, u"none"_s), u"none"_s);
}

// Template names are section names: brackets and edge blanks are part of them, and a
// section written before keeps being found.
TEST_F(TIniFileTest, SectionNamesComeBackWhole)
{
    writeBytes(path, "[pacid]\r\nf10rd=4\r\n[x] \r\nk=plain\r\n");
    TIniFile ini(path);
    const QString names[] = {u"[顺丰]"_s, u"a]b"_s, u"[x"_s, u" x"_s, u"x "_s, u"] "_s};
    for (const QString& name : names) ini.WriteString(name, u"k"_s, u"<"_s + name + u">"_s);
    ini.UpdateFile();
    for (const QString& name : names)
        EXPECT_EQ(ini.ReadString(name, u"k"_s, {}), u"<"_s + name + u">"_s) << name.toStdString();
    EXPECT_EQ(ini.ReadString(u"x"_s, u"k"_s, {}), u"plain"_s);
    EXPECT_EQ(ini.ReadInteger(u"pacid"_s, u"f10rd"_s, 1), 4);
}

// "€" is one byte in code page 936; a section named with it (a delivery note called
// "满100€包邮") keeps its keys, and rewriting one adds no second section.
TEST_F(TIniFileTest, SectionNameWithEuroSign)
{
    TIniFile ini(path);
    ini.WriteString(u"满100€包邮"_s, u"PrinterName"_s, u"A"_s);
    ini.WriteString(u"满100€包邮"_s, u"PrinterName"_s, u"B"_s);
    ini.WriteString(u"next"_s, u"k"_s, u"v"_s);
    ini.UpdateFile();
    EXPECT_EQ(ini.ReadString(u"满100€包邮"_s, u"PrinterName"_s, {}), u"B"_s);
    EXPECT_EQ(ini.ReadString(u"next"_s, u"k"_s, {}), u"v"_s);
    EXPECT_EQ(fileBytes(path), toGbk(u"[满100€包邮]\r\nPrinterName=B\r\n[next]\r\nk=v\r\n"_s));
}

// A name GBK cannot hold (the user who logs in) is kept, not turned into "?" that
// would name nobody, or somebody else.
TEST_F(TIniFileTest, TextGbkLacksReadsBackAsWritten)
{
    TIniFile ini(path);
    ini.WriteString(u"login"_s, u"item"_s, u"小美🌸"_s);
    ini.WriteString(u"секция"_s, u"ключ"_s, u"значение😀"_s);
    ini.UpdateFile();
    EXPECT_EQ(ini.ReadString(u"login"_s, u"item"_s, {}), u"小美🌸"_s);
    EXPECT_EQ(ini.ReadString(u"секция"_s, u"ключ"_s, {}), u"значение😀"_s);
    EXPECT_FALSE(fileBytes(path).contains('?'));
}

TEST_F(TIniFileTest, WritersKeepEachOthersKeys)
{
    // The program and the print library each hold their own object on rm.dba.
    TIniFile program(path);
    TIniFile library(path);
    program.WriteString(u"printer"_s, u"use"_s, u"P1"_s);
    program.UpdateFile();
    library.WriteInteger(u"2.rmf"_s, u"mmPrintOffsetLeft"_s, 300);
    library.UpdateFile();
    program.WriteString(u"printer"_s, u"item"_s, u"P1,P2"_s);
    program.UpdateFile();
    EXPECT_EQ(library.ReadString(u"printer"_s, u"item"_s, {}), u"P1,P2"_s);
    EXPECT_EQ(program.ReadInteger(u"2.rmf"_s, u"mmPrintOffsetLeft"_s, 0), 300);
    EXPECT_EQ(program.ReadString(u"printer"_s, u"use"_s, {}), u"P1"_s);
}

TEST_F(TIniFileTest, UnreachableFolderRaises)
{
    // The LAN write test: a share that is not there must not pass for a stored name.
    QFile plain(dir.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& name : {dir.filePath(u"missing/Tessaly/temp.ini"_s), dir.filePath(u"plain/temp.ini"_s)}) {
        TIniFile ini(name);
        ini.WriteString(u"rname"_s, u"id"_s, u"S"_s);
        EXPECT_THROW(ini.UpdateFile(), Exception) << name.toStdString();
        EXPECT_EQ(ini.ReadString(u"rname"_s, u"id"_s, u"none"_s), u"none"_s);
    }
}

TEST_F(TIniFileTest, FailedWriteLeavesOldFileWhole)
{
    TIniFile ini(path);
    ini.WriteString(u"sec"_s, u"count"_s, u"1"_s);
    ini.UpdateFile();
    const QByteArray before = fileBytes(path);

    // A full disk, simulated by a file size limit (root ignores folder permissions).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = rlim_t(before.size() + 4);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        ini.WriteString(u"sec"_s, u"item0"_s, QString(200, u'x'));
        ini.UpdateFile();
    } catch (const Exception&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"zered.dba"_s}); // no temporary left
}

// The settings at close are some forty values: one replace of the file for all of them,
// made when the object goes, after which any other reader finds every value.
TEST_F(TIniFileTest, BurstOfWritesReplacesTheFileOnce)
{
    writeBytes(path, "[other]\r\nkept=1\r\n");
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO), 0);
    auto replaces = [&] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                if (QByteArray(reinterpret_cast<inotify_event*>(p)->name) == "zered.dba") ++count;
        return count;
    };
    {
        TIniFile ini(path);
        for (int i = 0; i < 40; ++i) ini.WriteInteger(u"grid"_s, u"col"_s + QString::number(i), 100 + i);
        EXPECT_EQ(ini.ReadInteger(u"grid"_s, u"col39"_s, 0), 139);   // its own writes, at once
        EXPECT_EQ(replaces(), 0);
    }
    EXPECT_EQ(replaces(), 1);
    close(watch);

    const TIniFile reader(path);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(reader.ReadInteger(u"grid"_s, u"col"_s + QString::number(i), 0), 100 + i);
    EXPECT_EQ(reader.ReadInteger(u"other"_s, u"kept"_s, 0), 1);
}
