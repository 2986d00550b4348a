/*
 * Waits for the snapshot button's release by polling CheckKey, with the poll timers owned by
 * waits_.
 */
#include "app/camera_port.h"

#include "app/poll_wait.h"

namespace qp {

void CameraPort::whenKeyReleased(int timeoutMs, std::function<void()> then) {
    whenDoneOrTimeout(
        &waits_, [this] { return CheckKey() == 0; }, timeoutMs, std::move(then));
}

}  // namespace qp
