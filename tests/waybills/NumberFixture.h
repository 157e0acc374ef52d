#pragma once
// The orders page as a seller meets it before asking for waybill numbers: waiting
// orders of May in the list, the thermal template 中通热敏 chosen in the strip, the
// seller's shop "admin" current and a second shop row "acct" holding the e-waybill
// account, and fake relay, gateway and KDNiao services on 127.0.0.1.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "OrderGenerator.h"
#include <QJsonObject>
#include <QString>
#include <vector>

class NumberWindowTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // numbo of the thermal template: "" relay, "OT" gateway, "KT" KDNiao.
    // sql: further changes to the order database before the program starts.
    void start(const std::vector<OrderLine>& lines, const QString& numbo = QString(), const QString& sql = QString());
    // The orders page as start() leaves it, on a program just started: May's waiting
    // orders listed in time order, the thermal template's tab chosen.
    void openOrdersPage();
    // The grid on the row of that order (its first row) as the seller clicks it.
    void selectOrder(const QString& tid, int orderno = 1);
    void pressGetNumber();
    // Runs the batch timer until the run has ended or stopped.
    void runBatch();
    QString orderValue(const QString& tid, const QString& column) const;
    QString gridValue(const QString& column) const;
    // With TESS_SHOT_DIR set (a run under a virtual display): lets the windows paint,
    // then saves the screen there as <name>.png.
    void screenshot(const QString& name);

public:
    // A relay answer carrying a number (and plain print data with routing marks).
    static FakeAnswer relayNumber(const QString& number);
    static FakeAnswer linkNumber(const QString& number);
    static FakeAnswer kdnNumber(const QString& number);

protected:

    DialogScript script;
    FakeWebService relay;
    FakeWebService gateway;
    FakeWebService kdniao;
};

// An order waiting in the list: paid on 3 May at hh:mm given by n, item text set.
OrderLine waitingOrder(int n);

// A request message as JSON (a failed parse fails the test).
QJsonObject json(const QString& text);
