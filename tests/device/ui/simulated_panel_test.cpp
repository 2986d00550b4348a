#include "device/ui/simulated_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "device/simulated_camera.h"
#include "device/virtual_bench.h"

namespace qp {
namespace {

// Enter in a field applies the sample; the field whose key event runs must survive it, and the
// typed value must stay shown and reach the camera.
TEST(SimulatedPanel, EnterInEveryFieldOfEverySampleAppliesItAndKeepsTheField) {
    SimulatedCamera sim;
    SimulatedPanel panel(sim);
    panel.show();
    for (const bench::BenchMode& mode : bench::benchModes()) {
        SCOPED_TRACE(mode.name.toStdString());
        panel.SampleBox->setCurrentIndex(panel.SampleBox->findData(mode.name));
        const QStringList names = panel.fields.keys();
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(panel.fields.value(name));
            if (!edit) continue;
            // The default is always valid; an empty default is derived, and an empty field too.
            const QString typed = edit->placeholderText();
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(edit) << "the field was deleted by its own Enter";
            EXPECT_EQ(panel.fields.value(name), edit.data());
            EXPECT_EQ(sim.setup().modeName, mode.name);
            if (!typed.isEmpty()) {
                EXPECT_EQ(edit->text(), typed);
                EXPECT_EQ(sim.setup().values.value(name), typed);
            }
        }
    }
}

TEST(SimulatedPanel, AValueTypedWithEnterReachesTheCameraAndAnotherSampleRebuildsTheForm) {
    SimulatedCamera sim;
    SimulatedPanel panel(sim);
    panel.show();
    panel.SampleBox->setCurrentIndex(panel.SampleBox->findData("washboard"));
    auto* depth = qobject_cast<QLineEdit*>(panel.fields.value("depth"));
    ASSERT_NE(depth, nullptr);
    depth->clear();
    QTest::keyClicks(depth, "0.5");
    QTest::keyClick(depth, Qt::Key_Return);
    EXPECT_EQ(sim.setup().values.value("depth"), "0.5");
    EXPECT_EQ(depth->text(), "0.5");

    // The program switching mode shows the other sample's fields; going back shows the value.
    sim.followMode(CR_FLUTE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.SampleBox->currentData().toString(), sim.setup().modeName);
    EXPECT_FALSE(panel.fields.contains("depth") &&
                 panel.fields.value("depth") == static_cast<QWidget*>(depth));
    sim.followMode(CR_WASHBOARD);
    auto* again = qobject_cast<QLineEdit*>(panel.fields.value("depth"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "0.5");
}

}  // namespace
}  // namespace qp
