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
        body += body.isEmpty() ? field : '&' + field;
    }
    return body;
}
