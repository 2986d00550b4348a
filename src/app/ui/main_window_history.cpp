// The main window's part of the measurement history: the operator, sample ID and order fields
// (typed, or from a barcode scanner that types the code and Enter), the record made after each
// result shown, the History window on the File menu and the count of records waiting for the
// plant database in the status bar.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/session_camera.h"
#include "app/session_history.h"
#include "app/ui/main_window.h"
#include "core/language_texts.h"
#include "history/ui/history_window.h"

namespace qp {

namespace {

QLineEdit* field(QToolBar* bar, const QString& name, int width) {
    auto* label = new QLabel(bar);
    label->setObjectName(name + QStringLiteral("Label"));
    bar->addWidget(label);
    auto* e = new QLineEdit(bar);
    e->setObjectName(name);
    e->setMaxLength(history::kMaxFieldLength);
    e->setFixedWidth(width);
    e->setClearButtonEnabled(true);
    bar->addWidget(e);
    bar->addSeparator();
    return e;
}

}  // namespace

void TFrmMain::buildHistory() {
    addToolBarBreak();
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName("SampleBar");
    OperatorEdit = field(bar, "OperatorEdit", 120);
    SampleEdit = field(bar, "SampleEdit", 200);
    OrderEdit = field(bar, "OrderEdit", 160);
    // A scanner ends its code with Enter: the next field takes the next code, and a new code
    // replaces the old one instead of being appended to it.
    connect(SampleEdit, &QLineEdit::returnPressed, this, [this] {
        OrderEdit->setFocus();
        OrderEdit->selectAll();
    });
    connect(OrderEdit, &QLineEdit::returnPressed, this, [this] {
        SampleEdit->setFocus();
        SampleEdit->selectAll();
    });

    History1 = new QAction(this);
    History1->setObjectName("History1");
    History1->setShortcut(Qt::CTRL | Qt::Key_H);
    File1->insertAction(Exit1, History1);
    File1->insertSeparator(Exit1);
    connect(History1, &QAction::triggered, this, &TFrmMain::History1Click);

    HistoryStatus = new QLabel(this);
    HistoryStatus->setObjectName("HistoryStatus");
    statusBar()->addPermanentWidget(HistoryStatus);
    HistoryStatus->hide();
    SetHistoryLanguage();

    // A shown result announces itself once or twice (the flute analysis and the capture
    // dispatch both do): the record is made once, when the event that showed it is over. A
    // capture says so right after its dispatch; otherwise a stored image was loaded.
    connect(&session_, &MeasurementSession::analysisShown, this, [this] {
        if (recordPending_) return;
        recordPending_ = true;
        fromCapture_ = false;
        QTimer::singleShot(0, this, [this] {
            recordPending_ = false;
            recordShownResult(fromCapture_
                                  ? QString()
                                  : QDir::fromNativeSeparators(session_.view.status[kFilePanel]));
        });
    });
}

void TFrmMain::SetHistoryLanguage() {
    findChild<QToolBar*>("SampleBar")->setWindowTitle(LanguageText(txt::SampleBarTitle));
    const std::pair<const char*, LangText> labels[] = {{"OperatorEditLabel", txt::SampleOperator},
                                                       {"SampleEditLabel", txt::SampleId},
                                                       {"OrderEditLabel", txt::SampleOrder}};
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(name)->setText(LanguageText(text) + QStringLiteral(" "));
    SampleEdit->setToolTip(LanguageText(txt::SampleIdHint));
    History1->setText(LanguageText(txt::MenuHistory));
    if (FrmHistory) FrmHistory->SetLanguage();
}

void TFrmMain::restartHistoryRecorder() {
    if (!recorder_) return;
    recorder_.reset();  // waits for the images being written
    HistoryStatus->hide();
    historyRecorder();
}

void TFrmMain::cameraInstalled() {
    // Called again for each camera installed: one connection per camera (a lambda cannot be
    // made a unique connection, Qt refuses it and connects nothing).
    if (auto* cam = dynamic_cast<SessionCamera*>(&session_.camera())) {
        disconnect(cam, &SessionCamera::captureHandedOver, this, nullptr);
        connect(cam, &SessionCamera::captureHandedOver, this,
                [this] { fromCapture_ = recordPending_; });
    }
}

HistoryRecorder* TFrmMain::historyRecorder() {
    if (recorder_) return recorder_.get();
    if (session_.FirstActivate || session_.HomeDir.isEmpty()) return nullptr;
    recorder_ = std::make_unique<HistoryRecorder>(session_.HomeDir, session_.cf_inifile);
    connect(recorder_.get(), &HistoryRecorder::waitingChanged, this, [this](int n) {
        HistoryStatus->setVisible(n > 0);
        HistoryStatus->setText(LanguageText(txt::HistoryWaiting).arg(n));
    });
    connect(recorder_.get(), &HistoryRecorder::forwardingProblem, this,
            [this](const QString& why) { HistoryStatus->setToolTip(why); });
    connect(recorder_.get(), &HistoryRecorder::recorded, this, [this] {
        if (FrmHistory && FrmHistory->isVisible()) FrmHistory->refresh();
    });
    recorder_->startForwarding();
    cameraInstalled();
    return recorder_.get();
}

void TFrmMain::recordShownResult(const QString& file) {
    HistoryRecorder* recorder = historyRecorder();
    if (!recorder) return;
    // A record's own image shown again from the History window is not a new measurement.
    if (!file.isEmpty() &&
        QFileInfo(file).absolutePath() ==
            QFileInfo(history::historyImageDir(session_.HomeDir)).absoluteFilePath())
        return;
    RecordContext c;
    c.operatorName = OperatorEdit->text().trimmed();
    c.sample = SampleEdit->text().trimmed();
    c.order = OrderEdit->text().trimmed();
    if (!file.isEmpty()) c.source = QDir::toNativeSeparators(file);
    // A capture of the simulated instrument, or a stored image saved from one.
    c.simulated = session_.imageSimulated;
    if (recorder->record(session_, c).isEmpty())
        session_.prompts().message(LanguageText(txt::HistoryNotKept).arg(recorder->lastError()),
                                   LanguageText(txt::HistoryCaption));
}

void TFrmMain::History1Click() {
    if (!FrmHistory) {
        FrmHistory = new history::HistoryWindow(this);
        FrmHistory->openImage = [this](const QString& path) {
            session_.loadSampleImage(path);
            raise();
            activateWindow();
        };
    }
    FrmHistory->imageDir = history::historyImageDir(session_.HomeDir);
    FrmHistory->setDatabase(history::historyDatabasePath(session_.HomeDir));
    FrmHistory->show();
    FrmHistory->raise();
    FrmHistory->activateWindow();
}

}  // namespace qp
