#pragma once
// The whole program with the real print library, whose waybills of the template
// 中通快递 go into the suite's private print server's PDF queue; the seller's steps that
// number, print, archive and ship the orders. The dialogs are answered by the test's script.
#include "AppFixture.h"
#include "CupsTest.h"
#include "DialogScript.h"
#include "FakeWebService.h"
#include "GridCell.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm5.h"

#include <QTest>
#include <QToolButton>
#include <functional>

template <class Base>
class WaybillPrintTest : public WithSuiteCups<Base> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        usePrintServer();
    }

    // The real print library in the program folder, the waybills printing to the suite's queue.
    void usePrintServer()
    {
        ASSERT_TRUE(this->cups->started()) << this->cups->error().toStdString();
        this->installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
        this->printWaybillsTo(this->cups->pdfQueue());
    }

    // 录入单号 on the first template tab: `number` typed into the 快递单号 cell of the order
    // `locate` puts the grid on; the seller moving on to the next cell writes it to the order.
    void typeNumber(const std::function<void()>& locate, const QString& number)
    {
        locate();
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
        locate();
        Form1->N5->Click();
        typeIntoCell(Form1->DBGridEh1, Form1->MemTableEh1->RecNo(), QStringLiteral("快递单号"), number);
        Form1->DBGridEh1->SetSelectedIndex(Form1->DBGridEh1->SelectedIndex() + 1);
    }

    // 快递单打印 of the order `locate` puts the grid on, on the first template tab, with 打印
    // in the print dialog; back once its page is in the queue.
    void printWaybillOf(const std::function<void()>& locate)
    {
        locate();
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
        locate();
        const qsizetype pages = this->cups->printedFiles().size();
        DialogScript& script = *DialogScript::active();
        script.Modal([](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->BitBtn2->Click();
        });
        QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(QtWindowDriver::waitFor([&] { return this->cups->printedFiles().size() > pages; }, 30000));
    }

    // The history query by print time, which copies what was printed or changed since.
    void archive()
    {
        Form1->ComboBox19->SetItemIndex(0);
        Form1->SpeedButton31->Click();
    }

    // The history query by ship time, which syncs the ship flags.
    void shipSync()
    {
        Form1->ComboBox19->SetItemIndex(1);
        Form1->SpeedButton31->Click();
        Form1->ComboBox19->SetItemIndex(0);
    }

    // The listed orders whose head rows meet `condition` ticked and 发货 to the relay in the
    // mode that marks every order taken as shipped.
    void ship(FakeWebService& relay, const QString& condition)
    {
        this->tickOrders(condition);
        relay.answer("/dum.jsp", FakeAnswer::gbk(QString()));
        DialogScript::active()->Answer(IDOK);
        Form1->SpeedButton12->Click();
        Form11->ComboBox1->SetItemIndex(5);
        Form11->SpeedButton5->Click();
        while (Form11->Timer1->Enabled()) Form11->Timer1Timer(Form11->Timer1);
        ASSERT_EQ(this->queryValue(QStringLiteral("order.dba"), QStringLiteral("select min(outb) from shou where ") + condition), "3");
    }
};
