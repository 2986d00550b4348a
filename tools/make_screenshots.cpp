// Takes the pictures of the user manual from the program itself, at build time:
//   qualiprof-screenshots DEMO_HOME OUT_DIR [en] [de]
// For each language it starts the real main window on a copy of the demo home with the simulated
// instrument, on an offscreen screen of 1366 x 768 (a common bench PC), measures the demo images,
// opens every window the manual shows and writes OUT_DIR/<lang>/<name>.png. Any picture that
// cannot be made fails the run with its name, so the manual never shows a stale or empty one.
// QP_SHOTS_TIMES=1 prints the time each picture took.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <ctime>
#include <functional>

#include "app/session_camera.h"
#include "app/ui/about_window.h"
#include "app/ui/main_window.h"
#include "app/ui/program_camera.h"
#include "app/ui/qt_prompts.h"
#include "app/ui/settings_dialog.h"
#include "app/user_prompts.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/sample_image.h"
#include "device/bench_setup.h"
#include "device/ui/calib_frm.h"
#include "device/ui/verify_frm.h"
#include "device/virtual_bench.h"
#include "history/ui/history_window.h"
#include "references/roll_types.h"
#include "references/ui/ref_window.h"
#include "references/ui/roll_ref_window.h"
#include "reports/report_names.h"
#include "results/roll_statistics.h"
#include "results/ui/roll_stat_window.h"

namespace qp {
namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// The roll type the demo roll image is measured against (an E flute of 1.2 mm, as rendered).
const QString kRollType = QStringLiteral("E2800_3");
const QString kRollNo = QStringLiteral("4711");
// A window that does not open in this time is a failure, not a wait.
constexpr int kWindowLimitMs = 20000;

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Lets the windows lay out and paint what they were given.
void settle(int ms = 40) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}

bool copyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(src.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
        if (!QFile::copy(file, target)) return false;
    }
    return true;
}

// A picture that is one colour shows nothing: the window was not drawn.
bool showsSomething(const QImage& img) {
    if (img.isNull() || img.width() < 50 || img.height() < 50) return false;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            if (img.pixel(x, y) != first) return true;
    return false;
}

class Shooter {
  public:
    Shooter(const QString& demoHome, const QString& outDir, const QString& lang)
        : demoHome_(QFileInfo(demoHome).absoluteFilePath()),
          out_(QDir(QFileInfo(outDir).absoluteFilePath()).filePath(lang)),
          lang_(lang) {}

    // The number of pictures that could not be made.
    int run();

  private:
    bool save(const QString& name, const QImage& img);
    bool grabWidget(const QString& name, QWidget* win);
    // A picture of an open window: `prepare` shows what it is to show.
    struct View {
        QString name;
        std::function<void(QWidget*)> prepare;
    };
    // Runs `open` (which may show a modal window and wait in it), waits for `find` to name a
    // visible window, takes a picture of each view of it in turn and closes the window.
    bool grabWindow(const std::function<void()>& open, const std::function<QWidget*()>& find,
                    const QList<View>& views);
    bool measure(const QString& file);
    void measureEarlierFlutes();
    bool shootModes();
    bool rollSeriesAndReport();
    void seedRollHistory();
    bool shootReportPage();
    bool shootWindows();

    QString demoHome_, out_, lang_;
    std::unique_ptr<TFrmMain> w_;
    SilentPrompts prompts_;
    QDockWidget* dock_ = nullptr;
    SessionCamera* camera_ = nullptr;
    QString crease_report_;
    int failures_ = 0;
};

bool Shooter::save(const QString& name, const QImage& img) {
    static QElapsedTimer since;
    if (qEnvironmentVariableIsSet("QP_SHOTS_TIMES"))
        err() << name << " " << (since.isValid() ? since.restart() : (since.start(), 0))
              << " ms, cpu " << std::clock() * 1000 / CLOCKS_PER_SEC << " ms\n";
    const QString path = QDir(out_).filePath(name + QStringLiteral(".png"));
    if (!showsSomething(img)) {
        err() << "qualiprof-screenshots: " << lang_ << "/" << name
              << ": the window shows nothing\n";
        ++failures_;
        return false;
    }
    if (!img.save(path, "PNG")) {
        err() << "qualiprof-screenshots: cannot write " << path << "\n";
        ++failures_;
        return false;
    }
    return true;
}

bool Shooter::grabWidget(const QString& name, QWidget* win) {
    if (!win) {
        err() << "qualiprof-screenshots: " << lang_ << "/" << name << ": no such window\n";
        ++failures_;
        return false;
    }
    settle();
    return save(name, win->grab().toImage());
}

bool Shooter::grabWindow(const std::function<void()>& open, const std::function<QWidget*()>& find,
                         const QList<View>& views) {
    bool taken = true, done = false;
    const QString first = views.value(0).name;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* win = find();
        if (win && win->isVisible()) {
            poll.stop();
            settle();
            for (const View& v : views) {
                if (v.prepare) {
                    v.prepare(win);
                    settle();
                }
                taken = save(v.name, win->grab().toImage()) && taken;
            }
            done = true;
            if (auto* d = qobject_cast<QDialog*>(win))
                d->reject();
            else
                win->close();
            return;
        }
        if (clock.elapsed() > kWindowLimitMs) {
            poll.stop();
            done = true;
            taken = false;
            err() << "qualiprof-screenshots: " << lang_ << "/" << first
                  << ": the window did not open\n";
            ++failures_;
            // Whatever waits instead (a message) is closed, so the run ends.
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    });
    poll.start();
    open();
    while (!done)
        settle(10);
    return taken;
}

bool Shooter::measure(const QString& file) {
    const LoadResult r = w_->session().loadSampleImage(file);
    if (r != LoadResult::Loaded) {
        err() << "qualiprof-screenshots: " << file << " was not measured (" << int(r) << ") "
              << prompts_.messages.join(QStringLiteral("; ")) << "\n";
        ++failures_;
        return false;
    }
    settle();
    return true;
}

// Earlier samples of the same board, so that the history has a series to chart: the demo flute
// rendered again on the virtual bench with its height a little different each time.
void Shooter::measureEarlierFlutes() {
    QFile truth(QStringLiteral("Images/flute.json"));
    if (!truth.open(QIODevice::ReadOnly)) {
        err() << "qualiprof-screenshots: the demo home has no Images/flute.json\n";
        ++failures_;
        return;
    }
    const QJsonObject parameters = QJsonDocument::fromJson(truth.readAll())
                                       .object()
                                       .value(QLatin1String("parameters"))
                                       .toObject();
    QMap<QString, QString> values;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        values.insert(it.key(), it.value().toString());
    const double nominal = values.value(QStringLiteral("height")).toDouble();
    const double offsets[] = {0.012, -0.008, 0.004, -0.015, 0.009, -0.003};
    int seed = 2;
    for (const double offset : offsets) {
        values[QStringLiteral("height")] = QString::number(nominal + offset, 'f', 3);
        values[QStringLiteral("seed")] = QString::number(seed++);
        bench::BenchSetup setup;
        QString error;
        const QString file = QStringLiteral("Images/flute-%1.QPI").arg(seed);
        bench::FrameRenderer renderer;
        if (bench::makeBenchSetup(QStringLiteral("flute"), values, &setup, &error)) {
            QImage img = bench::captureImage(setup, bench::renderCapture(setup, renderer));
            WriteModeMarker(img, setup.mode);
            if (SaveBmpAsPNG(img, file, &error) && measure(file)) continue;
        }
        err() << "qualiprof-screenshots: an earlier flute sample was not measured: " << error
              << "\n";
        ++failures_;
        return;
    }
}

bool Shooter::shootModes() {
    MeasurementSession& s = w_->session();
    measureEarlierFlutes();
    // Loading a sample image presses its mode's button first, as the operator's Load does.
    for (const char* mode : {"washboard", "flute", "crease"})
        if (measure(QStringLiteral("Images/%1.QPI").arg(QLatin1String(mode))))
            grabWidget(QStringLiteral("main-%1").arg(QLatin1String(mode)), w_.get());
    // The crease result as a report, with its series: its first page is the manual's sample.
    const TFrmMain::StatRow& crease = w_->statRows[size_t(ResultPage::Creasing)];
    if (crease.add) crease.add->click();
    if (QPushButton* pdf = crease.pdf) {
        pdf->click();
        settle();
        crease_report_ = s.reports.lastFile;
        // The report page of the main window shows what was written (its viewer draws the
        // pages in the background).
        settle(1000);
        grabWidget(QStringLiteral("main-report"), w_.get());
    }
    // Embossing is measured by a drag from the base to the plateau; it has no page of its own,
    // the operator went back to the crease page.
    w_->ResultPages->setCurrentWidget(w_->CreasePage);
    if (measure(QStringLiteral("Images/embossing.QPI"))) {
        s.EmbossingDrag({200, 372}, {640, 301});
        grabWidget(QStringLiteral("main-embossing"), w_.get());
    }
    return rollSeriesAndReport();
}

// Earlier reports of the demo roll, so that its statistics show a wear trend: the heights of
// today's series, a little higher week by week back, more so in the middle of the roll.
void Shooter::seedRollHistory() {
    MeasurementSession& s = w_->session();
    const TRoll* type = s.roll.types.selected();
    if (!type) return;
    const int n = std::min(s.stats.RollStatCount, type->MPosCount);
    const QDateTime now = QDateTime::currentDateTime();
    for (int week = 11; week >= 1; --week) {
        std::vector<TFlute> data(s.stats.RollStatData.begin(), s.stats.RollStatData.begin() + n);
        for (int j = 0; j < n; ++j) {
            const double middle = 1.0 - std::abs(j - (n - 1) / 2.0) / std::max(1.0, n / 2.0);
            data[size_t(j)].height *= 1.0 + week * (0.002 + 0.0015 * middle);
        }
        const QString line = rollStatLine(ReportStamp(now.addDays(-7 * week)), type->MPosCount,
                                          data, n, s.unitFormat());
        AddRollStatToFile(s.ReportsDirname, type->ID, kRollNo, line);
    }
}

bool Shooter::rollSeriesAndReport() {
    MeasurementSession& s = w_->session();
    const int index = int(s.roll.RollList.indexOf(kRollType));
    if (index < 0) {
        err() << "qualiprof-screenshots: the demo home has no roll type " << kRollType << "\n";
        ++failures_;
        return false;
    }
    s.RollListSelect(index);
    s.roll.RollNo = kRollNo;
    const TRoll* type = s.roll.types.selected();
    if (!type) return false;
    // Every position of the type measured: the series is complete.
    for (int k = 0; k < type->MPosCount; ++k) {
        if (!measure(QStringLiteral("Images/roll.QPI"))) return false;
        s.RollStatbtnClick();
    }
    grabWidget(QStringLiteral("main-roll"), w_.get());
    seedRollHistory();
    w_->CreateRollPDFReportbtn->click();
    settle();
    if (s.reports.lastFile.isEmpty()) {
        err() << "qualiprof-screenshots: the roll report was not written: " << s.reports.lastError
              << "\n";
        ++failures_;
        return false;
    }
    return true;
}

bool Shooter::shootReportPage() {
    QPdfDocument doc;
    if (crease_report_.isEmpty() || doc.load(crease_report_) != QPdfDocument::Error::None ||
        doc.pageCount() < 1) {
        err() << "qualiprof-screenshots: no crease report to show (" << crease_report_ << ")\n";
        ++failures_;
        return false;
    }
    // A4 at 110 dots per inch, the scale of the screenshots in the manual.
    const QSizeF points = doc.pagePointSize(0);
    const QSize size = (points * (110.0 / 72.0)).toSize();
    QImage page = doc.render(0, size);
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, page);
    return save(QStringLiteral("report-page"), paper);
}

bool Shooter::shootWindows() {
    grabWidget(QStringLiteral("simulated-panel"), dock_);

    // The n-th page the operator sees (pages hidden outside debugging are not counted).
    auto page = [](int index) {
        return [index](QWidget* win) {
            auto* tabs = win->findChild<QTabWidget*>();
            for (int i = 0, seen = 0; tabs && i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && seen++ == index) tabs->setCurrentIndex(i);
        };
    };
    // The calibration windows show the live picture of the target: a frame or two has come.
    auto live = [this](QWidget*) {
        int frames = 0;
        const auto c =
            QObject::connect(&camera_->simulated(), &Camera::frameGrabbed, [&frames] { ++frames; });
        QElapsedTimer t;
        t.start();
        while (frames < 2 && t.elapsed() < 5000)
            settle(10);
        QObject::disconnect(c);
    };
    auto modalOf = [](const char* cls) {
        return [cls]() -> QWidget* {
            QWidget* m = QApplication::activeModalWidget();
            return m && m->inherits(cls) ? m : nullptr;
        };
    };
    // The settings as shipped: the history keeps its images (no measurement follows now).
    IniFile(w_->session().cf_inifile)
        .writeText(QStringLiteral("QUALIPROF"), QStringLiteral("HISTORYIMAGES"),
                   QStringLiteral("1"));
    grabWindow([&] { w_->Settings1->trigger(); },
               [&] { return static_cast<QWidget*>(w_->FrmSettings); },
               {{QStringLiteral("settings"), page(0)},
                {QStringLiteral("settings-additional"), page(1)},
                {QStringLiteral("settings-reports"), page(2)},
                {QStringLiteral("settings-history"), page(3)}});
    grabWindow([&] { w_->Calibrate1->trigger(); }, modalOf("qp::CalibFrmWindow"),
               {{QStringLiteral("calibration"), live}});
    grabWindow([&] { w_->Verify1->trigger(); }, modalOf("qp::FrmVerifyWindow"),
               {{QStringLiteral("verification"), live}});
    grabWindow([&] { w_->VerifyScale1->trigger(); }, modalOf("qp::FrmVerifyScaleWindow"),
               {{QStringLiteral("verification-scale"), live}});

    grabWindow([&] { w_->RollRefbtn->click(); },
               [&] { return static_cast<QWidget*>(w_->FrmRollRef); },
               {{QStringLiteral("roll-types"), [&](QWidget*) {
                     TFrmRollRef* f = w_->FrmRollRef;
                     const auto items = f->MTypeListBox->findItems(kRollType, Qt::MatchExactly);
                     if (items.isEmpty()) return;
                     f->MTypeListBox->setCurrentItem(items.first());
                     f->MTypeListBoxClick();
                 }}});
    grabWindow([&] { w_->RollStatbtn->click(); },
               [&] { return static_cast<QWidget*>(w_->RollStatFrm); },
               {{QStringLiteral("roll-statistics"), [&](QWidget*) {
                     TRollStatFrm* f = w_->RollStatFrm;
                     f->RollList->setCurrentIndex(f->RollList->findText(kRollType));
                     f->RollListSelect();
                     if (f->RollNoList->count() > 0) {
                         f->RollNoList->setCurrentRow(0);
                         f->RollNoListClick();
                     }
                 }}});

    // The reference window: the flute tables, then the crease standards (its last page).
    grabWindow([&] { w_->ReferencebtnClick(); }, [&] { return static_cast<QWidget*>(w_->FrmRef); },
               {{QStringLiteral("references"), page(0)},
                {QStringLiteral("references-crease"), [](QWidget* win) {
                     if (auto* tabs = win->findChild<QTabWidget*>())
                         tabs->setCurrentIndex(tabs->count() - 1);
                 }}});
    grabWindow([&] { w_->History1->trigger(); },
               [&] { return static_cast<QWidget*>(w_->FrmHistory); },
               {{QStringLiteral("history"), [](QWidget* win) {
                     // The flute samples: a series of the same board to chart.
                     auto* h = static_cast<history::HistoryWindow*>(win);
                     const int flute = h->modeBox->findData(QStringLiteral("flute"));
                     if (flute < 0) return;
                     h->modeBox->setCurrentIndex(flute);
                     h->refresh();
                 }}});
    // The comment window before a report, as the operator fills it in.
    grabWindow(
        [&] {
            QString comment = QStringLiteral("Line 3, night shift");
            if (QtPrompts* p = w_->qtPrompts()) p->comment(comment);
        },
        modalOf("qp::TFrmComment"), {{QStringLiteral("report-comment"), {}}});
    grabWindow([&] { w_->Info1->trigger(); }, modalOf("qp::TAboutFrm"),
               {{QStringLiteral("about"), {}}});
    return true;
}

int Shooter::run() {
    if (!QDir().mkpath(out_)) {
        err() << "qualiprof-screenshots: cannot make " << out_ << "\n";
        return 1;
    }
    QTemporaryDir home;
    if (!home.isValid() || !copyTree(demoHome_, home.path())) {
        err() << "qualiprof-screenshots: cannot copy the demo home " << demoHome_ << "\n";
        return 1;
    }
    {
        QFile ini(home.filePath(QStringLiteral("QUALIPROF.INI")));
        if (!ini.open(QIODevice::WriteOnly)) return 1;
        // The history keeps no images while measuring: writing them would only slow the run.
        ini.write(QStringLiteral("[QUALIPROF]\r\nLanguage=%1\r\nCAMERA=SIMULATED\r\n"
                                 "HISTORYIMAGES=0\r\n")
                      .arg(lang_ == QLatin1String("de") ? QStringLiteral("German")
                                                        : QStringLiteral("English"))
                      .toLatin1());
    }
    const QString old = QDir::currentPath();
    QDir::setCurrent(home.path());
    w_ = std::make_unique<TFrmMain>();
    w_->setPrompts(&prompts_);
    prompts_.answerYes = false;
    const ProgramCamera camera = installProgramCamera(*w_);
    dock_ = camera.dock;
    camera_ = &camera.camera;
    w_->show();
    w_->setWindowState(Qt::WindowMaximized);
    QElapsedTimer t;
    t.start();
    while (w_->session().FirstActivate && t.elapsed() < kWindowLimitMs)
        settle(30);
    if (w_->session().FirstActivate) {
        err() << "qualiprof-screenshots: the main window did not start\n";
        return 1;
    }
    // What an operator types before measuring: it goes with every result into the history.
    w_->OperatorEdit->setText(QStringLiteral("M. Weber"));
    w_->SampleEdit->setText(QStringLiteral("B-2207"));
    w_->OrderEdit->setText(QStringLiteral("A-10442"));
    settle(300);

    shootModes();
    shootReportPage();
    shootWindows();

    w_->session().camera().stopPreview();
    w_.reset();
    LoadLanguage(QStringLiteral("English"));
    QDir::setCurrent(old);
    return failures_;
}

QtMessageHandler qtHandler = nullptr;

// The offscreen screen has no window manager to raise windows or take size hints: its notes
// about that are no news at each build.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (qtHandler) qtHandler(type, context, text);
}

}  // namespace
}  // namespace qp

int main(int argc, char** argv) {
    // The screen of a bench PC, whatever the machine that builds the manual has.
    QTemporaryDir config;
    const QString screen = config.filePath(QStringLiteral("screen.json"));
    {
        QFile f(screen);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(QStringLiteral("{\"synchronousWindowSystemEvents\": false, "
                               "\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                               "\"bench\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(qp::kScreenWidth)
                    .arg(qp::kScreenHeight)
                    .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toLocal8Bit());
    qp::qtHandler = qInstallMessageHandler(qp::quietHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUALIPROF"));
    QStringList args = app.arguments();
    if (args.size() < 3) {
        qp::err() << "usage: qualiprof-screenshots DEMO_HOME OUT_DIR [en] [de]\n";
        return 2;
    }
    QStringList langs = args.mid(3);
    if (langs.isEmpty()) langs = {QStringLiteral("en"), QStringLiteral("de")};
    int failures = 0;
    for (const QString& lang : langs) {
        if (lang != QLatin1String("en") && lang != QLatin1String("de")) {
            qp::err() << "qualiprof-screenshots: unknown language " << lang << " (en, de)\n";
            return 2;
        }
        failures += qp::Shooter(args[1], args[2], lang).run();
    }
    if (failures > 0) {
        qp::err() << "qualiprof-screenshots: " << failures << " picture(s) could not be made\n";
        return 1;
    }
    return 0;
}
