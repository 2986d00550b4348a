#include "app/session.h"

#include "app/session_language.h"
#include "core/language.h"
#include "core/language_texts.h"

#include "app/sounds.h"

namespace qp {

MeasurementSession::MeasurementSession(QObject* parent)
    : QObject(parent),
      pbmp(1280, 1024, QImage::Format_BGR888),
      ibmp(1280, 830, QImage::Format_BGR888),
      dbmp(1280, 830, QImage::Format_BGR888),
      // 32-bit pixels: Qt fills them directly, where a 24-bit picture has each fill split
      // across threads (hundreds of thread switches per analysis).
      MyResImg(300, 200, QImage::Format_RGB32),
      silent_(std::make_unique<SilentPrompts>()),
      camera_(std::make_unique<NoCamera>()) {
    prompts_ = silent_.get();
    calibrationReport = [this](std::int32_t which) {
        return CreateCalibrationReport(which, QDateTime::currentDateTime());
    };
    pbmp.fill(Qt::black);
    ibmp.fill(Qt::black);
    dbmp.fill(Qt::black);
    AnalyseImg = dbmp;
    // Before any window relabels, so they show the new captions.
    connect(this, &MeasurementSession::languageChanged, this, [this] { RelabelGrids(*this); });
    MyResImg.fill(QColor(220, 220, 220));  // the result picture's background
    ClearRilloxMess(GCRMessPos);
    ClearRilloxMess(GCRMessNeg);
    ClearRilloxMess(OldCrease);
    // The calibration store asks and reports through whatever prompts are set at the time.
    calStore.hooks.question = [this](const QString& text, const QString& caption) {
        // The store's only "Save?" question is the one before a device copy is overwritten.
        if (caption == LanguageText(txt::CalSaveCaption)) return prompts().overwriteQuestion(text);
        return prompts().question(text, caption);
    };
    calStore.hooks.message = [this](const QString& text) { prompts().message(text); };
    soundPlayer = &qp::PlayMySound;
    calStore.hooks.playSound = [this](const QString& name) { PlayMySound(name); };
}

MeasurementSession::~MeasurementSession() = default;

void MeasurementSession::setPrompts(UserPrompts* prompts) {
    prompts_ = prompts ? prompts : silent_.get();
}

void MeasurementSession::setCamera(std::unique_ptr<CameraPort> camera) {
    camera_ = camera ? std::move(camera) : std::make_unique<NoCamera>();
}

void MeasurementSession::showAnalysisImage() {
    AnalyseImg = dbmp.copy();
    // The clean picture holds no mark: the next one is drawn, not erased.
    marks.OldMark = {-1, -1};
    emit imageChanged();
}

void MeasurementSession::setStatus(int panel, const QString& text) {
    if (panel < 0 || panel >= kStatusPanels) return;
    view.status[size_t(panel)] = text;
    emit viewChanged();
}

void MeasurementSession::setNoResult(const QString& why) {
    if (view.noResult == why) return;
    view.noResult = why;
    emit viewChanged();
}

void MeasurementSession::ShowValuesInUnits() {
    ShowWBEValue();
    writeRollGrid();
    if (!view.status[2].isEmpty() && view.status[2] == view.statusLengthText) {
        view.status[2] = unitFormat().StrUnitsMM(view.statusLengthPx);
        view.statusLengthText = view.status[2];
    }
    emit gridsChanged();
    emit viewChanged();
    emit displayUnitsChanged();
}

void MeasurementSession::setProgress(int value) {
    view.progress = value;
    emit viewChanged();
}

void MeasurementSession::setProgressColor(const QColor& colour) {
    if (view.progressColor == colour) return;
    view.progressColor = colour;
    emit viewChanged();
}

void MeasurementSession::switchPage(ResultPage page) {
    if (view.page != page) view.page = page;
}

void MeasurementSession::startLiveView() {
    camera_->setVideoStatus(videostatus::StartLive);
    view.progress = 0;
}

void MeasurementSession::setCloseTimer(bool on) {
    if (closeTimerEnabled_ == on) return;
    closeTimerEnabled_ = on;
    emit closeTimerChanged(on);
}

}  // namespace qp
