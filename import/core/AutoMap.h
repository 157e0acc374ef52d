#pragma once
// The order columns a mapped import can fill, and the proposal of which source
// column fills which, made from the source's header texts by keyword rules.
#include <QString>
#include <QStringList>
#include <vector>

struct MappingTarget {
    const char* displayName;   // as the mapping dialog offers it
    const char* column;        // the shou column it fills
};
// The 28 targets in the dialog's order.
const std::vector<MappingTarget>& mappingTargets();

// Channel codes written into shou.channel.
inline constexpr char channelJd[] = "JD";
inline constexpr char channelPinduoduo[] = "PIN_DUO_DUO";
inline constexpr char channelOthers[] = "OTHERS";

// The channel a CSV header line tells (its first line, as read).
QString csvChannel(const QString& headerLine);

struct ColumnProposal {
    QString column;   // the shou column proposed, empty for none
    QString line;     // the dialog's line: the header and " =>" or the rule's text
};

// One proposal per header text. The last rule that applies to a header wins; the
// rules for the recipient, address, mobile, landline, goods name, variant and order
// number each take only the first header they apply to. A header naming 京东价 makes
// `channel` JD.
std::vector<ColumnProposal> proposeMapping(const QStringList& headers, QString& channel);
