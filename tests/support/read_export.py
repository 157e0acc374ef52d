#!/usr/bin/env python3
"""Reads an exported file as a spreadsheet program or the receiving program would, with
Python's own zip, XML, HTML and CSV readers, and prints its rows as JSON: each cell
as {"text": ..., "asText": ..., "formula": ...}.

Usage: read_export.py xlsx|html-gbk|html-utf8|csv|det FILE
"""
import csv
import decimal
import html.parser
import io
import json
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def typed_as_other(text):
    """What a spreadsheet takes for a formula, or for a number it shows otherwise."""
    if text[:1] in ("=", "+", "-", "@", "\t", "\r", "\n"):
        return True
    if not re.fullmatch(r"[0-9]*\.?[0-9]*([eE][+-]?[0-9]+)?", text) or not re.search(r"[0-9]", text.split("e")[0].split("E")[0]):
        return False
    number = decimal.Decimal(text)
    shown = format(number.normalize(), "f") if number else "0"
    return shown != text or len(number.as_tuple().digits) > 15


def column_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def read_xlsx(path):
    book = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in book.namelist():
        for si in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", NS):
            shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
    sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    rows = {}
    for row in sheet.iter("{%s}row" % NS["m"]):
        cells = {}
        for c in row.findall("m:c", NS):
            kind = c.get("t")
            v = c.find("m:v", NS)
            if kind == "s":
                text = shared[int(v.text)]
            elif kind == "inlineStr":
                text = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))
            else:
                text = v.text if v is not None else ""
            cells[column_index(c.get("r"))] = {"text": text, "asText": kind in ("s", "inlineStr", "str"),
                                               "formula": c.find("m:f", NS) is not None}
        rows[int(row.get("r")) - 1] = cells
    return dense(rows)


def dense(rows):
    out = []
    for r in range(max(rows) + 1 if rows else 0):
        cells = rows.get(r, {})
        out.append([cells.get(c, {"text": "", "asText": False, "formula": False})
                    for c in range(max(cells) + 1 if cells else 0)])
    return out


class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            attributes = dict(attrs)
            style = (attributes.get("style") or "").replace(" ", "")
            excel_text = 'mso-number-format:"\\@"' in style or "vnd.ms-excel.numberformat:@" in style
            # Some spreadsheet programs ignore those styles and read an HTML cell as typed
            # input (a "=" starts a formula, "00" becomes 0) unless the number format in
            # the third part of sdnum is text: a cell is text only with both.
            calc_text = (attributes.get("sdnum") or "").split(";")[2:3] == ["@"]
            self.cell = {"text": "", "asText": excel_text and calc_text, "formula": False}
            self.rows[-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data


def read_html(path, encoding):
    table = Table()
    table.feed(open(path, "rb").read().decode(encoding))
    table.close()
    return table.rows


def read_csv(path):
    text = open(path, "rb").read().decode("gbk")
    rows = []
    for fields in csv.reader(io.StringIO(text, newline="")):
        row = []
        for f in fields:
            guarded = f.startswith("'")
            row.append({"text": f[1:] if guarded else f, "asText": guarded or not typed_as_other(f), "formula": False})
        rows.append(row)
    return rows


def read_det(path):
    text = open(path, "rb").read().decode("gb18030")
    return [[{"text": f, "asText": True, "formula": False} for f in line.split(",")[:-1]]
            for line in text.split("\r\n") if line]


def main():
    kind, path = sys.argv[1], sys.argv[2]
    rows = {"xlsx": lambda: read_xlsx(path), "html-gbk": lambda: read_html(path, "gbk"),
            "html-utf8": lambda: read_html(path, "utf-8"), "csv": lambda: read_csv(path),
            "det": lambda: read_det(path)}[kind]()
    json.dump(rows, sys.stdout, ensure_ascii=True)


main()
