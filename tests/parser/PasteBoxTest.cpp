// The editor's paste box driven as the seller does: 粘贴 with the clipboard, the
// format buttons, and what recognition leaves in the fields and the item row.
#include "ADODB.h"
#include "AppFixture.h"
#include "Clipbrd.h"
#include "TForm1.h"
#include "TForm10.h"

namespace {

class PasteBoxTest : public AppTest {
protected:
    TForm10* openEditor()
    {
        answerLogin(script);
        startProgram();
        script.ClearLog();
        Form1->N11Click(nullptr);
        return Form10;
    }

    int orderRows()
    {
        TADOQuery q;
        q.SetConnection(Form1->ADOConnection2);
        q.SQL()->Add(QStringLiteral("select count(*) from shou"));
        q.Open();
        return q.Fields(0)->AsInteger();
    }

    DialogScript script;
};

TEST_F(PasteBoxTest, PasteFillsTheRecipientFields)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    Clipboard()->SetAsText("收件人：赵七\n电话：13800001111\n地址：江苏省南京市鼓楼区中山路1号");

    e->SpeedButton5->Click();

    EXPECT_EQ(e->Memo1->Text(), "收件人：赵七\r\n电话：13800001111\r\n地址：江苏省南京市鼓楼区中山路1号");
    EXPECT_EQ(e->Edit5->Text(), "赵七");
    EXPECT_EQ(e->Edit13->Text(), "13800001111");
    EXPECT_EQ(e->ComboBox1->Text(), "江苏省");
    EXPECT_EQ(e->ComboBox2->Text(), "南京市");
    EXPECT_EQ(e->ComboBox3->Text(), "鼓楼区");
    EXPECT_EQ(e->Edit9->Text(), "中山路1号");
    EXPECT_EQ(e->editDirty, 1);
    EXPECT_TRUE(script.Texts().isEmpty());
}

// Text copied from a spreadsheet or a chat separates its fields with tabs.
TEST_F(PasteBoxTest, TabsInPastedTextSeparateTheFields)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    Clipboard()->SetAsText("赵七\t13800001111\t江苏省南京市鼓楼区中山路1号\n");

    e->SpeedButton5->Click();

    EXPECT_EQ(e->Memo1->Text(), "赵七 13800001111 江苏省南京市鼓楼区中山路1号\r\n");
    EXPECT_EQ(e->Edit5->Text(), "赵七");
    EXPECT_EQ(e->Edit13->Text(), "13800001111");
    EXPECT_EQ(e->ComboBox3->Text(), "鼓楼区");
    EXPECT_EQ(e->Edit9->Text(), "中山路1号");
    EXPECT_TRUE(script.Texts().isEmpty());
}

TEST_F(PasteBoxTest, FormatButtonsSetTheHintAndTheGoodsLineFillsTheItem)
{
    TForm10* e = openEditor();
    e->RadioButton2->SetChecked(true);
    EXPECT_EQ(Form1->pasteFormat, 4);
    EXPECT_EQ(e->Label13->Caption(), "商品名称\r\n姓名电话省市区县乡镇街道具体地址");

    e->Memo1->SetText("连衣裙 红色XL 2\r\n张三 13800138000 广东省深圳市南山区粤海街道科技园1号");
    e->SpeedButton4->Click();

    EXPECT_EQ(e->ComboBox5->Text(), "连衣裙");
    EXPECT_EQ(e->Edit15->Text(), "红色XL");
    EXPECT_EQ(e->Edit3->Text(), "2");
    EXPECT_EQ(e->MemTableEh1->FieldByName("品名")->AsString(), "连衣裙");
    EXPECT_EQ(e->Edit5->Text(), "张三");
    EXPECT_EQ(e->ComboBox3->Text(), "南山区");
    EXPECT_EQ(e->Edit11->Text(), "粤海街道");

    e->RadioButton3->SetChecked(true);
    EXPECT_EQ(Form1->pasteFormat, 5);
    e->Memo1->SetText("李四 13912345678 北京市朝阳区建国路88号\r\n衬衫");
    e->SpeedButton4->Click();
    EXPECT_EQ(e->ComboBox5->Text(), "衬衫");
    EXPECT_EQ(e->Edit15->Text(), "红色XL"); // one word: variant kept
    EXPECT_EQ(e->ComboBox2->Text(), "北京市");
}

// The box's own paste (Ctrl+V, right click) takes the clipboard through GBK first.
TEST_F(PasteBoxTest, OwnPasteConvertsTheClipboardAndNormalisesLineBreaks)
{
    TForm10* e = openEditor();
    Clipboard()->SetAsText(QStringLiteral("张三\U0001F600 13800138000"));
    WORD key = 86;
    e->Memo1KeyDown(e->Memo1, key, TShiftState() << ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "张三? 13800138000");
    EXPECT_EQ(e->pastePending, 1);
    e->Memo1->SetText("a\nb\r\nc");
    EXPECT_EQ(e->Memo1->Text(), "a\r\nb\r\nc");
    EXPECT_EQ(e->pastePending, 0);

    Clipboard()->SetAsText(QStringLiteral("李四"));
    e->Memo1MouseDown(e->Memo1, mbRight, TShiftState(), 0, 0);
    EXPECT_EQ(Clipboard()->AsText(), "李四");
    EXPECT_EQ(e->pastePending, 1);
}

// A district that names a city other than the one recognised: corrected, with the
// message; and a lookup with an apostrophe in the seller's text stays a lookup.
TEST_F(PasteBoxTest, CheckCorrectsTheCityThroughTheRegionTable)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    script.Answer(IDOK);
    e->Memo1->SetText("广东省广州市南山区科技园1号 张'三 13800138000");
    e->SpeedButton4->Click();
    EXPECT_EQ(e->ComboBox2->Text(), "深圳市");
    EXPECT_EQ(script.Texts(), QStringList{"城市录入有误，将自动纠错，请核实！"});
    EXPECT_EQ(e->Edit5->Text(), "张三");
}

// "€" is one byte in GBK: a pasted address with it is recognised as without it.
TEST_F(PasteBoxTest, PastedEuroSignKeepsTheAddressInPlace)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    Clipboard()->SetAsText("收件人：赵七€，电话：13800001111，地址：江苏省南京市鼓楼区中山路1号€");

    e->SpeedButton5->Click();

    EXPECT_EQ(e->Edit13->Text(), "13800001111");
    EXPECT_EQ(e->ComboBox1->Text(), "江苏省");
    EXPECT_EQ(e->ComboBox2->Text(), "南京市");
    EXPECT_EQ(e->ComboBox3->Text(), "鼓楼区");
    EXPECT_EQ(e->Edit9->Text(), "中山路1号€");
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
}

// Region lookups that begin with the seller's text look for a typed %, _ or \ as
// itself: such text begins no city of the region table.
TEST_F(PasteBoxTest, WildcardsInTheTextMatchNoRegion)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    collectUnexpectedDialogs = true;
    for (const char* text :
         {"浙江省%%%%1号 张三 13800138000", "浙江省____1号 张三 13800138000", "浙江省__市%%区1号 张三 13800138000"}) {
        unexpectedDialogs.clear();
        e->Memo1->SetText(text);
        e->SpeedButton4->Click();
        EXPECT_EQ(e->ComboBox2->Text(), "") << text;
        EXPECT_EQ(e->ComboBox3->Text(), "") << text;
        EXPECT_EQ(unexpectedDialogs, QStringList{"地址录入有误，请核实是否有错别字！"}) << text;
    }
}

// Clipboard text that is no address: no crash, no order row, the check's message.
TEST_F(PasteBoxTest, BadPastesWriteNoRowAndShowTheMessage)
{
    TForm10* e = openEditor();
    e->RadioButton1->SetChecked(true);
    const int rows = orderRows();
    collectUnexpectedDialogs = true;
    QString binary;
    for (int i = 1; i < 2000; ++i) binary.append(QChar(char16_t((i * 7919) % 0xd7ff)));
    const QString texts[] = {
        QString(10000, QChar(u'啊')),
        QStringLiteral("张三 13800138000 ").repeated(600).left(10000),
        binary,
        QStringLiteral("张三 1380013800\uFFFD\uFFFD"),
    };
    for (const QString& text : texts) {
        unexpectedDialogs.clear();
        Clipboard()->SetAsText(text);
        e->SpeedButton5->Click();
        EXPECT_TRUE(unexpectedDialogs.contains("地址录入有误，请核实是否有错别字！")) << text.left(20).toStdString();
    }
    EXPECT_EQ(orderRows(), rows);

    // An empty clipboard leaves the box empty and recognises nothing.
    unexpectedDialogs.clear();
    Clipboard()->SetAsText(QString());
    e->Memo1->Clear();
    e->SpeedButton4->Click();
    EXPECT_EQ(e->Memo1->Text(), "");
    EXPECT_TRUE(unexpectedDialogs.isEmpty());
}

} // namespace
