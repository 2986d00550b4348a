#pragma once
// The small modal windows the session asks through: the comment before a report, the question
// before a device file is overwritten, and the choice among several instruments' configuration
// files (Connect).

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qp {

class TFrmComment : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmComment(QWidget* parent = nullptr);
    // The label text is the language's ("Enter your comment:"), read at each use.
    void SetLanguage();
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
};

class TSaveQuestionFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TSaveQuestionFrm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QPushButton* YesBtn = nullptr;
    QPushButton* NoBtn = nullptr;
    void SetLanguage();

  protected:
    void showEvent(QShowEvent* e) override;
};

class TFrmConnect : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmConnect(QWidget* parent = nullptr);
    QListWidget* FileList = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    void SetLanguage();

  protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace qp
