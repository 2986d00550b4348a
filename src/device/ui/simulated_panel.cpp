#include "device/ui/simulated_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"
#include "device/camera_selector.h"
#include "device/simulated_camera.h"
#include "device/virtual_bench.h"

namespace qp {

namespace {

// Of the camera's own parameters, those an operator of the bench changes.
const QStringList kSampleCameraParams = {"colour", "base-row", "jitter", "noise", "seed"};

QString paramHint(const bench::BenchParam& p) {
    QString h = p.help;
    if (!p.unit.isEmpty()) h += QString(" [%1]").arg(p.unit);
    if (!p.defaultValue.isEmpty()) h += QString("\ndefault: %1").arg(p.defaultValue);
    return h;
}

// A sample's description is longer than the panel is wide on a small screen: the closed box
// ends it with an ellipsis instead of cutting it off (the list and the tooltip show it whole).
class ElidingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width());
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

}  // namespace

SimulatedPanel::SimulatedPanel(SimulatedCamera& sim, QWidget* parent) : QWidget(parent), sim_(sim) {
    setObjectName("SimulatedPanel");
    auto* layout = new QVBoxLayout(this);

    sampleLabel_ = new QLabel(this);
    layout->addWidget(sampleLabel_);
    SampleBox = new ElidingComboBox(this);
    SampleBox->setObjectName("SampleBox");
    // The long descriptions must not widen the panel beyond a small screen; the list shows them.
    SampleBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SampleBox->setMinimumContentsLength(24);
    for (const bench::BenchMode& m : bench::benchModes())
        SampleBox->addItem(QString("%1 - %2").arg(m.name, m.summary), m.name);
    layout->addWidget(SampleBox);

    formHost_ = new QWidget(this);
    form_ = new QFormLayout(formHost_);
    form_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formHost_);

    Applybtn = new QPushButton(this);
    Applybtn->setObjectName("Applybtn");
    layout->addWidget(Applybtn);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet("color: #c00000");
    layout->addWidget(ErrorLabel);

    layout->addSpacing(12);
    Snapshotbtn = new QPushButton(this);
    Snapshotbtn->setObjectName("Snapshotbtn");
    Snapshotbtn->setMinimumHeight(40);
    layout->addWidget(Snapshotbtn);
    AutoOperator = new QCheckBox(this);
    AutoOperator->setObjectName("AutoOperator");
    layout->addWidget(AutoOperator);
    PositionLabel = new QLabel(this);
    layout->addWidget(PositionLabel);
    layout->addStretch(1);

    connect(SampleBox, &QComboBox::currentIndexChanged, this, [this] {
        SampleBox->setToolTip(SampleBox->currentText());
        showSample(SampleBox->currentData().toString());
    });
    connect(Applybtn, &QPushButton::clicked, this, &SimulatedPanel::applySample);
    connect(Snapshotbtn, &QPushButton::pressed, this, [this] { sim_.setButton(true); });
    connect(Snapshotbtn, &QPushButton::released, this, [this] { sim_.setButton(false); });
    connect(AutoOperator, &QCheckBox::toggled, this, [this](bool on) { sim_.setAutoOperator(on); });
    connect(&sim_, &SimulatedCamera::sampleChanged, this, &SimulatedPanel::syncFromCamera);
    connect(&sim_, &SimulatedCamera::positionChanged, this, &SimulatedPanel::syncPosition);
    connect(&sim_, &SimulatedCamera::buttonChanged, this,
            [this](bool down) { Snapshotbtn->setDown(down); });

    qApp->installEventFilter(this);
    SetLanguage();
    syncFromCamera();
}

void SimulatedPanel::SetLanguage() {
    sampleLabel_->setText(LanguageText(txt::SimSample));
    Applybtn->setText(LanguageText(txt::SimApply));
    Snapshotbtn->setText(LanguageText(txt::SimSnapshot));
    Snapshotbtn->setToolTip(LanguageText(txt::SimSnapshotHint));
    AutoOperator->setText(LanguageText(txt::SimAutoOperator));
    syncPosition();
}

SimulatedPanel::~SimulatedPanel() {
    qApp->removeEventFilter(this);
}

void SimulatedPanel::showSample(const QString& benchMode) {
    const bench::BenchMode* mode = bench::findBenchMode(benchMode);
    // A field's own Enter may have led here: the old fields go once their events have run.
    auto* host = new QWidget(this);
    auto* form = new QFormLayout(host);
    form->setContentsMargins(0, 0, 0, 0);
    formHost_->hide();
    delete layout()->replaceWidget(formHost_, host);
    formHost_->deleteLater();
    formHost_ = host;
    form_ = form;
    fields.clear();
    shownMode_ = mode ? mode->name : QString();
    if (!mode) return;
    const QMap<QString, QString> values = shownValues(mode->name);
    std::vector<const bench::BenchParam*> params;
    for (const bench::BenchParam& p : mode->params)
        params.push_back(&p);
    for (const bench::BenchParam& p : bench::benchCameraParams())
        if (kSampleCameraParams.contains(p.name)) params.push_back(&p);
    for (const bench::BenchParam* p : params) {
        QWidget* field;
        if (!p->choices.isEmpty()) {
            auto* box = new QComboBox(formHost_);
            box->addItems(p->choices);
            box->setProperty("default", p->defaultValue);
            field = box;
        } else {
            auto* edit = new QLineEdit(formHost_);
            edit->setPlaceholderText(p->defaultValue);
            connect(edit, &QLineEdit::returnPressed, this, &SimulatedPanel::applySample);
            field = edit;
        }
        field->setObjectName(p->name);
        field->setToolTip(paramHint(*p));
        const QString label =
            p->unit.isEmpty() ? p->name : QString("%1 (%2)").arg(p->name, p->unit);
        form_->addRow(label, field);
        fields.insert(p->name, field);
    }
    fillFields(values);
}

QMap<QString, QString> SimulatedPanel::shownValues(const QString& benchMode) const {
    // The values in force when this sample is the camera's, else those last applied to it.
    return sim_.setup().modeName == benchMode ? sim_.setup().values : sim_.valuesFor(benchMode);
}

void SimulatedPanel::fillFields(const QMap<QString, QString>& values) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            box->setCurrentText(values.value(it.key(), box->property("default").toString()));
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
            edit->setText(values.value(it.key()));
    }
}

bool SimulatedPanel::applySample() {
    QMap<QString, QString> values;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QString v;
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            v = box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
            v = edit->text().trimmed();
        if (!v.isEmpty()) values.insert(it.key(), v);
    }
    QString error;
    if (!sim_.setSample(SampleBox->currentData().toString(), values, &error)) {
        ErrorLabel->setText(error);
        return false;
    }
    ErrorLabel->setText(sim_.setup().warnings.join("\n"));
    return true;
}

void SimulatedPanel::syncFromCamera() {
    const int index = SampleBox->findData(sim_.setup().modeName);
    if (index >= 0 && index != SampleBox->currentIndex()) {
        const QSignalBlocker block(SampleBox);
        SampleBox->setCurrentIndex(index);
    }
    SampleBox->setToolTip(SampleBox->currentText());
    // The same sample keeps its fields (one of them may be running the Apply that led here).
    if (shownMode_ == sim_.setup().modeName && !fields.isEmpty())
        fillFields(shownValues(shownMode_));
    else
        showSample(sim_.setup().modeName);
    AutoOperator->setChecked(sim_.autoOperator());
    syncPosition();
}

void SimulatedPanel::syncPosition() {
    PositionLabel->setText(sim_.setup().isScan()
                               ? LanguageText(txt::SimPosition).arg(sim_.scanPosition() + 1)
                               : QString());
}

bool SimulatedPanel::eventFilter(QObject* watched, QEvent* e) {
    // F9 is the snapshot button anywhere in the program while the panel is shown.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == kButtonKey) {
            if (!k->isAutoRepeat()) {
                const bool down = e->type() == QEvent::KeyPress;
                if (down != keyDown_) {
                    keyDown_ = down;
                    sim_.setButton(down);
                }
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QDockWidget* addSimulatedInstrumentDock(QMainWindow* window, SimulatedCamera& sim,
                                        CameraSelector& selector) {
    auto* dock = new QDockWidget(LanguageText(txt::SimDockTitle), window);
    dock->setObjectName("SimulatedInstrumentDock");
    // On a small screen the panel scrolls instead of making the window taller.
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName("SimulatedPanelScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = new SimulatedPanel(sim, scroll);
    scroll->setWidget(panel);
    scroll->setMinimumWidth(panel->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    dock->setWidget(scroll);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setVisible(selector.simulatedInUse());
    // The panel's room is taken from the window's: the window grows by it where the screen
    // allows, so the result pages and the result picture keep theirs.
    if (selector.simulatedInUse()) {
        QSize size = window->size() + QSize(scroll->minimumWidth(), 0);
        if (const QScreen* sc = window->screen())
            size = size.boundedTo(sc->availableGeometry().size());
        window->resize(size);
    }
    QObject::connect(&selector, &CameraSelector::simulatedInUseChanged, dock,
                     &QDockWidget::setVisible);
    return dock;
}

void relabelSimulatedInstrumentDock(QDockWidget* dock) {
    dock->setWindowTitle(LanguageText(txt::SimDockTitle));
    if (auto* panel = dock->findChild<SimulatedPanel*>()) panel->SetLanguage();
}

}  // namespace qp
