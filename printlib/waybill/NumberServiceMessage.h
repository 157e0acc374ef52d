#pragma once
// What the seller is told when an electronic waybill number could not be asked for.
#include <QString>

// As silentServiceMessage: a service that is set but kept silent is named by its line
// of services.ini. When the number service's address is not set, the message also
// names the road that needs no service: a paper template, the number typed on the
// order with 录入单号, then the print.
QString numberRequestFailureMessage(const QString& url, const QString& networkMessage);
