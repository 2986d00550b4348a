#pragma once
// The "Creasing" tab of the reference window: the list of crease standards, the form of the
// current one (identifier, material, tool, caliper, compressed caliper and the grid of reference
// values and tolerances in the display unit), the four check flags and the buttons new, delete,
// save and take the current measurement.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace qp {

class MeasurementSession;
struct TCreaseStandard;

class TCreaseRefTab : public QWidget {
    Q_OBJECT
  public:
    explicit TCreaseRefTab(MeasurementSession& session, QWidget* parent = nullptr);

    // Shows the table's current record (empties the form when the table is empty).
    void InitCreasRef();
    // Stores the form into the current record (appends into an empty table); false with a
    // message when the database refuses.
    bool ReadCreaseRef();
    // The list grid again from the table.
    void refreshList();
    // The four boxes from CHECKWIDTH, CHECKWIDTH2, CHECKSYMMETRY, CHECKCAVITY.
    void loadChecks();
    void SetLanguage();
    // The tab's title in the reference window.
    QString caption() const;

    void NewRefBtnClick();
    void DelRefbtnClick();
    void SaveCreaseRefToDBbtnClick();
    void GetReferencbtnClick();

    QTableWidget* StandardListGrid = nullptr;
    QLineEdit* IDEdit = nullptr;
    QLineEdit* MaterialEdit = nullptr;
    QLineEdit* ToolEdit = nullptr;
    QLineEdit* CaliperEdit = nullptr;
    QLineEdit* CompressedEdit = nullptr;
    QTableWidget* CREASERefGrid = nullptr;
    QCheckBox* CheckWidthBox = nullptr;
    QCheckBox* CheckWidth2Box = nullptr;
    QCheckBox* CheckSymmetrybx = nullptr;
    QCheckBox* CheckCavitybx = nullptr;
    QToolButton* NewRefBtn = nullptr;
    QToolButton* DelRefbtn = nullptr;
    QToolButton* SaveCreaseRefToDBbtn = nullptr;
    QToolButton* GetReferencbtn = nullptr;
    QLabel* UnitLabel = nullptr;

  private:
    void setCell(int col, int row, const QString& text);
    QString cellText(int col, int row) const;
    void fillForm(const TCreaseStandard* s);
    void checkClicked(QCheckBox* box, const char* key);

    MeasurementSession& s_;
    QLabel* labels_[5] = {};
};

}  // namespace qp
