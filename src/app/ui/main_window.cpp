#include "app/ui/main_window.h"

#include <QLabel>

namespace qp {

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("QUALIPROF");
    setCentralWidget(new QLabel("QUALIPROF", this));
    resize(1280, 900);
}

}  // namespace qp
