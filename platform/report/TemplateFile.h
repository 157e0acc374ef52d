#pragma once
// The template file (.rmf): readable, versioned JSON in which every field is named.
// Pictures are held inside as base64 PNG. A file of a newer version, of another
// format, truncated or with a field out of its range is refused with a message.
#include "ReportTemplate.h"
#include <QByteArray>
#include <QJsonObject>

// Raise Exception with a message for the seller naming `source`.
ReportTemplate parseTemplate(const QByteArray& bytes, const QString& source);
ReportTemplate loadTemplate(const QString& path);
// The template as a save writes it: every field of every page, band and view, those at
// their default values included.
QJsonObject templateJson(const ReportTemplate& t);
// Atomic: a failed save leaves the previous file whole. A template that could not
// be loaded again (no pages, two views of one name) is refused.
void saveTemplate(const QString& path, const ReportTemplate& t);
