// The note of numbers given and cancelled: what it keeps comes back whole whatever the
// values hold, a damaged note is passed over and replaced by the next change, and a
// request takes a number given earlier only for the same recipient and channel.
#include "NumberJournal.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a note entry with a fixed carrier, recipient and channel 1, so that two calls with the
// same arguments compare equal and a test can spoil one field at a time. Called with an empty
// number it stands for the asking side, which knows its order and recipient but has no number yet.
GivenNumber given(const QString& number, const QString& tid = QStringLiteral("T1"))
{
    WaybillOrder o;
    o.name = "张三";
    o.detail = "文三路1号";
    return {QStringLiteral("ZTO"), number, tid, 1, recipientKey(o), QByteArray("{\"waybill_code\":\"") + number.toUtf8() + "\"}"};
}

class NumberJournalTest : public ::testing::Test {
protected:
    // Ends in a slash because file names are appended to it directly.
    QString folder() const { return dir.path() + '/'; }
    // A missing note and an empty one both give an empty array, so a test that must tell them
    // apart has to ask QFile::exists.
    QByteArray noteText() const
    {
        QFile f(folder() + "waybillnumbers.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file closes when f goes out of scope, so the text is on disk before a journal opened
    // afterwards reads it. A failed ASSERT here leaves only this helper, not the calling test.
    void writeNote(const QByteArray& text) const
    {
        QFile f(folder() + "waybillnumbers.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(NumberJournalTest, ValuesWithEverySeparatorComeBackWhole)
{
    JournalEntries entries;
    // Tab and line feed part the fields and lines of the note, and %41 would come back as "A" if
    // the text were percent-decoded without its own percent sign having been escaped.
    GivenNumber odd = given(QStringLiteral("N\t1\n%41 +&;\"\\"), QStringLiteral("T\r\n1 G\tZ"));
    odd.carrier = QStringLiteral("Z\tT%O");
    odd.answer = QByteArray("\0\n\t\xff answer", 13);
    odd.channel = 3;
    // A plain entry follows the odd one, so a separator leaking out of the first would also spoil
    // the second or change the count.
    entries.given << odd << given(QStringLiteral("N2"));
    entries.cancelled << CancelledNumber{QStringLiteral("C\t1"), QStringLiteral("X\n1")} << CancelledNumber{"ZTO", "X2"};
    const JournalEntries read = readJournalText(journalText(entries));
    EXPECT_EQ(read.given, entries.given);
    EXPECT_EQ(read.cancelled, entries.cancelled);
}

TEST_F(NumberJournalTest, ADamagedNoteIsPassedOverAndReplacedWithWhatItCouldRead)
{
    JournalEntries sound;
    sound.given << given(QStringLiteral("N1"));
    sound.cancelled << CancelledNumber{"ZTO", "X1"};
    const QByteArray good = journalText(sound);
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"binary junk", QByteArray("\0\xff\xfe\x01G\t\tC", 8)},
        {"a line cut short", good.left(good.indexOf('\n') - 3)},
        {"answer not base64", "G\tZTO\tN9\tT9\t1\t00\t@@@\n"},
        {"channel unknown", "G\tZTO\tN9\tT9\t7\t00\tAA==\n"},
        {"number empty", "G\tZTO\t\tT9\t1\t00\tAA==\nC\tZTO\t\n"},
        {"fields too many", "C\tZTO\tX9\textra\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The line feed ends the cut line, which would otherwise run into the first sound one.
        // Texts that already end in one leave a blank line, which must be passed over too. The
        // sound lines come last, so a reader that stopped at the damage would lose X1.
        writeNote(c.text + "\n" + good);
        NumberJournal journal(folder());
        EXPECT_TRUE(journal.isCancelled("ZTO", "X1"));
        // X9 stands only in the line with a field too many: that line is dropped whole, not read
        // by its first fields.
        EXPECT_FALSE(journal.isCancelled("ZTO", "X9"));
        journal.cancel("ZTO", "X3");
        JournalEntries now = sound;
        now.cancelled << CancelledNumber{"ZTO", "X3"};
        // Compares the whole file: the change writes back the sound entries in their old order
        // with X3 after X1, and nothing of the damaged line.
        EXPECT_EQ(noteText(), journalText(now));
    }
}

TEST_F(NumberJournalTest, AnEarlierNumberIsTakenOnlyWhereItStillFits)
{
    // Differs from the recipient in given() by the house number alone, which is enough to make
    // another key.
    WaybillOrder moved;
    moved.name = "张三";
    moved.detail = "文三路2号";
    const struct {
        const char* what;
        GivenNumber asking;
        QString shown;          // the order's numbers in the file
        bool taken;
        bool named;             // the seller is told it is no longer used
    } cases[] = {
        {"same order and recipient", given(QString()), QString(), true, false},
        {"a parcel's number already shown", given(QString()), QStringLiteral("N0"), true, false},
        {"written before the kill", given(QString()), QStringLiteral("N0 N1"), false, false},
        {"another order", given(QString(), QStringLiteral("T2")), QString(), false, false},
        {"another carrier", [] { GivenNumber g = given(QString()); g.carrier = "YTO"; return g; }(), QString(), false, false},
        {"recipient moved", [&] { GivenNumber g = given(QString()); g.recipient = recipientKey(moved); return g; }(), QString(),
         false, true},
        {"channel changed", [] { GivenNumber g = given(QString()); g.channel = 2; return g; }(), QString(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NumberJournal journal(folder());
        // All cases share one folder; each begins with N1 as the only entry because the taken()
        // call at the end of the pass empties the note.
        journal.give(given(QStringLiteral("N1")));
        const EarlierNumber earlier = journal.earlierFor(c.asking, [&] { return QString(c.shown); });
        EXPECT_EQ(earlier.answer.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(*earlier.answer, given(QStringLiteral("N1")).answer);
        }
        EXPECT_EQ(earlier.unused.contains("N1"), c.named) << earlier.unused.toStdString();
        // Kept while it may still be taken; gone once it cannot.
        const bool kept = c.taken || QString::fromUtf8(c.what).startsWith("another");
        // The expectation hangs on the case's label: "another order" and "another carrier" leave
        // N1 for its rightful order, while "recipient moved" is neither taken nor "another", so
        // the note must be empty. A new case whose number should stay needs a label starting the
        // same way.
        EXPECT_EQ(noteText().isEmpty(), !kept);
        journal.taken("ZTO", "N1");
        EXPECT_TRUE(noteText().isEmpty());
    }
    // An answer the asking road cannot read is forgotten with the order's number.
    NumberJournal journal(folder());
    journal.give(given(QStringLiteral("N1")));
    journal.give(given(QStringLiteral("N5"), QStringLiteral("T5")));
    // The entry passed in has no number, so N1 is found by its order; N5 of order T5 must survive.
    journal.forget(given(QString()));
    EXPECT_FALSE(journal.earlierFor(given(QString()), [] { return QString(); }).answer);
    EXPECT_TRUE(journal.earlierFor(given(QString(), QStringLiteral("T5")), [] { return QString(); }).answer);
}

TEST_F(NumberJournalTest, ACancelledNumberIsNeverHandedToALaterRequest)
{
    // The order took N1 but the note kept it; the seller then cancelled N1, under the
    // account's code or the template's own spelling, before or after an earlier cancel.
    const struct {
        const char* what;
        QString carrier;
        bool cancelledBefore;
    } cases[] = {
        {"same code", QStringLiteral("ZTO"), false},
        {"template's code", QStringLiteral("zto-own"), false},
        {"cancelled on an earlier try too", QStringLiteral("ZTO"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, since N2 and the cancelled N1 stay in the note.
        QFile::remove(folder() + "waybillnumbers.txt");
        // Every step uses a journal of its own, so what one step knows reaches the next only
        // through the file.
        if (c.cancelledBefore) NumberJournal(folder()).cancel(c.carrier, "N1");
        NumberJournal(folder()).give(given(QStringLiteral("N1")));
        NumberJournal(folder()).give(given(QStringLiteral("N2"), QStringLiteral("T2")));
        // N1 was given under ZTO, yet cancelling it as zto-own must withdraw it as well. In the
        // third case N1 is already on the cancelled list, and the repeated cancel must still
        // remove the given entry.
        NumberJournal(folder()).cancel(c.carrier, "N1");
        NumberJournal journal(folder());
        EXPECT_FALSE(journal.earlierFor(given(QString()), [] { return QString(); }).answer);
        EXPECT_TRUE(journal.isCancelled(c.carrier, "N1"));
        EXPECT_TRUE(journal.earlierFor(given(QString(), QStringLiteral("T2")), [] { return QString(); }).answer) << "another order's number stays";
    }
}

TEST_F(NumberJournalTest, ACancelledNumberStaysWhileAnOrderShowsIt)
{
    NumberJournal journal(folder());
    journal.cancel("ZTO", "X1");
    journal.cancel("ZTO", "X2");
    // The callback tells whether an order still shows the number: X1 gets false and is dropped, X2
    // gets true and stays.
    journal.settleCancelled([](const QString& number) { return number == "X2"; });
    EXPECT_FALSE(journal.isCancelled("ZTO", "X1"));
    EXPECT_TRUE(journal.isCancelled("ZTO", "X2"));
    // A cancelled number counts only under the carrier it was cancelled for.
    EXPECT_FALSE(journal.isCancelled("YTO", "X2"));
    journal.settleCancelled([](const QString&) { return false; });
    // With the last entry gone the file itself is removed, not left behind empty.
    EXPECT_FALSE(QFile::exists(journal.path()));
}
