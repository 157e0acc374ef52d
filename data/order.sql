-- The order database (order.dba) as the installation ships it.
-- Declared types tell the data layer how to convert values:
--   TEXT COLLATE NOCASE  text, compared without case as the original engine did
--   INTEGER / REAL       whole numbers / numbers with fractions
--   BOOLEAN              Yes/No, stored as 0 and -1, never NULL (as the original engine)
--   DATETIME             text "yyyy-MM-dd HH:mm:ss"
-- The program itself creates itemp and sendn when they are missing.

-- Orders: one row per order line. The archive (backup.sql) holds the same
-- columns in the same order, because rows move between the two with "select *".
-- New rows get empty texts rather than NULL, so that text joins such as
-- 手机+固话 stay usable on rows where one part was never written.
CREATE TABLE shou (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tid TEXT COLLATE NOCASE DEFAULT '',
  gid INTEGER DEFAULT 0,
  ordercount INTEGER DEFAULT 0,
  orderno INTEGER DEFAULT 0,
  refound INTEGER DEFAULT 0,
  订单号 TEXT COLLATE NOCASE DEFAULT '',
  oid TEXT COLLATE NOCASE DEFAULT '',
  店铺 TEXT COLLATE NOCASE DEFAULT '',
  channel TEXT COLLATE NOCASE DEFAULT '',
  statu TEXT COLLATE NOCASE DEFAULT '',
  type TEXT COLLATE NOCASE DEFAULT '',
  cod BOOLEAN NOT NULL DEFAULT 0,
  trade_from TEXT COLLATE NOCASE DEFAULT '',
  creatime TEXT COLLATE NOCASE DEFAULT '',
  pay_time TEXT COLLATE NOCASE DEFAULT '',
  paytime TEXT COLLATE NOCASE DEFAULT '',
  buyer_nick TEXT COLLATE NOCASE DEFAULT '',
  昵称 TEXT COLLATE NOCASE DEFAULT '',
  message BOOLEAN NOT NULL DEFAULT 0,
  买家留言 TEXT COLLATE NOCASE DEFAULT '',
  卖家备注 TEXT COLLATE NOCASE DEFAULT '',
  旗帜 INTEGER DEFAULT 0,
  姓名 TEXT COLLATE NOCASE DEFAULT '',
  name TEXT COLLATE NOCASE DEFAULT '',
  手机 TEXT COLLATE NOCASE DEFAULT '',
  固话 TEXT COLLATE NOCASE DEFAULT '',
  电话 TEXT COLLATE NOCASE DEFAULT '',
  省 TEXT COLLATE NOCASE DEFAULT '',
  城市 TEXT COLLATE NOCASE DEFAULT '',
  区 TEXT COLLATE NOCASE DEFAULT '',
  town TEXT COLLATE NOCASE DEFAULT '',
  详细地址 TEXT COLLATE NOCASE DEFAULT '',
  地址 TEXT COLLATE NOCASE DEFAULT '',
  邮编 TEXT COLLATE NOCASE DEFAULT '',
  国家 TEXT COLLATE NOCASE DEFAULT '',
  num_iid TEXT COLLATE NOCASE DEFAULT '',
  品名 TEXT COLLATE NOCASE DEFAULT '',
  规格 TEXT COLLATE NOCASE DEFAULT '',
  properties TEXT COLLATE NOCASE DEFAULT '',
  商家编码 TEXT COLLATE NOCASE DEFAULT '',
  pic TEXT COLLATE NOCASE DEFAULT '',
  数量 INTEGER DEFAULT 0,
  总数量 INTEGER DEFAULT 0,
  单价 REAL DEFAULT 0,
  付款总额 REAL DEFAULT 0,
  运费 REAL DEFAULT 0,
  运费险 REAL DEFAULT 0,
  其它 REAL DEFAULT 0,
  代收金额 REAL DEFAULT 0,
  保价金额 REAL DEFAULT 0,
  内件信息 TEXT COLLATE NOCASE DEFAULT '',
  退款 TEXT COLLATE NOCASE DEFAULT '',
  odlb INTEGER DEFAULT 0,
  invoice_name TEXT COLLATE NOCASE DEFAULT '',
  sendname TEXT COLLATE NOCASE DEFAULT '',
  sendphone TEXT COLLATE NOCASE DEFAULT '',
  单位名称 TEXT COLLATE NOCASE DEFAULT '',
  saddr TEXT COLLATE NOCASE DEFAULT '',
  收件网点 TEXT COLLATE NOCASE DEFAULT '',
  收件网点编码 TEXT COLLATE NOCASE DEFAULT '',
  快递 TEXT COLLATE NOCASE DEFAULT '',
  快递单号 TEXT COLLATE NOCASE DEFAULT '',
  重量 INTEGER DEFAULT 0,
  付款方式 TEXT COLLATE NOCASE DEFAULT '',
  目的地 TEXT COLLATE NOCASE DEFAULT '',
  目的地编码 TEXT COLLATE NOCASE DEFAULT '',
  集包地 TEXT COLLATE NOCASE DEFAULT '',
  集包地编码 TEXT COLLATE NOCASE DEFAULT '',
  到达 TEXT COLLATE NOCASE DEFAULT '',
  快单打印 BOOLEAN NOT NULL DEFAULT 0,
  货单打印 BOOLEAN NOT NULL DEFAULT 0,
  printime DATETIME,
  outb INTEGER DEFAULT 0,
  已发货 BOOLEAN NOT NULL DEFAULT 0,
  sendtime DATETIME,
  总重 REAL DEFAULT 0,
  ownpaid REAL,
  ownpost REAL,
  ownins REAL,
  ownother REAL,
  owncod REAL,
  typedfor TEXT
);
-- Every list ordering ends in "tid,orderno" and the merge walks groups by tid.
CREATE INDEX shou_tid ON shou (tid, orderno);
-- The list's time window filters and sorts on pay_time.
CREATE INDEX shou_pay_time ON shou (pay_time);
-- Batch actions select ticked head rows (gid=1) and heads (gid<2).
CREATE INDEX shou_gid ON shou (gid);
-- The start-up housekeeping finds the rows printed or shipped since (outb 1 and 3), and
-- the purge the archived rows printed before its bound (outb 2), in indexes of those rows
-- alone: an index over every row's outb would draw the planner away from shou_tid where
-- a statement names both an order and its state.
CREATE INDEX shou_printed ON shou (outb) WHERE outb=1 OR outb=3;
CREATE INDEX shou_archived ON shou (printime) WHERE outb=2;

-- Shops and their sender records, read whole in natural (rowid) order: a row's
-- position is what the print library receives as the shop row.
CREATE TABLE tuser (
  用户名 TEXT COLLATE NOCASE DEFAULT '',
  lb TEXT COLLATE NOCASE DEFAULT '',
  shop TEXT COLLATE NOCASE DEFAULT '',
  type TEXT COLLATE NOCASE DEFAULT '',
  ver INTEGER DEFAULT 0,
  sess TEXT COLLATE NOCASE DEFAULT '',
  resess TEXT COLLATE NOCASE DEFAULT '',
  retime TEXT COLLATE NOCASE DEFAULT '',
  firsttime TEXT COLLATE NOCASE DEFAULT '',
  lasttime TEXT COLLATE NOCASE DEFAULT '',
  seller_id TEXT COLLATE NOCASE DEFAULT '',
  sesst TEXT COLLATE NOCASE DEFAULT '',
  cp BOOLEAN NOT NULL DEFAULT 0,
  密码 TEXT COLLATE NOCASE DEFAULT '',
  快递 TEXT COLLATE NOCASE DEFAULT '',
  branch_code TEXT COLLATE NOCASE DEFAULT '',
  网点 TEXT COLLATE NOCASE DEFAULT '',
  省 TEXT COLLATE NOCASE DEFAULT '',
  城市 TEXT COLLATE NOCASE DEFAULT '',
  区县 TEXT COLLATE NOCASE DEFAULT '',
  街道 TEXT COLLATE NOCASE DEFAULT '',
  详址 TEXT COLLATE NOCASE DEFAULT '',
  姓名 TEXT COLLATE NOCASE DEFAULT '',
  手机 TEXT COLLATE NOCASE DEFAULT '',
  固话 TEXT COLLATE NOCASE DEFAULT '',
  电话 TEXT COLLATE NOCASE DEFAULT '',
  单位名称 TEXT COLLATE NOCASE DEFAULT '',
  prov TEXT COLLATE NOCASE DEFAULT '',
  city TEXT COLLATE NOCASE DEFAULT '',
  area TEXT COLLATE NOCASE DEFAULT '',
  town TEXT COLLATE NOCASE DEFAULT '',
  地址 TEXT COLLATE NOCASE DEFAULT '',
  邮编 TEXT COLLATE NOCASE DEFAULT '',
  始发地 TEXT COLLATE NOCASE DEFAULT '',
  签名 TEXT COLLATE NOCASE DEFAULT '',
  网址 TEXT COLLATE NOCASE DEFAULT '',
  备注 TEXT COLLATE NOCASE DEFAULT '',
  自定义1 TEXT COLLATE NOCASE DEFAULT '',
  自定义2 TEXT COLLATE NOCASE DEFAULT ''
);

-- Login users and their rights; the login window creates the main account.
CREATE TABLE userid (
  user TEXT COLLATE NOCASE DEFAULT '',
  pass TEXT COLLATE NOCASE DEFAULT '',
  odedit BOOLEAN NOT NULL DEFAULT 0,
  mbedit BOOLEAN NOT NULL DEFAULT 0,
  sysedit BOOLEAN NOT NULL DEFAULT 0,
  useredit BOOLEAN NOT NULL DEFAULT 0,
  bz INTEGER DEFAULT 0,
  "index" INTEGER DEFAULT 0,
  email TEXT COLLATE NOCASE DEFAULT '',
  sess TEXT COLLATE NOCASE DEFAULT '',
  resess TEXT COLLATE NOCASE DEFAULT ''
);

-- Administrative divisions (read only), one row per district. A municipality
-- is its own city: 省份 and 城市 both hold e.g. 北京市.
CREATE TABLE code (
  省份 TEXT COLLATE NOCASE,
  城市 TEXT COLLATE NOCASE,
  地区 TEXT COLLATE NOCASE,
  代码 TEXT COLLATE NOCASE,
  邮编 TEXT COLLATE NOCASE
);
-- The address parser looks cities up by name on every recognition.
CREATE INDEX code_city ON code (城市);

-- Print templates; the installation ships the rows, the program never adds one.
-- Both deliverables address rows by position in "order by sort".
CREATE TABLE report (
  name TEXT COLLATE NOCASE DEFAULT '',
  "group" TEXT COLLATE NOCASE DEFAULT '',
  id TEXT COLLATE NOCASE DEFAULT '',
  "index" INTEGER DEFAULT -1,
  code TEXT COLLATE NOCASE DEFAULT '',
  sort INTEGER DEFAULT 0,
  gname TEXT COLLATE NOCASE DEFAULT '',
  numbo TEXT COLLATE NOCASE DEFAULT '',
  logo TEXT COLLATE NOCASE DEFAULT '',
  typ TEXT COLLATE NOCASE DEFAULT '',
  typtext1 TEXT COLLATE NOCASE DEFAULT '',
  typtext2 TEXT COLLATE NOCASE DEFAULT '',
  typtext3 TEXT COLLATE NOCASE DEFAULT '',
  cid TEXT COLLATE NOCASE DEFAULT '',
  did TEXT COLLATE NOCASE DEFAULT '',
  visible INTEGER DEFAULT -1,
  cmid TEXT COLLATE NOCASE DEFAULT '',
  zjid INTEGER DEFAULT 0,
  默认 BOOLEAN NOT NULL DEFAULT 0
);

-- One row per template; opened by the template manager, never read.
CREATE TABLE cngra (
  id TEXT COLLATE NOCASE DEFAULT '',
  gram TEXT COLLATE NOCASE DEFAULT ''
);

-- Saved column mappings of the import: the two list boxes' lines, CR LF ended.
CREATE TABLE itemlt (
  name TEXT COLLATE NOCASE DEFAULT '',
  l1 TEXT COLLATE NOCASE DEFAULT '',
  l2 TEXT COLLATE NOCASE DEFAULT ''
);
