#pragma once
// The program started in a fresh folder, with the outside services of the
// authorisation (relay, gateway, e-order service, grant and landing pages) on one
// fake web service. The authorisation window is driven as the seller drives it,
// through its controls, without its modal loop.
#include "AppFixture.h"
#include "FakeWebService.h"
#include <functional>

class AccountsTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs on the program folder's databases before the program starts.
    virtual void prepareDatabase() {}

    // The base the fake service answers under for a service key, "/<key>/".
    QString base(const char* key) const;
    // Runs the event loop until the condition holds (true), at most 20 s.
    static bool waitUntil(const std::function<bool()>& condition);
    // The value of a column of the shop row with that nick.
    QString shopValue(const QString& nick, const QString& column) const;
    // A carrier chosen in the window as the seller clicks it.
    static void chooseCarrier(const char* carrier);

    DialogScript script;
    FakeWebService web;
};

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }
