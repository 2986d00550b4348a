/*
 * Lets an operator of the simulated instrument pick a bench sample, set its parameters in a form
 * built for that sample, apply them to the SimulatedCamera and work its snapshot button. The
 * sample box leads to showSample, which builds one field per parameter of the bench mode (plus the
 * listed camera parameters) and fills them through shownValues. Apply collects formValues into
 * sim_.setSample and shows the problems it reports. The camera's signals lead back to
 * syncFromCamera and syncPosition, so a sample set elsewhere shows here too. Every visible name is
 * looked up as a text number of the simulator's language section, with the raw name as fallback.
 */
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
#include <span>

#include "core/language.h"
#include "core/language_texts.h"
#include "device/camera_selector.h"
#include "device/simulated_camera.h"
#include "device/virtual_bench.h"

namespace qp {

namespace {

// Of the camera's own parameters, those an operator of the bench changes.
const QStringList kSampleCameraParams = {"colour", "base-row", "jitter", "noise", "seed"};

// The panel's texts of the bench's names (the command line has its own, in its option names):
// the number of the text in the panel's language section.
struct NamedText {
    // Matched exactly against a sample, parameter or choice name as the bench spells it.
    const char* name;
    // Text number in the simulator section; 0 is never a valid entry, since textNumber returns 0
    // for "not listed".
    int k;
};

// For example "roll" shows text 14; a sample not listed here shows its bench name unchanged.
constexpr NamedText kSampleTexts[] = {
    {"washboard", 10},  {"flute", 11},        {"crease", 12},      {"embossing", 13},
    {"roll", 14},       {"rollp", 15},        {"rollbs", 16},      {"calib-flat", 17},
    {"calib-bead", 18}, {"calib-groove", 19}, {"verify-step", 20}, {"verify-groove", 21},
};
// The label; its hint follows it.
constexpr NamedText kParamTexts[] = {
    {"depth", 22},
    {"period", 24},
    {"phase", 26},
    {"roughness", 28},
    {"tilt", 30},
    {"flute", 32},
    {"table", 34},
    {"height", 36},
    {"pitch", 38},
    {"material", 40},
    {"valley-brightness", 42},
    {"offset", 44},
    {"width", 46},
    {"bottom", 48},
    {"caliper", 50},
    {"shape", 52},
    {"edge", 54},
    {"tip-radius", 56},
    {"valley-radius", 58},
    {"empty", 60},
    {"flank", 62},
    {"groove", 64},
    {"step", 66},
    {"heights", 68},
    {"colour", 70},
    {"base-row", 72},
    {"jitter", 74},
    {"noise", 76},
    {"seed", 78},
};
// "step" is also a parameter name (text 66); which table a lookup searches decides which text it
// gets.
constexpr NamedText kChoiceTexts[] = {
    {"white", 80}, {"gray", 81},    {"darkgray", 82}, {"black", 83},
    {"step", 84},  {"plateau", 85}, {"custom", 86},
};
// Shown for any problem kind that problemTextNumber has no case for.
constexpr int kOtherProblemText = 105;

// Linear search in which the first match wins; 0 when absent, so each caller falls back to the
// untranslated name.
int textNumber(std::span<const NamedText> table, const QString& name) {
    for (const NamedText& t : table)
        if (name == QLatin1String(t.name)) return t.k;
    return 0;
}

// Text k of the simulator section in the current language.
QString simText(int k) {
    return LanguageText(QString::fromLatin1(sec::QPSIMULATOR), k);
}

QString sampleText(const QString& name) {
    const int k = textNumber(kSampleTexts, name);
    return k ? simText(k) : name;
}

QString paramLabel(const QString& name) {
    const int k = textNumber(kParamTexts, name);
    return k ? simText(k) : name;
}

QString choiceText(const QString& value) {
    const int k = textNumber(kChoiceTexts, value);
    return k ? simText(k) : value;
}

// The hint is the text after the label's, e.g. "period" has label 24 and hint 25, followed by "
// [unit]" and a line naming the default. A default of "white" is shown through choiceText as text
// 80.
QString paramHint(const bench::BenchParam& p) {
    const int k = textNumber(kParamTexts, p.name);
    QString h = k ? simText(k + 1) : p.name;
    if (!p.unit.isEmpty()) h += QString(" [%1]").arg(p.unit);
    if (!p.defaultValue.isEmpty())
        h += "\n" + LanguageText(txt::SimDefault).arg(choiceText(p.defaultValue));
    return h;
}

// With a unit, "depth" in mm reads as text 22 followed by " (mm)".
QString rowLabel(const bench::BenchParam& p) {
    return p.unit.isEmpty() ? paramLabel(p.name)
                            : QString("%1 (%2)").arg(paramLabel(p.name), p.unit);
}

// Each listed kind has its own text from 87 to 104; every other kind gets text 105.
int problemTextNumber(bench::BenchProblem::Kind kind) {
    using P = bench::BenchProblem;
    switch (kind) {
        case P::NotOneOf:
            return 87;
        case P::NotANumber:
            return 88;
        case P::NotAWholeNumber:
            return 89;
        case P::TooManyValues:
            return 90;
        case P::NotAList:
            return 91;
        case P::OutsideRange:
            return 92;
        case P::DepthsAndPeriodsDiffer:
            return 93;
        case P::PhasesAndDepthsDiffer:
            return 94;
        case P::FluteNotInTable:
            return 95;
        case P::CustomFluteNeedsSizes:
            return 96;
        case P::MaterialNotBelowHeight:
            return 97;
        case P::BottomNotBelowWidth:
            return 98;
        case P::EdgeNotBelowWidth:
            return 99;
        case P::FlankNotBelowHalfWidth:
            return 100;
        case P::RollShapeImpossible:
            return 101;
        case P::SampleOutsideRows:
            return 102;
        case P::FluteValleysOutside:
            return 103;
        case P::RollValleysOutside:
            return 104;
        default:
            return kOtherProblemText;
    }
}

// The mode's own parameters are searched before the camera's, so a mode parameter hides a camera
// parameter of the same name.
const bench::BenchParam* findParam(const bench::BenchMode& mode, const QString& name) {
    for (const bench::BenchParam& p : mode.params)
        if (p.name == name) return &p;
    for (const bench::BenchParam& p : bench::benchCameraParams())
        if (p.name == name) return &p;
    return nullptr;
}

// A sample's description is longer than the panel is wide on a small screen: the closed box
// ends it with an ellipsis instead of cutting it off (the list and the tooltip show it whole).
class ElidingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    // The style draws the frame and arrow without a label; the label is then drawn separately with
    // its text cut to the edit field's width and ended with an ellipsis.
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

// Builds the fixed controls and wires them up; the form itself is built at the end by
// syncFromCamera, for whatever sample the camera already has.
SimulatedPanel::SimulatedPanel(SimulatedCamera& sim, QWidget* parent) : QWidget(parent), sim_(sim) {
    setObjectName("SimulatedPanel");
    auto* layout = new QVBoxLayout(this);

    sampleLabel_ = new QLabel(this);
    layout->addWidget(sampleLabel_);
    SampleBox = new ElidingComboBox(this);
    SampleBox->setObjectName("SampleBox");
    // The long descriptions must not widen the panel beyond a small screen; the list shows them.
    SampleBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With AdjustToMinimumContentsLengthWithIcon, these 24 characters set the box's width, not the
    // longest description.
    SampleBox->setMinimumContentsLength(24);
    for (const bench::BenchMode& m : bench::benchModes())
        SampleBox->addItem(sampleText(m.name), m.name);
    layout->addWidget(SampleBox);

    formHost_ = new QWidget(this);
    form_ = new QFormLayout(formHost_);
    form_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formHost_);

    Applybtn = new QPushButton(this);
    Applybtn->setObjectName("Applybtn");
    layout->addWidget(Applybtn);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName("ErrorLabel");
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

    // Choosing a sample only shows its form; the camera keeps its setup until Apply.
    connect(SampleBox, &QComboBox::currentIndexChanged, this, [this] {
        SampleBox->setToolTip(SampleBox->currentText());
        showSample(SampleBox->currentData().toString());
    });
    connect(Applybtn, &QPushButton::clicked, this, &SimulatedPanel::applySample);
    // The camera's button is held for exactly as long as the mouse holds the panel's button.
    connect(Snapshotbtn, &QPushButton::pressed, this, [this] { sim_.setButton(true); });
    connect(Snapshotbtn, &QPushButton::released, this, [this] { sim_.setButton(false); });
    connect(AutoOperator, &QCheckBox::toggled, this, [this](bool on) { sim_.setAutoOperator(on); });
    // Keeps the panel in step when the camera's sample or scan position is changed by anything
    // else.
    connect(&sim_, &SimulatedCamera::sampleChanged, this, &SimulatedPanel::syncFromCamera);
    connect(&sim_, &SimulatedCamera::positionChanged, this, &SimulatedPanel::syncPosition);
    // Shows the button as pressed whatever pressed it, the key included.
    connect(&sim_, &SimulatedCamera::buttonChanged, this,
            [this](bool down) { Snapshotbtn->setDown(down); });
    // Another flute table offers other flutes: the flute sample's form is built anew.
    connect(&sim_, &SimulatedCamera::fluteTableChanged, this, [this] {
        // Only a flute sample's form depends on the table; rebuilding refills it from shownValues,
        // so unapplied edits in it are lost.
        const bench::BenchMode* mode = bench::findBenchMode(shownMode_);
        if (mode && mode->mode == CR_FLUTE) showSample(shownMode_);
    });

    // Installed application-wide, so the button key is seen whichever widget has focus; the
    // destructor removes it.
    qApp->installEventFilter(this);
    SetLanguage();
    syncFromCamera();
}

// Re-texts the fixed controls, the sample items (by the bench name kept in their item data) and
// the shown form's hints, row labels and choice items. The problems and position are then shown
// again, because their texts come from the language too.
void SimulatedPanel::SetLanguage() {
    sampleLabel_->setText(LanguageText(txt::SimSample));
    Applybtn->setText(LanguageText(txt::SimApply));
    Snapshotbtn->setText(LanguageText(txt::SimSnapshot));
    Snapshotbtn->setToolTip(LanguageText(txt::SimSnapshotHint));
    // Two lines ("#"), so the panel stays narrow enough for the result pages beside it.
    AutoOperator->setText(LanguageText(txt::SimAutoOperator).replace(u'#', u'\n'));
    for (int i = 0; i < SampleBox->count(); ++i)
        SampleBox->setItemText(i, sampleText(SampleBox->itemData(i).toString()));
    SampleBox->setToolTip(SampleBox->currentText());
    if (const bench::BenchMode* mode = bench::findBenchMode(shownMode_)) {
        // A field whose name neither the mode nor the camera parameters know keeps its texts.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const bench::BenchParam* p = findParam(*mode, it.key());
            if (!p) continue;
            it.value()->setToolTip(paramHint(*p));
            if (auto* label = qobject_cast<QLabel*>(form_->labelForField(it.value())))
                label->setText(rowLabel(*p));
            if (auto* box = qobject_cast<QComboBox*>(it.value()))
                for (int i = 0; i < box->count(); ++i)
                    box->setItemText(i, choiceText(box->itemData(i).toString()));
        }
    }
    // The flute table's row is a plain label, not one of fields, so its row label is set here.
    if (tableLabel_)
        if (auto* label = qobject_cast<QLabel*>(form_->labelForField(tableLabel_)))
            label->setText(LanguageText(txt::SimFluteTable));
    showProblems();
    syncPosition();
}

SimulatedPanel::~SimulatedPanel() {
    qApp->removeEventFilter(this);
}

QString SimulatedPanel::problemText(const bench::BenchProblem& p) {
    using P = bench::BenchProblem;
    // A missing argument becomes an empty string, so a problem with too few args still formats.
    auto arg = [&](int i) { return i < p.args.size() ? p.args[i] : QString(); };
    const QString text = simText(problemTextNumber(p.kind));
    switch (p.kind) {
        case P::NotOneOf: {
            QStringList offered;
            // arg(1) holds the offered choices separated by ", "; each is shown translated.
            for (const QString& c : arg(1).split(", ", Qt::SkipEmptyParts))
                offered << choiceText(c);
            return text.arg(paramLabel(p.param), arg(0), offered.join(", "));
        }
        case P::NotANumber:
        case P::NotAWholeNumber:
        case P::NotAList:
            return text.arg(paramLabel(p.param), arg(0));
        case P::TooManyValues:
            return text.arg(paramLabel(p.param), arg(0), arg(1));
        case P::OutsideRange:
            return text.arg(paramLabel(p.param), arg(0), arg(1), arg(2));
        case P::FluteNotInTable:
            return text.arg(arg(0), arg(1));
        case P::SampleOutsideRows:
            return text.arg(arg(0), arg(1), arg(2), arg(3));
        default:
            return text;
    }
}

// One line per problem; an empty list clears the label.
void SimulatedPanel::showProblems() {
    QStringList lines;
    for (const bench::BenchProblem& p : problems_)
        lines << problemText(p);
    ErrorLabel->setText(lines.join("\n"));
}

// Replaces the whole form with a new host and layout. The old host is hidden and deleted only
// later, because the call can come from returnPressed in one of its own edits, by way of
// applySample, sampleChanged and syncFromCamera.
void SimulatedPanel::showSample(const QString& benchMode) {
    const bench::BenchMode* mode = bench::findBenchMode(benchMode);
    // A field's own Enter may have led here: the old fields go once their events have run.
    auto* host = new QWidget(this);
    auto* form = new QFormLayout(host);
    form->setContentsMargins(0, 0, 0, 0);
    formHost_->hide();
    // replaceWidget hands back the layout item that held the old host; only that item is deleted
    // here.
    delete layout()->replaceWidget(formHost_, host);
    formHost_->deleteLater();
    formHost_ = host;
    form_ = form;
    // Both pointed into the old host and must not be used again.
    fields.clear();
    tableLabel_ = nullptr;
    shownMode_ = mode ? mode->name : QString();
    // An unknown mode leaves an empty form and an empty shownMode_.
    if (!mode) return;
    const QMap<QString, QString> values = shownValues(mode->name);
    std::vector<const bench::BenchParam*> params;
    for (const bench::BenchParam& p : mode->params)
        params.push_back(&p);
    for (const bench::BenchParam& p : bench::benchCameraParams())
        if (kSampleCameraParams.contains(p.name)) params.push_back(&p);
    // What a choice sets: the parameters that follow it.
    QStringList drivers;
    // Every name some parameter follows; such a parameter gets a list and refills its followers
    // when chosen.
    for (const bench::BenchParam* p : params)
        drivers << p->follows;
    const bench::BenchFluteTable& inForce = sim_.fluteTable();
    for (const bench::BenchParam* p : params) {
        // With a table in force, the table parameter is a read-only label, so it is never part of
        // formValues.
        if (p->name == "table" && !inForce.name.isEmpty()) {
            // The flutes come from the table in force, which the reference window chooses.
            tableLabel_ = new QLabel(inForce.name, formHost_);
            tableLabel_->setObjectName("FluteTable");
            form_->addRow(LanguageText(txt::SimFluteTable), tableLabel_);
            continue;
        }
        QStringList choices = p->choices;
        // The flutes of the table in force, plus "custom" for sizes typed in.
        if (p->name == "flute" && !inForce.name.isEmpty()) {
            choices.clear();
            for (const bench::BenchFlute& f : inForce.flutes)
                choices << f.name;
            choices << "custom";
        }
        // A choice among a few whole numbers (a step of the scale) is picked from a list.
        if (choices.isEmpty() && p->integer && drivers.contains(p->name) && p->max - p->min <= 20)
            for (int v = int(p->min); v <= int(p->max); ++v)
                choices << QString::number(v);
        QWidget* field;
        if (!choices.isEmpty()) {
            auto* box = new QComboBox(formHost_);
            for (const QString& c : choices)
                box->addItem(choiceText(c), c);
            // Kept on the box so fillFields can select the default when no value is given.
            box->setProperty("default", p->defaultValue);
            if (drivers.contains(p->name)) {
                const QString name = p->name;
                // activated fires only on the user's choice, not on fillFields' setCurrentIndex,
                // so filling a form never overwrites its followers.
                connect(box, &QComboBox::activated, this, [this, name] { fillFollowers(name); });
            }
            field = box;
        } else {
            auto* edit = new QLineEdit(formHost_);
            // An empty edit stands for the default: formValues leaves it out and the placeholder
            // shows it.
            edit->setPlaceholderText(p->defaultValue);
            connect(edit, &QLineEdit::returnPressed, this, &SimulatedPanel::applySample);
            field = edit;
        }
        field->setObjectName(p->name);
        field->setToolTip(paramHint(*p));
        form_->addRow(rowLabel(*p), field);
        fields.insert(p->name, field);
    }
    fillFields(values);
}

QMap<QString, QString> SimulatedPanel::shownValues(const QString& benchMode) const {
    // The values in force when this sample is the camera's, else those last applied to it.
    return sim_.setup().modeName == benchMode ? sim_.setup().values : sim_.valuesFor(benchMode);
}

// A box selects the value or else its default; when neither is among its items it keeps its
// current index.
void SimulatedPanel::fillFields(const QMap<QString, QString>& values) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (auto* box = qobject_cast<QComboBox*>(it.value())) {
            const int i =
                box->findData(values.value(it.key(), box->property("default").toString()));
            if (i >= 0) box->setCurrentIndex(i);
        } else if (auto* edit = qobject_cast<QLineEdit*>(it.value())) {
            // A parameter without a value leaves the edit empty, showing its default placeholder.
            edit->setText(values.value(it.key()));
        }
    }
}

QMap<QString, QString> SimulatedPanel::formValues() const {
    QMap<QString, QString> values;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QString v;
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            v = box->currentData().toString();
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
            v = edit->text().trimmed();
        // Empty values are left out, so the bench applies its own defaults for them.
        if (!v.isEmpty()) values.insert(it.key(), v);
    }
    return values;
}

// Sets the edits of the parameters that follow driver to the values the bench derives. Every
// driver of those followers counts, not only driver itself.
void SimulatedPanel::fillFollowers(const QString& driver) {
    const bench::BenchMode* mode = bench::findBenchMode(shownMode_);
    if (!mode) return;
    QStringList followers, drivers;
    for (const bench::BenchParam& p : mode->params)
        if (p.follows.contains(driver)) {
            followers << p.name;
            drivers << p.follows;
        }
    if (followers.isEmpty()) return;
    // The bench itself says what the choice sets; the form's other values count where they
    // are sound, else the choice alone.
    QMap<QString, QString> values = formValues();
    QMap<QString, QString> chosen;
    for (const QString& f : followers)
        values.remove(f);
    for (const QString& d : drivers)
        if (values.contains(d)) chosen.insert(d, values.value(d));
    const bench::BenchFluteTable& inForce = sim_.fluteTable();
    const bench::BenchFluteTable* table = inForce.name.isEmpty() ? nullptr : &inForce;
    bench::BenchSetup s;
    // First with the whole form minus the followers; if that fails, with the drivers' values
    // alone; if both fail, nothing changes.
    if (!bench::buildBenchSetup(mode->name, values, &s, nullptr, {}, table) &&
        !bench::buildBenchSetup(mode->name, chosen, &s, nullptr, {}, table))
        return;  // custom sizes: the shown ones stay
    // Only edit followers are set; a follower shown as a list keeps its choice.
    for (const QString& f : followers)
        if (auto* edit = qobject_cast<QLineEdit*>(fields.value(f)))
            edit->setText(s.values.value(f));
}

// The sample comes from the box, so applying while another sample is shown switches the camera to
// it. On failure the one problem is shown and false returned; on success the setup's warnings are
// shown.
bool SimulatedPanel::applySample() {
    bench::BenchProblem problem;
    problems_.clear();
    if (!sim_.setSample(SampleBox->currentData().toString(), formValues(), &problem)) {
        problems_.push_back(problem);
        showProblems();
        return false;
    }
    problems_ = sim_.setup().warningProblems;
    showProblems();
    return true;
}

void SimulatedPanel::syncFromCamera() {
    // The box is moved with its signals blocked, so currentIndexChanged does not rebuild the form
    // a second time.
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

// Shown from one: scanPosition 0 reads as position 1. Empty when the setup is not a scan.
void SimulatedPanel::syncPosition() {
    PositionLabel->setText(sim_.setup().isScan()
                               ? LanguageText(txt::SimPosition).arg(sim_.scanPosition() + 1)
                               : QString());
}

// Presses and releases of kButtonKey drive the camera's button while the panel is visible, and are
// swallowed so no other widget acts on them.
bool SimulatedPanel::eventFilter(QObject* watched, QEvent* e) {
    // F9 is the snapshot button anywhere in the program while the panel is shown.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == kButtonKey) {
            // Auto-repeats are swallowed without effect; keyDown_ makes sure each press or release
            // reaches the camera once.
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

// Wraps the panel in a scroll area inside a right-hand dock, shown only while the selector reports
// the simulated camera in use.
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
    // The panel's least width plus a vertical scroll bar, so a scrolling panel never needs a
    // horizontal bar.
    scroll->setMinimumWidth(panel->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    dock->setWidget(scroll);
    // Without DockWidgetClosable the user cannot close the dock; only the selector hides it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setVisible(selector.simulatedInUse());
    // The panel's room is taken from the window's: the window grows by it where the screen
    // allows, so the result pages and the result picture keep theirs.
    if (selector.simulatedInUse()) {
        // For example a 1200-pixel window and a 300-pixel panel ask for 1500, cut to the screen's
        // free area.
        QSize size = window->size() + QSize(scroll->minimumWidth(), 0);
        if (const QScreen* sc = window->screen())
            size = size.boundedTo(sc->availableGeometry().size());
        window->resize(size);
    }
    QObject::connect(&selector, &CameraSelector::simulatedInUseChanged, dock,
                     &QDockWidget::setVisible);
    return dock;
}

// Retitles the dock and re-texts its panel after a change of language.
void relabelSimulatedInstrumentDock(QDockWidget* dock) {
    dock->setWindowTitle(LanguageText(txt::SimDockTitle));
    if (auto* panel = dock->findChild<SimulatedPanel*>()) panel->SetLanguage();
}

}  // namespace qp
