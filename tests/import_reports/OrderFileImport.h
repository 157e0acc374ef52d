#pragma once
// 订单导入 of an encrypted order file, as a peer installation exports its orders: each
// record's 15 fields (order number, recipient, phones, address, item text, then the
// waybill with its routing marks and the sender), no money among them. Back once the
// import and the merge pass after it have ended.
#include "Archiver.h"
#include "Gbk.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TestFiles.h"
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

// The file is made in `folder`.
inline void importOrderFile(const QList<QStringList>& records, const QString& folder)
{
    QByteArray text;
    for (const QStringList& fields : records) text += toGbk(fields.join(QLatin1Char(','))) + ",\r\n";
    QDir().mkpath(folder);
    const QString list = folder + QStringLiteral("/bookmd.det"), target = folder + QStringLiteral("/order.de");
    writeBytes(list, text);
    QFile::remove(target);
    ASSERT_TRUE(archive::run(archive::packOrderFileArgs(target, list), folder).ok());
    // The import windows, as the program makes them at its start.
    if (!Form18) Application->CreateForm(Form18);
    if (!Form21) Application->CreateForm(Form21);
    Form1->SpeedButton57->Click();   // 订单导入
    Form18->RadioButton3->SetChecked(true);
    Form18->Edit2->SetText(target);
    Form18->SpeedButton6->Click();
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
}
