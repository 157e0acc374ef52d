/*
 * Builds form bodies from name and value pairs: relayForm turns each text into GBK and hands it to
 * relayGbkForm, which encodes the values but copies the names as they stand.
 */
#include "RelayForm.h"
#include "Gbk.h"
#include "UrlCoding.h"

QByteArray relayGbkForm(std::initializer_list<std::pair<const char*, QByteArray>> gbkFields)
{
    QByteArray body;
    for (const auto& [name, value] : gbkFields) {
        if (!body.isEmpty()) body += '&';
        body += name;
        body += '=';
        body += formUrlEncode(value);
    }
    return body;
}

QByteArray relayForm(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        const QByteArray field = relayGbkForm({{name, toGbk(value)}});
        // relayGbkForm gets one pair per call here, so the "&" between fields must be added in
        // this loop.
        body += body.isEmpty() ? field : '&' + field;
    }
    return body;
}

QString untravellableMessage(const QString& field)
{
    return QStringLiteral("%1含有无法原样发送的字符（如表情符号或生僻字），未发送也未保存，请修改后重试！").arg(field);
}
