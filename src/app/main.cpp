#include <QApplication>

#include "app/ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qp::TFrmMain w;
    w.show();
    return app.exec();
}
