#pragma once
// GBK (code page 936) conversion: the one place where text meets bytes.
#include <QByteArray>
#include <QString>

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
