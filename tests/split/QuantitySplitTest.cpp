// The quantity split: part of a single line's quantity becomes a second parcel.
#include "FullDisk.h"
#include "SplitFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include <QCoreApplication>

namespace {
// Five at 12 with freight 8 (paid 68), already given a waybill number.
OrderLine fiveShirts(bool cod)
{
    OrderLine line = parcelLine(10, "Q1", 1, 1, "T恤", 5, 12);
    line.items = QStringLiteral("T恤 标准 *5");
    line.totalCount = 5;
    line.paid = 68;
    line.freight = 8;
    line.waybill = QStringLiteral("YT1000");
    line.carrier = QStringLiteral("圆通");
    if (cod) {
        line.type = QStringLiteral("cod");
        line.extra[QStringLiteral("cod")] = -1;
        line.extra[QStringLiteral("代收金额")] = 68.0;
    }
    return line;
}

class QuantitySplitTest : public SplitTest, public ::testing::WithParamInterface<bool> {
protected:
    void openOnFive(bool cod)
    {
        startWith({fiveShirts(cod)});
        openEditorOn(10);
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        ASSERT_TRUE(Form10->Panel20->Visible());
    }
};
}

TEST_P(QuantitySplitTest, FiveBecomeTwoAndThree)
{
    const bool cod = GetParam();
    openOnFive(cod);
    Form10->Edit20->SetText(QStringLiteral("2"));

    Form10->Button2Click(Form10->Button2);

    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_FALSE(Form10->Panel20->Visible());
    const QString where = QStringLiteral("订单号='Q1'");
    EXPECT_EQ(column("tid", where, "tid"), QStringList({"Q10", "Q11"}));
    EXPECT_EQ(column("数量||' '||总数量", where, "tid"), QStringList({"2 2", "3 3"}));
    // The order's 68 shared by units as a download shares it, not five times the unit
    // price (60): each parcel shows its part of what the order brings.
    EXPECT_EQ(column("付款总额", where, "tid"), QStringList({"27.2", "40.8"}));
    // A collect amount only on a cash-on-delivery parcel; the freight on one parcel only.
    EXPECT_EQ(column("代收金额", where, "tid"), cod ? QStringList({"27.2", "40.8"}) : QStringList({"0.0", "0.0"}));
    EXPECT_EQ(column("type||' '||cod", where, "tid"), cod ? QStringList({"cod -1", "cod -1"}) : QStringList({" 0", " 0"}));
    EXPECT_EQ(column("运费", where, "tid"), QStringList({"8.0", "0.0"}));
    EXPECT_EQ(column("付款方式", where, "tid"), QStringList({"-1", "-2"}));
    EXPECT_EQ(column("内件信息", where, "tid"), QStringList({"T恤 标准 *2", "T恤 标准 *3"}));
    EXPECT_EQ(column("快递单号", where, "tid"), QStringList({"YT1000", ""}));
    EXPECT_EQ(column("姓名||' '||name||' '||pay_time", where, "tid"),
              QStringList({"张三 张三 2024-05-03 12:00:00", "张三 张三 2024-05-03 12:00:00"}));
    EXPECT_EQ(Form10->MemTableEh1->FieldByName("数量")->AsInteger(), 2);
    EXPECT_EQ(Form1->MemTableEh1->RecordCount(), 2);

    // Closing the editor keeps both parcels as they were written.
    Form10->SpeedButton8Click(Form10->SpeedButton8);
    EXPECT_EQ(column("tid||' '||数量||' '||付款总额", where, "tid"), QStringList({"Q10 2 27.2", "Q11 3 40.8"}));
}

INSTANTIATE_TEST_SUITE_P(Payment, QuantitySplitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "CashOnDelivery" : "Prepaid"; });

TEST_F(SplitTest, QuantityOutsideOneToBelowTheQuantityIsRefused)
{
    startWith({fiveShirts(false)});
    openEditorOn(10);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    const QStringList before = allRows();
    for (const char* entry : {"0", "5", "-1", "9"}) {
        SCOPED_TRACE(entry);
        script.ClearLog();
        script.Answer(IDOK);
        Form10->Edit20->SetText(QString::fromLatin1(entry));
        Form10->Button2Click(Form10->Button2);
        EXPECT_EQ(script.Texts(), QStringList({"拆分发货数量应小于已有数量！"}));
        EXPECT_TRUE(Form10->Panel20->Visible());
        EXPECT_EQ(Form10->MemTableEh1->FieldByName("数量")->AsInteger(), 5);
        EXPECT_EQ(allRows(), before);
    }

    // An entry that is no whole number goes to the exception dialog and changes nothing.
    script.ClearLog();
    script.Answer(IDOK);
    Form10->Edit20->SetText(QStringLiteral("2.5"));
    RunHandler([] { Form10->Button2->Click(); });
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception);
    EXPECT_EQ(allRows(), before);
}

TEST_F(SplitTest, TheQuantitySplitTakesTheEditedOrderWhereverTheGridMoved)
{
    OrderLine other = parcelLine(11, "R1", 1, 1, "裤子", 4, 30);
    other.name = QStringLiteral("李四");
    startWith({fiveShirts(false), other});
    openEditorOn(10);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    ASSERT_TRUE(Form1->MemTableEh1->Locate("id", 11));
    const QString otherColumns = QStringLiteral("tid||' '||数量||' '||付款总额||' '||内件信息||' '||付款方式");
    const QStringList otherBefore = column(otherColumns, "id=11");

    Form10->Edit20->SetText(QStringLiteral("2"));
    Form10->Button2Click(Form10->Button2);

    EXPECT_EQ(column("tid||' '||数量", "订单号='Q1'", "tid"), QStringList({"Q10 2", "Q11 3"}));
    EXPECT_EQ(column(otherColumns, "id=11"), otherBefore);
    EXPECT_EQ(column("count(*)", "1=1"), QStringList({"3"}));
}

// 确定 after a quantity split saves what else the seller changed, over the listed
// parcel as the split left it.
TEST_F(SplitTest, ConfirmAfterAQuantitySplitSavesTheSellersOtherChanges)
{
    startWith({fiveShirts(false)});
    openEditorOn(10);
    Form10->Edit19->SetText(QStringLiteral("周末送"));
    Form10->Edit13->SetText(QStringLiteral("13900000002"));
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    Form10->Edit20->SetText(QStringLiteral("2"));
    Form10->Button2Click(Form10->Button2);

    Form10->SpeedButton8Click(Form10->SpeedButton8);

    EXPECT_FALSE(Form10->Visible());
    EXPECT_EQ(column("tid||' '||数量||' '||总数量||' '||付款总额||' '||运费||' '||付款方式", "订单号='Q1'", "tid"),
              QStringList({"Q10 2 2 27.2 8.0 -1", "Q11 3 3 40.8 0.0 -2"}));
    EXPECT_EQ(column("卖家备注||' '||手机", "tid='Q10'"), QStringList({"周末送 13900000002"}));
}

// Shrinking the row and inserting its copy go together: a failure between them keeps
// all five units on the order.
TEST_F(SplitTest, AQuantitySplitTheFileRefusesHalfWayChangesNothing)
{
    startWith({fiveShirts(false)});
    openEditorOn(10);
    Form10->SpeedButton11Click(Form10->SpeedButton11);
    const QStringList before = allRows();
    FullDisk full(file("order.dba"), "before insert on shou");
    Form10->Edit20->SetText(QStringLiteral("2"));

    script.ClearLog();
    script.Answer(IDOK);
    RunHandler([] { Form10->Button2Click(Form10->Button2); });  // as the seller's click reaches it
    // Told in plain words, naming the file.
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_TRUE(script.Texts()[0].contains(file("order.dba"))) << script.Texts()[0].toStdString();
    EXPECT_FALSE(script.Texts()[0].contains("disk is full")) << script.Texts()[0].toStdString();

    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(Form10->MemTableEh1->FieldByName("数量")->AsInteger(), 5);
    EXPECT_EQ(Form10->editTid, "Q1");
    ASSERT_TRUE(Form1->MemTableEh1->Locate("id", 10));
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("tid")->AsString(), "Q1");

    full.lift();
    QCoreApplication::processEvents();  // the seller's next click comes after the list was read again
    Form10->Button2Click(Form10->Button2);
    EXPECT_EQ(column("tid||' '||数量", "订单号='Q1'", "tid"), QStringList({"Q10 2", "Q11 3"}));
}
