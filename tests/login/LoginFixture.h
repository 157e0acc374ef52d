#pragma once
// The program with users of our choosing, driven through its login window.
#include "AppFixture.h"
#include "DialogScript.h"
#include <functional>

struct UserRow {
    UserRow(const char* user, const char* pass, int bz = 0, const char* rights = "1111", const char* sess = "0",
            const char* resess = "0", const char* email = "")
        : user(QString::fromUtf8(user)), pass(pass), bz(bz), rights(rights), sess(sess), resess(resess), email(email)
    {
    }
    QString user;
    QString pass;
    int bz;          // 1: the main account
    QString rights;  // odedit, mbedit, sysedit, useredit: "1" or "0" each
    QString sess;
    QString resess;
    QString email;
};

class LoginTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the users to the order database, in display order, before the start.
    void addUsers(const QList<UserRow>& rows);
    // Starts the program; `atLogin` runs inside the login window once the splash has
    // handed over to it. The window closes unanswered if `atLogin` leaves it open.
    void startWithLogin(const std::function<void()>& atLogin);
    // Chooses the user in the box and logs in with the password typed.
    static void logIn(const QString& user, const QString& password);
    // A column of a user's row in the users table.
    QString stored(const QString& user, const char* column);

    DialogScript script;
};
