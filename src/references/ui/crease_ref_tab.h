#pragma once
// The "Creasing" tab of the reference window: the list of crease standards, the form of the
// current one (identifier, material, tool, caliper, compressed caliper and the grid of reference
// values and tolerances in the display unit), the four check flags and the buttons new, delete,
// save and take the current measurement.

#include <QWidget>

#include "references/crease_standards.h"
#include "references/ui/crease_ref_host.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace qp {

class TCreaseRefTab : public QWidget {
    Q_OBJECT
  public:
    explicit TCreaseRefTab(CreaseRefHost& host, QWidget* parent = nullptr);

    // Shows the table's current record (empties the form when the table is empty).
    void InitCreasRef();
    // Stores the form into the standard it shows, by that record's identity (a new one is
    // appended); nothing is stored when a typed value is refused. False with a message when a
    // value or the database refuses.
    bool ReadCreaseRef();
    // The form shows a standard that is not in the database yet (after New).
    bool showsNewStandard() const { return formRow_ < 0; }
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
    // Shows s (null: an empty form) as the record `rowid` (-1: not in the database).
    void fillForm(const TCreaseStandard* s, qint64 rowid);
    // The standard the form describes; false (with the message shown) when a typed value is
    // not a number within its limits.
    bool formStandard(TCreaseStandard& out);
    void checkClicked(QCheckBox* box, const char* key);

    CreaseRefHost& s_;
    QLabel* labels_[5] = {};
    // The record the form shows (-1: a new standard) and the values it was filled with, so
    // that a value the user did not touch is stored as it was, not as its rounded text.
    qint64 formRow_ = -1;
    TCreaseStandard formStored_;
};

}  // namespace qp
