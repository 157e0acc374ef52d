/*
 * Fills the users table, starts the program with its login window under script control, and reads
 * stored rows back. Users have to be added before startWithLogin, which queues the login step
 * first and then starts the program; logIn belongs inside the callback of that step. Stored values
 * come through a separate read-only connection, so they show what was written to the file and not
 * what a form holds.
 */
#include "LoginFixture.h"
#include "ServiceAddress.h"
#include "TForm15.h"
#include "TForm22.h"
#include <QFile>
#include <sqlite3.h>

void LoginTest::SetUp()
{
    AppTest::SetUp();
    // What a program start begins with.
    captchaText.clear();
    // Program globals outlive a test in the same process; a count left over would use up the
    // recovery attempts of the next one.
    recoveryCount = 0;
}

void LoginTest::TearDown()
{
    clearServiceAddressOverrides();
    AppTest::TearDown();
}

void LoginTest::addUsers(const QList<UserRow>& rows)
{
    int index = 0;
    for (const UserRow& r : rows) {
        QStringList flags;
        // One character per right, so "1000" becomes -1,0,0,0. It must be four long, or the insert
        // below has the wrong number of values.
        for (QChar c : r.rights) flags << (c == '1' ? "-1" : "0");
        auto text = [](const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; };
        execSql("order.dba", QString("insert into userid (user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\",email,"
                                     "sess,resess) values (%1,%2,%3,%4,%5,%6,%7)")
                                 .arg(text(r.user), text(r.pass), flags.join(','), QString::number(r.bz),
                                      QString::number(++index), text(r.email), text(r.sess) + "," + text(r.resess)));
    }
}

void LoginTest::startWithLogin(const std::function<void()>& atLogin)
{
    script.Modal([atLogin](TForm*) {
        // The splash timer is stepped by hand until it switches itself off, 50 ticks at most so
        // that a stuck splash cannot hang the test.
        for (int ticks = 0; Form22->Timer1->Enabled() && ticks < 50; ++ticks) Form22->Timer1Timer(Form22->Timer1);
        atLogin();
    }, mrCancel);
    startProgram();
}

void LoginTest::logIn(const QString& user, const QString& password)
{
    Form15->ComboBox1->SetText(user);
    // Setting the text does not run the close-up handler. It fills in the remembered password, so
    // the typed one has to follow it.
    Form15->ComboBox1CloseUp(Form15->ComboBox1);
    Form15->Edit2->SetText(password);
    Form15->SpeedButton1->Click();
}

QString LoginTest::stored(const QString& user, const char* column)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file("order.dba")).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // A column name cannot be bound as a parameter. It is quoted because index is an SQL keyword.
    const QByteArray sql = QString("select \"%1\" from userid where user=?").arg(column).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString value = QStringLiteral("<no user>");
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // A missing user, a NULL and an empty text give three different results.
        value = text ? QString::fromUtf8(text) : QStringLiteral("<null>");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}
