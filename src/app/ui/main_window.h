#pragma once

#include <QMainWindow>

#include "app/session.h"

namespace qp {

// The main window TFrmMain: shows the measurement session.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    MeasurementSession& session() { return session_; }

private:
    MeasurementSession session_;
};

}  // namespace qp
