#pragma once
// The printer-settings commands of the local print component: asking for a
// printer's logos and offsets, and writing them back. Offsets are given in
// centimetres, as the print dialog shows them; the component takes millimetres.
#include <QString>

QString getPrinterConfigCommand(const QString& printer);

// Who writes the settings decides which members go: a run start sends everything
// (the logo flags only when the last reply had none or both of them set), the apply
// button everything but the orientation, the logo box only the logo flags.
enum class PrinterConfigSender { RunStart, Apply, LogoBox };

struct PrinterConfigValues {
    QString printer;
    bool logo = false;          // 打印快递LOGO
    int logoCount = 0;          // logo flags true in the last settings reply
    double verticalCm = 0;      // 上下偏移
    double horizontalCm = 0;    // 左右偏移
};

QString setPrinterConfigCommand(PrinterConfigSender sender, const PrinterConfigValues& values);

// A number as the dialog and the component write it: general form, up to 15
// significant digits, no trailing zeros ("0", "1.5", "-2").
QString offsetText(double value);
