// The main window's texts from the loaded language file, in the order of the shared sections,
// then the window's own texts.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include "app/ui/about_window.h"
#include "app/ui/full_screen.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "app/ui/prompt_windows.h"
#include "app/ui/qt_prompts.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

void TFrmMain::SetLanguage() {
    // In the order of the shared sections: menus, hints, the reference menu, pages, material,
    // then labels and grid captions. Every text falls back to English where the file has none.
    auto t = [](const char* section) {
        return [section](int k) { return LanguageText(section, k); };
    };
    auto menu = t(sec::MAINMENU);
    File1->setTitle(menu(1));
    Settings1->setText(menu(2));
    Exit1->setText(menu(3));
    Device1->setTitle(menu(4));
    Calibrate1->setText(menu(5));
    Help1->setTitle(menu(6));
    Info1->setText(menu(7));
    Manual1->setText(menu(8));
    LoadImage1->setText(menu(9));
    SaveImage1->setText(menu(10));
    Connect1->setText(menu(11));
    FullScreen->setText(menu(12));
    Capture1->setText(menu(13));
    Verify1->setText(menu(14));

    auto hints = t(sec::MAINHINTS);
    Refreshbtn->setToolTip(hints(1));
    Capturebtn->setToolTip(hints(2));
    for (const auto& [hint, button] : statButtons)
        button->setToolTip(hints(hint));
    BRScrollbar->setToolTip(hints(5));
    Savebtn->setToolTip(hints(6));
    Loadbtn->setToolTip(hints(7));
    QToolButton* modes[] = {Washboardbtn, Flutebtn, Creasebtn, Embossingbtn,
                            Rollbtn,      RollPBtn, RollBSbtn};
    for (int k = 0; k < 7; ++k)
        modes[k]->setToolTip(hints(13 + k));

    Reference1->setText(LanguageText(sec::FRMREF, 1));

    auto panel = t(sec::MAINPANEL);
    ResultPages->setTabText(int(ResultPage::PdfReport), panel(1));
    ResultPages->setTabText(int(ResultPage::Washboarding), panel(2));
    ResultPages->setTabText(int(ResultPage::SingleFace), panel(3));
    ResultPages->setTabText(int(ResultPage::Creasing), panel(4));
    ResultPages->setTabText(int(ResultPage::CorrugatedRoll), panel(5));
    Filtername->setText(panel(6));

    auto material = t(sec::MATERIAL);
    Corrugated->setText(material(1));
    CorrCoated->setText(material(2));
    CorrUncoated->setText(material(3));

    // Labels and the grids take their texts from MEASRESULT, DATABASE and ROLLREF; only the
    // captions change, the values and series stay.
    InitGridLabels();
    texts_.relabel();
    arrangeSampleColours();
    SetHistoryLanguage();
    ApplyQtTranslation();
    FrmHelp->SetLanguage();
    AboutFrm->SetLanguage();
    PartnerAboutFrm->SetLanguage();
    if (QtPrompts* p = qtPrompts()) {
        p->FrmComment->SetLanguage();
        p->SaveQuestionFrm->SetLanguage();
        p->FrmConnect->SetLanguage();
    }
    FrmFullScreen->ExitBtn->setToolTip(LanguageText(txt::FullScreenClose));
    // Texts the view state decides (the capture hint) follow too.
    syncView();
}

}  // namespace qp
