#pragma once
// The template files in rept/ of the program folder: the working template
// <id>.rmf, its pristine copy <id>.rmo, the download from the vendor site and the
// report designer's preferences. Component templates (printed by the print
// component) have no file of ours.
#include <QString>

class TIdHTTP;
class TADOQuery;

QString templatePath(const QString& id);
QString pristinePath(const QString& id);

// An id containing "cn", or a thermal template set to print through the component.
bool isComponentTemplate(const QString& id, const QString& group, int zjid);

// <id>.rmo from <id>.rmf, only when there is none yet: it keeps the state before the
// first design or update. A missing <id>.rmf changes nothing.
void makePristineCopy(const QString& id);
// <id>.rmf from <id>.rmo; a missing <id>.rmo changes nothing.
void restoreTemplate(const QString& id);

// Fetches rept/<id>.zip from the vendor site and makes it <id>.rmf. The body must be
// a template the report engine loads; it replaces the file by an atomic rename.
// Raises Exception (EHttpError for the request) and leaves any old file as it was.
void downloadTemplate(TIdHTTP& http, const QString& id);
// Pristine copy, then the download over the working file; a template whose id holds
// a "0" takes its watermark mode from the template again. Raises as the download does.
void updateTemplate(TIdHTTP& http, const QString& id);

// Older databases lack report.typtext3 and report.did; a statement for a column
// that exists fails and is ignored.
void addTemplateColumns(TADOQuery* query);
// A template name as the seller sees it: without blanks at either end, the full-width
// blank and the other Unicode blanks included. Stored names and tab captions are both
// taken through it, so a tab always answers to the template it shows.
QString templateName(const QString& name);
// Told when a template is asked for by a name (`shown` as the seller sees it) that no
// template bears.
QString missingTemplateText(const QString& shown);
// Older installs stored some template names with blanks at either end, which no tab
// matches: they are stored as templateName gives them, except where another template
// bears that name already.
void trimTemplateNames(TADOQuery* query);

// The report designer's preferences (INI), read by the designer when it opens.
QString designerPreferencesPath();
// No grid, localised names, the insert-fields window hidden and the inspector shown
// near the right edge of a screen `screenWidth` pixels wide.
void writeDesignerPreferences(int screenWidth);
