/*
 * Runs a continuation once, when a condition holds or a deadline passes, by polling on a timer
 * owned by `owner` instead of blocking.
 */
#include "app/poll_wait.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qp {

void whenDoneOrTimeout(QObject* owner, std::function<bool()> done, int timeoutMs,
                       std::function<void()> then, int intervalMs) {
    if (done()) {
        then();
        return;
    }
    auto* timer = new QTimer(owner);
    QElapsedTimer clock;
    clock.start();
    // The timer is also the connection's context. Each tick stops and releases the timer before
    // calling `then`, so `then` runs at most once. The lambda holds its own copy of the started
    // clock.
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, clock, timeoutMs, done = std::move(done), then = std::move(then)] {
                         if (!done() && clock.elapsed() < timeoutMs) return;
                         timer->stop();
                         timer->deleteLater();
                         then();
                     });
    timer->start(intervalMs);
}

}  // namespace qp
