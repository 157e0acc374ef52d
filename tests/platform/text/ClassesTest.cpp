/*
 * Checks a list of text lines and two byte streams: joining and splitting text, editing by
 * zero-based index, the exception on a bad index, and saving to disk. Each test builds its own
 * objects, so the order of the tests does not matter. Text set into a list need not come back the
 * same: line ends are read as LF or CRLF but written as CRLF, also after the last line.
 */
#include "Classes.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TStringList, TextEndsEveryLineWithCrLf)
{
    TStringList list;
    EXPECT_EQ(list.Text(), u""_s);
    list.Add(u"a"_s);
    list.Add(u""_s);
    list.Add(u"中"_s);
    EXPECT_EQ(list.Text(), u"a\r\n\r\n中\r\n"_s);
}

TEST(TStringList, SetTextSplitsAtCrLfOrLf)
{
    struct Case { QString text; QStringList lines; };
    // A line break ends a line rather than separating two, so a trailing one adds no empty line. A
    // lone CRLF is therefore one empty line, while empty text is no line at all.
    const Case cases[] = {
        {u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {u"a\nb\n"_s, {u"a"_s, u"b"_s}},
        {u"a\r\n\r\nb\r\n"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"\r\n"_s, {u""_s}},
        {u""_s, {}},
    };
    for (const Case& c : cases) {
        TStringList list;
        // The earlier line must vanish: setting the text replaces the content and does not append
        // to it.
        list.Add(u"old"_s);
        list.SetText(c.text);
        QStringList got;
        for (int i = 0; i < list.Count(); ++i) got << list[i];
        EXPECT_EQ(got, c.lines) << c.text.toStdString();
    }
}

TEST(TStringList, EditingAndLookup)
{
    TStringList list;
    list.Add(u"b"_s);
    list.Insert(0, u"a"_s);
    // An index equal to the count is valid for inserting and appends; the list holds two lines
    // here. One further raises, as the next test shows.
    list.Insert(2, u"Shop"_s);
    list[1] = u"x"_s;
    EXPECT_EQ(list.Text(), u"a\r\nx\r\nShop\r\n"_s);
    EXPECT_EQ(list.IndexOf(u"SHOP"_s), 2);
    EXPECT_EQ(list.IndexOf(u"none"_s), -1);
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), u"x"_s);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStringList, BadIndexRaises)
{
    TStringList list;
    list.Add(u"a"_s);
    EXPECT_THROW(list.Strings(1), Exception);
    EXPECT_THROW(list[-1], Exception);
    EXPECT_THROW(list.Delete(1), Exception);
    EXPECT_THROW(list.Insert(2, u"b"_s), Exception);
    // The failed calls above must leave the list as it was.
    EXPECT_EQ(list.Count(), 1);
}

TEST(Streams, AppendAndSave)
{
    TStringStream answer("sess=");
    answer.Write("abc");
    EXPECT_EQ(answer.DataString(), QByteArray("sess=abc"));

    QTemporaryDir dir;
    const QString name = dir.filePath(u"app.zip"_s);
    TMemoryStream download;
    download.Write(QByteArray("PK\x03\x04", 4));
    download.SaveToFile(name); // replaces an older file
    // Saving neither empties the stream nor moves where the next write goes, so the second save
    // holds all 4 + 4 bytes.
    download.Write("more");
    download.SaveToFile(name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("PK\x03\x04" "more", 8));
    EXPECT_EQ(download.Size(), 8);

    // A missing folder is not created; the save raises.
    EXPECT_THROW(download.SaveToFile(dir.filePath(u"missing/app.zip"_s)), Exception);
}
