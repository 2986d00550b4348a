#pragma once
// The reference window TFrmRef: a tab widget whose first tab edits the flute table in force
// (FluteRefGrid, the "DEFAULT" / "DIN55468-1" tables, ".QPR" files in "REF"). Other reference
// tabs join it through addTab(). It is shown without waiting for it to close.

#include <QWidget>
#include <functional>

#include "references/flute_reference.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qp {

class UserPrompts;

class TFrmRef : public QWidget {
    Q_OBJECT
  public:
    // The flute reference and the prompts are the main window's and outlive the window.
    TFrmRef(FluteReference& flutes, UserPrompts& prompts, QWidget* parent = nullptr);

    // Another reference tab (appended after the flute tab); returns its index.
    int addTab(QWidget* page, const QString& title);
    QTabWidget* PageControl = nullptr;

    // The program's home folder (its "REF" folder holds the files) and configuration file.
    QString homeDir;
    QString iniPath;
    void setPrompts(UserPrompts& prompts) { prompts_ = &prompts; }

    // The flute tab's controls.
    QWidget* SFTab = nullptr;
    QTableWidget* FluteRefGrid = nullptr;
    QLabel* SFRefLabel = nullptr;
    QLabel* UnitLabel = nullptr;
    QLabel* FPLabel = nullptr;
    QPushButton* Loadbtn = nullptr;
    QPushButton* Savebtn = nullptr;
    QPushButton* SFDefaultbtn = nullptr;
    QPushButton* DIN55468_1btn = nullptr;

    // The grid and its label from the flute table in force.
    void InitSFGrid();
    // Captions in the current language and unit.
    void SetLanguage();
    // The display unit changed: the grid's typed values are shown in the new unit.
    void setUnitFormat(const TUnitFormat& f);

    void SFDefaultbtnClick();
    void DIN55468_1btnClick();
    void LoadbtnClick();
    void SavebtnClick();

  signals:
    // The flute table in force was replaced (loaded, saved or reset).
    void tableChanged();

  private:
    void showGrid();
    void cellEdited(int row, int col);
    QString refFolder() const;

    FluteReference& flutes_;
    UserPrompts* prompts_;
    bool filling_ = false;
};

}  // namespace qp
