#!/usr/bin/env python3
"""Writes the shipped print templates (data/rept/*.rmf) and the report
dictionary (data/rept/dict.rmd) in the report engine's file format.

Run by hand after changing a layout here; the build lays out the committed
files:

    python3 data/make_templates.py data/rept

Lengths below are in millimetres (the files hold micrometres). Every view that
the print library addresses by name is placed here:

- thermal waybills, 100 x 180 mm, in three parts: the carrier's part (bar
  code, destination code, recipient, sender, cash-on-delivery and payment
  boxes, signature), the recipient's stub and the sender's stub with the
  shop's QR picture;
- multi-part paper waybills, 241 x 140 mm, whose fields sit in the boxes of
  a plain multi-part form drawn here as the background picture (left out of
  print when the seller prints on the carrier's pre-printed form);
- the delivery notes (A4 and half A4) with their goods band over "发货明细",
  and the picking list A4b over "备货单".
"""
import base64
import json
import struct
import sys
import zlib
from pathlib import Path

DPI = 203  # the background is drawn at a thermal printer's resolution


def um(mm):
    return int(round(mm * 1000))


def memo(name, x, y, w, h, text, size=9, font="宋体", bold=False, align="left", valign="center",
         wrap=False, frames=None, fill="", colour="", pen=200):
    view = {"kind": "memo", "name": name, "left": um(x), "top": um(y), "width": um(w), "height": um(h),
            "text": text, "fontName": font, "fontSize": size}
    if bold:
        view["bold"] = True
    if align != "left":
        view["hAlign"] = align
    if valign != "top":
        view["vAlign"] = valign
    view["wordWrap"] = wrap
    if colour:
        view["fontColor"] = colour
    if fill:
        view["fill"] = fill
    if frames:
        view["frames"] = frames
        view["penWidth"] = pen
    return view


def bold_memo(name, x, y, w, h, text, size, **kw):
    return memo(name, x, y, w, h, text, size=size, font="黑体", bold=True, **kw)


def barcode(name, x, y, w, h, text, show_text=True):
    return {"kind": "barcode", "name": name, "left": um(x), "top": um(y), "width": um(w), "height": um(h),
            "text": text, "symbology": "code128", "showText": show_text}


def picture(name, x, y, w, h, text=""):
    return {"kind": "picture", "name": name, "left": um(x), "top": um(y), "width": um(w), "height": um(h),
            "text": text, "keepAspect": True}


class Lines:
    """Rule lines of a page, named in order (line1, line2, ...)."""

    def __init__(self, prefix="line"):
        self.prefix = prefix
        self.views = []

    def add(self, x, y, w, h, pen=250):
        self.views.append({"kind": "line", "name": f"{self.prefix}{len(self.views) + 1}", "left": um(x),
                           "top": um(y), "width": um(w), "height": um(h), "penWidth": pen})

    def across(self, y, x0=1, x1=99, pen=250):
        self.add(x0, y, x1 - x0, 0, pen)

    def down(self, x, y0, y1, pen=250):
        self.add(x, y0, 0, y1 - y0, pen)


# The order's own address line: it names a municipality once, where joining
# province, city and district would name it twice.
RECIPIENT_ADDRESS = "[地址]"


def thermal_views(carrier):
    lines = Lines()
    lines.add(1, 1, 98, 0, 300)
    lines.add(1, 179, 98, 0, 300)
    lines.down(1, 1, 179, 300)
    lines.down(99, 1, 179, 300)
    views = [
        # The carrier's part: header, bar code, destination, recipient, sender, services.
        bold_memo("carrier", 3, 2, 38, 10, carrier, 16),
        # White on black, and no frame: the print library narrows this box to nothing
        # for an order without cash on delivery, and a frame would still draw there.
        bold_memo("memo3", 43, 1.25, 12.965, 10.5, "代收货款", 14, align="center", wrap=True, fill="#000000",
                  colour="#ffffff"),
        memo("memo4", 58, 2, 21, 4.5, "[日期]", size=8),
        memo("memo123", 58, 7, 21, 4.5, "[始发地]", size=9),
        bold_memo("memo18", 80, 2, 18, 10, "", 15, align="right"),
        barcode("bar1", 10, 14, 80, 16, "[快递单号]"),
        bold_memo("memo54", 2, 32.5, 96, 14, "[目的地编码]", 36, align="center"),
        bold_memo("memo7", 3, 48.5, 55, 10, "[集包地]", 18),
        bold_memo("memo12", 60, 48.5, 38, 10, "", 18, align="center"),
        picture("Picture9", 60, 48.5, 38, 10),
        bold_memo("recipientLabel", 2, 61, 7, 20, "收", 14, align="center"),
        bold_memo("memo2", 11, 61, 87, 7, "[姓名]  [手机] [固话]", 13),
        memo("memo22", 11, 68.5, 87, 13, RECIPIENT_ADDRESS, size=11, font="黑体", valign="top", wrap=True),
        bold_memo("senderLabel", 2, 83, 7, 10, "寄", 12, align="center"),
        memo("memo19", 11, 83, 87, 5, "[寄方.姓名]  [寄方.电话]", size=9),
        memo("memo17", 11, 88, 87, 5.5, "[寄方.地址]", size=8, valign="top", wrap=True),
        bold_memo("memo35", 3, 95.5, 20, 5, "代收金额：", 10),
        bold_memo("memo36", 23, 95.5, 27, 5, "[代收金额]元", 11),
        memo("memo11", 3, 101, 47, 4.5, "", size=9),
        memo("memo55", 3, 105.5, 23, 4, "", size=8),
        memo("memo56", 26, 105.5, 24, 4, "", size=8),
        memo("memo13", 53, 95.5, 45, 5, "签收人：", size=10),
        memo("memo14", 53, 104, 45, 5, "时间：　　月　　日", size=10, align="right"),
        # The recipient's stub.
        barcode("bar29", 3, 111.5, 58, 10, "[快递单号]", show_text=False),
        bold_memo("memo30", 3, 122, 58, 4.5, "[快递单号]", 11, align="center"),
        bold_memo("memo24", 63, 111.5, 35, 5.5, "[快递单号]", 10, align="center"),
        bold_memo("memo16", 63, 118, 35, 8, "[城市]", 18, align="center"),
        bold_memo("memo47", 3, 128, 95, 4.5, "[姓名]  [手机]", 9),
        memo("memo60", 3, 133, 95, 8, RECIPIENT_ADDRESS, size=9, valign="top", wrap=True),
        memo("memo10", 3, 141.5, 95, 4, "寄件人：[寄方.姓名]  [寄方.电话]", size=8),
        memo("memo121", 3, 145.5, 95, 4, "[寄方.地址]", size=8),
        # The sender's stub.
        bold_memo("memo32", 3, 151, 58, 4.5, "订单号：[tid]", 9),
        memo("memo42", 3, 155.5, 58, 4.5, "收件人：[姓名]  [城市][区]", size=9),
        memo("memo40", 3, 160, 58, 4.5, "寄件人：[寄方.姓名]", size=9),
        # The goods: one line per item of a merged order.
        memo("memo39", 3, 164.5, 58, 8, "物品：[内件信息]", size=8, valign="top", wrap=True),
        memo("memo45", 3, 172.6, 58, 3.2, "留言：[买家留言]", size=7),
        memo("memo53", 3, 175.9, 58, 3, "[自定义]", size=7),
        memo("memo37", 62, 151, 15, 4, "[寄件日期]", size=7),
        memo("memo34", 62, 155.5, 15, 4, "[发件网点]", size=7),
        memo("memo51", 62, 160, 15, 4, "[自定义1]", size=7),
        memo("memo21", 62, 164.5, 15, 4, "[自定义2]", size=7),
        memo("memo52", 62, 168.5, 15, 4, "[寄方.签名]", size=7),
        memo("memo28", 62, 172.5, 15, 4, "[卖家旺旺]", size=7),
        picture("Picture1", 79.5, 151, 17, 17, "[网店二维码]"),
        memo("memo63", 78, 168.5, 20, 10, "[网址]", size=6, align="center", valign="top", wrap=True),
    ]
    for y in (13, 32, 48, 60, 82, 94, 127, 150):
        lines.across(y)
    lines.add(1, 110, 98, 0, 500)
    lines.down(10, 60, 94)
    lines.down(51, 94, 110)
    lines.down(62, 110, 127)
    return views + lines.views


# The form's printed captions: 24 x 24 dot glyphs (drawn once from Noto Sans CJK SC
# at 24 px without smoothing), each row six hex digits, leftmost dot first.
GLYPHS = {
    "快": "0000000c03000c03000c03000c03000c7ff82f7ff82f03186d83186d83186d03186c03184c03180cfffe0cfffe0c07800c07800c06c00c0cc00c1c600c18700c70380ce01e0dc00e",
    "递": "0000000000000038303018601808e01cfffc0cfffc04030c007ffc007ffc0043007cc3007cc3000cfffc0c07040c0f0c0c3b0c0c733c0dc3000c03001f030033c00060fffe201ff8",
    "运": "000000000000000000307ff8387ff81e000006000000000000000001fffe7dfffe7c0c000c1c400c18600c18300c30300c70180cfffc0c7f8c0c000c1e00003b800071fffe603ffe",
    "单": "0000000000000300e00380c00181c000c1801ffff81ffff81818181818181ffff81818181818181818181ffff81ffff80018000018007ffffe7ffffe001800001800001800001800",
    "目": "0000000000000000000ffff00ffff00c00300c00300c00300c00300ffff00ffff00c00300c00300c00300c00300ffff00ffff00c00300c00300c00300c00300ffff00ffff00c0030",
    "的": "0000000402000703000603000606003fe7fc3fe7fc306c0c306c0c30780c30780c30620c3fe30c3fe30c30618c3060cc3060cc30604c30600c30600c3fe00c3fe0183001f83001f0",
    "地": "0000000001800c01800c01800c31800c31800c319c7fb1fc7fb1ec0c3f8c0c3f8c0cf98c0cf18c0c318c0c318c0c318c0fb1bc0f31b83c3180703006403006003006003ffe001ffc",
    "号": "0000000000000ffff00ffff00c00300c00300c00300ffff00ffff00000000000007ffffe7ffffe03000003000003000007fff007fff00000600000600000600000e00000c0001fc0",
    "寄": "0000000008000018003ffffc3ffffc30000c30180c3ffffc0ffff0003c0000ef0003c1e00f00707ffffe7ffffe0000600000600ffc600c0c600c0c600c0c600ffc600c00600003e0",
    "件": "0000000000000303000333000633000633000e73000c7ffc1c7ffc3ce3003cc3007dc3006c03000c03000dfffe0dfffe0c03000c03000c03000c03000c03000c03000c03000c0300",
    "人": "000000000000001800001800001800001800001800003800003800003c00003c00003c00007e0000660000660000c30001c3800181800381c00700e00e00701c003c78000e200004",
    "收": "00000000040000c30000c60030c60030c60030c7fe30cffe30cc1830dc1830de1830fe3830f63030d33030c33030c1e037c1e03fc0c078c1c020c1e000c37000ce3800dc1c00d80e",
    "物": "000000000000060c00360c00360c00360c00361ffe3fdffe7ff33666333666636646666606066606cc460fcccc7e18cc76398c06718c06230c06030c06060c060c1c061cf80618f0",
    "品": "00000000000007ffe007ffe006006006006006006006006006006007ffe007ffe00000000000003fe7fc3fe7fc30660c30660c30660c30660c30660c30660c3fe7fc3fe7fc30660c",
    "分": "0000000000000181800181800181c00300c00700e00600700e00301c001838001c7ffffe2ffff400607000606000e06000c06000c06001c0600180600300600e00e03c0fc0380fc0",
    "拣": "0000000004000c06000c06000cfffe0cfffe0c0c007f0c000c7f800c7f800c19800c31800d31800f7ffc7e7ffc7c41800c21800c19980c31980c718c0c618e0cc1860c8f847c0f80",
    "码": "0000000000000000007ffff87ffff80c00300c0c301808301818301818303f98303f9830319ffe719ffe71800651800c11800c11bfec11bfec11800c1f800c1f800c1000181000f8",
    "日": "0000000000000000000ffff00ffff00c00300c00300c00300c00300c00300c00300c00300ffff00ffff00c00300c00300c00300c00300c00300c00300c00300ffff00ffff00c0030",
    "期": "0000000000001860001863fc1863fc7ffb0c7ffb0c18630c1863fc1fe3fc18630c18630c18630c1fe30c1863fc1863fc18630c7ffe0c7ffe0c0cc60c1cc60c386c0c702c7c600c7c",
    "签": "0000000804000c06001c06001ffffe3b1cc0331860619860203c0000e60001c3800781e01ffff879ff9e2000000030300c1870061860071860030cc00309c00001807ffffe7ffffe",
    "名": "00000000000000600000e00001fff003fff00700601e00e03901c031c38000e700007e0000380000f00007fff83ffff83b003803003803003803003803003803fff803fff8030038",
    "年": "00000002000003000003000007fffc07fffc0c0c001c0c00180c00300c0077fff807fff8060c00060c00060c00060c00060c007ffffe7ffffe000c00000c00000c00000c00000c00",
    "月": "00000000000000000007fff007fff006003006003006003006003007fff007fff00600300600300600300600300ffff00ffff00c00300c00301800301800303000307007f06007e0",
    "备": "00000000400000c00001ffe003ffe00700c00f81c038e700107e00003c0001ff801fc3fc7e003e6ffff00ffff00c18300c18300c18300ffff00c18300c18300c18300ffff00ffff0",
    "注": "0000000000001807003e030007038002018000fffe00fffe0003007003003803001c0300040300000300007ffc027ffc0703000603000e03000c03001c030018030031fffe31fffe",
}

# The generic multi-part form: outer frame and its boxes, in mm from the paper's edge.
FORM_BOXES = [
    (5, 5, 236, 135),      # the whole form
    (5, 5, 120, 20),       # carrier area
    (120, 5, 178, 20),     # destination
    (178, 5, 236, 20),     # the form's own number
    (5, 20, 120, 62),      # sender
    (120, 20, 236, 62),    # recipient
    (5, 62, 120, 92),      # goods
    (120, 62, 178, 92),    # destination code
    (178, 62, 236, 92),    # date and charges
    (5, 92, 80, 135),      # sender's signature
    (80, 92, 160, 135),    # recipient's signature
    (160, 92, 236, 135),   # shop
]
# Captions: (text, x, y, dots per glyph dot, written downwards).
FORM_CAPTIONS = [
    ("快递运单", 9, 9, 2, False), ("目的地", 121.5, 6, 1, False), ("运单号", 179.5, 6, 1, False),
    ("寄件人", 7, 35, 1, True), ("收件人", 122, 35, 1, True), ("物品", 7, 72, 1, True),
    ("分拣码", 121.5, 63.5, 1, False), ("寄件日期", 179.5, 63.5, 1, False),
    ("寄件人签名", 6.5, 93.5, 1, False), ("日期", 6.5, 129.5, 1, False),
    ("收件人签名", 81.5, 93.5, 1, False), ("年", 126, 129.5, 1, False), ("月", 140, 129.5, 1, False),
    ("日", 154, 129.5, 1, False), ("备注", 161.5, 93.5, 1, False),
]
FORM_RULES = [  # (x0, y0, x1, y1): the rows within the boxes and their caption columns
    (12, 20, 12, 62), (127, 20, 127, 62), (12, 62, 12, 92),
    (12, 32, 120, 32), (12, 52, 120, 52), (127, 32, 236, 32), (127, 52, 236, 52),
]


def form_background():
    """The form as a 1-bit PNG at DPI, black rules on white."""
    def px(mm):
        return int(round(mm * DPI / 25.4))

    width, height = px(241), px(140)
    rows = [bytearray(b"\xff" * ((width + 7) // 8)) for _ in range(height)]

    def dot(x, y):
        rows[y][x >> 3] &= ~(0x80 >> (x & 7)) & 0xff

    def rect(x0, y0, x1, y1):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dot(x, y)

    def rule(x0, y0, x1, y1, thick):
        if x0 == x1:
            rect(px(x0) - thick // 2, px(y0), px(x0) - thick // 2 + thick, px(y1) + 1)
        else:
            rect(px(x0), px(y0) - thick // 2, px(x1) + 1, px(y0) - thick // 2 + thick)

    for index, (x0, y0, x1, y1) in enumerate(FORM_BOXES):
        thick = 4 if index == 0 else 2
        for a, b, c, d in ((x0, y0, x1, y0), (x0, y1, x1, y1), (x0, y0, x0, y1), (x1, y0, x1, y1)):
            rule(a, b, c, d, thick)
    for x0, y0, x1, y1 in FORM_RULES:
        rule(x0, y0, x1, y1, 1)
    for text, x, y, scale, downwards in FORM_CAPTIONS:
        left, top = px(x), px(y)
        for char in text:
            bits = GLYPHS[char]
            for row in range(24):
                value = int(bits[row * 6:row * 6 + 6], 16)
                for column in range(24):
                    if value >> (23 - column) & 1:
                        rect(left + column * scale, top + row * scale, left + (column + 1) * scale,
                             top + (row + 1) * scale)
            if downwards:
                top += 30 * scale
            else:
                left += 26 * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    return base64.b64encode(png).decode("ascii")


def paper_views():
    return [
        bold_memo("memo7", 122, 9.5, 54, 9.5, "[目的地]", 18, align="center"),
        memo("memo19", 14, 22, 50, 9, "[寄方.姓名]", size=12),
        memo("memo10", 66, 22, 52, 9, "[寄方.电话]", size=12, align="right"),
        memo("memo17", 14, 33.5, 104, 17, "[寄方.地址]", size=12, valign="top", wrap=True),
        memo("memo14", 14, 53, 60, 8, "[寄方.店名]", size=11),
        memo("memo13", 76, 53, 42, 8, "[始发地]", size=10, align="right"),
        bold_memo("memo2", 129, 22, 40, 9, "[姓名]", 16),
        bold_memo("memo28", 170, 22, 64, 9, "[手机] [固话]", 12, align="right"),
        memo("memo22", 129, 33.5, 105, 17, RECIPIENT_ADDRESS, size=14, font="黑体", valign="top", wrap=True),
        memo("memo47", 129, 53, 105, 8, "[姓名]  [手机]", size=9),
        # The goods: one line per item of a merged order.
        memo("memo39", 14, 63.5, 104, 15.5, "[内件信息]", size=11, valign="top", wrap=True),
        memo("memo45", 14, 79.5, 104, 5, "留言：[买家留言]", size=9),
        memo("memo53", 14, 85, 104, 6.5, "备注：[卖家备注]", size=9, valign="top", wrap=True),
        bold_memo("memo12", 122, 67.5, 54, 23, "", 36, align="center"),
        picture("Picture9", 122, 67.5, 54, 23),
        memo("memo4", 180, 70, 54, 8, "[日期]", size=11, align="center"),
        memo("memo52", 8, 99, 70, 8, "[寄方.签名]", size=12),
        memo("memo37", 20, 128, 58, 6, "[寄件日期]", size=10, align="right"),
        memo("memo51", 162, 98.5, 48, 6, "[自定义1]", size=10),
        memo("memo21", 162, 105, 48, 6, "[自定义2]", size=10),
        memo("memo63", 162, 111.5, 48, 14, "[自定义]", size=8, valign="top", wrap=True),
        picture("Picture1", 212, 95, 22, 22, "[网店二维码]"),
        memo("memo60", 162, 127, 72, 7, "[网址]", size=9, align="right"),
    ]


def page(width, height, views=(), bands=(), margins=(0, 0, 0, 0), background=""):
    return {"width": um(width), "height": um(height), "marginLeft": um(margins[0]), "marginTop": um(margins[1]),
            "marginRight": um(margins[2]), "marginBottom": um(margins[3]), "landscape": False, "paperBin": 0,
            "background": background, "views": list(views), "bands": list(bands)}


def band(kind, height, views, data_set=""):
    return {"kind": kind, "height": um(height), "dataSet": data_set, "views": views}


def table_row(prefix, left, columns, height, texts, bold=False, fill=""):
    """One row of a table: a frame, rules between the cells and a memo in each cell."""
    total = sum(width for _, width, _ in columns)
    frame = {"kind": "rectangle", "name": f"{prefix}Frame", "left": um(left), "top": 0, "width": um(total),
             "height": um(height), "penWidth": 200}
    if fill:
        frame["fill"] = fill
    views = [frame]
    x = left
    for index, ((name, width, align), text) in enumerate(zip(columns, texts)):
        if index:
            views.append({"kind": "line", "name": f"{prefix}Rule{index}", "left": um(x), "top": 0, "width": 0,
                          "height": um(height), "penWidth": 200})
        views.append(memo(f"{prefix}{name}", x + 1, 0, width - 2, height, text, size=10,
                          font="黑体" if bold else "宋体", bold=bold, align=align))
        x += width
    return views


GOODS_COLUMNS = [("Name", 80, "left"), ("Variant", 40, "left"), ("Code", 34, "left"), ("Count", 16, "right"),
                 ("Price", 20, "right")]


def delivery_note(width, height, margin, title_size):
    body = width - 2 * margin
    header = [
        bold_memo("title", margin, 0, body, 10, "发货单", title_size, align="center"),
        memo("shop", margin, 10, body, 6, "[寄方.店名]", size=11, align="center"),
        memo("orderNo", margin, 18, body / 2, 6, "订单号：[tid]", size=10),
        memo("date", margin + body / 2, 18, body / 2, 6, "日期：[日期]", size=10, align="right"),
        memo("recipient", margin, 24, body, 6, "收货人：[姓名]  [手机] [固话]", size=10),
        memo("address", margin, 30, body, 6, "地址：" + RECIPIENT_ADDRESS, size=10),
        memo("waybill", margin, 36, body, 6, "快递：[快递] [快递单号]", size=10),
    ]
    columns = [(n, w * body / 190, a) for n, w, a in GOODS_COLUMNS]
    footer = [
        memo("buyerMessage", margin, 2, body, 6, "买家留言：[买家留言]", size=10),
        memo("sellerNote", margin, 8, body, 6, "卖家备注：[卖家备注]", size=10),
    ]
    page_footer = [memo("thanks", margin, 0, body, 6, "[寄方.店名]  [寄方.电话]  [网址]  谢谢惠顾！", size=9,
                        align="center")]
    return page(width, height, margins=(margin, margin, margin, margin), bands=[
        band("pageHeader", 44, header),
        band("masterHeader", 8, table_row("head", margin, columns, 8, ["品名", "规格", "商家编码", "数量", "单价"],
                                          bold=True, fill="#e6e6e6")),
        band("masterData", 7, table_row("item", margin, columns, 7, ["[品名]", "[规格]", "[商家编码]", "[数量]",
                                                                       "[单价]"]), "发货明细"),
        band("masterFooter", 16, footer),
        band("pageFooter", 6, page_footer),
    ])


PICKING_COLUMNS = [("Name", 90, "left"), ("Code", 40, "left"), ("Variant", 40, "left"), ("Count", 20, "right")]


def picking_list():
    margin = 10
    return page(210, 297, margins=(margin, margin, margin, margin), bands=[
        band("pageHeader", 14, [bold_memo("title", margin, 0, 190, 10, "备货单", 20, align="center")]),
        band("masterHeader", 8, table_row("head", margin, PICKING_COLUMNS, 8, ["品名", "商家编码", "规格", "数量"],
                                          bold=True, fill="#e6e6e6")),
        band("masterData", 7, table_row("item", margin, PICKING_COLUMNS, 7, ["[品名]", "[商家编码]", "[规格]",
                                                                           "[数量]"]), "备货单"),
    ])


# Template id -> the carrier's name printed on its thermal waybill. The ids name the
# 100 mm label, and their "0" has the print library fill the thermal views (the
# cash-on-delivery box, payment text, parcel counter, masked phone) as laid out here.
THERMAL = {"zt100": "中通快递", "yt100": "圆通速递", "st100": "申通快递", "yd100": "韵达快递", "ht100": "百世快递",
           "sf100": "顺丰速运", "yz100": "邮政快递包裹", "ems100": "EMS"}
PAPER = ["zt01", "yt01", "st01", "yd01", "sf01", "ems01", "yz01"]

DICTIONARY = ["寄方.姓名", "寄方.地址", "寄方.电话", "寄方.签名", "寄方.店名", "始发地", "自定义1", "自定义2",
              "寄方.固话", "寄方.手机", "发件网点", "网址", "网店二维码", "自定义", "卖家旺旺", "年", "月", "日", "日期",
              "目的地", "寄件日期"]
INTEGER_VARIABLES = {"年", "月", "日"}


def dump(obj_format, key, items):
    """The file with one view (or variable) per line, so a diff shows what moved."""
    def line(value):
        return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))

    if key == "pages":
        parts = []
        for p in items:
            head = ", ".join(f"{line(k)}: {line(v)}" for k, v in p.items() if k not in ("views", "bands"))
            views = ",\n".join("                " + line(v) for v in p["views"])
            bands = ",\n".join(
                "                {" + ", ".join(f"{line(k)}: {line(v)}" for k, v in b.items() if k != "views")
                + ', "views": [\n' + ",\n".join("                    " + line(v) for v in b["views"])
                + "\n                ]}" for b in p["bands"])
            parts.append("        {\n            " + head + ',\n            "views": [\n' + views
                         + '\n            ],\n            "bands": [\n' + bands + "\n            ]\n        }")
        body = ",\n".join(parts)
    else:
        body = ",\n".join("        " + line(v) for v in items)
    return (f'{{\n    "format": "{obj_format}",\n    "version": 1,\n    "{key}": [\n{body}\n    ]\n}}\n')


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)

    def write_template(name, pages):
        (out / name).write_text(dump("tessaly-report-template", "pages", pages), encoding="utf-8")

    for template_id, carrier in THERMAL.items():
        write_template(f"{template_id}.rmf", [page(100, 180, thermal_views(carrier))])
    background = form_background()
    for template_id in PAPER:
        write_template(f"{template_id}.rmf", [page(241, 140, paper_views(), background=background)])
    write_template("fh01.rmf", [delivery_note(210, 297, 10, 20)])
    write_template("fh02.rmf", [delivery_note(210, 148.5, 8, 16)])
    write_template("A4b.rmf", [picking_list()])
    variables = [{"name": n, "value": 0 if n in INTEGER_VARIABLES else ""} for n in DICTIONARY]
    (out / "dict.rmd").write_text(dump("tessaly-report-dictionary", "variables", variables), encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "rept")
