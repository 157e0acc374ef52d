// A request on the user-interface thread to a service that accepts the connection and
// never answers: until the request gives up, the windows paint, the timers run and the
// busy cursor shows, while the seller's clicks start nothing.
#include "IdHTTP.h"
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Listens on 127.0.0.1: the system accepts connections into its queue, nobody answers.
class SilentService {
public:
    SilentService()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentService() { ::close(fd_); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/relay/noticea.jsp").arg(port_); }
    bool listening() const { return port_ != 0; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class PaintCounter : public QPushButton {
public:
    using QPushButton::QPushButton;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QPushButton::paintEvent(e);
    }
};
}

TEST(LiveWait, AServiceThatNeverAnswersLeavesTheWindowsLiveAndTheSellersClicksOut)
{
    SilentService service;
    ASSERT_TRUE(service.listening());
    PaintCounter button(QStringLiteral("下载"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    QCoreApplication::processEvents();
    const int paintsBefore = button.paints;

    int ticks = 0;
    bool busyCursor = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        button.update();
        busyCursor = busyCursor || (QGuiApplication::overrideCursor() &&
                                    QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor);
        if (ticks == 5) QTest::mouseClick(&button, Qt::LeftButton);   // the seller tries another action
    });
    timer.start(50);

    TIdHTTP http;
    http.SetTimeout(1500);
    EXPECT_THROW(http.Post(service.url(), QByteArray("user=a")), EHttpError);

    EXPECT_GE(ticks, 10);
    EXPECT_GT(button.paints, paintsBefore);
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);   // the cursor is back once the request ended

    // Afterwards the seller's clicks reach the window again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A box that a timer opens while the request waits (a run's message, the exit question)
// takes the seller's click, while the window below it still drops them.
TEST(LiveWait, ABoxOpenedDuringTheWaitTakesTheSellersAnswer)
{
    SilentService service;
    ASSERT_TRUE(service.listening());
    QPushButton below(QStringLiteral("下载"));
    int clicks = 0;
    QObject::connect(&below, &QPushButton::clicked, [&] { ++clicks; });
    below.show();
    QCoreApplication::processEvents();

    int answer = 0;
    QTimer::singleShot(300, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("确定要退出程序吗？"),
                        QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(100, &box, [&] {
            QTest::mouseClick(&below, Qt::LeftButton);
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        // A box that takes no click would hold the wait for ever: this one gives up.
        QTimer::singleShot(2500, &box, [&box] { box.done(-1); });
        answer = box.exec();
    });

    TIdHTTP http;
    http.SetTimeout(1500);
    EXPECT_THROW(http.Post(service.url(), QByteArray("user=a")), EHttpError);

    EXPECT_EQ(answer, QMessageBox::Yes);
    EXPECT_EQ(clicks, 0);
}
