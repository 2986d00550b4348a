#pragma once
// The "Simulated instrument" panel: the sample under the simulated camera with its parameters,
// the camera's snapshot button (also the key F9: pressed while held), and the automatic operator
// that moves the sample and presses the button at each position of a scan.

#include <QDockWidget>
#include <QMap>
#include <QWidget>
#include <vector>

#include "device/bench_setup.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QMainWindow;
class QPushButton;

namespace qp {

class CameraSelector;
class SimulatedCamera;

class SimulatedPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr Qt::Key kButtonKey = Qt::Key_F9;

    explicit SimulatedPanel(SimulatedCamera& sim, QWidget* parent = nullptr);
    ~SimulatedPanel() override;
    // The panel's texts in the loaded language.
    void SetLanguage();
    // A problem of a sample in the panel's words (the command line words it with its options).
    static QString problemText(const bench::BenchProblem& p);

    // Applies the values in the form to the simulated camera; false shows why not.
    bool applySample();

    QComboBox* SampleBox = nullptr;
    QPushButton* Applybtn = nullptr;
    QPushButton* Snapshotbtn = nullptr;
    QCheckBox* AutoOperator = nullptr;
    QLabel* PositionLabel = nullptr;
    QLabel* ErrorLabel = nullptr;
    // The parameter fields of the shown sample, by parameter name.
    QMap<QString, QWidget*> fields;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void showSample(const QString& benchMode);
    QMap<QString, QString> shownValues(const QString& benchMode) const;
    void fillFields(const QMap<QString, QString>& values);
    QMap<QString, QString> formValues() const;
    // A choice made in the form (a flute, a step) sets the values that follow it.
    void fillFollowers(const QString& driver);
    void showProblems();
    void syncFromCamera();
    void syncPosition();

    SimulatedCamera& sim_;
    QFormLayout* form_ = nullptr;
    QWidget* formHost_ = nullptr;
    QString shownMode_;
    bool keyDown_ = false;
    QLabel* sampleLabel_ = nullptr;
    QLabel* tableLabel_ = nullptr;  // the flute table in force, in place of a table choice
    std::vector<bench::BenchProblem> problems_;  // what the last Apply found, shown below it
};

// Adds the panel as a dock on the right of the window, shown only while the simulated
// instrument is the opened camera.
QDockWidget* addSimulatedInstrumentDock(QMainWindow* window, SimulatedCamera& sim,
                                        CameraSelector& selector);
// The dock's and panel's texts in the loaded language.
void relabelSimulatedInstrumentDock(QDockWidget* dock);

}  // namespace qp
