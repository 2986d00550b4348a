// The main window's texts from the loaded language file: text k of a section is
// GetLanguageString(IndexOf(section) + k).

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include "app/ui/main_window.h"
#include "core/language.h"

namespace qp {

void TFrmMain::SetLanguage() {
    int i = IndexOf(QStringLiteral("MAINMENU"));
    File1->setTitle(GetLanguageString(i + 1));
    Settings1->setText(GetLanguageString(i + 2));
    Exit1->setText(GetLanguageString(i + 3));
    Device1->setTitle(GetLanguageString(i + 4));
    Calibrate1->setText(GetLanguageString(i + 5));
    Help1->setTitle(GetLanguageString(i + 6));
    Info1->setText(GetLanguageString(i + 7));
    Manual1->setText(GetLanguageString(i + 8));
    LoadImage1->setText(GetLanguageString(i + 9));
    SaveImage1->setText(GetLanguageString(i + 10));
    Connect1->setText(GetLanguageString(i + 11));
    FullScreen->setText(GetLanguageString(i + 12));
    Capture1->setText(GetLanguageString(i + 13));
    Verify1->setText(GetLanguageString(i + 14));

    i = IndexOf(QStringLiteral("MAINHINTS"));
    Refreshbtn->setToolTip(GetLanguageString(i + 1));
    Capturebtn->setToolTip(GetLanguageString(i + 2));
    for (const auto& [hint, button] : statButtons)
        button->setToolTip(GetLanguageString(i + hint));
    BRScrollbar->setToolTip(GetLanguageString(i + 5));
    Savebtn->setToolTip(GetLanguageString(i + 6));
    Loadbtn->setToolTip(GetLanguageString(i + 7));
    QToolButton* modes[] = {Washboardbtn, Flutebtn, Creasebtn, Embossingbtn,
                            Rollbtn,      RollPBtn, RollBSbtn};
    for (int k = 0; k < 7; ++k)
        modes[k]->setToolTip(GetLanguageString(i + 13 + k));

    Reference1->setText(GetLanguageString(IndexOf(QStringLiteral("FRMREF")) + 1));

    i = IndexOf(QStringLiteral("MAINPANEL"));
    ResultPages->setTabText(int(ResultPage::PdfReport), GetLanguageString(i + 1));
    ResultPages->setTabText(int(ResultPage::Washboarding), GetLanguageString(i + 2));
    ResultPages->setTabText(int(ResultPage::SingleFace), GetLanguageString(i + 3));
    ResultPages->setTabText(int(ResultPage::Creasing), GetLanguageString(i + 4));
    ResultPages->setTabText(int(ResultPage::CorrugatedRoll), GetLanguageString(i + 5));
    Filtername->setText(GetLanguageString(i + 6));

    i = IndexOf(QStringLiteral("MATERIAL"));
    Corrugated->setText(GetLanguageString(i + 1));
    CorrCoated->setText(GetLanguageString(i + 2));
    CorrUncoated->setText(GetLanguageString(i + 3));

    // Labels and the grids take their texts from MEASRESULT, DATABASE and ROLLREF.
    InitGridLabels();
}

}  // namespace qp
