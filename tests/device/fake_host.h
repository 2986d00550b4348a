/*
 * Stands in for the main window behind AcquisitionHost. The fields in the first group are settings
 * a test sets before it runs acquisition code, and the fields in the second group record each call
 * that code makes. Capture() clears maxPrev and then runs onCapture, which lets a test inspect the
 * captured images at the moment the capture completes.
 */
#pragma once
// The main window as the camera code sees it, recording what it is told.

#include <QStringList>
#include <functional>
#include <vector>

#include "device/acquisition.h"

namespace qp::test {

class FakeHost : public AcquisitionHost {
  public:
    TCREASETYPE mode = CR_WASHBOARD;
    std::int32_t calib = 0;
    bool maxPrev = true;
    TImgCalibration cal;
    int fluteImgs = 3;
    int shutterForSample = 4;
    int brightnessPos = 5;
    int trapezKey = 1420;
    bool taste = false;

    int previews = 0;
    int captures = 0;
    int scrollbarChanges = 0;
    std::vector<int> messages;
    std::vector<int> progress;
    QStringList sounds;
    QString wbeLabel;
    QStringList wbeCounts;
    std::function<void()> onCapture;

    // cal.Trapez 1415 differs from trapezKey 1420, so the calibration record and the config key
    // give different values.
    FakeHost() {
        cal.top = 192;
        cal.CorrTop = 292;
        cal.Shutter = 4;
        cal.Gain = 32;
        cal.Trapez = 1415;
    }

    TCREASETYPE creasetype() const override { return mode; }
    std::int32_t calibactive() const override { return calib; }
    bool MaxPrev() const override { return maxPrev; }
    void setMaxPrev(bool on) override { maxPrev = on; }
    TImgCalibration& ImgCalibration() override { return cal; }
    int FluteImgs() const override { return fluteImgs; }
    int sampleShutter() const override { return shutterForSample; }
    int brightness() const override { return brightnessPos; }
    // Only QUALIPROFCAL/TRAPEZ answers with trapezKey; every other key returns the caller's
    // default.
    int readConfigInt(const QString& section, const QString& key, int def) override {
        return (section == "QUALIPROFCAL" && key == "TRAPEZ") ? trapezKey : def;
    }
    void PreviewImage(const QImage&) override { ++previews; }
    void Capture() override {
        ++captures;
        // maxPrev is false by the time onCapture runs.
        maxPrev = false;
        if (onCapture) onCapture();
    }
    void BRScrollbarChange() override { ++scrollbarChanges; }
    void setTaste(bool lit) override { taste = lit; }
    void setProgress(int p) override { progress.push_back(p); }
    void setWBELabelText(const QString& t) override { wbeLabel = t; }
    void setWBECountText(const QString& t) override { wbeCounts << t; }
    void showMessage(int k) override { messages.push_back(k); }
    void PlayMySound(const QString& name) override { sounds << name; }
};

}  // namespace qp::test
