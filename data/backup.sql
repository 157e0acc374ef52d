-- The archive database (backup.dba) as the installation ships it.
-- Declared types as in order.sql.

-- Archived order lines: exactly the columns of order.dba's shou in the same
-- order, since rows are copied both ways with "select *". The id is a plain,
-- non-unique number here: it keeps the order database's id, and a row can be
-- copied into the archive twice.
CREATE TABLE shou (
  id INTEGER,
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
  cod BOOLEAN DEFAULT 0,
  trade_from TEXT COLLATE NOCASE DEFAULT '',
  creatime TEXT COLLATE NOCASE DEFAULT '',
  pay_time TEXT COLLATE NOCASE DEFAULT '',
  paytime TEXT COLLATE NOCASE DEFAULT '',
  buyer_nick TEXT COLLATE NOCASE DEFAULT '',
  昵称 TEXT COLLATE NOCASE DEFAULT '',
  message BOOLEAN DEFAULT 0,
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
  快单打印 BOOLEAN DEFAULT 0,
  货单打印 BOOLEAN DEFAULT 0,
  printime DATETIME,
  outb INTEGER DEFAULT 0,
  已发货 BOOLEAN DEFAULT 0,
  sendtime DATETIME,
  总重 REAL DEFAULT 0
);
-- Renewing or moving back an archived order finds its rows by tid; the history
-- page selects by print time.
CREATE INDEX shou_tid ON shou (tid, orderno);
CREATE INDEX shou_printime ON shou (printime);

-- Goods catalogue: the platform's items with the seller's short names.
CREATE TABLE jxc_citem (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zid TEXT COLLATE NOCASE DEFAULT '',
  品名 TEXT COLLATE NOCASE DEFAULT '',
  简称 TEXT COLLATE NOCASE DEFAULT '',
  type INTEGER DEFAULT 0,
  modi INTEGER DEFAULT 0,
  modified DATETIME
);

-- Province names as the order editor's address parser writes them.
CREATE TABLE sheng (
  省 TEXT COLLATE NOCASE
);
