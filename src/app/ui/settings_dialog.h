#pragma once
// The settings dialog: language, display unit and decimals, measuring options, report logo and
// text, export format, and the hidden roll page. Opened modally from the main window's menu;
// its effects are on the main window's settings, the configuration file and the other windows
// (through the signals).

#include <QDialog>
#include <QImage>
#include <functional>

#include "app/main_settings.h"

class QButtonGroup;
class QGroupBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLineEdit;
class QTabWidget;

namespace qp {

class UserPrompts;

class TFrmSettings : public QDialog {
    Q_OBJECT
  public:
    // The settings and prompts are the main window's and outlive the dialog.
    TFrmSettings(TMainSettings& settings, UserPrompts& prompts, QWidget* parent = nullptr);

    // Loads a language file by name; false (with the reason) when it cannot be loaded. Unset,
    // a choice only changes the name.
    std::function<bool(const QString& name, QString* error)> loadLanguage;
    // The folder whose ".txt" files the language page lists.
    QString languageFolder;

    // The report logo (24-bit, 200 x 78 until a logo is chosen; the main window's settings hold
    // it) and the report text.
    QImage& LogoBmp;
    QStringList reportText() const;
    void setReportText(const QStringList& lines);
    void setReportLogo(const QImage& logo);
    // At start: the logo from "PRLOGO.bmp" when it exists, else the brand logo; the text from
    // "PRLOGO.txt" when it exists.
    void LoadReportFiles(const QImage& brandLogo);

    // Replaces the prompts (the main window passes on scripted ones in tests).
    void setPrompts(UserPrompts& prompts) { prompts_ = &prompts; }

    // Number of images of flute and roll captures (a hidden control, never stored).
    int FluteImgs() const;

    // Fills the controls from the main window's settings and the file.
    void prepare();
    // prepare(), then shows the dialog modally.
    void Settings1Click();

    // The texts of the loaded language; values and choices stay.
    void SetLanguage();

    // The controls as they stand.
    TSettingsChoice choice() const;

  signals:
    // The display unit changed (the reference window rebuilds its views).
    void unitsChanged();
    // A language was chosen and loaded (windows set their texts anew).
    void languageChanged();
    // The dialog closed and its settings are in force: refresh what depends on them.
    void settingsApplied();

  public slots:
    void OpenLogobtnClick();
    void ClosebtnClick();

  protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void unitChange(int unit);
    void fillLanguageList();
    void layoutLanguageColumns();
    void languageClicked(QListWidgetItem* item);
    void showLogo();

    TMainSettings& s_;
    UserPrompts* prompts_;

    QTabWidget* pages_ = nullptr;
    QListWidget* languageList_ = nullptr;
    QButtonGroup* unitGroup_ = nullptr;
    QButtonGroup* digitsGroup_ = nullptr;
    QRadioButton* digitsButtons_[3] = {};
    QCheckBox* histOn_ = nullptr;
    QCheckBox* rotate_ = nullptr;
    QCheckBox* newWBE_ = nullptr;
    QSpinBox* wbeFilter_ = nullptr;
    QLabel* logoFrame_ = nullptr;
    QPlainTextEdit* reportText_ = nullptr;
    QButtonGroup* separatorGroup_ = nullptr;
    QCheckBox* outputHeader_ = nullptr;
    QCheckBox* fileJob_ = nullptr;
    QCheckBox* outputFilename_ = nullptr;
    QButtonGroup* rollAlgGroup_ = nullptr;
    QSpinBox* fluteImgs_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QGroupBox* unitBox_ = nullptr;
    QGroupBox* digitsBox_ = nullptr;
    QGroupBox* exportBox_ = nullptr;
    QGroupBox* separatorBox_ = nullptr;
    QLabel* wbeFilterLabel_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QLabel* enterTextLabel_ = nullptr;
    QPushButton* openLogo_ = nullptr;
    QCheckBox* historyImages_ = nullptr;
    QSpinBox* historyDays_ = nullptr;
    QLabel* rangeMessage_ = nullptr;  // says why a typed number was not taken
    QLabel* historyDaysLabel_ = nullptr;
    QLabel* historyDbLabel_ = nullptr;
    QLineEdit* historyDb_ = nullptr;
};

}  // namespace qp
