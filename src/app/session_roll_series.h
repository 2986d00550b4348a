#pragma once
// The roll page's debug box: a roll image series read from numbered bitmap files ("roll0.bmp",
// "roll1.bmp", ...) into the instrument's capture buffers and analysed as after a capture, and
// the last capture's frames written as such a series. Without the instrument's acquisition
// (command line, no camera) they do nothing.

namespace qp {

class MeasurementSession;

void LoadRollbtnClick(MeasurementSession& s);
void SaveRollbtnClick(MeasurementSession& s);

}  // namespace qp
