-- The archive database (backup.dba) as the installation ships it.
-- Declared types as in order.sql.

-- Archived order lines: the table shou is made at build time from order.sql's
-- (see CMakeLists.txt), so both keep exactly the same columns in the same order.
CREATE INDEX shou_tid ON shou (tid, orderno);
CREATE INDEX shou_printime ON shou (printime);
-- The ship-flag sync finds an order's archive rows by its platform order number.
CREATE INDEX shou_order_number ON shou (订单号);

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
