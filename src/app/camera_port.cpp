#include "app/camera_port.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qp {

void CameraPort::whenKeyReleased(int timeoutMs, std::function<void()> then) {
    if (CheckKey() == 0) {
        then();
        return;
    }
    auto* timer = new QTimer(&waits_);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, timer, clock, timeoutMs, then = std::move(then)] {
                         if (CheckKey() != 0 && clock.elapsed() < timeoutMs) return;
                         timer->stop();
                         timer->deleteLater();
                         then();
                     });
    timer->start(20);
}

}  // namespace qp
