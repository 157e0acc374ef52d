#pragma once
// What the number window's single request and its batch run share: the item text,
// the transport of each channel, what the seller is told, and (AnswerWrites.h) the
// writes of an answer into the order row.
#include "AnswerWrites.h"
#include "NumberJournal.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

class TDataSet;

// The item text a request sends when the order has none, by the settings page's
// item options: 品名, " " + 规格, 商家编码, "*" + 数量; "001" when that is empty.
QString requestItemText(TDataSet* order);

// What a number request over the relay (1) or the gateway (2) carries for the shop
// row: its sess or its stored e-waybill code, in GBK; nothing when the code cannot
// travel (the seller has been told).
std::optional<QByteArray> numberCredential(int channel, TDataSet* shops);

// Posts a number request over the relay (1) or the LINK gateway (2), up to `attempts`
// times; nothing when every attempt failed on the line. credential: the shop's sess
// (relay) or sesst (gateway).
std::optional<QByteArray> postNumberRequest(int channel, const QByteArray& credential, const QByteArray& message,
                                            int attempts);

// Where a number request over the relay (1) or the gateway (2) goes.
QString numberRequestUrl(int channel);
// Tells the seller that a relay (1) or gateway (2) request did not reach its service.
void reportPostFailure(int channel);

// Tells the seller why a relay or gateway answer holds no number, and opens what lets
// them mend it: the order editor, the subscription query or the authorisation window.
void reportNumberFailure(const QByteArray& answer);

// A column of the current waybill template, in the template window's list and in
// its query, each posted.
void writeTemplateColumn(const char* name, const QVariant& value);

// The grid's current row takes the values of those columns of the list query's row.
void copyToGrid(std::initializer_list<const char*> columns);

// What closes the notice of a database that keeps a number the carrier gave out of
// the order `tid`: the number, for the seller to bring in with 录入单号; the next
// request takes it only when the journal `noted` it.
QString unsavedNumberNote(const QString& tid, const QByteArray& number, bool noted);

// This PC's journal of numbers given and cancelled, in the program folder.
NumberJournal numberJournal();
// What a number request of the order row carries into the journal: the order, the
// account's carrier, the channel and whom `asked` names as recipient.
GivenNumber numberAsked(TDataSet* order, const QByteArray& carrier, int channel, const WaybillOrder& asked);
// The waybill numbers the rows of order `tid` hold in the order database: a row in
// memory may still show a number whose write failed.
QString numbersInFile(const QString& tid);
// The answer given earlier for the order, the seller told of one that no longer fits;
// none when the issuer is to be asked.
std::optional<QByteArray> earlierAnswer(const GivenNumber& asked);
// The number `answer` gave goes into the journal before the order is written with it;
// whether the journal holds it.
bool journalGiven(GivenNumber asked, const QByteArray& number, const QByteArray& answer);

// The caption of the selected template tab: what 快递 of a numbered order reads.
QString templateTabCaption();
