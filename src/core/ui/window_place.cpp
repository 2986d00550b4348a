/*
 * An application-wide event filter watches Show and Hide of top-level windows. On a window's first
 * show, it restores that window's saved geometry from an INI file under "Windows/<objectName>" and
 * then fits the window into its screen's available area with FitIntoArea. On hide, it saves the
 * geometry again. KeepWindowPlaces needs an existing QApplication, because the keeper is parented
 * to qApp and installed on it; later calls only change the file.
 */
#include "core/ui/window_place.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QWidget>

namespace qp {

namespace {

// This dynamic property marks windows already handled. Only the first show restores and fits a
// window; later shows keep wherever the user put it.
const char* const kRestored = "qp_place_restored";

class PlaceKeeper : public QObject {
  public:
    explicit PlaceKeeper(QString file) : QObject(qApp), file_(std::move(file)) {}
    void setFile(const QString& file) { file_ = file; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The filter always returns false, so it observes events but never consumes them.
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop)
            return false;
        if (e->type() == QEvent::Show)
            shown(w);
        else
            hidden(w);
        return false;
    }

  private:
    bool remembered(const QWidget* w) const {
        // A window's place is stored only when a file is set and the window has its own name: not
        // a "qt_" internal name, not a message box, not frameless.
        return !file_.isEmpty() && !w->objectName().isEmpty() &&
               !w->objectName().startsWith(QLatin1String("qt_")) &&
               !qobject_cast<const QMessageBox*>(w) &&
               !(w->windowFlags() & Qt::FramelessWindowHint);
    }
    void shown(QWidget* w) {
        // Set even for windows that are not remembered, so fitting to the screen also happens only
        // once.
        if (w->property(kRestored).toBool()) return;
        w->setProperty(kRestored, true);
        if (remembered(w)) {
            QSettings ini(file_, QSettings::IniFormat);
            const QByteArray g =
                ini.value(QStringLiteral("Windows/") + w->objectName()).toByteArray();
            // An empty value means nothing was saved yet, and the window keeps its built size.
            if (!g.isEmpty()) w->restoreGeometry(g);
        }
        // Maximised and full-screen windows are left to the window system.
        if (w->isMaximized() || w->isFullScreen()) return;
        const QScreen* sc = w->screen();
        if (!sc) return;
        // The frame is not known before the window is on screen: a title bar is allowed for.
        const QMargins frame =
            w->frameGeometry() == w->geometry() && !w->testAttribute(Qt::WA_WState_Created)
                ? QMargins(0, 0, 0, 0)
                : QMargins(w->geometry().left() - w->frameGeometry().left(),
                           w->geometry().top() - w->frameGeometry().top(),
                           w->frameGeometry().right() - w->geometry().right(),
                           w->frameGeometry().bottom() - w->geometry().bottom());
        // Example: for an available area of 1920x1040 at (0,0), the assumed margins 4, 30, 4, 4
        // leave an area from (4,30) of size 1912x1006 for the client rectangle.
        const QMargins allowance = frame.isNull() && !(w->windowFlags() & Qt::FramelessWindowHint)
                                       ? QMargins(4, 30, 4, 4)
                                       : frame;
        const QRect area = sc->availableGeometry() - allowance;
        const QRect fitted = FitIntoArea(w->geometry(), area, w->minimumSize());
        if (fitted != w->geometry()) w->setGeometry(fitted);
    }
    void hidden(QWidget* w) {
        // Only windows that went through shown() are saved, so a hide without an earlier first
        // show writes nothing.
        if (!remembered(w) || !w->property(kRestored).toBool()) return;
        QSettings ini(file_, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Windows/") + w->objectName(), w->saveGeometry());
    }

    QString file_;
};

// A QPointer reads as null once the keeper is destroyed along with qApp.
QPointer<PlaceKeeper> keeper;

}  // namespace

QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum) {
    QRect r = frame;
    // The size is first limited to the area, then raised to the minimum, so the minimum wins. The
    // moves below then try right/bottom first and left/top last, so if the window is still too big
    // its top-left corner stays inside the area.
    r.setSize(r.size().boundedTo(area.size()).expandedTo(minimum));
    // Example: a rectangle at (1800,900) of size 400x300 in a 1920x1040 area at (0,0) has right
    // edge 2199 and moves to x 1520; its bottom edge 1199 moves it to y 740.
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void KeepWindowPlaces(const QString& file) {
    // The first call creates and installs the keeper.
    if (!keeper) {
        keeper = new PlaceKeeper(file);
        qApp->installEventFilter(keeper);
    } else {
        keeper->setFile(file);
    }
}

void CloseWithEscape(QWidget* window) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // WindowShortcut makes Esc work anywhere inside this window while it is active. The shortcut
    // is parented to the window and goes away with it.
    esc->setContext(Qt::WindowShortcut);
    // close() still passes through the window's closeEvent, which can refuse it.
    QObject::connect(esc, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace qp
