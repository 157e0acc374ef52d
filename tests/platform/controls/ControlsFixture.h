#pragma once
// A shown, active window to put controls on, driven as a user drives it; a log of the
// handlers that ran and of the messages that reached the exception dialog.
#include "Controls.h"
#include "SysUtils.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TWinControl>(nullptr, new QWidget);
        form->SetBounds(0, 0, 640, 480);
        form->Widget()->show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
        SetExceptionHandler([this](const QString& message) { errors << message; });
    }
    void TearDown() override
    {
        SetExceptionHandler(nullptr);
        form.reset();
    }

    template <class T> T* make(TWinControl* parent = nullptr)
    {
        auto* c = new T(form.get());
        c->SetParent(parent ? parent : form.get());
        return c;
    }
    TNotifyEvent logs(const QString& what)
    {
        return [this, what](TObject*) { log << what; };
    }
    // Runs what the controls posted for later: close-ups, synthetic keys.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<TWinControl> form;
    QStringList log;
    QStringList errors;
};
