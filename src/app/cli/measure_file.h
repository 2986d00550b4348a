#pragma once
// What `measure` and the commands built on it share: a session started in the current folder
// without an instrument, and the measurement of one stored sample image into a record.

#include <QTextStream>

#include "app/camera_port.h"
#include "app/cli/measure_output.h"
#include "app/user_prompts.h"

namespace qp {
class MeasurementSession;
}

namespace qp::cli {

// Stored images need no instrument. Its button counts as released, so the start does not wait
// for a button that cannot be read.
class NoInstrument : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

// Starts the session as the program starts, in the current folder (the home), without an
// instrument. A failed start prints its messages as "qualiprof-cli COMMAND: ..." and returns
// false; what a successful start had to tell is printed as a warning.
bool startStoredSession(MeasurementSession& s, SilentPrompts& prompts, QTextStream& err,
                        const QString& command);

// Loads and measures one stored image as the main window does; `shown` is the name as given.
void measureFile(MeasurementSession& s, SilentPrompts& prompts, const QString& shown,
                 const QString& path, const MeasureOptions& opts, MeasureRecord& r);

}  // namespace qp::cli
