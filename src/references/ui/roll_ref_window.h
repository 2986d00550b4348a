#pragma once
// TFrmRollRef: the roll type window. A sorted list of the roll types; the record group shows the
// selected type. Editing needs the support password ("..." unlocks the button panel for the rest
// of the run); add, edit, confirm, cancel and delete change the list, which is saved after every
// confirm and delete.

#include <QDialog>
#include <functional>

#include "references/roll_types.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace qp {

class TFrmRollRef : public QDialog {
    Q_OBJECT
  public:
    TFrmRollRef(TRollTypes& types, QString homeDir, QString iniPath, QWidget* parent = nullptr);

    // The list box from the entries in use; ActMType := index when it is one, else -1.
    void FillMTypeList(int index);
    void SetMParameters(int index);
    void GetMParameters(int index);
    void EnableMTypeRecord(bool e);
    void SetLanguage();
    // Redraws MTypeImg from the entry (flag false) or from the grid's texts (flag true).
    void DrawRollPicture(int index, bool flag);

    // The event handlers, public so tests drive them as the buttons do.
    void MTypeListBoxClick();
    void MAddbtnClick();
    void MEditbtnClick();
    void MDeletebtnClick();
    void MOKBtnClick();
    void MCancelbtnClick();
    void MessPosGridEnter();
    void Label11Click();

    bool editing() const { return editing_; }
    bool panelUnlocked() const;

    // How the window asks for the password and shows messages (tests replace them).
    std::function<QString(bool* ok)> askPassword;
    std::function<void(const QString&)> showMessage;

    QListWidget* MTypeListBox = nullptr;
    QLabel* MTypeListboxLabel = nullptr;
    QWidget* MTEditPanel = nullptr;
    QPushButton* MAddbtn = nullptr;
    QPushButton* MDeletebtn = nullptr;
    QPushButton* MEditbtn = nullptr;
    QPushButton* MOKBtn = nullptr;
    QPushButton* MCancelbtn = nullptr;
    QToolButton* Label11 = nullptr;
    QGroupBox* MTypeRecord = nullptr;
    QLineEdit* TypeIDEdit = nullptr;
    QLineEdit* RollWidthEdit = nullptr;
    QLineEdit* RollDEdit = nullptr;
    QLineEdit* SFTreatmentEdit = nullptr;
    QLineEdit* FluteEdit = nullptr;
    QLineEdit* FluteHEdit = nullptr;
    QLineEdit* FlutePitchEdit = nullptr;
    QLineEdit* CommentEdit = nullptr;
    QSpinBox* NoMessEdit = nullptr;
    QTableWidget* MessPosGrid = nullptr;
    QLabel* MTypeImg = nullptr;
    QLineEdit* YFlagEdit = nullptr;
    QLineEdit* RedFlagEdit = nullptr;
    QPushButton* exitbtn = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    TRollRecordText boxes() const;
    void showBoxes(const TRollRecordText& b);
    void clearBoxes();
    QString listPath() const { return rollTypeListPath(homeDir_); }
    // Saves the list; a failure is shown and the file stays as it was.
    bool save();

    TRollTypes& types_;
    QString homeDir_;
    QString iniPath_;
    QImage picture_;
    bool editing_ = false;
    bool adding_ = false;  // the entry being edited was added and is not confirmed yet
    QList<QLabel*> labels_;
};

}  // namespace qp
