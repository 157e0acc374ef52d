// Loaded into the started program by Qt itself (QT_QPA_GENERIC_PLUGINS), so that the
// program stays as it ships: says on the error output when its first window (the
// splash) and when the login window are painted on the display, then stays out of the
// way.
//
// A window's widgets paint, and the picture goes to the display, while the window
// handles its expose (or update) event: the probe tells once that event is handled, so
// what the paint itself costs (the fonts of a first text, say) counts. A paint outside
// such an event (a widget's repaint() on a window already shown) is told as it starts.
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <optional>

namespace {
class PaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool windowPaints = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (windowPaints && watched->isWindowType() && !inWindowEvent_) {
            inWindowEvent_ = true;
            paintedTitle_.reset();
            watched->event(event);
            inWindowEvent_ = false;
            if (paintedTitle_) painted(*paintedTitle_);
            return true;  // handled here, once
        }
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window->width() <= 0 || !window->isVisible()) return false;
        if (inWindowEvent_)
            paintedTitle_ = window->windowTitle();
        else
            painted(window->windowTitle());
        return false;
    }

private:
    void painted(const QString& title)
    {
        if (!firstSeen_) {
            firstSeen_ = true;
            say("first window painted\n");
        }
        if (title == QStringLiteral("登录")) {
            say("login window painted\n");
            qApp->removeEventFilter(this);
        }
    }
    static void say(const char* text)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
    bool firstSeen_ = false;
    bool inWindowEvent_ = false;
    std::optional<QString> paintedTitle_;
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
