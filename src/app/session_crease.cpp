// Crease mode as the session runs them: result grid, the crease analysis of the
// long profile, the result picture, the crease standards in force and the tolerance colours.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "modes/crease.h"
#include "results/result_labels.h"

namespace qp {

void MeasurementSession::InitSetupGrid(bool all) {
    GridTable& g = crease.SetupGrid;
    SetupGridCaptions(g, Units);
    g.clearColumn(1, 1);
    crease.SetupCellTol = WhiteCreaseRows();
    initCreaseStatistics(all);
    emit gridsChanged();
    RedrawResImg();
}

void MeasurementSession::AnalyzeCrease(LongLineArray& line, std::int32_t length, long double m,
                                       long double c) {
    setProgressColor(colorFromBGR(colors::clBlue));
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
    crease.reason.clear();
    if (CalcCrease(line, length, m, c, ImgCalibration, *ActCR, &crease.reason)) {
        DrawCreaseOverlay(dbmp, *ActCR, length, m, c, ImgRotate, sina, cosa);
        RescaleCrease(*ActCR, line, length);
    } else {
        setStatus(2, crease.reason);
    }
    showAnalysisImage();
    ShowCorrugatedCreasingResult();
    stats.measured(CR_CREASE, !ActCR->cleared);
    // A scan without a crease adds nothing to the series.
    if (!ActCR->cleared && stats.StatActive) AddStatistik();
    CheckTolCrease();
    RedrawResImg();
    setProgressColor(colorFromBGR(colors::clBlack));
    setProgress(100);
}

void MeasurementSession::ShowCreaseResult() {
    InitSetupGrid(false);
    // The crease record is GCRMessNeg whatever mode is on; the summary is only the crease's
    // while the crease result is the captured one.
    const TRilloxMess& r = GCRMessNeg;
    const TCreaseValues v = CreaseValues(r, ImgCalibration);
    if (capcreasetype == CR_CREASE) {
        GRillox.height = v.height;
        GRillox.beadwidth = v.beadwidth;
        GRillox.beadwidth2 = v.beadwidth2;
        GRillox.symmetry = v.symmetry;
        GRillox.Cavity = v.Cavity;
    }
    if (r.cleared) return;  // nothing found: the cells stay empty
    const TUnitFormat f = unitFormat();
    GridTable& g = crease.SetupGrid;
    const auto texts = CreaseValueTexts(f, v);
    for (int row = 1; row <= kCreaseRows; ++row)
        g.setText(1, row, texts[size_t(row - 1)]);
    emit gridsChanged();
}

void MeasurementSession::ShowCrease() {
    if (MyResImg.isNull()) return;
    QPainter g(&MyResImg);
    ClearResImg(g, 30, ImgCalibration.PixelPerInch * 1.5 / 254);
    TCreasePicture p;
    p.current = ActCR;
    p.previous = HistOn ? &OldCrease : nullptr;
    p.spine = stats.StatActive ? &SpineLine : nullptr;
    p.spinemax = Spinemax;
    p.ZFaktor = ImgCalibration.ZFaktor;
    p.CImgf = CImgf;
    qp::ShowCrease(g, p, false);
}

namespace {

// Shipped databases are small; one this large is no standards database.
constexpr qint64 kMaxShippedDatabaseBytes = 64LL * 1024 * 1024;

// The home folder's database made from the one shipped beside the program; the reason when it
// cannot be.
QString seedDatabase(const QString& shipped, const QString& home) {
    QFile in(shipped);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    if (in.size() > kMaxShippedDatabaseBytes) return QStringLiteral("too large");
    const QByteArray bytes = in.read(kMaxShippedDatabaseBytes + 1);
    if (bytes.size() > kMaxShippedDatabaseBytes) return QStringLiteral("too large");
    if (!QDir().mkpath(QFileInfo(home).absolutePath()))
        return QStringLiteral("the folder cannot be made");
    QString why;
    return writeFileAtomic(home, bytes, &why) ? QString() : why;
}

}  // namespace

void MeasurementSession::OpenDatabase() {
    // The standards the user edits live in the home folder; the database beside the program is
    // the shipped default the home copy is made from on first use (the program's folder may be
    // read-only and is shared by every user).
    const QString home =
        crease.databasePath.isEmpty() ? CreaseDatabasePath(HomeDir) : crease.databasePath;
    const QString shipped = crease.shippedDatabasePath.isEmpty()
                                ? CreaseDatabasePath(QCoreApplication::applicationDirPath())
                                : crease.shippedDatabasePath;
    QString path = home;
    QString seedProblem;
    if (!QFileInfo::exists(home) && QFileInfo(shipped).isFile()) {
        // A command that measures writes nothing but its outputs: it reads the shipped one.
        if (headless)
            path = shipped;
        else
            seedProblem = seedDatabase(shipped, home);
        if (!seedProblem.isEmpty()) path = shipped;
    }
    const auto access = headless || path == shipped ? CreaseStandards::Access::ReadOnly
                                                    : CreaseStandards::Access::ReadWrite;
    const auto status = crease.standards.open(path, access);
    if (status == CreaseStandards::OpenStatus::Open && seedProblem.isEmpty()) return;
    QString why;
    switch (status) {
        case CreaseStandards::OpenStatus::Open:
            // Read from beside the program; a save there fails with its own reason.
            why = MessageText(txt::StandardsNotCopied)
                      .arg(QDir::toNativeSeparators(home), seedProblem);
            break;
        case CreaseStandards::OpenStatus::NotFound:
            why = LanguageText(sec::DATABASE, 8);
            break;
        case CreaseStandards::OpenStatus::Locked:
            why = LanguageText(sec::DATABASE, 7) + QLatin1Char('\n') +
                  MessageText(txt::StandardsLocked).arg(crease.standards.lastError());
            break;
        case CreaseStandards::OpenStatus::NotStandards:
            why = LanguageText(sec::DATABASE, 7) + QLatin1Char('\n') +
                  MessageText(txt::StandardsNotADatabase).arg(crease.standards.lastError());
            break;
        case CreaseStandards::OpenStatus::NotConnected:
            why = LanguageText(sec::DATABASE, 7) + QLatin1Char('\n') + crease.standards.lastError();
            break;
    }
    prompts().message(QDir::toNativeSeparators(path) + QLatin1Char('\n') + why);
}

void MeasurementSession::InitRefList(int aIndex) {
    CreaseStandards& db = crease.standards;
    QStringList list{QStringLiteral("NONE")};
    const auto cur = db.current();
    const QString remembered = cur ? cur->StandardID : QString();
    list << db.ids();
    crease.StandardIDCombo = list;
    db.setCurrent(db.RecordCount() - 1);
    crease.StandardIDIndex = 0;
    if (cur) {
        db.Locate(remembered);
        if (aIndex < 0) {
            const int at = list.indexOf(remembered);
            crease.StandardIDIndex = at >= 0 ? at : 0;
        }
    }
    CheckTolCrease();
    emit standardsChanged();
}

bool MeasurementSession::CheckTolCrease() {
    crease.SetupCellTol = WhiteCreaseRows();
    crease.SetupStatTol = WhiteCreaseRows();
    const QString id = crease.StandardIDText();
    bool selected = crease.StandardIDIndex >= 0 && id != QLatin1String("NONE");
    const bool located = selected && crease.standards.Locate(id);
    // A database that cannot be read (another program holds it) judges nothing; the operator
    // is told once, not left to take the white cells for "in tolerance".
    const QString dbError = selected && !located ? crease.standards.lastError() : QString();
    if (!dbError.isEmpty() && dbError != crease.reportedError)
        prompts().message(QDir::toNativeSeparators(crease.standards.path()) + QLatin1Char('\n') +
                          (crease.standards.lastErrorLocked()
                               ? MessageText(txt::StandardsLocked).arg(dbError)
                               : dbError));
    crease.reportedError = dbError;
    if (located) {
        if (const auto s = crease.standards.current()) {
            const TCreaseChecks checks = ReadCreaseChecks(IniFile(cf_inifile));
            const TUnitFormat f = unitFormat();
            auto inMm = [&](double h, double w, double w2, double sym, double cav) {
                return CreaseInMm(f, {h, w, w2, sym, cav});
            };
            crease.SetupCellTol =
                JudgeCrease(inMm(GRillox.height, GRillox.beadwidth, GRillox.beadwidth2,
                                 GRillox.symmetry, GRillox.Cavity),
                            *s, checks);
            if (stats.StatCount > 0)
                crease.SetupStatTol =
                    JudgeCrease(inMm(stats.HStat.AV, stats.WStat.AV, stats.W2Stat.AV,
                                     stats.SStat.AV, stats.CStat.AV),
                                *s, checks);
        }
    }
    // The result grid carries its marks; the statistics grid reads SetupStatTol.
    for (int r = 1; r <= kCreaseRows; ++r) {
        const std::int32_t colour = crease.SetupCellTol[size_t(r)];
        const bool marked = colour != kTolWhite && !crease.SetupGrid.text(1, r).isEmpty();
        crease.SetupGrid.setMark(1, r, marked ? colorFromBGR(std::uint32_t(colour)) : QColor());
    }
    emit gridsChanged();
    return selected;
}

void MeasurementSession::StandardIDComboChange(int index) {
    crease.StandardIDIndex = index;
    CheckTolCrease();
    emit standardsChanged();
}

}  // namespace qp
