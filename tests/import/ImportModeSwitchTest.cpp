// The import window's layout follows from its mode alone: whichever mode the seller
// switches from, the window shows what opening it in that mode shows.
#include "AppFixture.h"
#include "IniFiles.h"
#include "TForm1.h"
#include "TForm18.h"
#include <QTest>
#include <tuple>

namespace {
// A mode, and how the settings file keeps it from the last session.
struct Mode {
    const char* name;
    int saved;
    TRadioButton* TForm18::*radio;
};

void PrintTo(const Mode& mode, std::ostream* os) { *os << mode.name; }

const Mode modes[] = {{"Taobao", 0, &TForm18::RadioButton1},
                      {"Plain", 1, &TForm18::RadioButton2},
                      {"Encrypted", 3, &TForm18::RadioButton3},
                      {"Jd", 4, &TForm18::RadioButton4}};

// Every control of the shown window: where it lies, whether the seller sees it, and what
// it says; and what the file dialog offers.
std::string layout()
{
    QStringList lines;
    for (int i = 0; i < Form18->ComponentCount(); ++i) {
        const auto* control = dynamic_cast<TControl*>(Form18->Components(i));
        if (!control) continue;
        const QRect place = control->Widget()->geometry();
        QString line = QStringLiteral("%1 %2,%3 %4x%5 %6")
                           .arg(control->Name())
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height())
                           .arg(control->Widget()->isVisible() ? "shown" : "hidden");
        if (const auto* label = dynamic_cast<const TLabel*>(control)) line += ' ' + label->Caption();
        if (const auto* radio = dynamic_cast<const TRadioButton*>(control)) line += radio->Checked() ? " checked" : "";
        lines << line;
    }
    lines << QStringLiteral("filter ") + Form18->OpenDialog1->Filter();
    return lines.join('\n').toStdString();
}
}

class ImportModeSwitchTest : public AppTest, public ::testing::WithParamInterface<std::tuple<Mode, Mode>> {
protected:
    // The program started with `mode` kept from the last session, and 订单导入 pressed.
    void openIn(const Mode& mode, bool startedBefore)
    {
        TIniFile(file(QStringLiteral("zered.dba"))).WriteInteger(QStringLiteral("pacid"), QStringLiteral("icsv"), mode.saved);
        DialogScript script;
        answerLogin(script);
        if (startedBefore) startAgain();
        else startProgram();
        Form1->SpeedButton57->Click();
    }
};

TEST_P(ImportModeSwitchTest, LaysOutTheWindowAsOpeningInThatMode)
{
    const auto& [from, to] = GetParam();
    openIn(to, false);
    ASSERT_TRUE((Form18->*to.radio)->Checked());
    const std::string opened = layout();
    openIn(from, true);

    TRadioButton* radio = Form18->*to.radio;
    QTest::mouseClick(radio->Widget(), Qt::LeftButton, {}, QPoint(6, radio->Height() / 2));

    ASSERT_TRUE(radio->Checked());
    EXPECT_EQ(layout(), opened);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ImportModeSwitchTest, ::testing::Combine(::testing::ValuesIn(modes), ::testing::ValuesIn(modes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "To" + std::get<1>(info.param).name;
                         });
