#pragma once
// Process-wide services of the runtime: the program folder, the event pump
// and the screen's mouse pointer.
#include <functional>
#include <vector>
#include <QString>

class QWidget;

namespace forms {

// The folder the program runs from (where Vantrel.mdb and Vantrel.ini live).
QString AppPath();
// Tests point the program at a temporary folder; empty restores the default.
void setAppPathProvider(std::function<QString()> provider);

// Pumps pending window events once.
void DoEvents();
// How many DoEvents calls are running (the runtime defers its own work
// until it is back in the main loop).
int DoEventsDepth();
// Pumps events until the window manager has made a window just shown the
// active one (at most a second), so what follows opens over it.
class Form;
void WaitUntilActive(Form& window);

// Runs steps one at a time from the event loop once window has been
// painted, each after the events that came before it: work that makes a
// user's first command as quick as the next, kept off the way to the first
// paint. A step that fails is passed over; it only loses a head start.
void AfterFirstPaint(QWidget& window, std::vector<std::function<void()>> steps);

// Qt's raster engine hands every fill taller than about a hundred lines to
// its global thread pool in pieces, a thread woken for each; on a window's
// scroll bars and buttons the hand-offs cost more than the fills (a fifth of
// painting a document's preview). At most two threads are woken. Called once,
// after the application object is made.
void LimitPaintThreads();

// Screen.MousePointer: 0 default, 11 hourglass.
constexpr int vbDefault = 0;
constexpr int vbHourglass = 11;
void SetMousePointer(int pointer);
int MousePointer();

// Sets the hourglass for a scope and puts the default back on every path.
class HourglassGuard {
public:
    HourglassGuard() { SetMousePointer(vbHourglass); }
    ~HourglassGuard() { SetMousePointer(vbDefault); }
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;
};

} // namespace forms
