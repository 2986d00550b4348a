// Refresh and Capture buttons and the dispatch of a finished capture to the mode's analysis.

#include "app/pending_modes.h"
#include "app/session.h"
#include "core/image_ops.h"
#include "core/numbers.h"

namespace qp {

void MeasurementSession::RefreshbtnClick() {
    // Only the crease series stops; the others keep adding after a refresh.
    stats.StatActive = false;
    emit statisticsChanged();
    camera_->Refresh(ImgCalibration.Shutter, ImgCalibration.Gain, ImgCalibration.Mirror,
                     ImgCalibration.Flip);
    BRScrollbar = 5;
    BRScrollbarChange();
    // Let the operator release the instrument's button first, so the release does not
    // trigger a capture; an unreadable button counts as pressed, hence the time limit.
    // A later Refresh or the end of the program supersedes this wait.
    const int serial = ++refreshSerial_;
    camera_->whenKeyReleased(1000, [this, serial] {
        if (serial != refreshSerial_) return;
        startLiveView();
        emit viewChanged();
    });
    tellCameraState(false);
}

void MeasurementSession::CapturebtnClick() {
    // A scan waiting for the button it cannot read takes Capture instead.
    if (camera_->pressStandIn()) return;
    if (!MaxPrev) {
        // A result is shown: this press only returns to the live view.
        MaxPrev = true;
        emit viewChanged();
        emit scrollToTop();
        return;
    }
    if (!view.Taste) {
        view.Taste = true;
        emit viewChanged();
        camera_->StartCapture();
    }
    MaxPrev = false;
    emit viewChanged();
}

void MeasurementSession::Capture() {
    MaxPrev = false;
    dbmp = camera_->bmpcap().convertToFormat(QImage::Format_BGR888);
    if (dbmp.isNull()) return;
    // The white surround that the frame combination leaves at the bottom is not sample.
    FloodFillSurface(dbmp, 1, dbmp.height() - 1, colors::clWhite, colors::clBlack);
    ibmp = dbmp.copy();
    imageSimulated = camera_->simulated();
    stats.measuringSimulated = imageSimulated;
    if (calibactive != 0 && imageSimulated) {
        calibSimulated = true;
        if (calibactive == 1) calStore.simulatedCaptures = true;
    }

    if (calibactive == 1) {
        capcreasetype = creasetype;
        if (creasetype == CR_WASHBOARD) {
            BusyScope busy(*this);
            AnalyzeScan(LongLine, SLongLine, scan);
            AnalyzeWaschbrett(LongLine, SLongLine, scan);
            CalibrationWBE(WBEValue);
        } else {
            CalcCalib();
        }
        MaxPrev = true;
        emit viewChanged();
        return;
    }
    if (calibactive == 2 || calibactive == 3) {
        CalcCalib();
        emit viewChanged();
        return;
    }
    setNoResult(QString());
    {
        BusyScope busy(*this);
        switch (creasetype) {
            case CR_WASHBOARD:
                AnalyzeScan(LongLine, SLongLine, scan);
                AnalyzeWaschbrett(LongLine, SLongLine, scan);
                break;
            case CR_CREASE:
                setProgress(0);
                AnalyzeScan(LongLine, SLongLine, scan);
                setProgress(90);
                AnalyzeCrease(LongLine, scan.L, scan.m, scan.c);
                break;
            case CR_FLUTE:
                AnalyzeSingleFaced();
                break;
            case CR_EMBOSSING:
                ShowEmbossingImage();
                break;
            case CR_ROLL:
            case CR_ROLLP:
            case CR_ROLLBS:
                AnalyzeRoll();
                break;
            case CR_BEAD:
                break;
        }
    }
    if (const QString pending = PendingModeText(creasetype); !pending.isEmpty())
        setNoResult(pending);
    emit viewChanged();
    emit analysisShown();
}

}  // namespace qp
