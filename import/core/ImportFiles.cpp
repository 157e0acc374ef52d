/*
 * Decides from the first chunk of each file whether an import can start and which file takes which
 * role. In fixed-layout mode it is enough that the file opens; for reports, the header kinds are
 * compared. The refusal text doubles as the result for reports, so it must be empty on entry: text
 * left in it would refuse a valid pair.
 */
#include "ImportFiles.h"
#include "ReportFile.h"
#include "SysUtils.h"

namespace {

// The file with its first chunk read; null when it cannot be opened or read, or its
// text (up to its first zero byte) holds fewer than 6 bytes.
std::unique_ptr<FileChunks> openText(const QString& path)
{
    try {
        return FileChunks::open(path, 6);
    } catch (const Exception&) {
        // Null instead of the exception lets each call below give the message for its own file.
        return nullptr;
    }
}

} // namespace

bool openImportFiles(const ImportFiles& files, std::unique_ptr<FileChunks>& orderFile,
                     std::unique_ptr<FileChunks>& sourceFile, QString& refusal)
{
    if (files.mode == ImportMode::FixedTemplate) {
        sourceFile = openText(files.source);
        if (!sourceFile) refusal = QStringLiteral("Excel表格文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        return bool(sourceFile);
    }
    const QString notOrderReport = files.orderReport + QStringLiteral("不是一个订单报表文件！");
    auto first = openText(files.orderReport);
    if (!first) {
        refusal = QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        return false;
    }
    const ReportHeader firstKind = reportHeader(first->window());
    if (firstKind == ReportHeader::ResavedOrderReport)
        refusal = files.orderReport + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入或选其它订单导入！");
    else if (firstKind != ReportHeader::OrderReport && firstKind != ReportHeader::ItemReport)
        refusal = notOrderReport;
    if (!refusal.isEmpty()) return false;

    if (files.source.isEmpty()) {
        // An order report can be imported alone, an item report cannot.
        if (firstKind == ReportHeader::ItemReport) refusal = notOrderReport;
        orderFile = std::move(first);
        return refusal.isEmpty();
    }
    auto second = openText(files.source);
    if (!second) {
        refusal = QStringLiteral("宝贝报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！");
        return false;
    }
    const ReportHeader secondKind = reportHeader(second->window());
    // With two item reports the order box is the wrong one, so the message names that file. Two
    // order reports reach the last branch, which names the source.
    if (secondKind == ReportHeader::ItemReport && firstKind == ReportHeader::ItemReport) {
        refusal = notOrderReport;
    } else if (secondKind == ReportHeader::ItemReport) {
        // Files are handed over only for a matching pair; in the refusing branches both close on
        // return.
        orderFile = std::move(first);
        sourceFile = std::move(second);
    } else if (secondKind == ReportHeader::OrderReport && firstKind == ReportHeader::ItemReport) {
        orderFile = std::move(second);  // the two typed into each other's box
        sourceFile = std::move(first);
    } else if (secondKind == ReportHeader::ResavedItemReport) {
        refusal = files.source + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入！");
    } else {
        refusal = files.source + QStringLiteral("不是一个宝贝报表文件！");
    }
    return refusal.isEmpty();
}
