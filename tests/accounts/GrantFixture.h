#pragma once
// 确定 of the authorisation window as the seller presses it, and a grant of each kind
// made ready: the window filled and the answer of the service it asks queued.
#include "AccountsFixture.h"
#include "TForm6.h"
#include <QStringList>

// A shop's profile as the relay answers it.
inline const char* const profileA =
    R"({"nick":"小店A","user_id":2088001,"type":"B","addr":"文一路1号","city":"杭州市","province":"浙江省",)"
    R"("contact_name":"张三","mobile_phone":"13900000001"})";

class ConfirmationTest : public AccountsTest {
protected:
    // Confirms `code` with the window's current choices.
    void confirm(const QString& code)
    {
        Form6->Edit2->SetText(code);
        Form6->SpeedButton4->Click();
    }
    int shops() const { return queryValue("order.dba", "select count(*) from tuser").toInt(); }
};

// A second template of a carrier and the strip the seller kept from an earlier session.
class OwnAccountTest : public ConfirmationTest {
protected:
    void prepareDatabase() override;
    // The sender typed into the window.
    void typeSender();
};

enum class GrantKind { ShopSession, AccessCode, OwnAccount };

// The shop rows, the templates and the logins of an order database, read together.
QString grantTables(const QString& orderDatabase);

class GrantTest : public OwnAccountTest {
protected:
    QString grantTables() const { return ::grantTables(file("order.dba")); }
    // The template strips of the template window and the main window.
    static QStringList strips();
    // The login the users' table shows for the logged-in user.
    static QString shownLogin();
    // The code the seller confirms for that kind of grant, with the service's answer queued.
    QString chooseGrant(GrantKind kind);
    // 确定 with `code`, its one message answered.
    void pressConfirm(const QString& code);
};
