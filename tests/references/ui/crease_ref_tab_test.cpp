// The "Creasing" tab of the reference window: the form shows the current standard in the display
// unit, a save stores the form (and refreshes the main window's list), the check boxes write
// their keys, and the current measurement can be taken as the reference.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/session.h"
#include "core/inifile.h"
#include "references/ui/crease_ref_tab.h"

namespace qp {
namespace {

class CreaseRefTab : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.setPrompts(&prompts);
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 3600;
        s.crease.databasePath = home.filePath("QUALIPROF.abs");
        s.OpenDatabase();
        s.InitRefList(0);
        tab = std::make_unique<TCreaseRefTab>(s);
    }
    QString cell(int col, int row) const { return tab->CREASERefGrid->item(row, col)->text(); }
    void setCell(int col, int row, const QString& t) {
        tab->CREASERefGrid->item(row, col)->setText(t);
    }

    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
    std::unique_ptr<TCreaseRefTab> tab;
};

TEST_F(CreaseRefTab, SaveStoresTheFormAndRefreshesTheStandardList) {
    // An empty table: the form is empty and a save appends.
    EXPECT_EQ(tab->StandardListGrid->rowCount(), 0);
    EXPECT_TRUE(tab->IDEdit->text().isEmpty());
    tab->IDEdit->setText("O'Neil; DROP TABLE CREASING --");
    tab->MaterialEdit->setText("GC1 \"350\"");
    tab->ToolEdit->setText("0,71");  // a decimal comma is read
    setCell(1, 1, "0.45");
    setCell(2, 1, "0.05");
    setCell(3, 1, "0.04");
    setCell(1, 5, "0.6");
    setCell(2, 5, "0.2");
    QTest::mouseClick(tab->SaveCreaseRefToDBbtn, Qt::LeftButton);

    ASSERT_EQ(s.crease.standards.RecordCount(), 1);
    const TCreaseStandard st = *s.crease.standards.current();
    EXPECT_EQ(st.StandardID, "O'Neil; DROP TABLE CREASING --");
    EXPECT_EQ(st.Material, "GC1 \"350\"");
    EXPECT_DOUBLE_EQ(st.Tool, 0.71);
    EXPECT_DOUBLE_EQ(st.Depth, 0.45);
    EXPECT_DOUBLE_EQ(st.D_Mtol, 0.04);
    EXPECT_DOUBLE_EQ(st.Cavity, 0.6);
    EXPECT_EQ(s.crease.StandardIDCombo, QStringList({"NONE", st.StandardID}));
    EXPECT_EQ(s.crease.StandardIDText(), st.StandardID);
    EXPECT_EQ(tab->StandardListGrid->rowCount(), 1);
    // The single-tolerance rows have no "-TOL".
    EXPECT_TRUE(cell(3, 4).isEmpty());
    EXPECT_FALSE(tab->CREASERefGrid->item(4, 3)->flags() & Qt::ItemIsSelectable);
}

TEST_F(CreaseRefTab, InchFormSavedUnchangedKeepsTheShownDigits) {
    TCreaseStandard st;
    st.StandardID = "A";
    st.Depth = 0.5;
    st.Cavity = 0.5;
    ASSERT_TRUE(s.crease.standards.append(st));
    s.Units = 1;
    tab->InitCreasRef();
    EXPECT_EQ(tab->UnitLabel->text(), "Inch");
    EXPECT_EQ(cell(1, 1), "0.0197");
    tab->SaveCreaseRefToDBbtnClick();
    EXPECT_NEAR(s.crease.standards.current()->Depth, 0.0197 * 25.4, 1e-12);
    // The cavity is an area: square inches, and back to square millimetres.
    EXPECT_EQ(cell(1, 5), "0.000775");
    EXPECT_NEAR(s.crease.standards.current()->Cavity, 0.5, 0.0005);
}

TEST_F(CreaseRefTab, ListClickShowsTheRecordAndDeleteLeavesTheFormUntilItsRefresh) {
    for (const char* id : {"A", "B"}) {
        TCreaseStandard st;
        st.StandardID = id;
        ASSERT_TRUE(s.crease.standards.append(st));
    }
    tab->refreshList();
    const QRect r0 = tab->StandardListGrid->visualItemRect(tab->StandardListGrid->item(0, 0));
    tab->show();
    QTest::mouseClick(tab->StandardListGrid->viewport(), Qt::LeftButton, {}, r0.center());
    EXPECT_EQ(tab->IDEdit->text(), "A");
    QTest::mouseClick(tab->DelRefbtn, Qt::LeftButton);
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"B"}));
    EXPECT_EQ(tab->IDEdit->text(), "A");
    tab->InitCreasRef();
    EXPECT_EQ(tab->IDEdit->text(), "B");
}

TEST_F(CreaseRefTab, CheckBoxesWriteTheirKeysAndTakeMeasurementFillsTheReferenceColumn) {
    QTest::mouseClick(tab->CheckCavitybx, Qt::LeftButton);
    EXPECT_EQ(IniFile(s.cf_inifile).readInteger("QUALIPROF", "CHECKCAVITY", 0), 1);
    QTest::mouseClick(tab->CheckCavitybx, Qt::LeftButton);
    EXPECT_EQ(IniFile(s.cf_inifile).readInteger("QUALIPROF", "CHECKCAVITY", 7), 0);
    IniFile(s.cf_inifile).writeInteger("QUALIPROF", "CHECKWIDTH2", 1);
    tab->loadChecks();
    EXPECT_TRUE(tab->CheckWidth2Box->isChecked());
    EXPECT_FALSE(tab->CheckWidthBox->isChecked());

    s.GRillox.height = 0.4 * 3600 / 25.4;
    s.GRillox.beadwidth = 2.5 * 3600 / 25.4;
    QTest::mouseClick(tab->GetReferencbtn, Qt::LeftButton);
    EXPECT_EQ(cell(1, 1), "0.40");
    EXPECT_EQ(cell(1, 2), "2.5");
    EXPECT_EQ(s.crease.standards.RecordCount(), 0);  // nothing stored until save
}

}  // namespace
}  // namespace qp
