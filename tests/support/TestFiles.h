#pragma once
// Whole files read and written by the tests' fixtures.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes the file whole; a file that cannot be written fails the test.
void writeBytes(const QString& path, const QByteArray& bytes);
// The file's lines, empty ones left out; none when it cannot be read.
QStringList fileLines(const QString& path);
