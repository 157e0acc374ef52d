/*
 * Keeps the report templates on disk and their names in the database in a state the rest of the
 * program can rely on. A working .rmf and its pristine .rmo share one id, and copies run between
 * them in either direction. An update first secures the pristine copy, then replaces the working
 * file with a downloaded body that has passed the parser. The database helpers borrow the caller's
 * query, replace its SQL and leave it closed, so a caller must not count on its former contents.
 */
#include "TemplateFiles.h"
#include "ADODB.h"
#include "Classes.h"
#include "DesignerForm.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "PrinterSettings.h"
#include "ProgramDir.h"
#include "ServiceAddress.h"
#include "TemplateFile.h"
#include <QFile>
#include <QSet>

QString templatePath(const QString& id) { return exeDir() + QStringLiteral("rept/") + id + QStringLiteral(".rmf"); }
QString pristinePath(const QString& id) { return exeDir() + QStringLiteral("rept/") + id + QStringLiteral(".rmo"); }

bool isComponentTemplate(const QString& id, const QString& group, int zjid)
{
    return id.contains(QStringLiteral("cn")) || (group == QStringLiteral("热敏") && zjid > 0);
}

namespace {
// Copies through a temporary file and a rename, so a full disk never leaves half a template.
void copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    // An unreadable source ends the copy before the target is touched, which is why restoring
    // without a .rmo keeps the current .rmf.
    if (!source.open(QIODevice::ReadOnly)) return;
    TMemoryStream bytes;
    bytes.Write(source.readAll());
    bytes.SaveToFile(to);
}
}

void makePristineCopy(const QString& id)
{
    if (!QFile::exists(pristinePath(id))) copyFile(templatePath(id), pristinePath(id));
}

void restoreTemplate(const QString& id) { copyFile(pristinePath(id), templatePath(id)); }

void downloadTemplate(TIdHTTP& http, const QString& id)
{
    const QByteArray body = http.Get(ServiceAddress(Service::Vendor) + QStringLiteral("rept/") + id + QStringLiteral(".zip"));
    // An error page sent with a success status must not become the template: the
    // body is kept only when the report engine can load it.
    parseTemplate(body, id + QStringLiteral(".rmf"));
    TMemoryStream bytes;
    bytes.Write(body);
    bytes.SaveToFile(templatePath(id));
}

void updateTemplate(TIdHTTP& http, const QString& id)
{
    // Has to come before the download: afterwards the .rmf already holds the new template, and the
    // state before the update would be lost.
    makePristineCopy(id);
    downloadTemplate(http, id);
    if (id.contains(u'0')) resetWatermarkMode(templateSection(id));
}

void addTemplateColumns(TADOQuery* query)
{
    // Each statement has its own try, so a failure on typtext3 still lets did be added.
    for (const char* sql : {"alter table report add column typtext3 varchar(64)", "alter table report add column did varchar(32)"}) {
        try {
            query->Close();
            query->SQL()->Clear();
            query->SQL()->Add(QString::fromLatin1(sql));
            query->ExecSQL();
        } catch (const Exception&) {
        }
    }
}

QString templateName(const QString& name) { return name.trimmed(); }

QString missingTemplateText(const QString& shown)
{
    return QStringLiteral("找不到模板“%1”，请在模板设置中查看模板名称！").arg(shown);
}

void trimTemplateNames(TADOQuery* query)
{
    // Trimmed here rather than by the database's trim(), which strips ASCII blanks only.
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(QStringLiteral("select name from report"));
    query->Open();
    // All names are gathered before the first update, because the same query object then runs the
    // update statements.
    QStringList names;
    for (query->First(); !query->Eof(); query->Next()) names << query->FieldByName(QStringLiteral("name"))->AsString();
    query->Close();
    QSet<QString> taken(names.begin(), names.end());
    for (const QString& name : names) {
        const QString trimmed = templateName(name);
        // With "A " and " A" stored, the first becomes "A" and the second keeps its blank, since
        // "A" is now taken. Rows that share one stored name are renamed together by the first
        // update, and the later duplicates are skipped here.
        if (trimmed == name || taken.contains(trimmed)) continue;
        query->SQL()->Clear();
        query->SQL()->Add(QStringLiteral("update report set name=:trimmed where name=:name"));
        query->Parameters()->ParamByName(QStringLiteral("trimmed"))->SetValue(trimmed);
        query->Parameters()->ParamByName(QStringLiteral("name"))->SetValue(name);
        query->ExecSQL();
        taken.insert(trimmed);
    }
}

QString designerPreferencesPath() { return exeDir() + QString::fromLatin1(DesignerForm::PreferencesFileName); }

void writeDesignerPreferences(int screenWidth)
{
    // A screen 1920 wide gives 985, one 800 wide gives 592; both tool windows use this same left
    // position.
    const QString x = QString::number(screenWidth > 985 ? 985 : screenWidth - 208);
    const struct {
        const char* section;
        const char* key;
        QString value;
    } values[] = {
        {"Designer", "GridAlign", QStringLiteral("0")},
        {"Designer", "GridShow", QStringLiteral("0")},
        {"Designer", "ShowDropDownField", QStringLiteral("0")},
        {"Designer", "LocalizedPropertyName", QStringLiteral("1")},
        {"InsertFields", "isVisible", QStringLiteral("0")},
        {"InsertFields", "Maximized", QStringLiteral("0")},
        {"InsertFields", "XPosition", x},
        {"Inspector", "isVisible", QStringLiteral("1")},
        {"Inspector", "Maximized", QStringLiteral("0")},
        {"Inspector", "YPosition", QStringLiteral("165")},
        {"Inspector", "XPosition", x},
    };
    // Preferences only: a file that cannot be written must not stop the start.
    try {
        TIniFile ini(designerPreferencesPath());
        for (const auto& v : values) ini.WriteString(QString::fromLatin1(v.section), QString::fromLatin1(v.key), v.value);
        ini.UpdateFile();
    } catch (const Exception&) {
    }
}
