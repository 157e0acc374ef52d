// Loaded into the started program by Qt itself (QT_QPA_GENERIC_PLUGINS), so that the
// program stays as it ships: says on the error output when its first window (the
// splash) and when the login window first paint their content, then stays out of the way.
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>

namespace {
class PaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window->width() <= 0 || !window->isVisible()) return false;
        if (!firstSeen_) {
            firstSeen_ = true;
            say("first window painted\n");
        }
        if (window->windowTitle() == QStringLiteral("登录")) {
            say("login window painted\n");
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    static void say(const char* text)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
    bool firstSeen_ = false;
};
}

class LoginPaintProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "LoginPaintProbe.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* watch = new PaintWatch;
        qApp->installEventFilter(watch);
        return watch;
    }
};

#include "LoginPaintProbe.moc"
