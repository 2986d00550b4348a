#include "device/ui/simulated_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/language.h"
#include "device/simulated_camera.h"
#include "device/virtual_bench.h"
#include "references/flute_tables.h"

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

QStringList itemData(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString();
    return out;
}

void choose(QComboBox* box, const QString& value) {
    const int i = box->findData(value);
    ASSERT_GE(i, 0) << value.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

QString fieldText(const SimulatedPanel& panel, const QString& name) {
    const auto* edit = qobject_cast<const QLineEdit*>(panel.fields.value(name));
    return edit ? edit->text() : QStringLiteral("<no field>");
}

// The flutes offered are those of the table in force; a flute the table lacks is never
// offered, and a change of the table rebuilds the choice and moves the sample onto it.
TEST(SimulatedPanel, OffersTheFlutesOfTheTableInForceAndFillsTheirSizes) {
    SimulatedCamera sim;
    SimulatedPanel panel(sim);
    const bench::BenchFluteTable plant{"PLANT", {{"A", 4.7, 8.5, 0.2}, {"C", 3.6, 7.9, 0.18}}};
    sim.setFluteTable(plant);
    panel.SampleBox->setCurrentIndex(panel.SampleBox->findData("flute"));
    auto* flute = qobject_cast<QComboBox*>(panel.fields.value("flute"));
    ASSERT_NE(flute, nullptr);
    EXPECT_EQ(itemData(flute), QStringList({"A", "C", "custom"}));
    // The table is the one in force, shown, not chosen.
    EXPECT_FALSE(panel.fields.contains("table"));
    auto* table = panel.findChild<QLabel*>("FluteTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(), "PLANT");

    choose(flute, "C");
    EXPECT_EQ(fieldText(panel, "height"), "3.6");
    EXPECT_EQ(fieldText(panel, "pitch"), "7.9");
    EXPECT_EQ(fieldText(panel, "material"), "0.18");
    ASSERT_TRUE(panel.applySample()) << panel.ErrorLabel->text().toStdString();
    const auto& shape = std::get<bench::FluteShape>(sim.setup().sample.shape);
    EXPECT_EQ(shape.name, "C");
    EXPECT_DOUBLE_EQ(shape.heightMm, 3.6);
    EXPECT_DOUBLE_EQ(shape.pitchMm, 7.9);
    // Custom sizes keep what is shown.
    choose(flute, "custom");
    EXPECT_EQ(fieldText(panel, "height"), "3.6");

    // The built-in DIN table comes into force: its flutes are offered, and the sample, whose
    // flute C it lacks, takes the table's usual flute with its sizes.
    choose(flute, "C");
    ASSERT_TRUE(panel.applySample());
    sim.setFluteTable(bench::builtInBenchFluteTable(kDinFluteTableName));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flute = qobject_cast<QComboBox*>(panel.fields.value("flute"));
    ASSERT_NE(flute, nullptr);
    EXPECT_EQ(itemData(flute), QStringList({"B", "D", "E", "F", "N*", "G", "custom"}));
    EXPECT_EQ(flute->currentData().toString(), "E");
    EXPECT_EQ(fieldText(panel, "height"), "1.4");
    EXPECT_EQ(sim.setup().values.value("flute"), "E");
    EXPECT_EQ(sim.setup().values.value("table"), kDinFluteTableName);
}

// A table without the usual default flute starts the flute sample at its first flute.
TEST(SimulatedPanel, AFluteTableWithoutTheUsualFluteStartsAtItsFirst) {
    SimulatedCamera sim;
    sim.setFluteTable({"PLANT", {{"A", 4.7, 8.5, 0.2}}});
    SimulatedPanel panel(sim);
    sim.followMode(CR_FLUTE);
    EXPECT_EQ(sim.setup().modeName, "flute");
    EXPECT_EQ(sim.setup().values.value("flute"), "A");
    EXPECT_EQ(fieldText(panel, "height"), "4.7");
}

// Choosing what sets other values fills them: a step its height on the scale, a calibration
// groove its depth; a value typed elsewhere in the form is kept.
TEST(SimulatedPanel, ChoosingAStepOrGrooveFillsItsSize) {
    SimulatedCamera sim;
    SimulatedPanel panel(sim);
    struct Case {
        const char* sample;
        const char* driver;
        const char* value;
        const char* follower;
        const char* expected;
    };
    const Case cases[] = {
        {"verify-step", "step", "5", "height", "0.5"},
        {"verify-step", "step", "2", "height", "0.2"},
        {"calib-groove", "groove", "3", "depth", "1.8"},
        {"calib-groove", "groove", "1", "depth", "0.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.sample, c.value).toStdString());
        panel.SampleBox->setCurrentIndex(panel.SampleBox->findData(c.sample));
        auto* box = qobject_cast<QComboBox*>(panel.fields.value(c.driver));
        ASSERT_NE(box, nullptr);
        choose(box, c.value);
        EXPECT_EQ(fieldText(panel, c.follower), c.expected);
    }
    // The scale's own heights count.
    panel.SampleBox->setCurrentIndex(panel.SampleBox->findData("verify-step"));
    qobject_cast<QLineEdit*>(panel.fields.value("heights"))
        ->setText("0.11,0.22,0.33,0.44,0.55,0.66,0.77");
    choose(qobject_cast<QComboBox*>(panel.fields.value("step")), "4");
    EXPECT_EQ(fieldText(panel, "height"), "0.44");
    ASSERT_TRUE(panel.applySample());
    EXPECT_EQ(sim.setup().values.value("height"), "0.44");
}

// The panel says what is wrong in its own words, in the operator's language; the command
// line keeps its option names.
TEST(SimulatedPanel, SaysProblemsInItsOwnWords) {
    SimulatedCamera sim;
    SimulatedPanel panel(sim);
    struct Case {
        const char* sample;
        QMap<QString, QString> typed;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"washboard",
         {{"depth", "deep"}},
         "Depth: \"deep\" is not a list of numbers.",
         "Tiefe: „deep“ ist keine Liste von Zahlen."},
        {"crease",
         {{"depth", "deep"}},
         "Depth: \"deep\" is not a number.",
         "Tiefe: „deep“ ist keine Zahl."},
        {"washboard",
         {{"depth", "0.1,0.2"}, {"period", "8"}},
         "Give as many periods as depths.",
         "Bitte so viele Perioden wie Tiefen angeben."},
        {"crease",
         {{"bottom", "2"}},
         "The bottom width must be less than the width.",
         "Die Bodenbreite muss kleiner als die Breite sein."},
        {"crease",
         {{"jitter", "99"}},
         "Jitter: 99 lies outside 0 ... 50.",
         "Zittern: 99 liegt außerhalb von 0 ... 50."},
        {"flute",
         {{"height", "0.1"}, {"material", "0.2"}},
         "The material must be thinner than the flute is high.",
         "Das Material muss dünner sein, als die Welle hoch ist."},
        {"roll",
         {{"tip-radius", "2"}},
         "The tip and valley radii are too large for this height and pitch.",
         "Kopf- und Talradius sind für diese Höhe und Teilung zu groß."},
    };
    for (const bool german : {false, true}) {
        ASSERT_TRUE(LoadLanguage(german ? "German" : "English"));
        panel.SetLanguage();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.english);
            panel.SampleBox->setCurrentIndex(panel.SampleBox->findData(c.sample));
            for (auto it = c.typed.begin(); it != c.typed.end(); ++it)
                qobject_cast<QLineEdit*>(panel.fields.value(it.key()))->setText(it.value());
            EXPECT_FALSE(panel.applySample());
            EXPECT_EQ(panel.ErrorLabel->text(), QString::fromUtf8(german ? c.german : c.english));
        }
    }
    // A sample that does not fit the rows the mode measures is a warning, in words too, and
    // it follows a change of language.
    panel.SampleBox->setCurrentIndex(panel.SampleBox->findData("washboard"));
    qobject_cast<QLineEdit*>(panel.fields.value("depth"))->setText("3");
    EXPECT_TRUE(panel.applySample());
    EXPECT_TRUE(panel.ErrorLabel->text().startsWith("Die Probe reicht über die Kamerazeilen"))
        << panel.ErrorLabel->text().toStdString();
    ASSERT_TRUE(LoadLanguage("English"));
    panel.SetLanguage();
    EXPECT_TRUE(panel.ErrorLabel->text().startsWith("The sample reaches camera rows"));
    EXPECT_FALSE(panel.ErrorLabel->text().contains("--"));
    EXPECT_TRUE(sim.setup().warnings.join("").contains("--base-row"));
}

}  // namespace
}  // namespace qp
