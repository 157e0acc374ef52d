#include "ImportFiles.h"
#include "ReportFile.h"
#include <QFile>
#include <optional>

namespace {

// The whole file up to its first zero byte; nullopt when it cannot be opened or holds
// fewer than 6 bytes.
std::optional<QByteArray> readText(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray text = file.readAll();
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) text.truncate(zero);
    if (text.size() < 6) return std::nullopt;
    return text;
}

} // namespace

bool readImportFiles(const ImportFiles& files, QByteArray& orderText, QByteArray& sourceText, QString& refusal)
{
    if (files.mode == ImportMode::FixedTemplate) {
        const auto text = readText(files.source);
        if (!text) refusal = QStringLiteral("Excel表格文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        else sourceText = *text;
        return bool(text);
    }
    const QString notOrderReport = files.orderReport + QStringLiteral("不是一个订单报表文件！");
    const auto first = readText(files.orderReport);
    if (!first) {
        refusal = QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        return false;
    }
    const ReportHeader firstKind = reportHeader(*first);
    if (firstKind == ReportHeader::ResavedOrderReport)
        refusal = files.orderReport + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入或选其它订单导入！");
    else if (firstKind != ReportHeader::OrderReport && firstKind != ReportHeader::ItemReport)
        refusal = notOrderReport;
    if (!refusal.isEmpty()) return false;

    if (files.source.isEmpty()) {
        if (firstKind == ReportHeader::ItemReport) refusal = notOrderReport;
        orderText = *first;
        return refusal.isEmpty();
    }
    const auto second = readText(files.source);
    if (!second) {
        refusal = QStringLiteral("宝贝报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        return false;
    }
    const ReportHeader secondKind = reportHeader(*second);
    if (secondKind == ReportHeader::ItemReport && firstKind == ReportHeader::ItemReport) {
        refusal = notOrderReport;
    } else if (secondKind == ReportHeader::ItemReport) {
        orderText = *first;
        sourceText = *second;
    } else if (secondKind == ReportHeader::OrderReport && firstKind == ReportHeader::ItemReport) {
        orderText = *second;  // the two typed into each other's box
        sourceText = *first;
    } else if (secondKind == ReportHeader::ResavedItemReport) {
        refusal = files.source + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入！");
    } else {
        refusal = files.source + QStringLiteral("不是一个宝贝报表文件！");
    }
    return refusal.isEmpty();
}
