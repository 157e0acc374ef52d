// The databases and the name dictionary that the build lays into the program
// folder, checked as the program will use them.
#include "Gbk.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class Db {
public:
    explicit Db(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~Db() { sqlite3_close(db_); }

    // Empty when the statement is accepted, else SQLite's message.
    QString prepareError(const QString& sql) const
    {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
        sqlite3_finalize(st);
        return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    }

    void exec(const QString& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << err;
        sqlite3_free(err);
    }

    // Every row of the result, its columns joined by "|".
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << cols.join('|');
        }
        sqlite3_finalize(st);
        return out;
    }

    QString value(const QString& sql) const
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }

private:
    sqlite3* db_ = nullptr;
};

class ShippedData : public ::testing::Test {
protected:
    TempProgramDir dir;
    Db order{dir.file("order.dba")};
    Db archive{dir.file("backup.dba")};
};

TEST_F(ShippedData, EachDatabaseHoldsItsTablesAndNoneThatTheProgramCreates)
{
    const QString tables = "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name";
    EXPECT_EQ(order.rows(tables), (QStringList{"cngra", "code", "itemlt", "report", "shou", "tuser", "userid"}));
    EXPECT_EQ(archive.rows(tables), (QStringList{"jxc_citem", "sheng", "shou"}));
}

// Every column list the program names must be accepted as it stands, so that a
// column missing from the shipped layout shows here and not at a user's desk.
TEST_F(ShippedData, StatementsOfTheProgramFindTheirColumns)
{
    const QStringList orderStatements = {
        "select tid,oid,ordercount,orderno,gid,odlb,buyer_nick,内件信息,快单打印,买家留言,卖家备注,订单号,paytime,"
        "pay_time,退款,付款总额,运费,代收金额,运费险,其它,总数量,数量,昵称,姓名,name,地址,详细地址,电话,refound from shou",
        "select id,店铺,channel,statu,type,cod,trade_from,creatime,message,旗帜,手机,固话,省,城市,区,town,邮编,国家,"
        "num_iid,品名,规格,properties,商家编码,pic,单价,保价金额,invoice_name,sendname,sendphone,单位名称,saddr,"
        "收件网点,收件网点编码,快递,快递单号,重量,付款方式,目的地,目的地编码,集包地,集包地编码,到达,货单打印,"
        "printime,outb,已发货,sendtime,总重 from shou",
        "select 姓名,地址,电话,签名,单位名称,始发地,自定义1,自定义2,固话,手机,网点,网址,备注,用户名,sess,省,区县,城市,"
        "街道,详址,邮编,快递,密码,seller_id,ver,sesst,type from tuser",
        "select lb,shop,resess,retime,firsttime,lasttime,cp,branch_code,prov,city,area,town from tuser",
        "select user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\",email,sess,resess from userid order by \"index\"",
        "select name,\"group\",id,\"index\",code,sort,gname,numbo,logo,typ,typtext1,typtext2,typtext3,cid,did,visible,"
        "cmid,zjid from report where (\"group\"='多打' or \"group\"='热敏') and visible>-2 order by sort",
        "select name,id,默认 from report where (\"group\"='发货单') order by sort",
        "select id,gram from cngra",
        "select 省份,城市,地区,代码,邮编 from code",
        "select name,l1,l2 from itemlt",
    };
    for (const QString& sql : orderStatements)
        EXPECT_EQ(order.prepareError(sql), QString()) << sql.toStdString();

    const QStringList archiveStatements = {
        "select id,zid,品名,简称,modi,type,modified from jxc_citem where type<>1 and modi=1 order by type desc",
        "select 省 from sheng",
    };
    for (const QString& sql : archiveStatements)
        EXPECT_EQ(archive.prepareError(sql), QString()) << sql.toStdString();
}

TEST_F(ShippedData, ArchiveShouPairsWithTheOrderShouColumnByColumn)
{
    const QString columns = "select name||' '||type from pragma_table_info('shou') where name<>'id' order by cid";
    EXPECT_EQ(archive.rows(columns), order.rows(columns));
    EXPECT_EQ(order.value("select name from pragma_table_info('shou') where cid=0"), "id");
    EXPECT_EQ(archive.value("select name from pragma_table_info('shou') where cid=0"), "id");

    // The round trip the archive transfer makes: a new order row, with the
    // table's defaults, copied twice by "select *" into the archive.
    order.exec("insert into shou (tid,订单号,outb) values ('T1','T1',1)");
    const QString orderDb = dir.file("order.dba").replace("'", "''");
    archive.exec("attach '" + orderDb + "' as ext");
    archive.exec("insert into shou select * from ext.shou where outb=1");
    archive.exec("insert into shou select * from ext.shou where outb=1");
    EXPECT_EQ(archive.rows("select id,tid,gid,快单打印,已发货,单价,姓名 from shou"),
              (QStringList{"1|T1|0|0|0|0.0|", "1|T1|0|0|0|0.0|"}));

    // The order table never hands out an id twice, even after the last row goes.
    order.exec("delete from shou");
    order.exec("insert into shou (tid) values ('T2')");
    EXPECT_EQ(order.value("select id from shou"), "2");
}

TEST_F(ShippedData, RegionTableIsCompleteAndShapedForTheAddressParser)
{
    EXPECT_EQ(order.value("select count(distinct 省份) from code"), "34");
    EXPECT_GT(order.value("select count(*) from code").toInt(), 2900);
    EXPECT_EQ(order.value("select count(*) from code where 省份='' or 城市='' or 地区='' or 代码=''"), "0");
    EXPECT_EQ(order.value("select count(*) - count(distinct 代码) from code"), "0");

    // A municipality is its own city; the placeholders of the statistical
    // tables never reach a waybill.
    for (const char* m : {"北京市", "天津市", "上海市", "重庆市"})
        EXPECT_EQ(order.rows(QString("select distinct 城市 from code where 省份='%1'").arg(m)), QStringList{m});
    EXPECT_EQ(order.value("select count(*) from code where 城市 in ('市辖区','县') or 城市 like '%直辖%'"), "0");
    EXPECT_EQ(order.value("select 城市 from code where 省份='湖北省' and 地区='仙桃市'"), "仙桃市");
    EXPECT_EQ(order.value("select count(*) from code where 城市='北京市'"), "16");
    for (const char* r : {"香港", "澳门", "台湾", "广西壮族自治区", "内蒙古自治区"})
        EXPECT_NE(order.value(QString("select count(*) from code where 省份='%1'").arg(r)), "0") << r;

    // Every name survives the trip through GBK that the parser makes.
    for (const QString& name : order.rows("select 省份||城市||地区 from code"))
        ASSERT_EQ(fromGbk(toGbk(name)), name);

    // The province list of the archive names the same provinces.
    const QStringList provinces = order.rows("select distinct 省份 from code");
    const QStringList sheng = archive.rows("select 省 from sheng");
    EXPECT_EQ(QSet<QString>(sheng.begin(), sheng.end()), QSet<QString>(provinces.begin(), provinces.end()));
    EXPECT_EQ(sheng.size(), 34);
}

TEST_F(ShippedData, FirstContentIsWhatAFreshStartNeeds)
{
    EXPECT_EQ(order.rows("select 用户名 from tuser"), QStringList{"admin"});
    EXPECT_EQ(order.value("select count(*) from userid"), "0");
    EXPECT_EQ(order.value("select count(*) from shou"), "0");
    EXPECT_EQ(archive.value("select count(*) from shou"), "0");

    // Both deliverables address templates by position in "order by sort".
    EXPECT_EQ(order.value("select count(*) - count(distinct sort) from report"), "0");
    EXPECT_EQ(order.value("select count(*) - count(distinct id) from report"), "0");
    EXPECT_EQ(order.value("select count(*) from report where visible<>-1"), "0");
    EXPECT_EQ(order.value("select count(*) from report where \"group\"='发货单' and 默认<>0"), "1");
    EXPECT_NE(order.value("select count(*) from report where \"group\"='多打'"), "0");
    EXPECT_NE(order.value("select count(*) from report where \"group\"='热敏'"), "0");
    EXPECT_EQ(order.value("select count(*) from report where id not in (select id from cngra)"), "0");
}

// The freshly built program runs from the build tree: everything it looks for
// beside itself is there.
TEST(ProgramFolder, HoldsWhatTheProgramExpectsBesideItself)
{
    const QDir dir(builtProgramDir());
    for (const char* file : {"tessdesk", "libprint.so", "order.dba", "backup.dba", "nav.dc"})
        EXPECT_TRUE(QFileInfo(dir.filePath(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(dir.filePath("tessdesk")).isExecutable());
    for (const char* folder : {"rept", "pic", "help", "com"})
        EXPECT_TRUE(QFileInfo(dir.filePath(folder)).isDir()) << folder;
}

TEST(NameDictionary, IsGbkInTheFormatTheNameSearchReads)
{
    QFile f(shippedDir() + "nav.dc");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_FALSE(fromGbk(bytes).contains('?'));
    ASSERT_TRUE(bytes[0] == ' ' || bytes[0] == '\r' || bytes[0] == '\n');

    // Where each double-byte character first occurs, at character starts only:
    // the search examines nothing else.
    QHash<QByteArray, qsizetype> firstSeen;
    for (qsizetype p = 0; p < bytes.size();) {
        if (static_cast<unsigned char>(bytes[p]) < 0x80) {
            ++p;
            continue;
        }
        const QByteArray ch = bytes.mid(p, 2);
        if (!firstSeen.contains(ch)) firstSeen.insert(ch, p);
        p += 2;
    }

    // The entries: runs of double-byte characters between blanks and CR LF.
    int singles = 0, doubles = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ASSERT_TRUE(bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n') << "byte " << i;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) end += 2;
        ASSERT_TRUE(end - i == 2 || end - i == 4) << "entry at byte " << i;
        ASSERT_TRUE(bytes[i - 1] == ' ' || bytes[i - 1] == '\n') << "entry at byte " << i;
        if (end - i == 2) {
            ++singles;
            ASSERT_TRUE(end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '\r')) << "entry at byte " << i;
        } else {
            ++doubles;
        }
        // Found the way the name search looks: at the first occurrence of its
        // first character, as a one-character entry or followed by its second.
        const qsizetype r = firstSeen.value(bytes.mid(i, 2));
        const bool found = (bytes[r - 1] == ' ' || bytes[r - 1] == '\n')
                           && (bytes[r + 2] == ' ' || bytes[r + 2] == '\r' || bytes.mid(r + 2, 2) == bytes.mid(i + 2, 2));
        EXPECT_TRUE(found) << "entry at byte " << i << " is hidden by an earlier occurrence of its first character";
        i = end;
    }
    EXPECT_GT(singles, 300);
    EXPECT_GT(doubles, 30);
}

}  // namespace
