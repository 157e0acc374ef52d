#!/usr/bin/env python3
"""Writes nav.dc, the name dictionary of the address parser: Chinese surnames
of one and two characters as GBK text.

Run by hand when the list changes; the build copies the committed file:

    python3 data/make_nav.py data/nav.dc

Format the parser relies on: every entry is preceded by a blank or a line feed,
a one-character entry is followed by a blank or a carriage return, lines end
in CR LF and the file begins with a line break. The parser looks only at the
first occurrence of a character in the file: the one-character entries come
first, and the script refuses a list in which an entry could not be found.
"""
import sys

SINGLE = """
赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜
戚谢邹喻柏水窦章云苏潘葛奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐
费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康伍余元卜顾孟平黄
和穆萧尹姚邵湛汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞熊纪舒屈项祝董梁
杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍
虞万支柯昝管卢莫经房裘缪干解应宗丁宣贲邓郁单杭洪包诸左石崔吉钮龚
程嵇邢滑裴陆荣翁荀羊於惠甄曲家封芮羿储靳汲邴糜松井段富巫乌焦巴弓
牧隗山谷车侯宓蓬全郗班仰秋仲伊宫宁仇栾暴甘钭厉戎祖武符刘景詹束龙
叶幸司韶郜黎蓟薄印宿白怀蒲邰从鄂索咸籍赖卓蔺屠蒙池乔阴郁胥能苍双
闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍却璩桑桂濮牛寿通边扈燕冀郏浦尚农
温别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庾终暨居衡步都耿满弘
匡国文寇广禄阙东欧殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚那简饶空
曾毋沙乜养鞠须丰巢关蒯相查后荆红游竺权逯盖益桓公晋楚闫法汝鄢
涂钦岳帅缑亢况郈有琴商牟佘佴伯赏墨哈谯笪年爱阳佟言福
付邸卿覃代练邝揭粟佐苑兰官敬原候闭银信么辜母谌丛税侍折贵刑
肖迟冼阿麦买依扎次格达德庹靖朴鲜扬占修衣迪芦奉初丘弭颉亓宛揣隋雒
""".split()

DOUBLE = """
西门 万俟 司马 上官 欧阳 夏侯 诸葛 闻人 东方 赫连 皇甫 尉迟 公羊 澹台 公冶
宗政 濮阳 淳于 单于 太叔 申屠 公孙 仲孙 轩辕 令狐 钟离 宇文 长孙 慕容
鲜于 闾丘 司徒 司空 亓官 司寇 子车 颛孙 端木 巫马 公西 漆雕 乐正
壤驷 公良 拓跋 夹谷 宰父 谷梁 段干 百里 东郭 呼延 羊舌 微生
梁丘 左丘 东门 南宫 第五 公户 公玉 公仪 梁父 公上 公门 公山
独孤 完颜 纳兰 贺兰 仉督 达奚 叱干 乞伏 斛律
""".split()


def entries():
    singles = list(dict.fromkeys(c for line in SINGLE for c in line))
    doubles = list(dict.fromkeys(DOUBLE))
    return singles, doubles


def check(text):
    """Every entry must be found the way the name search looks: at the first
    occurrence of its first character, as a one-character entry or followed by
    its own second character."""
    for token in text.split():
        r = text.index(token[0])
        found = text[r - 1] in " \n" and (text[r + 1] in " \r" or text[r + 1:r + 2] == token[1:2])
        if not found:
            sys.exit(f"'{token}' would not be found: its first character occurs earlier")


def render(singles, doubles, per_line=20):
    lines = []
    for group in (singles, doubles):
        for i in range(0, len(group), per_line):
            lines.append(" ".join(group[i:i + per_line]))
    return "\r\n" + "\r\n".join(lines) + "\r\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_nav.py <output file>")
    singles, doubles = entries()
    text = render(singles, doubles)
    check(text)
    with open(sys.argv[1], "wb") as f:
        f.write(text.encode("gbk"))
    print(f"{len(singles)} one-character and {len(doubles)} two-character surnames")


if __name__ == "__main__":
    main()
