// The reference window as the main window opens it: the flute tab and the "Creasing" tab, the
// check boxes read from the configuration, the crease form following the standard chosen on the
// crease page, and the chosen standard kept when the window is opened again.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "app/ui/main_window_fixture.h"
#include "core/inifile.h"
#include "references/ui/crease_ref_tab.h"
#include "references/ui/ref_window.h"

namespace qp {
namespace {

using MainWindowReference = testing::MainWindowFixture;

TEST_F(MainWindowReference, ReferenceButtonShowsTheFluteAndCreasingTabs) {
    MeasurementSession& s = w->session();
    IniFile ini(s.cf_inifile);
    ini.writeText("QUALIPROF", "CHECKWIDTH", "1");
    ini.writeText("QUALIPROF", "CHECKCAVITY", "0");
    QTest::mouseClick(w->Referencebtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->FrmRef));

    QTabWidget* tabs = w->FrmRef->PageControl;
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(0), w->FrmRef->SFTab);
    auto* creasing = qobject_cast<TCreaseRefTab*>(tabs->widget(1));
    ASSERT_NE(creasing, nullptr);
    EXPECT_EQ(tabs->tabText(1), " Creasing ");
    // The flute tab shows the table in force; the main lists have no flute chosen.
    EXPECT_TRUE(w->FrmRef->SFRefLabel->text().contains("DEFAULT"));
    EXPECT_EQ(w->FrmRef->FluteRefGrid->item(0, 0)->text(), FluteNames(s.fluteRef.CFLUTES)[0]);
    EXPECT_EQ(w->FluteNamesBx->currentIndex(), -1);

    TCreaseRefTab& crease = *creasing;
    EXPECT_TRUE(crease.CheckWidthBox->isChecked());
    EXPECT_FALSE(crease.CheckCavitybx->isChecked());
    // The shipped standards are listed; "NONE" stays chosen on the crease page.
    const QStringList ids = s.crease.standards.ids();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(crease.StandardListGrid->rowCount(), ids.size());
    EXPECT_EQ(w->StandardList->currentText(), "NONE");

    // Choosing a standard on the crease page shows it in the tab; the button keeps the choice.
    const int chosen = int(ids.size());  // the last standard (entry 0 is "NONE")
    w->StandardList->setCurrentIndex(chosen);
    w->StandardList->activated(chosen);
    EXPECT_EQ(crease.IDEdit->text(), ids.last());
    crease.StandardListGrid->cellClicked(0, 0);  // the form moves, the choice does not
    EXPECT_EQ(crease.IDEdit->text(), ids.first());
    QTest::mouseClick(w->Referencebtn, Qt::LeftButton);
    EXPECT_EQ(w->StandardList->currentText(), ids.last());
    EXPECT_EQ(s.crease.StandardIDText(), ids.last());
    EXPECT_EQ(crease.IDEdit->text(), ids.last());

    // A tick writes its key at once.
    QTest::mouseClick(crease.CheckCavitybx, Qt::LeftButton);
    EXPECT_EQ(IniFile(s.cf_inifile).readText("QUALIPROF", "CHECKCAVITY", "", 8), "1");
}

}  // namespace
}  // namespace qp
