// Every statement the program sends to its databases, built as the program
// builds it, run on the shipped schema with a few known rows.
#include "JetDb.h"
#include "JetSql.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <iostream>

namespace {

enum Db { Order, Archive };

// A set-up statement for a case. It goes through the same Jet translation and {exe} replacement as
// the statement under test, but its rows are dropped. If it throws, the case ends there with
// "error:" and the message, just as if the main statement had failed.
struct Step {
    Db db;
    // Runs without bound parameters, so values must be written into the text.
    QString sql;
};

// One row of the tables below, filled by position, so the order of the fields matters. Fields
// after expected have defaults, and a row that needs a later one must spell out those before it:
// the history rows pass {} for check and Order for checkDb just to reach params.
struct Case {
    // The connection that runs sql. For "insert into shou in '{exe}order.dba' select ..." this is
    // Archive, the source, while the rows land in the other file.
    Db db;
    QString sql;           // Jet text; {exe} stands for the program folder
    // Row order counts when the text that yields the rows contains "order by"; otherwise both
    // sides are sorted first, so "2;1" and "1;2" are equal. An empty string stands for no rows.
    QString expected;      // rows "a|b;c|d" (rows wider than 6 columns: their first column);
                           // "#n": n rows; "error:text": refused with that text
    QString check = {};    // plain SQLite on checkDb after a write; empty: the statement's own rows
    // Read when check is set. A write to the archive has to name Archive here, or the check would
    // look at the order file.
    Db checkDb = Order;
    // Bound to sql alone, not to before or check. The two datediff deletes share one text and
    // differ just here: with :star at 10:30 row 7 goes, with 11:00 row 6 goes too, because its
    // hour count passes 24 between those two times.
    Params params = {};
    // These share the case's databases, so the main statement sees what they changed. The row that
    // copies T6 into the archive first deletes the archived T6, so the line the check finds must
    // be the copied one.
    std::vector<Step> before = {};  // Jet statements run first, as the program runs them in a row
};

// Quotes a value as the program does, so that an apostrophe, as in O'Brien, stays inside the
// literal instead of ending it.
QString lit(const QString& v) { return jet::quoteLiteral(v); }
// The wildcards are added before quoting, so they end up inside the literal: ali becomes '%ali%'.
QString like(const QString& v) { return lit("%" + v + "%"); }

// The order list's members as the program holds them by default.
const QString T = "pay_time>='2024-05-01 17:00:00' and pay_time<='2024-05-07 23:59:59'";
// Begins with " and" because it is appended to T. Other conditions are chained after it in the
// same way, each bringing its own leading " and".
const QString S = " and statu='等待发货'";
// Single-line orders are judged by their own 退款 text, orders of several lines by refound. The null
// test is needed because NULL='' is not true in SQL and such rows would drop out. refound=1 passes
// here and also passes the refound>0 of the refund filter, so an order in that state belongs to
// both lists. The outer parentheses keep the "or" from escaping the conditions joined by "and".
const QString notRefunded = "((ordercount<2 and (退款 is null or 退款='')) or (ordercount>1 and refound<2))";
// Narrows T and S to unprinted, unrefunded rows: of 6;4;2;3;1 just row 1 is left.
const QString tabUnprinted = " and 快单打印=false and " + notRefunded;
const QString byPayDesc = " order by pay_time DESC,tid,orderno";
const QString byPay = " order by pay_time,tid,orderno";
// Returns the matching lines themselves, unlike merged, which returns whole orders.
const QString plain = "select * from shou where ";
// Selects whole orders: the inner select finds the tids, the outer one returns every line with
// such a tid. Searching 商家编码 for B2 hits one line of T2, yet the result is 2;3, since the B1 line
// comes along. The text leaves a parenthesis open that each row must close, before any ordering is
// added.
const QString merged = "select * from shou WHERE tid in (select tid from shou where ";
// No separator after {exe}, because the folder put in its place already ends in "/".
const QString exeOrder = "{exe}order.dba";
// The history page's time condition and its parameters.
const QString TP = " printime>=:star and printime<=:end";
// The end bound carries 23:59:59 so that the last day counts in full. The sendtime row uses the
// same two values, as its text has the same parameter names.
const Params histRange = {{":star", "2024-05-01 00:00:00"}, {":end", "2024-05-07 23:59:59"}};
// Comes after an earlier condition, hence the leading " and ". The ordering has no tie-breaker, so
// archive rows that fall in the range need distinct printime values for the expected order to be
// fixed.
const QString histTail = " and " + TP + " order by printime desc";
// Starts at the beginning of May 1, unlike T, which starts at 17:00 that day.
const QString span = "pay_time>='2024-05-01' and pay_time<='2024-05-07 23:59:59'";

// Cases for table shou in the order file. Expected numbers are mostly row ids, and each case gets
// fresh databases, so a delete does not affect the next row. To follow the ticking cases: rows 1,
// 6 and 8 start with gid=1, and row 3, the second line of T2, fails gid<2. "top 2" by pay_time
// DESC therefore takes 6 and 4, which gives 1;4;6;8; ascending it takes 1 and 2, which gives
// 1;2;6;8. With T and S but no top, rows 1, 2, 4 and 6 are set and 8 stays, which gives 1;2;4;6;8.
std::vector<Case> orderTableCases()
{
    // The ids of the test rows in the order file's shou. A row added to the test data changes this
    // list, the "#9" count and the expected rows of the deletes.
    const QString allIds = "1;2;3;4;5;6;7;8;9";
    return {
        // The order list: default statement, tabs, orderings, statuses.
        {Order, plain + T + S + tabUnprinted + byPayDesc, "1"},
        {Order, plain + T + S + byPayDesc, "6;4;2;3;1"},
        {Order, plain + T + S + byPay, "1;2;3;4;6"},
        {Order, plain + T + S + " order by 内件信息,tid,orderno", "3;4;1;6;2"},
        {Order, plain + T + S + " order by 内件信息 DESC,tid,orderno", "2;6;1;4;3"},
        {Order, plain + T + S + " and 快单打印=true" + byPayDesc, "6;2;3"},
        {Order, plain + T + S + " and 已发货=false and 快单打印=true and " + notRefunded + byPayDesc, "2;3"},
        {Order, plain + T + S + " and 已发货=false and 快递单号<>'' and " + notRefunded + byPayDesc, "1"},
        {Order, plain + T + S + " and 已发货=false and " + notRefunded + byPayDesc, "2;3;1"},
        {Order, plain + T + S + " and 已发货=true" + byPayDesc, "6"},
        {Order, plain + T + S + " and ((ordercount<2 and 退款 is not null and 退款<>'') or (ordercount>1 and refound>0))" + byPayDesc, "4"},
        {Order, "select * from shou where 货单打印=false and " + notRefunded, "1;5;6;7;8;9"},
        {Order, "select * from shou where 货单打印=true", "2;3"},
        {Order, plain + T + S + " and 货单打印=false and " + notRefunded + byPayDesc, "6;1"},
        {Order, plain + T + S + " and 货单打印=true" + byPayDesc, "2;3"},
        {Order, plain + T + " and statu='等待发货' and type='cod'" + byPayDesc, "1"},  // 'COD' stored
        {Order, plain + T + " and statu='已发货' and 已发货=true" + byPayDesc, "5"},
        {Order, plain + "creatime>='2024-05-01 17:00:00' and creatime<='2024-05-07 23:59:59' and statu='已发货'" + byPayDesc, ""},
        {Order, merged + T + S + " and 旗帜=2 and 快单打印=true)" + byPayDesc, "2;3"},
        {Order, plain + T + S + " and name like " + like("O'Brien") + byPay, "2;3"},
        {Order, merged + T + S + " and (昵称 like '%bob%' or 电话 like '%bob%' or 姓名 like '%bob%' or 内件信息 like '%bob%' or 快递单号 like '%bob%'))" + byPayDesc, "2;3"},
        {Order, plain + T + " and 内件信息='-'" + byPayDesc, "3"},
        {Order, "select * from shou where gid=1 and " + T + S + byPayDesc, "6;1"},
        {Order, "select count(gid) as gid from shou where gid=1 and " + T + S, "2"},
        {Order, "select count(gid) as gid from shou where gid=1 and " + T + S + tabUnprinted, "1"},
        {Order, "select 品名,商家编码,规格,sum(数量) as 数量 from shou where " + T + S + " group by 品名,商家编码,规格",
         "杯子|A1|红|3;盘子|B1|白|2;碗|B2|蓝|2"},

        // Search fields, as put whole into the list query.
        {Order, merged + "昵称 like " + like("ali") + ")", "1"},
        {Order, "select * from shou where name like " + like("O'Brien"), "2;3"},
        {Order, "select * from shou where 手机 like " + like("1390"), "2;3"},
        {Order, "select * from shou where 手机+固话 like " + like("010-1"), "1"},
        {Order, "select * from shou where 手机+固话 like " + like("1370"), ""},  // NULL landline: no match
        {Order, merged + "订单号 like " + like("T2b") + ")", "2;3"},
        {Order, merged + "gid<2 and (快递单号='' or 快递单号 is null))", "2;3;8"},
        {Order, merged + "gid<2 and 快递单号<>'')", "1;4;5;6;7;9"},
        {Order, merged + "gid<2 and 快递单号 like " + like("yt") + ")", "1;5"},
        {Order, "select * from shou where " + lit("北京，上海") + " like '%'+left(省,2)+'%'", "1;5"},
        {Order, "select * from shou where " + lit("北京，上海") + " not like '%'+left(省,2)+'%'", "2;3;4;6;7;8;9"},
        {Order, "select * from shou where " + lit("内蒙古自治区") + " like '%'+left(省,2)+'%'", "2;3"},
        // An empty town gives the pattern '%%', which every list matches.
        {Order, "select * from shou where ('朝阳区,浦东' like '%'+left(省,2)+'%' or '朝阳区,浦东' like '%'+left(城市,2)+'%' or "
                "'朝阳区,浦东' like '%'+left(区,2)+'%' or '朝阳区,浦东' like '%'+left(town,2)+'%')",
         "1;3;4;5;6;7;8;9"},
        {Order, "select * from shou where ('北京,上海,哈尔' not like '%'+left(省,2)+'%' and '北京,上海,哈尔' not like '%'+left(城市,2)+'%' and "
                "'北京,上海,哈尔' not like '%'+left(区,2)+'%')",
         "2;3;6;7;8;9"},
        {Order, merged + "快递 like " + like("圆通") + ")", "1;4;5"},
        {Order, merged + "trim(买家留言)<>'')", "1;4"},
        {Order, merged + "(买家留言 like '%EMS%' or 买家留言 like '%ems%' or 买家留言 like '%特快专递%'))", "1"},
        {Order, merged + "(买家留言 like '%邮政%' or 买家留言 like '%邮局%'))", "4"},
        {Order, merged + "买家留言 like " + like("请发") + ")", "1"},
        {Order, merged + "卖家备注 like " + like("易碎") + ")", "1"},
        {Order, merged + "gid<2 and 内件信息 like " + like("盘子") + ")", "2;3;6"},
        {Order, merged + "商家编码 like " + like("B2") + ")", "2;3"},
        {Order, merged + "gid<2 and (总数量>1 and 总数量<3))", "1"},
        {Order, merged + "gid<2 and (总数量=3))", "2;3;5"},
        {Order, merged + "gid<2 and (付款总额-运费-其它>100 and 付款总额-运费-其它<200))", "1"},
        {Order, merged + "gid<2 and (运费险=1))", "1"},
        {Order, merged + "旗帜=2)", "2;3"},
        {Order, merged + "旗帜=-1)", ""},
        {Order, merged + "gid<2 and (总重=0 or 总重 is null))", "2;3;4;6;7;8"},
        {Order, merged + "gid<2 and (总重>1 and 总重<2))", "1"},
        {Order, "select * from shou where 店铺 like " + like("shopB"), "2;3"},
        {Order, merged + "(昵称 like '%ZT9%' or 电话 like '%ZT9%' or 姓名 like '%ZT9%' or 内件信息 like '%ZT9%' or 快递单号 like '%ZT9%'))", "4"},
        {Order, merged + "(昵称 like " + like("O'Brien") + " or 电话 like " + like("O'Brien") + " or 姓名 like " + like("O'Brien") +
                " or 内件信息 like " + like("O'Brien") + " or 快递单号 like " + like("O'Brien") + "))",
         "2;3"},

        // Ticking, deleting, batch memo and weight.
        {Order, "update shou set gid=0 where gid<2 and " + T + S, "8", "select id from shou where gid=1"},
        {Order, "update shou set gid=0 where gid=1", "", "select id from shou where gid=1"},
        {Order, "update shou set gid=1 where gid<2 and " + T + S, "1;2;4;6;8", "select id from shou where gid=1"},
        {Order, "update shou set gid=1 where id in (select top 2 id from shou where gid<2 and " + T + S + byPayDesc + ")",
         "1;4;6;8", "select id from shou where gid=1"},
        {Order, "update shou set gid=1 where id in (select top 2 id from shou where gid<2 and " + T + S + byPay + ")",
         "1;2;6;8", "select id from shou where gid=1"},
        {Order, "update shou set gid=0 where id in (select top 20 id from shou where gid<2 and " + T + S + tabUnprinted + byPayDesc + ")",
         "6;8", "select id from shou where gid=1"},
        {Order, "delete from shou where gid=1 and ordercount<2 and " + T + S + tabUnprinted, "2;3;4;5;6;7;8;9", "select id from shou"},
        {Order, "delete from shou where tid=" + lit("T2"), "1;4;5;6;7;8;9", "select id from shou"},
        {Order, "delete from shou where id=3", "1;2;4;5;6;7;8;9", "select id from shou"},
        {Order, "update shou set 卖家备注=" + lit("客户's 加急") + " where gid=1 and " + T + S,
         "1|客户's 加急;6|客户's 加急", "select id,卖家备注 from shou where 卖家备注 like '%加急'"},
        {Order, "update shou set 总重=5 where gid=1 and " + T + S, "1;6", "select id from shou where 总重=5"},
        {Order, "update shou set 卖家备注='加急' where gid=0 and tid='T2' and " + T + S, "2", "select id from shou where 卖家备注='加急'"},
        {Order, "update shou set 总重=5 where gid=0 and tid='T4' and " + T + S, "4", "select id from shou where 总重=5"},

        // Merging recipients.
        {Order, "select name,手机,固话,详细地址 from shou where " + T + " and statu='等待发货' group by name,手机,固话,详细地址 having count(手机)>1",
         "O'Brien|13900000002||新华大街8号"},
        {Order, "select name,手机,固话,详细地址 from shou where " + T + " and statu='等待发货' and 快单打印=false group by name,手机,固话,详细地址 having count(手机)>1",
         ""},
        {Order, "select tid,oid,ordercount,orderno,gid,odlb,buyer_nick,内件信息,快单打印,买家留言,卖家备注,订单号,paytime,pay_time,退款,付款总额,运费,"
                "代收金额,运费险,其它,总数量,数量,昵称,姓名,name,地址,详细地址,电话,refound from shou where " + T +
                " and statu='等待发货' and name=" + lit("O'Brien") + " and 手机='13900000002' and 固话='' and 详细地址='新华大街8号' order by 退款 desc,orderno,品名",
         "T2;T2"},
        {Order, "select tid,oid,ordercount,orderno,gid,odlb,buyer_nick,内件信息,快单打印,买家留言,卖家备注,订单号,paytime,pay_time,退款,付款总额,运费,"
                "代收金额,运费险,其它,总数量,数量,昵称,姓名,name,地址,详细地址,电话,refound from shou where " + T +
                " and statu='等待发货' and 快单打印=false and name='张三' and 手机='13800000001' and 固话='010-1'and 详细地址='望京1号' order by 退款 desc,orderno,品名",
         "T1"},

        // Start-up housekeeping and shipment sync on the order side.
        {Order, "update shou set outb=2 where outb=1", "2;3;6;7;8", "select id from shou where outb=2"},
        {Order, "delete from shou where outb=2 and datediff('h',printime,:star)>" + QString::number(1 * 24), "1;2;3;4;5;6;8;9",
         "select id from shou", Order, {{":star", "2024-05-06 10:30:00"}}},
        {Order, "delete from shou where outb=2 and datediff('h',printime,:star)>" + QString::number(1 * 24), "1;2;3;4;5;8;9",
         "select id from shou", Order, {{":star", "2024-05-06 11:00:00"}}},
        {Order, "select sendtime,订单号 from shou where outb=3", "2024-05-04 12:00:00|T5"},
        {Order, "update shou set outb=2 where outb=3", "", "select id from shou where outb=3"},

        // Order editor and details.
        {Order, "select ordercount,id,商家编码,品名,规格,单价,数量 from shou where tid=" + lit("T2"), "2;2"},
        {Order, "update shou set outb=1 where tid=" + lit("T6"), "2;3;6", "select id from shou where outb=1"},
        {Order, "update shou set gid=0,orderno=1,ordercount=1,昵称=buyer_nick,tid=订单号,姓名=" + lit("O'Brien") + ",电话=" + lit("13900000002") +
                ",地址=" + lit("内蒙古呼和浩特市新城区新华大街8号") + " where 订单号<>tid and tid='T2'",
         "T2|0|2|1|bob|O'Brien;T2b|0|1|1|bob2|O'Brien", "select tid,gid,ordercount,orderno,昵称,姓名 from shou where name=" + lit("O'Brien")},

        // Printing and the print library.
        {Order, "select * from shou", allIds},
        {Order, "select * from shou where id=2", "2"},
        {Order, "select * from shou where id=0", ""},
        {Order, "select tid,品名,规格,商家编码,数量,单价 from shou", "#9"},
        {Order, "select tid,品名,规格,商家编码,数量,单价 from shou where tid='T2' order by orderno", "T2|盘子|白|B1|1|20.0;T2|碗|蓝|B2|2|30.0"},
        {Order, "update shou set 快单打印=true,outb=1,printime=:star where tid='T4'", "-1|1|2024-05-06 10:30:00",
         "select 快单打印,outb,printime from shou where id=4", Order, {{":star", "2024-05-06 10:30:00"}}},
        {Order, "update shou set 货单打印=true where tid='T1'", "1;2;3", "select id from shou where 货单打印=-1"},

        // Waybills: reachability and cancelled shipments.
        {Order, "update shou set 到达='√' where gid=1", "1;2;6;8", "select id from shou where 到达='√'"},
        {Order, "update shou set 到达='' where tid in ('T1','T9')", "2", "select id from shou where 到达='√'"},
        {Order, "update shou set 已发货=false,sendtime=0 where tid in ('T6')", "0|1899-12-30 00:00:00",
         "select 已发货,sendtime from shou where id=6"},

        // The history page's look-up in the order database.
        {Order, "select tid from shou where tid='H2'", ""},
    };
}

// Cases run on the archive connection: copies between the two files, statistics, and the history
// page's searches. The archive starts with ids 5, 6, 10, 11 and 12, so copying the outb=1 rows 2
// and 3 gives 2;3;5;6;10;11;12. The searches come in exact and fuzzy pairs, and text comparison is
// expected to ignore case: 商家编码='a1' must find rows stored as A1, and like '%h%' must find H1 and
// H2.
std::vector<Case> archiveTableCases()
{
    // The statistics rows describe the same five lines, so their totals must agree. The sum of 375
    // and quantity of 8 equal the goods split (275+100+0 and 4+2+2), the regions (225+20+50+80)
    // and the two trade_from halves (70+305). The "is null" in the first half keeps lines without
    // a trade_from, which neither like nor not like would match. The nested selects group by 电话
    // first, so the outer count gives the number of phones, not of lines.
    return {
        // Transfers between the two files.
        {Archive, "insert into shou select * from shou in '" + exeOrder + "' where outb=1", "2;3;5;6;10;11;12", "select id from shou", Archive},
        {Archive, "insert into shou select * from shou in '" + exeOrder + "' where outb=0 and statu<>'已关闭'", "1;4",
         "select id from shou where outb=0", Archive},
        {Archive, "delete from shou where outb=0", "5;6;10;11;12", "select id from shou", Archive, {},
         {{Archive, "insert into shou select * from shou in '" + exeOrder + "' where outb=0 and statu<>'已关闭'"}}},
        {Archive, "delete from  shou  where tid=" + lit("T6"), "5;10;11;12", "select id from shou", Archive},
        {Archive, "insert into shou select * from shou in '" + exeOrder + "' where tid=" + lit("T6"), "6|", "select id,卖家备注 from shou where tid='T6'",
         Archive, {}, {{Archive, "delete from  shou  where tid=" + lit("T6")}}},
        {Archive, "update shou set 已发货=true,sendtime=:sendt where 订单号=:tid", "-1|2024-05-04 12:00:00",
         "select 已发货,sendtime from shou where 订单号='T5'", Archive, {{":sendt", "2024-05-04 12:00:00"}, {":tid", "T5"}}},
        {Archive, "update shou set 卖家备注='加急' where tid in (select tid from shou in '" + exeOrder + "' where outb=2 and gid=1 and " + T + S + ")",
         "6", "select id from shou where 卖家备注='加急'", Archive},
        {Archive, "update shou set 总重=7 where tid in (select tid from shou in '" + exeOrder + "' where outb=2 and gid=1 and " + T + S + ")",
         "6", "select id from shou where 总重=7", Archive},
        {Archive, "update shou set 卖家备注=" + lit("客户's 加急") + " where tid=" + lit("H2"), "11;12", "select id from shou where 卖家备注 like '客户%'", Archive},
        {Archive, "update shou set 总重=7 where tid=" + lit("H2"), "11;12", "select id from shou where 总重=7", Archive},
        {Archive, "delete from shou where tid=" + lit("H2"), "5;6;10", "select id from shou", Archive},
        {Archive, "insert into shou in '" + exeOrder + "' select * from shou where tid=" + lit("H2"), "11|H2;12|H2",
         "select id,tid from shou where tid='H2'", Order},

        // Statistics.
        {Archive, "select count(gid) as gid,sum(付款总额) as paym,sum(运费) as post,sum(数量) as cunt from shou where " + span, "5|375.0|5.0|8"},
        {Archive, "select 品名,sum(数量),sum(付款总额) from shou where " + span + " group by 品名", "杯子|4|275.0;盘子|2|100.0;碗|2|0.0"},
        {Archive, "select 省,城市,count(电话) as nick,sum(nick) as num,sum(pay) as pay from (select 省,城市,电话,count(电话) as nick,sum(付款总额) as pay from shou where " +
                      span + " group by 省,城市,电话) group by 省,城市",
         "上海|上海市|1|1|225.0;广东|广州市|1|1|20.0;北京|北京市|1|1|50.0;内蒙古|包头市|2|2|80.0"},
        {Archive, "select count(nick) as nicker,sum(nick) as num,sum(pay) as pay from (select count(电话) as nick,sum(付款总额) as pay from shou where " +
                      span + " and (trade_from not like '%wap%' or trade_from is null) group by 电话)",
         "2|2|70.0"},
        {Archive, "select count(nick) as nicker,sum(nick) as num,sum(pay) as pay from (select count(电话) as nick,sum(付款总额) as pay from shou where " +
                      span + " and trade_from like '%wap%' group by 电话)",
         "3|3|305.0"},

        // The history page: time basis, field statements exact and fuzzy, all-field search.
        {Archive, "select * from shou where gid<2 and " + TP + " order by printime desc", "6;11;10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and  sendtime>=:star and sendtime<=:end order by printime desc", "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 昵称 ='bob'" + histTail, "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 昵称 like '%e%'" + histTail, "6;10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 姓名 =" + lit("O'Brien") + histTail, "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 姓名 like '%三%'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 手机 ='13800000001'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 手机 like '%1390%'" + histTail, "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 电话 ='13800000001'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 电话 like '%135%'" + histTail, "6", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 订单号 ='H1'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 订单号 like '%h%'" + histTail, "11;10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 快递单号 ='ZT200'" + histTail, "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 快递单号 like '%YT%'" + histTail, "10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 卖家备注='老客户'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 卖家备注 like '%客户%'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 品名 = '盘子'" + histTail, "6;11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 内件信息 like '%杯子%'" + histTail, "10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 商家编码 ='a1'" + histTail, "10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 商家编码 like '%B%'" + histTail, "6;11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 店铺='shopB'" + histTail, "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 店铺 like '%shop%'" + histTail, "6;11;10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 快递 like '%中通%'" + histTail, "6;11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 旗帜=1" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and trim(买家留言)<>''" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (买家留言 like '%EMS%' or 买家留言 like '%ems%' or 买家留言 like '%特快专递%')" + histTail, "", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (买家留言 like '%邮政%' or 买家留言 like '%邮局%')" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and 买家留言 like '%寄%'" + histTail, "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and '北京，内蒙古' like '%'+left(省,2)+'%'" + histTail, "11;10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and '北京，内蒙古' not like '%'+left(省,2)+'%'" + histTail, "6;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and ('包头,浦东' like '%'+left(省,2)+'%' or '包头,浦东' like '%'+left(城市,2)+'%' or "
                  "'包头,浦东' like '%'+left(区,2)+'%' or '包头,浦东' like '%'+left(town,2)+'%')" + histTail,
         "6;11;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and ('北京,上海' not like '%'+left(省,2)+'%' and '北京,上海' not like '%'+left(城市,2)+'%' and "
                  "'北京,上海' not like '%'+left(区,2)+'%')" + histTail,
         "6;11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (总重=0 or 总重 is null)" + histTail, "6;10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (总重>1 and 总重<3)" + histTail, "11;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (总数量=1)" + histTail, "6;10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (付款总额-运费-其它>40 and 付款总额-运费-其它<100)" + histTail, "11;10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (运费险<1 or 运费险>5)" + histTail, "6;11;10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (昵称 ='bob' or 电话 = 'bob' or 姓名 = 'bob' or 内件信息 like '%bob%' or 快递单号='bob')" + histTail,
         "11", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (昵称 like '%YT%' or 电话 like '%YT%' or 姓名 like '%YT%' or 内件信息 like '%YT%' or 快递单号 like '%YT%')" + histTail,
         "10;5", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (buyer_nick =" + lit("alice") + " or 电话 = " + lit("alice") + " or 姓名 = " + lit("alice") +
                      " or 内件信息 like " + like("alice") + " or 快递单号=" + lit("alice") + ")" + histTail,
         "10", {}, Order, histRange},
        {Archive, "select * from shou where gid<2 and (buyer_nick like '%o%' or 电话 like '%o%' or 姓名 like '%o%' or 内件信息 like '%o%' or 快递单号 like '%o%')" + histTail,
         "11", {}, Order, histRange},
    };
}

// Cases for the smaller tables; all but jxc_citem and sheng are read through the order connection.
// Columns named group and index are SQL keywords, so these rows also show that such names pass
// through translation. The create and alter statements name things the shipped schema already has
// and must be refused. Some filters turn LIKE round and test a fixed list against the column:
// 'c1,1,;c7,1,;' not like '%'+cid+'%' drops c1 and c7 and leaves c6. A true flag reads back as -1,
// as in 发货单A|fh1|-1.
std::vector<Case> otherTableCases()
{
    // Eight columns, so the result shows just the first; name has to stay in front for the
    // expected list to match. The row after it uses the same filter and ordering with more columns
    // and expects the same names.
    const QString templates = "select name,id,group,numbo,typtext1,typtext2,typtext3,code from report where (group='多打' or group='热敏') and visible>-2 order by sort";
    // Appended straight after the SET list, hence the leading blank. It matches the row named
    // 邮政热敏, which the checks of these updates then read back by name.
    const QString authorised = " where (group='热敏' and gname='邮政')";
    return {
        // report
        {Order, "select gname from report where index>-1", "圆通;中通;申通"},
        {Order, "select cid from  report where visible=true and index>-1 group by cid", "c1;c7"},
        {Order, "select cid from report where visible=true and index=-1 and 'c1,1,;c7,1,;' not like '%'+cid+'%' group by cid", "c6"},
        {Order, "select cid,gname from report", "#7"},
        {Order, "select gname from report where visible=false and index>-1 group by gname", "中通"},
        {Order, "select gname from report where visible=false and index=-1 and '中通,' not like '%'+gname+'%'group by gname", "邮政"},
        {Order, templates, "申通热敏;圆通热敏;中通多打;邮政热敏"},
        {Order, "select name,group,id,index,code,sort,gname,numbo,logo,typ,typtext1,typtext2,typtext3,cid,did,visible,cmid,zjid from report "
                "where (group='多打' or group='热敏') and visible>-2  order by sort",
         "申通热敏;圆通热敏;中通多打;邮政热敏"},
        {Order, "select name,id from report where (group='发货单') order by sort", "发货单B|fh2;发货单A|fh1"},
        {Order, "select name,id,默认 from report where (group='发货单') order by sort", "发货单B|fh2|0;发货单A|fh1|-1"},
        {Order, "update report set 默认=false where (group='发货单')", "0", "select count(*) from report where 默认<>0"},
        {Order, "alter table report add column typtext3 varchar(64)", "error:duplicate column"},
        {Order, "alter table report add column did varchar(32)", "error:duplicate column"},
        {Order, "update report set cmid=''", "0", "select count(*) from report where cmid<>''"},
        {Order, "update report set cmid=" + lit("m'9") + " where did=" + lit("d1"), "圆通热敏", "select name from report where cmid='m''9'"},
        {Order, "update report set code='5000000007756',numbo=''" + authorised, "5000000007756|",
         "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set code='POSTB',numbo=''" + authorised, "POSTB|", "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set numbo='' where (group='热敏' and gname='圆通')", "圆通热敏|", "select name,numbo from report where name='圆通热敏'"},
        {Order, "update report set code='5000000007756',numbo='OT'" + authorised, "5000000007756|OT", "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set code='POSTB',numbo='OT'" + authorised, "POSTB|OT", "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set numbo='OT' where (group='热敏' and gname='申通')", "OT", "select numbo from report where name='申通热敏'"},
        {Order, "update report set code='YZPY',numbo='KT'" + authorised, "YZPY|KT", "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set code='YZBK',numbo='KT'" + authorised, "YZBK|KT", "select code,numbo from report where name='邮政热敏'"},
        {Order, "update report set typtext1=" + lit("客户'A") + ",typtext2=" + lit("p'w") + ",numbo='KT' where (group='热敏' and gname=" + lit("圆通") + ")",
         "客户'A|p'w|KT", "select typtext1,typtext2,numbo from report where name='圆通热敏'"},
        {Order, "update report set typtext1='C1',numbo='KT' where (group='热敏' and gname='申通')", "C1|KT",
         "select typtext1,numbo from report where name='申通热敏'"},
        {Order, "update report set numbo='KT' where (group='热敏' and gname='申通')", "KT", "select numbo from report where name='申通热敏'"},
        {Order, "update report set typtext3=" + lit("西湖'网点") + " where (group='热敏' and gname='申通')", "西湖'网点",
         "select typtext3 from report where name='申通热敏'"},
        {Order, "select id,gram from cngra", "g1|100"},

        // userid, sendn, itemp
        {Order, "select user,pass,odedit,mbedit,sysedit,useredit,bz,index,email,sess,resess from userid order by index", "admin;Clerk"},
        {Order, "select sendname,sendphone from sendn", "王经理|13000000000"},
        {Order, "CREATE TABLE sendn (id autoincrement(1,1) primary key,sendname varchar(50),sendphone varchar(50))", "error:already exists"},
        {Order, "CREATE UNIQUE INDEX index_sendn ON sendn (sendphone)", "error:already exists"},
        {Order, "CREATE TABLE itemp (编号 autoincrement(1,1) primary key,gid TinyInt default 0,订单号 varchar(50),creatime varchar(20),"
                "paytime varchar(20),channel varchar(20),编码 varchar(20),品名 varchar(50),规格 varchar(50),单价 float default 0,"
                "数量 int default 1,金额 float default 0,id varchar(50))",
         "error:already exists"},

        // code
        {Order, "select 地区 from code where 城市 like '呼和%'", "新城区"},
        {Order, "select 城市 from code where 省份='内蒙古自治区' and 地区 like '昆都%'", "包头市"},
        {Order, "select 省份 from code where 城市 like '哈尔%' and 地区 like '道里%'", "黑龙江省"},
        {Order, "select 省份 from code where 城市 like '张家%'", "河北省"},
        {Order, "select 城市 from code where 城市 ='包头市'", "包头市"},
        {Order, "select 城市 from code where 省份='北京市' and 地区='海淀区'", "北京市"},
        {Order, "select 地区 from code where 省份='北京市' and 地区='朝阳区'", "朝阳区"},
        {Order, "select 城市 from code where 省份='内蒙古自治区' and 城市 like '包头%'", "包头市"},
        {Order, "select 地区 from code where 省份='北京市' and 城市='北京市' and 地区 like '海淀%'", "海淀区"},
        {Order, "select 城市 from code where 省份='内蒙古自治区' group by 城市", "包头市;呼和浩特市"},
        {Order, "select 地区 from code where 城市='北京市' order by 代码", "朝阳区;海淀区"},
        {Order, "select 城市 from code group by 城市", "北京市;呼和浩特市;包头市;哈尔滨市;张家口市"},
        {Order, "select 邮编,地区 from code where 省份='北京市' and 城市 like '北京%'", "100020|朝阳区;100080|海淀区"},
        {Order, "select 地区 from code where 城市='哈尔滨市'", "道里区"},
        {Order, "select 地区 from code where 城市 =" + lit("O'Hare"), ""},
        {Order, "select 邮编 from code where 省份='内蒙古自治区' and 城市 like '包头%' and 地区 like '昆都%'", "014010"},
        {Order, "select 邮编 from code where 省份='黑龙江省' and 城市 like '哈尔%'", "150010"},
        {Order, "select 代码 from code where 省份='河北省'", "130703"},
        {Order, "select 代码 from code where 城市='北京市' and 地区='海淀区'", "110108"},
        {Order, "select 代码 from code where 城市='包头市'", "150203"},
        {Order, "select 代码 from code where 省份='黑龙江省' and 地区='道里区'", "230102"},
        {Order, "select 邮编,地区 from code where 省份='内蒙古自治区' and 城市 like '%呼和浩特%'", "010050|新城区"},

        // jxc_citem, sheng
        {Archive, "select id,zid,品名,简称,modi,type,modified from jxc_citem where type<>1 and modi=1 order by type desc", "4;1"},
        {Archive, "select id,zid,品名,简称,modi,type,modified from jxc_citem where type=1 and modi=1 order by type desc", "2"},
        {Archive, "select id,zid,品名,简称,modified,modi,type from jxc_citem where type<>1", "1;3;4"},
        {Archive, "select id,zid,品名,简称,modified,modi,type from jxc_citem where type=1", "2"},
        {Archive, "select id,zid,品名,简称,modified,modi,type from jxc_citem where type<>1 and modi=1 order by type desc", "4;1"},
        {Archive, "select 省 from sheng", "北京市;内蒙古自治区"},
    };
}

// Gives the SQLite text of a case for a failure message; nothing is run. The parameter is a copy
// because replace() changes the string in place.
QString translated(QString sql)
{
    // A statement the translator rejects yields its message here, so that building the failure
    // text does not itself throw and hide the mismatch being reported.
    try {
        // "/" stands in for the folder, because the case's own one is gone by the time the message
        // is built. The path shown is therefore /order.dba, not the file that was used.
        return QString::fromUtf8(jet::translate(sql.replace("{exe}", "/")).sql);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// A plain text search, so an "order by" inside a subselect counts too. Exactly one blank must
// stand between the two words.
bool hasOrderBy(const QString& sql) { return sql.contains("order by", Qt::CaseInsensitive); }

// Turns rows into the notation of Case::expected, with "|" between cells and ";" between rows. Any
// change to the format or the sorting has to be made in normalise as well, since the two results
// are compared as strings.
QString render(const Result& r, bool ordered)
{
    QStringList rows;
    for (const auto& row : r.rows) {
        QStringList cols;
        // Six columns are still written in full, as in T2|盘子|白|B1|1|20.0, while seven shrink to
        // the first: the order editor's select of T2 gives 2;2, the ordercount of both lines.
        // Without the cut, each select * case would have to list the whole schema.
        if (row.size() > 6) cols << row.front();
        else for (const QString& c : row) cols << c;
        rows << cols.join('|');
    }
    // Without "order by" SQLite promises no row order, so the finished row texts are sorted. This
    // is a text sort that puts 10 before 5, which does no harm because normalise sorts the same
    // way.
    if (!ordered) rows.sort();
    return rows.join(';');
}

// Brings the expected text into the order render produces, so that a table row may list its
// results in any order when the statement has none.
QString normalise(const QString& expected, bool ordered)
{
    // An ordered list must stay as written, since its sequence is part of what is tested.
    if (ordered || expected.isEmpty()) return expected;
    // Splitting at ";" means that no expected cell of an unordered case may contain one; render
    // would keep such a cell whole and the sorted texts could differ.
    QStringList rows = expected.split(';');
    rows.sort();
    return rows.join(';');
}

// Runs one case on a fresh copy of the databases; returns what it found, or
// "error:<message>".
QString runCase(const Case& c, bool& ordered)
{
    // Declared first so that it is destroyed last, after both connections have closed. It and the
    // connections stand outside the try block, so a failure to set up the databases leaves runCase
    // as an exception and cannot pass for an expected "error:" result.
    JetFixture fx;
    JetDb order(fx.orderPath());
    JetDb archive(fx.backupPath());
    // The reference return type is needed: a lambda would otherwise return by value, and JetDb
    // cannot be copied.
    const auto on = [&](Db db) -> JetDb& { return db == Order ? order : archive; };
    // Works on its own copy, as replace() edits in place. Text without {exe} passes through
    // unchanged, so it can be applied to every statement.
    const auto withExe = [&](QString sql) { return sql.replace("{exe}", fx.dir()); };
    try {
        // Must come before the main statement and in the listed order, as each step may rely on
        // the one before it.
        for (const Step& s : c.before) on(s.db).run(withExe(s.sql));
        // Runs for reads and writes alike; when a check is set, these rows are ignored. The check
        // may use the other connection, so the write has to be finished and visible in the file by
        // then: H2 is inserted through archive and read back through order.
        const Result own = on(c.db).run(withExe(c.sql), c.params);
        // No check means the statement is a read and its own rows are the result.
        if (c.check.isEmpty()) {
            // Handed back to the caller, which needs the same answer to treat the expected text
            // alike. If run() throws first, the caller's initial false remains.
            ordered = hasOrderBy(c.sql);
            // Compares the number of rows alone, for results whose content is not spelled out:
            // nine rows give "#9".
            if (c.expected.startsWith('#')) return "#" + QString::number(own.rows.size());
            return render(own, ordered);
        }
        // Taken from the check and not from c.sql. The "top 2" updates contain an "order by" in
        // their subselect, but their check has none, so its ids must be sorted before comparing.
        ordered = hasOrderBy(c.check);
        // The check skips translation and so reads the stored values with SQLite's own rules. That
        // is why checks write 货单打印=-1 for true and double the quote in 'm''9' by hand.
        return render(on(c.checkDb).runSqlite(c.check), ordered);
    } catch (const std::exception& e) {
        // Covers both SQLite's errors and the translator's. For a case that expected rows, this
        // text becomes the mismatching value, so the message appears in the test output.
        return "error:" + QString::fromUtf8(e.what());
    }
}

}  // namespace

// Runs the three tables as one test. EXPECT rather than ASSERT lets the loop go on after a
// mismatch, so one run reports every failing statement together with its text.
TEST(JetStatementTable, EveryStatementRunsWithItsResult)
{
    std::vector<Case> cases = orderTableCases();
    // Appends the other two groups to the first, so that the loop and the final count cover them
    // all.
    for (auto group : {archiveTableCases(), otherTableCases()}) cases.insert(cases.end(), group.begin(), group.end());

    for (const Case& c : cases) {
        // Reset for each case, because runCase leaves it untouched when a statement throws.
        bool ordered = false;
        const QString got = runCase(c, ordered);
        if (c.expected.startsWith("error:")) {
            // mid(6) drops the six characters of "error:", and the rest need only occur somewhere
            // in the message. SQLite puts names around the fixed part, as in "table sendn already
            // exists", so "already exists" fits both the table and the index case.
            EXPECT_TRUE(got.startsWith("error:") && got.contains(c.expected.mid(6)))
                << c.sql.toStdString() << "\n  got: " << got.toStdString();
            // The full message is longer than the expected part, so the equality test below would
            // fail.
            continue;
        }
        // Compared as std::string so that a failure prints readable text. The streamed operands
        // are evaluated on failure alone, so a passing case is not translated a second time.
        EXPECT_EQ(got.toStdString(), normalise(c.expected, ordered).toStdString())
            << c.sql.toStdString() << "\n  as SQLite: " << translated(c.sql).toStdString();
    }
    // Counts the cases, without the statements from before and the checks. It is printed even when
    // some of them failed.
    std::cout << "[ statements ] " << cases.size() << " statements run\n";
}
