#pragma once
// Waiting without a nested event loop: a timer checks a condition until it holds or the time is
// up, then runs the continuation once.

#include <QObject>
#include <functional>

namespace qp {

// Runs `then` at once when done() already holds; otherwise polls every intervalMs and runs it
// when done() holds or timeoutMs have passed. The poll dies with `owner` (then never runs).
void whenDoneOrTimeout(QObject* owner, std::function<bool()> done, int timeoutMs,
                       std::function<void()> then, int intervalMs = 20);

}  // namespace qp
