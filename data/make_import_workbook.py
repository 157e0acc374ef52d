#!/usr/bin/env python3
# Writes data/import/订单导入模板.xls: the reference workbook of the mapped import, a
# heading row the automatic mapping recognises and one example order. Stored in the
# .xlsx format (spreadsheet programs and the import tell the format by its bytes).
import zipfile
from xml.sax.saxutils import escape

HEADINGS = ["订单号", "收件人", "手机", "固话", "省", "市", "区县", "具体地址", "品名", "规格", "数量",
            "单价", "付款总额", "运费", "代收金额", "买家ID", "买家留言", "备注"]
EXAMPLE = ["20240501001", "张三", "13800000000", "", "浙江省", "杭州市", "西湖区", "文三路100号", "围巾", "红色",
           "1", "59", "59", "0", "", "buyer01", "", ""]

def col(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s

def row(r, values):
    cells = "".join(f'<c r="{col(i + 1)}{r}" t="inlineStr"><is><t>{escape(v)}</t></is></c>'
                    for i, v in enumerate(values) if v)
    return f'<row r="{r}">{cells}</row>'

files = {
    "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="订单" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        + row(1, HEADINGS) + row(2, EXAMPLE) + '</sheetData></worksheet>',
}
with zipfile.ZipFile("data/import/订单导入模板.xls", "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in files.items():
        z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), text)
