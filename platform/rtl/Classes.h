#pragma once
// String lists and byte streams.
#include "TObject.h"
#include <QByteArray>
#include <QList>
#include <QString>

// An ordered list of texts. Text() gives every line followed by CR LF; SetText
// splits at CR LF or a bare LF. A bad index raises Exception.
class TStringList : public TObject {
public:
    int Count() const { return int(items_.size()); }
    const QString& Strings(int index) const;
    QString& operator[](int index);
    const QString& operator[](int index) const { return Strings(index); }

    int Add(const QString& s);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // The first entry equal to s without regard to case, -1 when none.
    int IndexOf(const QString& s) const;

    QString Text() const;
    void SetText(const QString& text);

private:
    void checkIndex(int index, int count) const;
    QList<QString> items_;
};

// A stream of bytes that writes append to (a fresh stream per HTTP request: the
// client appends the answer).
class TStream : public TObject {
public:
    void Write(const QByteArray& bytes) { data_.append(bytes); }
    qsizetype Size() const { return data_.size(); }
    void Clear() { data_.clear(); }
    const QByteArray& Bytes() const { return data_; }

protected:
    TStream() = default;
    explicit TStream(const QByteArray& bytes) : data_(bytes) {}

private:
    QByteArray data_;
};

// Request and answer bodies: the bytes as sent or received, converted by the caller.
class TStringStream : public TStream {
public:
    explicit TStringStream(const QByteArray& bytes = {}) : TStream(bytes) {}
    QByteArray DataString() const { return Bytes(); }
};

class TMemoryStream : public TStream {
public:
    // Replaces the file in one step (temporary file, synced, renamed); a failure
    // raises Exception and leaves the old file as it was.
    void SaveToFile(const QString& fileName) const;
};
