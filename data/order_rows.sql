-- First content of the order database, applied after order.sql.

-- A fresh installation has one shop row, "admin": the start-up makes it the
-- current shop, and the first shop-platform authorisation takes it over.
INSERT INTO tuser (用户名) VALUES ('admin');

-- Print templates. Waybill templates are addressed by their position in
-- "order by sort", so sort values are unique. "index" places the first few in
-- the common-template strip. cid, the carrier's id at the reachability
-- service, is the carrier code.
INSERT INTO report (name, "group", id, "index", code, sort, gname, cid, visible, zjid, 默认) VALUES
  ('中通快递', '多打', 'zt01', 0, 'ZTO', 1, '中通', 'ZTO', -1, 0, 0),
  ('圆通速递', '多打', 'yt01', 1, 'YTO', 2, '圆通', 'YTO', -1, 0, 0),
  ('申通快递', '多打', 'st01', 2, 'STO', 3, '申通', 'STO', -1, 0, 0),
  ('韵达快递', '多打', 'yd01', 3, 'YUNDA', 4, '韵达', 'YUNDA', -1, 0, 0),
  ('顺丰速运', '多打', 'sf01', -1, 'SF', 5, '顺丰', 'SF', -1, 0, 0),
  ('EMS', '多打', 'ems01', -1, 'EMS', 6, 'EMS', 'EMS', -1, 0, 0),
  ('邮政快递包裹', '多打', 'yz01', -1, 'POSTB', 7, '邮政', 'POSTB', -1, 0, 0),
  ('中通热敏', '热敏', 'zt100', 4, 'ZTO', 11, '中通', 'ZTO', -1, 0, 0),
  ('圆通热敏', '热敏', 'yt100', 5, 'YTO', 12, '圆通', 'YTO', -1, 0, 0),
  ('申通热敏', '热敏', 'st100', -1, 'STO', 13, '申通', 'STO', -1, 0, 0),
  ('韵达热敏', '热敏', 'yd100', -1, 'YUNDA', 14, '韵达', 'YUNDA', -1, 0, 0),
  ('百世热敏', '热敏', 'ht100', -1, 'HTKY', 15, '百世', 'HTKY', -1, 0, 0),
  ('顺丰热敏', '热敏', 'sf100', -1, 'SF', 16, '顺丰', 'SF', -1, 0, 0),
  ('邮政热敏', '热敏', 'yz100', -1, 'POSTB', 17, '邮政', 'POSTB', -1, 0, 0),
  ('EMS热敏', '热敏', 'ems100', -1, 'EMS', 18, 'EMS', 'EMS', -1, 0, 0),
  ('发货单A4', '发货单', 'fh01', -1, '', 21, '', '', -1, 0, -1),
  ('发货单二等分', '发货单', 'fh02', -1, '', 22, '', '', -1, 0, 0);

-- One row per template, as the template manager lists them.
INSERT INTO cngra (id, gram) SELECT id, '' FROM report ORDER BY sort;
