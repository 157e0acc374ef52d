// Writes the made .xls workbooks that select their active sheet as seeds of the
// workbook window fuzz target, into the folder given: each without the compound
// file's signature, which the target puts in front of every input.
#include "MadeWorkbooks.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    QDir().mkpath(folder);
    const XlsSheet notes{QStringLiteral("说明"), {{1, 1, QStringLiteral("备注")}}};
    const XlsSheet chart{QStringLiteral("图表"), {}, true};
    const XlsSheet orders{QStringLiteral("订单"), {{1, 1, QStringLiteral("订单号")}, {2, 1, 1234567.0}}};
    const struct {
        const char* name;
        QByteArray workbook;
    } seeds[] = {{"first_active", makeXls({orders}, 0)},
                 {"third_active", makeXls({notes, chart, orders}, 2)},
                 {"chart_active", makeXls({notes, chart}, 1)},
                 {"tab_past_sheets", makeXls({notes, orders}, 5)}};
    for (const auto& seed : seeds) {
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(seed.name));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.workbook.mid(8)) != seed.workbook.size() - 8) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
