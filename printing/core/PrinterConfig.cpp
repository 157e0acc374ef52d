/*
 * Writes the commands that ask for a printer's settings and set them, as JSON text. The setting
 * command grows member by member, the sender deciding where it stops and what is left out.
 */
#include "PrinterConfig.h"
#include "JsonText.h"

namespace {
const QString head = QStringLiteral("\"requestID\":\"006747540\",\"version\":\"1.0\",");
QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
}

QString offsetText(double value)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". A negative zero loses its sign
    // below.
    const QString text = QString::number(value, 'g', 15);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString getPrinterConfigCommand(const QString& printer)
{
    return QStringLiteral("{\"cmd\":\"getPrinterConfig\",") + head + QStringLiteral("\"printer\":\"")
        + jsonEscaped(printer) + QStringLiteral("\"}");
}

QString setPrinterConfigCommand(PrinterConfigSender sender, const PrinterConfigValues& values)
{
    QString command = QStringLiteral("{\"cmd\":\"setPrinterConfig\",") + head
        + QStringLiteral("\"printer\":{\"name\":\"") + jsonEscaped(values.printer) + QLatin1Char('"');
    // One value sets both logos. When the last reply had just one of them on, a run start leaves
    // the flags out, or it would make the two alike.
    if (sender != PrinterConfigSender::RunStart || values.logoCount != 1)
        command += QStringLiteral(",\"needTopLogo\":") + flag(values.logo) + QStringLiteral(",\"needBottomLogo\":")
            + flag(values.logo);
    if (sender == PrinterConfigSender::LogoBox)
        return command + QStringLiteral("}}");
    command += QLatin1Char(',');
    if (sender == PrinterConfigSender::RunStart)
        command += QStringLiteral("\"orientation\": 0,\"autoOrientation\": false,");
    // Centimetres become millimetres: 0.35 is sent as 3.5.
    return command + QStringLiteral("\"horizontalOffset\":") + offsetText(values.horizontalCm * 10)
        + QStringLiteral(",\"verticalOffset\":") + offsetText(values.verticalCm * 10)
        + QStringLiteral(",\"paperSize\":{\"width\":100,\"height\":180}}}");
}
