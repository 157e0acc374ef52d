#pragma once
// What the relay or the gateway answers to a cancel or an update of a waybill number.
// A JSON answer is judged by what it says (AnswerJson.h, refusedBy, or a member at its
// top that is the word error, or false where false refuses), not by the words its values
// hold: a remark "no error" or an address in "falsetown" is no refusal, and a refusal
// however spelled is one. Any other text is refused when it says error, or
// false where the service writes its verdict so.
#include <QString>

// The issuer kept the number: it is still live there.
bool cancelRefused(const QString& answer);

enum class UpdateVerdict { Updated, Refused, ServiceChangeRefused };

// The gateway's false refuses, the relay's does not. A refusal naming the added or
// dropped service is told apart.
UpdateVerdict readUpdateAnswer(const QString& answer, bool gateway);
