// The printer settings the print dialog and the component exchange.
#include "ComponentFixture.h"
#include "ComponentRun.h"
#include "PrintComponent.h"
#include "PrinterConfig.h"

namespace {

// One settings reply and what must be read from it. The name becomes part of the test's name, so
// it has to be unique and made of letters and digits. An offset of nullopt means that the reply
// gives none to use.
struct ReplyCase {
    const char* name;
    QString reply;
    int logoCount;
    std::optional<double> horizontal, vertical;
};

class SettingsReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SettingsReply, IsReadByItsKeys)
{
    const ReplyCase& c = GetParam();
    const PrinterSettingsReply r = readPrinterSettings(c.reply);
    EXPECT_EQ(r.logoCount, c.logoCount);
    EXPECT_EQ(r.horizontalOffsetCm, c.horizontal);
    EXPECT_EQ(r.verticalOffsetCm, c.vertical);
}

// Offsets arrive in tenths of the unit they are read into: 15 becomes 1.5 and -5 becomes -0.5,
// while 0 counts as no offset. The cases also pin the layout the reader depends on: the horizontal
// number must be followed by a comma, the vertical one may end at the brace, and a vertical offset
// placed before the horizontal one is not found.
INSTANTIATE_TEST_SUITE_P(, SettingsReply, ::testing::Values(
    ReplyCase{"BothLogosZeroVertical", "{\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":15,\"verticalOffset\":0,\"x\":1}",
              2, 1.5, std::nullopt},
    ReplyCase{"TopLogoOnly", "{\"needTopLogo\":true,\"needBottomLogo\":false,\"horizontalOffset\":0,\"verticalOffset\":-5}",
              1, std::nullopt, -0.5},
    ReplyCase{"VerticalLastBeforeTheBrace", "{\"horizontalOffset\":2,\"verticalOffset\":35}", 0, 0.2, 3.5},
    ReplyCase{"VerticalBeforeHorizontal", "{\"verticalOffset\":35,\"horizontalOffset\":2,\"a\":1}", 0, 0.2, std::nullopt},
    ReplyCase{"NotNumbers", "{\"horizontalOffset\":abc,\"verticalOffset\":\"x\"}", 0, std::nullopt, std::nullopt},
    ReplyCase{"HorizontalNotFollowedByAComma", "{\"horizontalOffset\":5}", 0, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterConfigCommand, MembersDependOnWhoSends)
{
    // The vertical offset comes before the horizontal one here: 0.35 is sent as verticalOffset 3.5
    // and -0.2 as horizontalOffset -2. The quote in the name checks that it is escaped inside the
    // JSON.
    PrinterConfigValues v{"P\"1", true, 2, 0.35, -0.2};
    EXPECT_EQ(setPrinterConfigCommand(PrinterConfigSender::Apply, v),
              "{\"cmd\":\"setPrinterConfig\",\"requestID\":\"006747540\",\"version\":\"1.0\",\"printer\":{\"name\":\"P\\\"1\","
              "\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":-2,\"verticalOffset\":3.5,"
              "\"paperSize\":{\"width\":100,\"height\":180}}}");
    // The logo box sends the logo members alone, so the same values yield neither offsets nor a
    // paper size.
    EXPECT_EQ(setPrinterConfigCommand(PrinterConfigSender::LogoBox, v),
              "{\"cmd\":\"setPrinterConfig\",\"requestID\":\"006747540\",\"version\":\"1.0\",\"printer\":{\"name\":\"P\\\"1\","
              "\"needTopLogo\":true,\"needBottomLogo\":true}}");
    // Changed logo values must leave no trace at a run's start: that command carries the
    // orientation members in place of the logo ones.
    v.logoCount = 1;
    v.logo = false;
    EXPECT_EQ(setPrinterConfigCommand(PrinterConfigSender::RunStart, v),
              "{\"cmd\":\"setPrinterConfig\",\"requestID\":\"006747540\",\"version\":\"1.0\",\"printer\":{\"name\":\"P\\\"1\","
              "\"orientation\": 0,\"autoOrientation\": false,\"horizontalOffset\":-2,\"verticalOffset\":3.5,"
              "\"paperSize\":{\"width\":100,\"height\":180}}}");
    EXPECT_EQ(getPrinterConfigCommand("P1"), "{\"cmd\":\"getPrinterConfig\",\"requestID\":\"006747540\",\"version\":\"1.0\",\"printer\":\"P1\"}");
    EXPECT_EQ(offsetText(0), "0");
    // Plain number formatting would keep the sign of a negative zero and write "-0".
    EXPECT_EQ(offsetText(-0.0), "0");
    EXPECT_EQ(offsetText(1.5), "1.5");
}

// The dialog asks, the component answers with both logos and an offset, and the
// logo box's change goes straight back; the component accepts every command.
TEST_F(ComponentTest, PrinterSettingsComeFromTheComponentWithTheLogos)
{
    component.setPrinterConfigReply("{\"cmd\":\"getPrinterConfig\",\"status\":\"success\",\"printer\":{\"name\":\"P1\","
                                    "\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":15,\"verticalOffset\":0}}");
    // Declared before pc because the notice handler reaches through this pointer; it is filled
    // before the first command goes out, and pc is destroyed first.
    std::unique_ptr<ComponentRun> run;
    PrintComponent pc([&](const QByteArray& notice) { run->recvcn(notice); });
    pc.address = component.address();
    ASSERT_TRUE(pc.initcn());
    std::optional<PrinterSettingsReply> read;
    ComponentRun::Dialog dialog;
    dialog.settingsRead = [&](const PrinterSettingsReply& r) {
        read = r;
        // The mode changes before the send, so the answer to this second command finds the run
        // already expecting it.
        run->componentMode = ComponentRun::SettingsSent;   // the logo box ticks itself and sends
        pc.send(setPrinterConfigCommand(PrinterConfigSender::LogoBox, {"P1", r.logoCount == 2, r.logoCount, 0, 0}));
    };
    run = std::make_unique<ComponentRun>(nullptr, nullptr, dialog);
    run->componentMode = ComponentRun::SettingsAsked;

    ASSERT_TRUE(pc.send(getPrinterConfigCommand("P1")));
    // Two commands make the round complete: the question and the logo box's change sent from
    // inside settingsRead.
    ASSERT_TRUE(waitFor([&] { return component.received().size() == 2; }));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->logoCount, 2);
    EXPECT_EQ(read->horizontalOffsetCm, 1.5);
    EXPECT_FALSE(read->verticalOffsetCm.has_value());
    EXPECT_TRUE(component.invalid().isEmpty());
    EXPECT_EQ(component.commands().at(1).value("printer").toObject().value("needTopLogo"), QJsonValue(true));

    // A failed reply leaves the dialog alone.
    read.reset();
    // The callback left the run in SettingsSent, so the mode is put back to have the failed notice
    // taken as an answer to a question.
    run->componentMode = ComponentRun::SettingsAsked;
    run->recvcn("{\"cmd\":\"getPrinterConfig\",\"status\":\"failed\"}");
    EXPECT_FALSE(read.has_value());
}

} // namespace
