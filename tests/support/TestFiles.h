#pragma once
// Whole files read and written by the tests' fixtures.
#include <QByteArray>
#include <QString>

// The file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes the file whole; a file that cannot be written fails the test.
void writeBytes(const QString& path, const QByteArray& bytes);
