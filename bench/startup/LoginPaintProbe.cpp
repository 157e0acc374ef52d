// Loaded into the started program by Qt itself (QT_QPA_GENERIC_PLUGINS), so that the
// program stays as it ships: says on the error output when the login window first
// paints its content, then stays out of the way.
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>

namespace {
class LoginPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->windowTitle() == QStringLiteral("登录") && window->width() > 0 && window->isVisible()) {
                std::fputs("login window painted\n", stderr);
                std::fflush(stderr);
                qApp->removeEventFilter(this);
            }
        }
        return false;
    }
};
}

class LoginPaintProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "LoginPaintProbe.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* watch = new LoginPaintWatch;
        qApp->installEventFilter(watch);
        return watch;
    }
};

#include "LoginPaintProbe.moc"
