#pragma once
// The orders page with waiting orders listed by tid, the current shop authorised with
// session "S1", and the relay faked on 127.0.0.1.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "OrderGenerator.h"
#include <QStringList>
#include <functional>
#include <vector>

class ShipmentTest : public AppTest {
public:
    // A waiting order of the 中通 template with this number.
    static OrderLine order(const QString& tid, const QString& waybill = QString());

protected:
    void SetUp() override;
    void TearDown() override;

    void start(const std::vector<OrderLine>& lines);
    // 发货 in this mode and 开始发货, then every tick until the run ends or stops; the
    // progress label after each tick.
    QStringList ship(int mode);
    // The records of each request to the endpoint, in order.
    QList<QStringList> sent(const QString& endpoint) const;
    QStringList shippedTids() const;
    QStringList tickedTids() const;
    // The seller's `click` while another program holds the order database, or while its
    // file's header is lost: one plain notice, naming order.dba as held or damaged
    // (checked here), answered with 确定. The file is free and whole again afterwards.
    enum class Unusable { Held, Damaged };
    void clickWithTheOrderDatabase(Unusable trouble, const std::function<void()>& click);

    DialogScript script;
    FakeWebService relay;
};
