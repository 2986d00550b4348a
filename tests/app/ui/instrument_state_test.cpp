// The main window says what state the instrument is in: the simulated instrument (with AUTO
// falling back to it, or chosen), no calibration or one made on the simulated instrument, and a
// snapshot button that cannot be read.

#include <QLabel>
#include <QStatusBar>
#include <QTextBrowser>

#include "app/ui/about_window.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "main_window_fixture.h"

namespace qp::testing {
namespace {

enum class Cal { None, Real, Simulated };

struct StateCase {
    const char* name;
    bool simulated;
    bool fallback;
    ButtonProblem button;
    Cal calibration;
};

const StateCase kCases[] = {
    {"auto-fell-back", true, true, {}, Cal::None},
    {"simulated-chosen", true, false, {}, Cal::Simulated},
    {"real-calibrated", false, false, {}, Cal::Real},
    {"button-refused", false, false, {ButtonProblem::Refused, "/dev/input/event3"}, Cal::Real},
    {"button-absent", false, false, {ButtonProblem::NoDevice, {}}, Cal::None},
};

class InstrumentState : public MainWindowFixture, public ::testing::WithParamInterface<StateCase> {
  protected:
    void prepareHome() override {
        const Cal cal = GetParam().calibration;
        if (cal == Cal::None) return;
        IniFile ini(QDir(home.path()).filePath("QUALIPROF.INI"));
        ASSERT_TRUE(ini.writeEntries(
            {{"QUALIPROF", "SERIAL", "04711"},
             {"QUALIPROFCAL", "TOP", "192"},
             {"QUALIPROFCAL", "SIZE", "830"},
             {"QUALIPROFCAL", "PixelPerInch", "3312"},
             {"QUALIPROFCAL", "ZFaktor", "1500"},
             {"QUALIPROFCAL", "ZN2Faktor", "0"},
             {"QUALIPROFCAL", "ZN1Faktor", "0.6"},
             {"QUALIPROFCAL", "ZNOffset", "0"},
             {"QUALIPROFCAL", "CALDATE", "2026-12-01 09:30"},
             {"QUALIPROFCAL", "CALSIMULATED", cal == Cal::Simulated ? "1" : "0"}}));
    }
    void configureCamera(FakeCamera& c) override {
        c.simulatedCamera = GetParam().simulated;
        c.fallback = GetParam().fallback;
        c.problem = GetParam().button;
    }
    QString stateLabel() const {
        auto* l = w->findChild<QLabel*>("InstrumentState");
        return l && l->isVisible() ? l->text() : QString();
    }
};

TEST_P(InstrumentState, StartMessagesTitleStatusAboutAndReportLines) {
    const StateCase& k = GetParam();
    MeasurementSession& s = w->session();
    // At start: the camera message with the simulated instrument only when AUTO fell back, and
    // the unreadable button once with its fix.
    const QString simText = MessageText(txt::SimulatedInstead);
    const auto said = [&](const QString& part) {
        for (const QString& m : prompts.messages)
            if (m.contains(part)) return true;
        return false;
    };
    EXPECT_EQ(said(simText), k.fallback);
    EXPECT_EQ(said("group \"input\""), k.button.kind == ButtonProblem::Refused);
    if (k.button.kind == ButtonProblem::Refused) {
        EXPECT_TRUE(said(k.button.device));
    }
    EXPECT_EQ(said("offers no input device"), k.button.kind == ButtonProblem::NoDevice);
    const qsizetype told = prompts.messages.size();
    s.RefreshbtnClick();
    EXPECT_EQ(prompts.messages.size(), told);  // said once, not at each Refresh

    EXPECT_EQ(w->windowTitle().endsWith(" \u2014 Simulated instrument"), k.simulated);
    const QString state = stateLabel();
    EXPECT_EQ(state.contains("Simulated instrument"), k.simulated) << state.toStdString();
    EXPECT_EQ(state.contains("not calibrated"), k.calibration == Cal::None);
    EXPECT_EQ(state.contains("calibrated on the simulated instrument"),
              k.calibration == Cal::Simulated);
    EXPECT_EQ(state.isEmpty(), !k.simulated && k.calibration == Cal::Real);

    TAboutFrm about(makerBranding(), s);
    about.refresh();
    const QString a = about.Instrument->toPlainText();
    EXPECT_EQ(a.contains("Simulated instrument"), k.simulated);
    if (k.simulated) {
        EXPECT_FALSE(a.contains(LanguageText(txt::AboutConnected)));
    }

    const QStringList lines = s.reportStateLines(k.simulated);
    EXPECT_EQ(lines.first() == "Simulated instrument \u2014 not a measurement of a sample",
              k.simulated);
    const QString cal = lines.last();
    if (k.calibration == Cal::None)
        EXPECT_EQ(cal, "Calibration: not calibrated");
    else
        EXPECT_TRUE(cal.startsWith("Calibration of 2026-12-01 09:30, instrument SN 04711"))
            << cal.toStdString();
    EXPECT_EQ(cal.contains("calibrated on the simulated instrument"),
              k.calibration == Cal::Simulated);
}

// While a scan waits, the status bar says the position, what to do and that Refresh aborts; with
// an unreadable button Capture moves the scan on instead of returning to the live view.
TEST_P(InstrumentState, ScanWaitingSaysWhatToDoAndCaptureStandsInForAnUnreadableButton) {
    const StateCase& k = GetParam();
    MeasurementSession& s = w->session();
    s.WashboardbtnClick();
    s.view.scanPosition = 2;
    camera->scanWaiting = true;
    s.MaxPrev = false;  // what the capture that started the scan left
    emit s.viewChanged();
    auto* hint = w->findChild<QLabel*>("CaptureHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().contains("position 2 of 5")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains("position 3"));
    EXPECT_TRUE(hint->text().contains("Refresh aborts"));
    EXPECT_EQ(hint->text().contains("snapshot button"), k.button.kind == ButtonProblem::None);

    const int captures = camera->captures;
    QTest::keyClick(w.get(), Qt::Key_F2);
    const bool standsIn = k.button.kind != ButtonProblem::None;
    EXPECT_EQ(camera->standIns, standsIn ? 1 : 0);
    // Standing in, Capture leaves the scan's view alone; otherwise it does what it always did.
    EXPECT_EQ(s.MaxPrev, !standsIn);
    EXPECT_EQ(camera->captures, captures);
}

INSTANTIATE_TEST_SUITE_P(States, InstrumentState, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             QString n = info.param.name;
                             return n.remove('-').toStdString();
                         });

}  // namespace
}  // namespace qp::testing
