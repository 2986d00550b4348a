#include "app/session.h"

namespace qp {

MeasurementSession::MeasurementSession()
    : pbmp(1280, 1024, QImage::Format_BGR888),
      ibmp(1280, 830, QImage::Format_BGR888),
      dbmp(1280, 830, QImage::Format_BGR888),
      MyResImg(300, 200, QImage::Format_BGR888) {
    pbmp.fill(Qt::black);
    ibmp.fill(Qt::black);
    dbmp.fill(Qt::black);
    MyResImg.fill(Qt::white);
    ClearRilloxMess(GCRMessPos);
    ClearRilloxMess(GCRMessNeg);
    ClearRilloxMess(OldCrease);
}

}  // namespace qp
