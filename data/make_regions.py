#!/usr/bin/env python3
"""Builds code.csv (region table) and sheng.csv (province list) from the npm
package china-division (2.7.0: statistical division codes of 2023-06-30).

Run by hand when the region data is to be renewed; the build only imports the
committed CSV files:

    cd /tmp && npm pack china-division@2.7.0 && tar xzf china-division-2.7.0.tgz
    python3 data/make_regions.py /tmp/package/dist data/

The table is shaped for the address parser and the region pickers:
- A municipality is its own city: 北京市 / 北京市 / 朝阳区 (the source's
  "市辖区" and Chongqing's "县" level are folded into the municipality).
- A county-level unit governed directly by its province (the source's
  "省直辖县级行政区划", e.g. 仙桃市, 陵水黎族自治县) is its own city and
  district, so that a waybill never prints the statistical placeholder.
- Hong Kong, Macao and Taiwan are named 香港, 澳门, 台湾, as the province
  picker writes them. The source gives them no division codes; they get the
  province's code (81, 82, 71) followed by city and district numbers in source
  order, which keeps the district lists in a stable order.
- The source has no postcodes, so 邮编 stays empty.
"""
import csv
import json
import sys
from pathlib import Path

MUNICIPALITIES = {"11", "12", "31", "50"}
SPECIAL_REGIONS = [  # source name, name used by the program, province code
    ("香港特别行政区", "香港", "81"),
    ("澳门特别行政区", "澳门", "82"),
    ("台湾省", "台湾", "71"),
]
DIRECT_COUNTY_PARENTS = {"省直辖县级行政区划", "自治区直辖县级行政区划"}


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def mainland_rows(dist):
    provinces = {r["code"]: r["name"] for r in read_csv(dist / "provinces.csv")}
    cities = {r["code"]: r["name"] for r in read_csv(dist / "cities.csv")}
    for area in read_csv(dist / "areas.csv"):
        prov_code = area["provinceCode"]
        province = provinces[prov_code]
        city = cities[area["cityCode"]]
        if prov_code in MUNICIPALITIES:
            city = province
        elif city in DIRECT_COUNTY_PARENTS:
            city = area["name"]
        yield [province, city, area["name"], area["code"], ""]


def special_rows(dist):
    data = json.loads((dist / "HK-MO-TW.json").read_text(encoding="utf-8"))
    for source_name, name, prov_code in SPECIAL_REGIONS:
        for ci, (city, districts) in enumerate(data[source_name].items(), 1):
            for di, district in enumerate(districts, 1):
                yield [name, city, district, f"{prov_code}{ci:02d}{di:02d}", ""]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_regions.py <china-division dist folder> <output folder>")
    dist, out = Path(sys.argv[1]), Path(sys.argv[2])
    rows = list(mainland_rows(dist)) + list(special_rows(dist))
    rows.sort(key=lambda r: r[3])

    with open(out / "code.csv", "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["省份", "城市", "地区", "代码", "邮编"])
        w.writerows(rows)

    provinces = list(dict.fromkeys(r[0] for r in rows))
    with open(out / "sheng.csv", "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["省"])
        w.writerows([p] for p in provinces)
    print(f"{len(rows)} districts, {len(provinces)} provinces")


if __name__ == "__main__":
    main()
