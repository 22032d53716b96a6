/*
 * Keeps the runtime's process-wide state: the program-folder provider, a count of running event
 * pumps, the mouse-pointer value and the deferred work run after a window's first paint.
 * FirstPaintWatch waits for the window's first paint, then hands its steps to runSteps, which runs
 * one per event-loop pass and holds back while DoEvents is pumping. SetMousePointer keeps at most
 * one override cursor pushed on Qt's stack.
 */
#include "forms/App.h"
#include <algorithm>
#include <memory>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include "forms/Form.h"

namespace forms {
namespace {
std::function<QString()>& provider() {
    static std::function<QString()> p;
    return p;
}
int g_pointer = vbDefault;
int g_pumpDepth = 0;
}

QString AppPath() {
    // An empty provider falls back to the application folder, or "." when no application object
    // exists.
    if (provider()) return provider()();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QStringLiteral(".");
}

void setAppPathProvider(std::function<QString()> p) { provider() = std::move(p); }

void DoEvents() {
    if (!QCoreApplication::instance()) return;
    // Counted so runSteps can tell a nested pump from the main loop.
    ++g_pumpDepth;
    QCoreApplication::processEvents();
    --g_pumpDepth;
}

int DoEventsDepth() { return g_pumpDepth; }

void WaitUntilActive(Form& window) {
    // The offscreen platform has no window manager, so the window would never turn active and this
    // would wait the full second.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QElapsedTimer waited;
    waited.start();
    while (window.isVisible() && !window.isActiveWindow() && waited.elapsed() < 1000) {
        DoEvents();
        QThread::msleep(10);
    }
}

namespace {

// The steps left, run one per pass of the event loop; while a handler pumps
// events itself (DoEvents), they wait for the loop.
void runSteps(std::shared_ptr<std::vector<std::function<void()>>> steps, size_t next) {
    if (next >= steps->size()) return;
    // Retried every 20 ms so that no step runs inside a handler's own pump.
    if (g_pumpDepth > 0) {
        QTimer::singleShot(20, [steps, next] { runSteps(steps, next); });
        return;
    }
    // A failing step is swallowed and the index still moves on.
    try {
        (*steps)[next]();
    } catch (...) {
    }
    QTimer::singleShot(0, [steps, next] { runSteps(steps, next + 1); });
}

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::vector<std::function<void()>> steps)
        : QObject(&window), steps_(std::make_shared<std::vector<std::function<void()>>>(std::move(steps))) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // started_ stops a second paint from starting the steps again before the deferred delete
        // happens.
        if (e->type() == QEvent::Paint && !started_) {
            started_ = true;
            // Once this paint is done and whatever it queued.
            QTimer::singleShot(0, [steps = steps_] { runSteps(steps, 0); });
            deleteLater();
        }
        // Returning false lets the paint still reach the window.
        return false;
    }

private:
    std::shared_ptr<std::vector<std::function<void()>>> steps_;
    bool started_ = false;
};

} // namespace

void LimitPaintThreads() {
    // An ideal count of 8 gives 2 threads; an ideal count of 1 gives 1.
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(2, QThread::idealThreadCount()));
}

void AfterFirstPaint(QWidget& window, std::vector<std::function<void()>> steps) {
    new FirstPaintWatch(window, std::move(steps));
}

void SetMousePointer(int pointer) {
    if (pointer == g_pointer) return;
    // A pushed cursor is popped before any new one is set: 0 to 11 pushes, 11 to 0 pops, and 11 to
    // 5 pops and pushes nothing.
    const bool hadOverride = g_pointer != vbDefault;
    g_pointer = pointer;
    // Without a QApplication, the value is recorded but the cursor does not change.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (hadOverride) QApplication::restoreOverrideCursor();
    if (pointer == vbHourglass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

int MousePointer() { return g_pointer; }

} // namespace forms
