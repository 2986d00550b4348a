// The analysed image's mouse and keys go to the session; the cursor's status panels follow it.

#include <QLabel>

#include "app/ui/image_view.h"
#include "app/ui/main_window.h"

namespace qp {

namespace {
// Copies the widget point's x and y into the session's point type unchanged; no scaling or offset
// is applied here.
TPoint imagePoint(QPoint p) {
    return {p.x(), p.y()};
}
}  // namespace

// Each image signal is forwarded to the session handler of the same role; the lambdas hold a
// reference to session_, and this window is the connection context, so the connections end with
// the window.
void TFrmMain::connectImageView() {
    MeasurementSession& s = session_;
    connect(AnalyseImg, &ImageView::mouseMovedTo, this,
            [&s](QPoint p, Qt::MouseButtons b) { s.AnalyseImgMouseMove(imagePoint(p), b); });
    connect(AnalyseImg, &ImageView::mousePressed, this,
            [&s](QPoint p, Qt::MouseButton button, Qt::MouseButtons b) {
                s.AnalyseImgMouseDown(imagePoint(p), button, b);
            });
    connect(AnalyseImg, &ImageView::mouseReleased, this,
            [&s](QPoint p, Qt::MouseButton button, Qt::MouseButtons b) {
                s.AnalyseImgMouseUp(imagePoint(p), button, b);
            });
    connect(AnalyseImg, &ImageView::mouseEntered, this, [&s] { s.AnalyseImgMouseEnter(); });
    connect(AnalyseImg, &ImageView::mouseLeft, this, [&s] { s.AnalyseImgMouseLeave(); });
    connect(AnalyseImg, &ImageView::keyPressed, this, [&s](int key) { s.FormKeyDown(key); });
    connect(&session_, &MeasurementSession::cursorStatusChanged, this, [this] {
        // Only the first three status texts are copied, each time the session reports that the
        // cursor status changed.
        for (int i = 0; i < 3; ++i)
            StatusPanels[size_t(i)]->setText(session_.view.status[size_t(i)]);
    });
}

}  // namespace qp
