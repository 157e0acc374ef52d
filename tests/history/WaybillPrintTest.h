#pragma once
// The whole program with the real print library, whose waybills of the template
// 中通快递 go into the suite's private print server's PDF queue.
#include "AppFixture.h"
#include "CupsTest.h"
#include "DialogScript.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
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
        ASSERT_TRUE(this->cups->started()) << this->cups->error().toStdString();
        this->installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
        this->printWaybillsTo(this->cups->pdfQueue());
    }

    // 快递单打印 of the order `locate` puts the grid on, on the first template tab, with 打印
    // in the print dialog; back once its page is in the queue.
    void printWaybillOf(const std::function<void()>& locate)
    {
        locate();
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
        locate();
        const qsizetype pages = this->cups->printedFiles().size();
        script.Modal([](TForm* f) {
            ASSERT_EQ(f, Form5);
            Form5->BitBtn2->Click();
        });
        QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_TRUE(QtWindowDriver::waitFor([&] { return this->cups->printedFiles().size() > pages; }, 30000));
    }

    DialogScript script;
};
