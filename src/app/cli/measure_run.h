#pragma once
// The part of `measure` other commands build on (`measure --series`, `export`): a session
// started in the home folder as the program starts, measuring stored sample images one after
// the other, and the one series of their mode they are added to.
//
// The series is held apart from the session's own: loading a file enters its mode as in the
// window, and entering a mode restarts that mode's series there, which must not end a series
// built from several files.

#include <QString>
#include <QStringList>

#include "app/cli/measure_output.h"
#include "app/session.h"

namespace qp::cli {

// The series the files form: all of one mode that keeps a series (files that cannot be read
// are left to their own line). False with the reason when they do not (a usage error).
bool seriesOfFiles(const QStringList& paths, TCREASETYPE& series, QString& error);

class MeasureRun {
  public:
    // Works in `home` until destroyed; then the command's own folder is current again.
    explicit MeasureRun(const QString& home);
    ~MeasureRun();
    MeasureRun(const MeasureRun&) = delete;
    MeasureRun& operator=(const MeasureRun&) = delete;

    // The program's start (settings, calibration, references); false with the messages when
    // the program would end there.
    bool start(QStringList& problems);

    // Measures one file as loading it in the main window does; `shown` is the name as given.
    void measureFile(const QString& shown, const QString& path, const MeasureOptions& opts,
                     MeasureRecord& r);
    // measureFile, then the measurement added to `series` as the mode's add operation does,
    // noted as "added".
    void measureIntoSeries(const QString& shown, const QString& path, const MeasureOptions& opts,
                           TStatistics& series, TCREASETYPE kind, MeasureRecord& r);

    MeasurementSession s;
    SilentPrompts prompts;

  private:
    QString startDir_;
};

}  // namespace qp::cli
