#pragma once
// What an import that stopped before its file's end tells the seller: why, how many
// orders were stored, and the first record not read, from which the rest of the file can
// be imported. An import stopped by the end of the program cannot say it: the text is
// kept in a note in the program folder and said at the next start.
#include <QString>
#include <QStringList>

struct ImportStop {
    QString why;              // "导入已取消。", the failure
    QStringList stored;       // the counts, e.g. "已导入订单数量：120"
    QString file;             // where the first unread record is: "订单报表", "宝贝报表", "文件"
    int firstUnread = 1;      // that record, from 1

    QString text() const;
    // The text without `why`: what the import stored and where the file was left.
    QString kept() const;
};

// Why the program's end stopped the import: said at the next start, or at once when the
// note cannot be kept.
QString stoppedByTheEnd();
QString stoppedByThisEnd();

// The note is replaced whole (a rename), so that a kill leaves the old one or the new.
// False when it could not be kept (a folder that cannot be written, a full disk).
bool keepStopNote(const QString& programFolder, const QString& text);
// The note's text, empty when there is none; removed once the seller has read it.
QString stopNote(const QString& programFolder);
void removeStopNote(const QString& programFolder);
