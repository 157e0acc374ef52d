#pragma once
// The waybill numbers this PC holds outside the orders, in a note in the program folder
// that outlives the run: a number an issuer gave and the order has not taken yet (a kill
// or a held database between the answer and the write), and a number an issuer
// cancelled that an order still shows. Without the note a restart forgets both: the next
// request for that order wastes another number, and the next cancel asks the issuer
// again, which refuses a number it has already cancelled.
//
// The note is replaced whole (a rename) at each change, never written in place; each
// line carries a check of itself, and a line that fails it or cannot be read is passed
// over and left out of the next note. A folder that cannot be written keeps no note:
// give says so, and the seller, told of a number the order then could not take, is not
// promised that the next request takes it.
#include "WaybillRequest.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A number given for an order and not yet written into it.
struct GivenNumber {
    QString carrier;        // the e-waybill account's carrier code
    QString number;
    QString tid;            // the order it was given for
    int channel = 0;        // 1 relay, 2 gateway, 3 KDNiao: whose reader reads `answer`
    QByteArray recipient;   // recipientKey of the order as it was asked for
    QByteArray answer;      // the issuer's answer as its reader takes it

    bool operator==(const GivenNumber&) const = default;
};

// A number an issuer cancelled.
struct CancelledNumber {
    QString carrier;
    QString number;

    bool operator==(const CancelledNumber&) const = default;
};

struct JournalEntries {
    QList<GivenNumber> given;
    QList<CancelledNumber> cancelled;
};

// The note's text and back; what cannot be read is left out.
QByteArray journalText(const JournalEntries& entries);
JournalEntries readJournalText(const QByteArray& text);

// Whom a number was given to: the recipient's name, phone and address as the request
// carried them. A number is taken again only for the same recipient: its routing marks
// and print data were issued for that address.
QByteArray recipientKey(const WaybillOrder& order);

// What a request for an order does first: the answer of a number given for it earlier,
// to be read in place of asking the issuer; or a number given earlier that the order can
// no longer use (its recipient or channel changed since), named to the seller; or
// neither, and the issuer is asked.
struct EarlierNumber {
    std::optional<QByteArray> answer;
    QString unused;   // the seller's message naming the number
};

class NumberJournal {
public:
    // `programFolder` ends in "/".
    explicit NumberJournal(QString programFolder);

    // Before the order is written with the number; whether the note holds it.
    bool give(const GivenNumber& given);
    // The order has taken it.
    void taken(const QString& carrier, const QString& number);
    // The number given earlier for order `tid` on the carrier's account, as `asking` would
    // ask now (its answer left empty); `shown` gives what the order's 快递单号 holds, read
    // only when a number was noted for it (nearly never: each request would otherwise
    // read the order once more). A number the order already shows is forgotten (the kill
    // came after its write), one that no longer fits is forgotten and named.
    EarlierNumber earlierFor(const GivenNumber& asking, const std::function<QString()>& shown);
    // The answer earlierFor gave holds no number this request's reader can read (another
    // road's reader wrote it down): it is forgotten, or every request would fail on it.
    void forget(const GivenNumber& asking);

    // Before the order loses the number.
    void cancel(const QString& carrier, const QString& number);
    bool isCancelled(const QString& carrier, const QString& number) const;
    // The cancelled numbers for which `shownAnywhere` says no order shows them leave.
    template <typename Shown> void settleCancelled(Shown shownAnywhere)
    {
        JournalEntries entries = read();
        const qsizetype before = entries.cancelled.size();
        entries.cancelled.removeIf([&](const CancelledNumber& c) { return !shownAnywhere(c.number); });
        if (entries.cancelled.size() != before) write(entries);
    }

    QString path() const;

private:
    JournalEntries read() const;
    bool write(const JournalEntries& entries) const;

    QString folder_;
};
