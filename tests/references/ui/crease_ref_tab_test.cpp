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
#include <functional>

#include "app/session.h"
#include "app/ui/session_crease_host.h"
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
        QString error;
        ASSERT_TRUE(CreateEmptyStandardsDatabase(s.crease.databasePath, &error));
        s.OpenDatabase();
        s.InitRefList(0);
        tab = std::make_unique<TCreaseRefTab>(host);
    }
    QString cell(int col, int row) const { return tab->CREASERefGrid->item(row, col)->text(); }
    void setCell(int col, int row, const QString& t) {
        tab->CREASERefGrid->item(row, col)->setText(t);
    }

    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
    SessionCreaseHost host{s};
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

TEST_F(CreaseRefTab, DeleteThenSaveWritesTheStandardTheFormShowsAndNothingElse) {
    for (const char* id : {"A", "B", "WLC 450 g/m2"}) {
        TCreaseStandard st;
        st.StandardID = id;
        st.Depth = 0.4;
        ASSERT_TRUE(s.crease.standards.append(st));
    }
    tab->refreshList();
    tab->show();
    auto click = [&](int row) {
        const QRect r = tab->StandardListGrid->visualItemRect(tab->StandardListGrid->item(row, 0));
        QTest::mouseClick(tab->StandardListGrid->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(1);
    EXPECT_EQ(tab->IDEdit->text(), "B");
    QTest::mouseClick(tab->DelRefbtn, Qt::LeftButton);
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"A", "WLC 450 g/m2"}));
    // The form shows the standard that is now current, and a save writes that one.
    EXPECT_EQ(tab->IDEdit->text(), "WLC 450 g/m2");
    setCell(1, 1, "0.5");
    QTest::mouseClick(tab->SaveCreaseRefToDBbtn, Qt::LeftButton);
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"A", "WLC 450 g/m2"}));
    EXPECT_EQ(s.crease.standards.record(0)->Depth, 0.4);
    EXPECT_EQ(s.crease.standards.record(1)->Depth, 0.5);

    // The tolerance check moves the current record to the main window's standard; a save still
    // writes the standard the form shows.
    click(0);
    ASSERT_TRUE(s.crease.standards.Locate("WLC 450 g/m2"));
    tab->MaterialEdit->setText("edited A");
    tab->SaveCreaseRefToDBbtnClick();
    EXPECT_EQ(s.crease.standards.record(0)->Material, "edited A");
    EXPECT_TRUE(s.crease.standards.record(1)->Material.isEmpty());
}

TEST_F(CreaseRefTab, ValuesTheUserDidNotTouchAreStoredAsTheyWere) {
    TCreaseStandard st;
    st.StandardID = "A";
    st.Caliper = 0.45;
    st.Depth = 0.5;
    st.D_Ptol = 0.08;
    st.Cavity = 0.5;
    ASSERT_TRUE(s.crease.standards.append(st));
    s.Units = 1;
    tab->InitCreasRef();
    EXPECT_EQ(tab->UnitLabel->text(), "Inch");
    EXPECT_EQ(cell(1, 1), "0.0197");
    // The cavity is an area: square inches.
    EXPECT_EQ(cell(1, 5), "0.000775");
    tab->SaveCreaseRefToDBbtnClick();
    EXPECT_EQ(*s.crease.standards.current(), st);  // not 0.44958, 0.07874, 0.50038
    // A typed value is stored from its text; the others stay exact.
    setCell(2, 1, "0.0040");
    tab->SaveCreaseRefToDBbtnClick();
    const TCreaseStandard after = *s.crease.standards.current();
    EXPECT_DOUBLE_EQ(after.D_Ptol, 0.004 * 25.4);
    EXPECT_EQ(after.Caliper, 0.45);
    EXPECT_EQ(after.Depth, 0.5);
}

TEST_F(CreaseRefTab, TypedValuesMustBeNumbersWithinTheirLimits) {
    TCreaseStandard st;
    st.StandardID = "A";
    st.Tool = 0.7;
    st.Depth = 0.4;
    ASSERT_TRUE(s.crease.standards.append(st));
    const struct {
        const char* what;
        std::function<void()> type;
        const char* field;
    } cases[] = {
        {"tool abc", [&] { tab->ToolEdit->setText("abc"); }, "Tool"},
        {"negative depth", [&] { setCell(1, 1, "-5"); }, "Depth"},
        {"huge width", [&] { setCell(1, 2, "99999999"); }, "Width"},
        {"tolerance with a unit", [&] { setCell(2, 1, "0.05mm"); }, "Depth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tab->InitCreasRef();
        tab->IDEdit->setText("renamed");
        c.type();
        prompts.messages.clear();
        QTest::mouseClick(tab->SaveCreaseRefToDBbtn, Qt::LeftButton);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].contains(QLatin1String(c.field), Qt::CaseInsensitive))
            << prompts.messages[0].toStdString();
        EXPECT_TRUE(prompts.messages[0].contains("100")) << prompts.messages[0].toStdString();
        EXPECT_EQ(*s.crease.standards.current(), st);  // nothing written, not even the name
    }
    // A decimal comma, an empty field (no value) and a negative symmetry are accepted.
    tab->InitCreasRef();
    tab->ToolEdit->setText(" 0,8 ");
    tab->CompressedEdit->setText("");
    setCell(1, 4, "-0.02");
    prompts.messages.clear();
    tab->SaveCreaseRefToDBbtnClick();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
    EXPECT_DOUBLE_EQ(s.crease.standards.current()->Tool, 0.8);
    EXPECT_DOUBLE_EQ(s.crease.standards.current()->Symmetry, -0.02);
}

TEST_F(CreaseRefTab, NewJoinsTheDatabaseOnSaveOnly) {
    TCreaseStandard st;
    st.StandardID = "A";
    ASSERT_TRUE(s.crease.standards.append(st));
    tab->refreshList();
    tab->InitCreasRef();
    QTest::mouseClick(tab->NewRefBtn, Qt::LeftButton);
    EXPECT_TRUE(tab->showsNewStandard());
    EXPECT_TRUE(tab->IDEdit->text().isEmpty());
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"A"}));  // no blank entry
    EXPECT_EQ(tab->StandardListGrid->rowCount(), 1);
    // Deleting the unsaved form discards only the form.
    QTest::mouseClick(tab->DelRefbtn, Qt::LeftButton);
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"A"}));
    EXPECT_EQ(tab->IDEdit->text(), "A");

    QTest::mouseClick(tab->NewRefBtn, Qt::LeftButton);
    tab->IDEdit->setText("B");
    setCell(1, 1, "0.3");
    QTest::mouseClick(tab->SaveCreaseRefToDBbtn, Qt::LeftButton);
    EXPECT_EQ(s.crease.standards.ids(), QStringList({"A", "B"}));
    EXPECT_TRUE(s.crease.standards.record(0)->StandardID == "A");  // A kept as it was
    EXPECT_EQ(tab->IDEdit->text(), "B");
    EXPECT_FALSE(tab->showsNewStandard());
    EXPECT_EQ(tab->StandardListGrid->rowCount(), 2);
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
