/*
 * Gives tests small order and archive databases and a way to run Jet SQL on them with SQLite.
 * JetDb::run translates the statement, attaches the databases it needs, lets runSqlite bind and
 * step it, and detaches them again; execScript passes plain SQLite through untranslated.
 * JetFixture builds a master pair of files on first use and copies it into a folder of its own, so
 * what one test changes does not reach the next. Failed SQL is thrown as std::runtime_error
 * carrying SQLite's message and the statement.
 */
#include "JetDb.h"
#include "JetSql.h"
#include "TestPaths.h"
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// Reads the connection's last error, so it has to run before another call on db replaces the
// message.
[[noreturn]] void sqlFail(sqlite3* db, const QString& sql)
{
    throw std::runtime_error((QString::fromUtf8(sqlite3_errmsg(db)) + " -- " + sql).toStdString());
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

// The test rows. Order T2 is a merged parcel (rows 2 and 3); the recipient
// O'Brien carries an apostrophe; row 4 has a NULL landline; rows 6 to 8 are
// archived (outb 2) with print times around the purge's 24-hour line.
const char* kOrderRows = R"SQL(
INSERT INTO shou (id,tid,gid,ordercount,orderno,refound,订单号,statu,type,昵称,buyer_nick,买家留言,卖家备注,旗帜,
  姓名,name,手机,固话,电话,省,城市,区,town,详细地址,品名,规格,商家编码,数量,总数量,单价,付款总额,运费,其它,运费险,
  内件信息,退款,快递,快递单号,到达,快单打印,货单打印,printime,outb,已发货,sendtime,总重,pay_time,creatime,trade_from,店铺)
VALUES
 (1,'T1',1,1,1,0,'T1','等待发货','COD','alice','alice','请发EMS','易碎',1,'张三','张三','13800000001','010-1','13800000001 010-1',
  '北京','北京市','朝阳区','望京街道','望京1号','杯子','红','A1',2,2,75,150,10,0,1,'杯子x2','','圆通','YT001','√',0,0,NULL,0,0,NULL,1.5,
  '2024-05-02 10:00:00','2024-05-02 09:00:00','pc','shopA'),
 (2,'T2',0,2,1,0,'T2','等待发货','','bob','bob','','',2,'O''Brien','O''Brien','13900000002','','13900000002',
  '内蒙古','呼和浩特市','新城区','海拉尔路','新华大街8号','盘子','白','B1',1,3,20,80,5,0,0,'盘子x3','','中通','','√',-1,-1,'2024-05-03 08:30:00',1,0,NULL,0,
  '2024-05-03 07:00:00','2024-05-03 06:00:00','wap','shopB'),
 (3,'T2',3,2,2,0,'T2b','等待发货','','','bob2','','',0,'已合并','O''Brien','13900000002','','',
  '内蒙古','呼和浩特市','新城区','','新华大街8号','碗','蓝','B2',2,0,30,0,0,0,0,'-','','中通','','',-1,-1,'2024-05-03 08:30:00',1,0,NULL,0,
  '2024-05-03 07:00:00','2024-05-03 06:00:00','wap','shopB'),
 (4,'T4',0,1,1,0,'T4','等待发货','','carol','carol','走邮局','',0,'李四','李四','13700000004',NULL,'13700000004',
  '黑龙江','哈尔滨市','道里区','','中央大街1号','杯子','红','A1',1,1,75,75,0,0,0,'杯子x1','退款中','圆通','ZT9','',0,0,NULL,0,0,NULL,0,
  '2024-05-04 12:00:00','2024-05-04 11:00:00','pc','shopA'),
 (5,'T5',0,1,1,0,'T5','已发货','','dave','dave','','',0,'王五','王五','13600000005','','13600000005',
  '上海','上海市','浦东新区','','世纪大道1号','杯子','红','A1',3,3,75,225,0,0,0,'杯子x3','','圆通','YT005','',-1,0,'2024-05-01 09:00:00',3,-1,'2024-05-04 12:00:00',2,
  '2024-05-01 18:00:00','2024-05-01 16:30:00','wap','shopA'),
 (6,'T6',1,1,1,0,'T6','等待发货','','eve','eve','','',0,'赵六','赵六','13500000006','','13500000006',
  '广东','广州市','天河区','','天河路1号','盘子','白','B1',1,1,20,20,0,0,0,'盘子x1','','中通','ZT006','',-1,0,'2024-05-05 10:00:00',2,-1,'2024-05-05 12:00:00',0,
  '2024-05-05 09:00:00','2024-05-05 08:00:00',NULL,'shopA'),
 (7,'T7',0,1,1,0,'T7','等待发货','','fay','fay','','',0,'孙七','孙七','13400000007','','13400000007',
  '广东','深圳市','南山区','','科技园1号','杯子','红','A1',1,1,75,75,0,0,0,'杯子x1','','','ZT007','',-1,0,'2024-05-05 09:59:59',2,0,NULL,NULL,
  '2024-04-30 13:00:00','2024-04-30 12:00:00','pc','shopA'),
 (8,'T8',1,1,1,0,'T8','等待发货','','gus','gus','  ','',0,'周八','周八','13300000008','','13300000008',
  '广东','广州市','越秀区','','越秀路1号','杯子','红','A1',1,1,75,75,0,0,0,'杯子x1','','','','',-1,0,'',2,0,NULL,0,
  '2024-04-29 10:00:00','2024-04-29 09:00:00','pc','shopA'),
 (9,'T9',0,1,1,0,'T9','已关闭','','hal','hal','','',0,'吴九','吴九','13200000009','','13200000009',
  '广东','广州市','海珠区','','海珠路1号','杯子','红','A1',1,1,75,75,0,0,0,'杯子x1','','','ZT009','',0,0,NULL,0,0,NULL,3,
  '2024-05-06 08:00:00','2024-05-06 07:00:00','pc','shopA');

INSERT INTO report (name,"group",id,"index",code,sort,gname,numbo,cid,did,visible,cmid,默认) VALUES
 ('圆通热敏','热敏','yt_cn',0,'YTO',1,'圆通','','c1','d1',-1,'m1',0),
 ('中通多打','多打','zt1',1,'ZTO',2,'中通','','c2','d2',0,'',0),
 ('邮政热敏','热敏','yz_cn',-1,'POSTB',3,'邮政','','c3','d3',0,'',0),
 ('韵达热敏','热敏','yd',-1,'YD',4,'韵达','','c1','d4',-2,'',0),
 ('发货单A','发货单','fh1',-1,'',6,'','','','',-1,'',-1),
 ('发货单B','发货单','fh2',-1,'',5,'','','c6','',-1,'',0),
 ('申通热敏','热敏','st',2,'STO',0,'申通','','c7','d7',-1,'',0);

INSERT INTO userid (user,pass,odedit,mbedit,sysedit,useredit,bz,"index") VALUES
 ('Clerk','x',-1,0,0,0,0,1),
 ('admin','pw',-1,-1,-1,-1,1,0);

INSERT INTO code (省份,城市,地区,代码,邮编) VALUES
 ('北京市','北京市','朝阳区','110105','100020'),
 ('北京市','北京市','海淀区','110108','100080'),
 ('内蒙古自治区','呼和浩特市','新城区','150102','010050'),
 ('内蒙古自治区','包头市','昆都仑区','150203','014010'),
 ('黑龙江省','哈尔滨市','道里区','230102','150010'),
 ('河北省','张家口市','桥西区','130703','075000');

INSERT INTO cngra (id,gram) VALUES ('g1','100');
)SQL";

// The editor creates these two when they are missing, with the Jet DDL.
const char* kEditorTables[] = {
    "CREATE TABLE itemp (编号 autoincrement(1,1) primary key,gid TinyInt default 0,订单号 varchar(50),"
    "creatime varchar(20),paytime varchar(20),channel varchar(20),编码 varchar(20),品名 varchar(50),"
    "规格 varchar(50),单价 float default 0,数量 int default 1,金额 float default 0,id varchar(50))",
    "CREATE TABLE sendn (id autoincrement(1,1) primary key,sendname varchar(50),sendphone varchar(50))",
    "CREATE UNIQUE INDEX index_sendn ON sendn (sendphone)",
};

// Orders 5 and 6 share id and tid with the order database but differ in detail: T5 has outb 2 here
// and 3 there, and T6 has a seller's note only here. Ids 10 to 12 exist only here, 11 and 12 being
// one merged parcel under tid H2.
const char* kArchiveRows = R"SQL(
INSERT INTO shou (id,tid,gid,ordercount,orderno,订单号,statu,昵称,buyer_nick,买家留言,卖家备注,旗帜,姓名,name,手机,电话,
  省,城市,区,town,品名,规格,商家编码,数量,总数量,付款总额,运费,内件信息,快递,快递单号,快单打印,printime,outb,已发货,sendtime,
  总重,pay_time,trade_from,店铺)
VALUES
 (5,'T5',0,1,1,'T5','已发货','dave','dave','','',0,'王五','王五','13600000005','13600000005','上海','上海市','浦东新区','',
  '杯子','红','A1',3,3,225,0,'杯子x3','圆通','YT005',-1,'2024-05-01 09:00:00',2,0,NULL,2,'2024-05-01 18:00:00','wap','shopA'),
 (6,'T6',0,1,1,'T6','等待发货','eve','eve','','old',0,'赵六','赵六','13500000006','13500000006','广东','广州市','天河区','',
  '盘子','白','B1',1,1,20,0,'盘子x1','中通','ZT006',-1,'2024-05-05 10:00:00',2,0,NULL,0,'2024-05-05 09:00:00',NULL,'shopA'),
 (10,'H1',0,1,1,'H1','已成功','alice','alice','邮局寄','老客户',1,'张三','张三','13800000001','13800000001','北京','北京市','海淀区','中关村',
  '杯子','','A1',1,1,50,0,'杯子x1','圆通','YT100',-1,'2024-05-02 11:00:00',2,-1,'2024-05-03 10:00:00',0,'2024-05-02 08:00:00','pc','shopA'),
 (11,'H2',0,2,1,'H2','已成功','bob','bob','','',2,'O''Brien','O''Brien','13900000002','13900000002','内蒙古','包头市','昆都仑区','',
  '盘子','白','B1',1,3,80,5,'盘子x3','中通','ZT200',-1,'2024-05-03 09:00:00',2,0,NULL,2,'2024-05-03 07:00:00','wap','shopB'),
 (12,'H2',3,2,2,'H2b','已成功','','bob2','','',0,'已合并','O''Brien','13900000002','','内蒙古','包头市','昆都仑区','',
  '碗','蓝','B2',2,0,0,0,'-','中通','',-1,'2024-05-03 09:00:00',2,0,NULL,0,'2024-05-03 07:00:00','wap','shopB');

INSERT INTO jxc_citem (id,zid,品名,简称,type,modi) VALUES
 (1,'z1','杯子','杯',0,1), (2,'z2','盘子','',1,1), (3,'z3','碗','',0,0), (4,'z4','手工品','手',2,1);

INSERT INTO sheng (省) VALUES ('北京市'), ('内蒙古自治区');
)SQL";

// Runs the schema file and the rows as plain SQLite in one transaction. If either throws, db
// closes before COMMIT and SQLite rolls the whole build back.
void buildDatabase(const QString& path, const QString& schemaFile, const char* rows)
{
    JetDb db(path);
    db.execScript("BEGIN");
    db.execScript(readFile(sourceDir() + "data/" + schemaFile));
    db.execScript(QString::fromUtf8(rows));
    db.execScript("COMMIT");
}

// The archive's shou is derived from the order database's at build time, so the
// fixture starts from the built archive, emptied.
void buildArchive(const QString& path, const char* rows)
{
    QFile::copy(shippedDir() + "backup.dba", path);
    // QFile::copy carries the permissions over, so a read-only archive would give a copy that the
    // DELETE below could not write to.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    JetDb db(path);
    db.execScript("BEGIN");
    // Only the tables that kArchiveRows fills again are emptied; others keep what the built
    // archive holds.
    db.execScript("DELETE FROM shou; DELETE FROM jxc_citem; DELETE FROM sheng;");
    db.execScript(QString::fromUtf8(rows));
    db.execScript("COMMIT");
}

}  // namespace

JetDb::JetDb(const QString& path)
{
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) sqlFail(db_, path);
    // Waits up to five seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    // SQL functions belong to one connection, so each JetDb registers them for itself before
    // translated SQL can call them.
    jet::registerFunctions(db_);
}

JetDb::~JetDb() { sqlite3_close(db_); }

// Takes several statements separated by semicolons and drops any rows they return. It stops at the
// first failure, and what ran before stays unless an open transaction is rolled back.
void JetDb::execScript(const QString& sql)
{
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) sqlFail(db_, sql);
}

// Runs one statement, since prepare compiles only the first in the text, and returns every value
// as text. SQL NULL comes back as the word NULL, which a stored text of the same letters cannot be
// told from.
Result JetDb::runSqlite(const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) sqlFail(db_, sql);
    for (const auto& [name, value] : params) {
        // The name must carry its prefix as written in the SQL, such as :id. An index of 0 means
        // that the statement does not use it, so callers may pass spare parameters; one left
        // unbound reads as NULL.
        const int index = sqlite3_bind_parameter_index(stmt, name.toUtf8().constData());
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as the temporary holding them is gone
        // before the first step.
        if (index > 0) sqlite3_bind_text(stmt, index, value.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    Result result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) result.columns.push_back(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QString> row;
        for (int c = 0; c < columns; ++c) {
            // The pointer is good only until the next step, so the text is copied into a QString
            // right away.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.push_back(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        result.rows.push_back(std::move(row));
    }
    // Finalized before the check, so that a throw leaves no open statement that would keep run
    // from detaching or the connection from closing.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) sqlFail(db_, sql);
    return result;
}

// The databases listed by the translator are attached for this one statement and detached after
// it, which frees their aliases for the next call.
Result JetDb::run(const QString& jetSql, const Params& params)
{
    const jet::Translated t = jet::translate(jetSql);
    for (const jet::Attachment& a : t.attachments)
        runSqlite("ATTACH DATABASE " + jet::quoteLiteral(a.path) + " AS " + a.alias);
    try {
        Result r = runSqlite(QString::fromUtf8(t.sql), params);
        for (const jet::Attachment& a : t.attachments) runSqlite("DETACH DATABASE " + a.alias);
        return r;
    } catch (...) {
        // Calls SQLite directly and ignores the outcome: runSqlite could throw here and replace
        // the error that is being passed on.
        for (const jet::Attachment& a : t.attachments) sqlite3_exec(db_, ("DETACH DATABASE " + a.alias).toUtf8().constData(), nullptr, nullptr, nullptr);
        throw;
    }
}

// Held through a shared pointer; QTemporaryDir deletes the folder when the last holder goes.
struct JetFixture::Impl {
    QTemporaryDir dir;
};

JetFixture::JetFixture() : impl_(std::make_shared<Impl>())
{
    // Built once per test program, then copied for every use.
    static const std::unique_ptr<QTemporaryDir> master = [] {
        auto d = std::make_unique<QTemporaryDir>();
        const QString base = d->path() + "/";
        buildDatabase(base + "order.dba", "order.sql", kOrderRows);
        JetDb order(base + "order.dba");
        // These go through run because they are Jet DDL, with types such as autoincrement(1,1)
        // that need translating first, while order.sql is run as plain SQLite.
        for (const char* ddl : kEditorTables) order.run(QString::fromUtf8(ddl));
        order.execScript("INSERT INTO sendn (sendname,sendphone) VALUES ('王经理','13000000000')");
        buildArchive(base + "backup.dba", kArchiveRows);
        // The order connection closes as this returns, so the copies below are taken from files
        // that no JetDb here holds open.
        return d;
    }();
    for (const char* name : {"order.dba", "backup.dba"})
        QFile::copy(master->path() + "/" + name, dir() + name);
}

// Ends in a slash, so file names can be appended directly.
QString JetFixture::dir() const { return impl_->dir.path() + "/"; }
