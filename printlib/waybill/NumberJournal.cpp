/*
 * Keeps given and cancelled waybill numbers in a small text file, one checked line per entry.
 * Nothing is cached: each public operation reads the whole note, changes the lists in memory and
 * writes them back only when something changed. A given number enters through give, is offered
 * again by earlierFor, and leaves through taken, forget, cancel or an earlierFor that finds it no
 * longer usable. Cancelled numbers are kept in a separate list that isCancelled consults.
 */
#include "NumberJournal.h"
#include "Parcels.h"
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace {

// A note larger than the program writes is not read further.
constexpr qint64 maxNoteBytes = 8 << 20;

// Percent-encoding leaves no tab or line break in a field, so both can serve as separators: a tab
// inside a value is written as %09.
QByteArray field(const QString& text) { return text.toUtf8().toPercentEncoding(); }

// Each line ends in a check of what comes before it, so that a line damaged anyhow
// (cut short, edited) is known and passed over rather than read as another number.
QByteArray check(QByteArrayView text) { return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(8); }
QByteArray line(const QByteArray& text) { return text + '\t' + check(text) + '\n'; }
QString textOf(const QByteArray& field) { return QString::fromUtf8(QByteArray::fromPercentEncoding(field)); }

// The seven parts are the letter G, carrier, number, tid, channel, recipient in hex and answer in
// Base64, in the order journalText writes them. A channel that is not a number becomes 0 and is
// refused by the range test.
std::optional<GivenNumber> givenLine(const QList<QByteArray>& parts)
{
    if (parts.size() != 7) return std::nullopt;
    GivenNumber g{textOf(parts[1]), textOf(parts[2]), textOf(parts[3]), parts[4].toInt(), QByteArray::fromHex(parts[5]), {}};
    const auto answer = QByteArray::fromBase64Encoding(parts[6], QByteArray::AbortOnBase64DecodingErrors);
    if (!answer || g.number.isEmpty() || g.channel < 1 || g.channel > 3) return std::nullopt;
    g.answer = *answer;
    return g;
}

}  // namespace

QByteArray journalText(const JournalEntries& entries)
{
    QByteArray text;
    for (const GivenNumber& g : entries.given)
        text += line("G\t" + field(g.carrier) + '\t' + field(g.number) + '\t' + field(g.tid) + '\t' +
                     QByteArray::number(g.channel) + '\t' + g.recipient.toHex() + '\t' + g.answer.toBase64());
    for (const CancelledNumber& c : entries.cancelled) text += line("C\t" + field(c.carrier) + '\t' + field(c.number));
    return text;
}

JournalEntries readJournalText(const QByteArray& text)
{
    JournalEntries entries;
    for (const QByteArray& read : text.split('\n')) {
        // The check follows the last tab, and it was taken over the text before that tab. The
        // empty piece after the final line break has no tab and is skipped here.
        const qsizetype end = read.lastIndexOf('\t');
        if (end < 0 || check(QByteArrayView(read).first(end)) != read.mid(end + 1)) continue;
        const QList<QByteArray> parts = read.left(end).split('\t');
        if (parts[0] == "G") {
            if (const auto g = givenLine(parts); g && !entries.given.contains(*g)) entries.given << *g;
        } else if (parts[0] == "C" && parts.size() == 3) {
            const CancelledNumber c{textOf(parts[1]), textOf(parts[2])};
            if (!c.number.isEmpty() && !entries.cancelled.contains(c)) entries.cancelled << c;
        }
    }
    return entries;
}

QByteArray recipientKey(const WaybillOrder& order)
{
    // The zero byte after each part keeps the borders in the hash: "ab" with "c" and "a" with "bc"
    // give different keys.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray* part : {&order.name, &order.phone, &order.province, &order.city, &order.district, &order.country,
                                   &order.detail}) {
        hash.addData(*part);
        hash.addData(QByteArrayView("\0", 1));
    }
    return hash.result();
}

NumberJournal::NumberJournal(QString programFolder) : folder_(std::move(programFolder)) {}

QString NumberJournal::path() const { return folder_ + QStringLiteral("waybillnumbers.txt"); }

JournalEntries NumberJournal::read() const
{
    QFile note(path());
    // A note that is missing or cannot be opened counts as an empty one.
    if (!note.open(QIODevice::ReadOnly)) return {};
    return readJournalText(note.read(maxNoteBytes));
}

bool NumberJournal::write(const JournalEntries& entries) const
{
    // With nothing left to keep, the file is removed; one that was never there counts as success
    // too.
    if (entries.given.isEmpty() && entries.cancelled.isEmpty()) return QFile::remove(path()) || !QFile::exists(path());
    QSaveFile note(path());
    if (!note.open(QIODevice::WriteOnly)) return false;
    note.write(journalText(entries));
    // QSaveFile renames its temporary file over the note only here, and commit fails if an earlier
    // write failed, so the write above needs no test of its own.
    return note.commit();
}

bool NumberJournal::give(const GivenNumber& given)
{
    JournalEntries entries = read();
    // Only an entry equal in every field, the answer included, is taken as already noted.
    if (entries.given.contains(given)) return true;
    entries.given << given;
    return write(entries);
}

void NumberJournal::taken(const QString& carrier, const QString& number)
{
    JournalEntries entries = read();
    if (entries.given.removeIf([&](const GivenNumber& g) { return g.carrier == carrier && g.number == number; }) > 0)
        write(entries);
}

// Three outcomes: nothing noted, or the order already shows the number, gives an empty result; a
// fitting number gives its stored answer; any other gives the seller's message.
EarlierNumber NumberJournal::earlierFor(const GivenNumber& asking, const std::function<QString()>& shown)
{
    JournalEntries entries = read();
    const auto found = std::find_if(entries.given.cbegin(), entries.given.cend(), [&](const GivenNumber& g) {
        return g.carrier == asking.carrier && g.tid == asking.tid;
    });
    if (found == entries.given.cend()) return {};
    // A copy, because the entry is removed from the list before the message below names its
    // number.
    const GivenNumber earlier = *found;
    // Whole numbers are compared, not parts of the text: "123" is not found in "1234 5678".
    const bool alreadyShown = waybillNumbers(shown()).contains(earlier.number);
    // The entry stays in the note when its answer is handed out, so a further request gets the
    // same answer until taken or forget removes it.
    if (!alreadyShown && earlier.channel == asking.channel && earlier.recipient == asking.recipient)
        return {earlier.answer, QString()};
    entries.given.removeAt(found - entries.given.cbegin());
    write(entries);
    if (alreadyShown) return {};
    return {std::nullopt, QStringLiteral("订单%1先前获得的单号%2未能存入订单，此后收件人或取号方式已改，不再用它，可到快递公司取消。")
                              .arg(asking.tid, earlier.number)};
}

void NumberJournal::forget(const GivenNumber& asking)
{
    JournalEntries entries = read();
    // Every entry of this carrier and order goes, not just the first one earlierFor would find.
    if (entries.given.removeIf([&](const GivenNumber& g) { return g.carrier == asking.carrier && g.tid == asking.tid; }) > 0)
        write(entries);
}

void NumberJournal::cancel(const QString& carrier, const QString& number)
{
    JournalEntries entries = read();
    const CancelledNumber c{carrier, number};
    // A given number still noted (its order took it, the note's change after that lost
    // to a kill or a locked file) would be handed to the order's next request: a label
    // with a number the issuer no longer honours. The cancel names the template's code,
    // the request the account's, which need not be spelled alike: the number alone
    // decides, at worst costing one more request.
    const qsizetype dropped = entries.given.removeIf([&](const GivenNumber& g) { return g.number == number; });
    // A repeated cancel that dropped nothing leaves the file untouched; one that dropped a given
    // number must still be written.
    if (entries.cancelled.contains(c) && dropped == 0) return;
    if (!entries.cancelled.contains(c)) entries.cancelled << c;
    write(entries);
}

bool NumberJournal::isCancelled(const QString& carrier, const QString& number) const
{
    return read().cancelled.contains(CancelledNumber{carrier, number});
}
