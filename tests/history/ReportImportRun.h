#pragma once
// A shop report of orders imported as the import window starts it: back once the
// worker and the merge pass after it have ended.
#include "ReportFiles.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TMyThread.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>

// With `items`, the item report of the same orders beside it (`path` with ".items").
inline void importReport(const QString& path, const QList<ReportOrderRow>& rows, const QList<ReportItemRow>& items = {})
{
    const auto write = [](const QString& name, const QByteArray& bytes) {
        QFile report(name);
        if (!report.open(QIODevice::WriteOnly)) return false;
        return report.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(path, orderReport(rows)));
    const QString itemPath = items.isEmpty() ? QString() : path + QStringLiteral(".items");
    if (!items.isEmpty()) {
        ASSERT_TRUE(write(itemPath, itemReport(items)));
    }
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    auto* worker = new TMyThread(true, QStringLiteral("已导入订单数量："), Form14->Label1, {ImportMode::Reports, path, itemPath});
    worker->Resume();
    const QDeadlineTimer deadline(ceilingMs(120000));
    while ((TMyThread::running() || Form1->mergeThread) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(TMyThread::running()) << "the import did not end";
    Form14->Hide();
}
