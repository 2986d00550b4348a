// The report buttons of the result pages: the comment, the file and folder, the content of
// each kind from the engine tables and session fields (texts as displayed), the report on the
// "PDF-REPORT" page.

#include <QDir>
#include <QPainter>

#include "app/brands.h"
#include "app/report_logo.h"
#include "app/report_target.h"
#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "modes/crease.h"
#include "reports/report_names.h"
#include "results/result_labels.h"
#include "results/roll_picture.h"
#include "results/roll_statistics.h"

namespace qp {

namespace {

// Looks up caption k of the MAINPANEL section in the loaded language, so report titles match the
// page captions on screen.
QString pageCaption(int k, const char* designed) {
    return LanguageText(QStringLiteral("MAINPANEL"), k);
}

// Looks up text k of the DATABASE section in the loaded language; it labels the crease standard
// fields and reference rows.
QString databaseText(int k, const char* designed) {
    return LanguageText(QStringLiteral("DATABASE"), k);
}

// The crease reference grid as the reference window shows a standard.
std::vector<std::vector<QString>> creaseReferenceRows(const TCreaseStandard& s,
                                                      const TUnitFormat& f, const IniFile& ini) {
    // Converts a millimetre value to the session's display units and trims the padding, so the
    // cells hold bare numbers.
    auto v = [&](double mm) { return f.StrRefmm2Units(mm).trimmed(); };
    std::vector<std::vector<QString>> rows;
    // The header row has an empty first cell above the caption column, then REF, +TOL and -TOL.
    rows.push_back(
        {QString(), QStringLiteral("REF"), QStringLiteral("+TOL"), QStringLiteral("-TOL")});
    rows.push_back({databaseText(14, "Crease Depth"), v(s.Depth), v(s.D_Ptol), v(s.D_Mtol)});
    // Each optional row appears only when its ini flag is set, so the table has between two rows
    // (header and depth) and six.
    if (readFlag(ini, keys::CHECKWIDTH))
        rows.push_back({databaseText(16, "Bead Width"), v(s.Width), v(s.W_Ptol), v(s.W_Mtol)});
    if (readFlag(ini, keys::CHECKWIDTH2))
        rows.push_back({databaseText(18, "Bead Width 2"), v(s.Width2), v(s.W2_Ptol), v(s.W2_Mtol)});
    if (readFlag(ini, keys::CHECKSYMMETRY))
        rows.push_back({databaseText(20, "Symmetry"), v(s.Symmetry), v(s.S_tol)});
    // Symmetry and cavity have a single tolerance, so their rows have three cells instead of four;
    // cavity is formatted through StrRefmm2ToUnits2 rather than v.
    if (readFlag(ini, keys::CHECKCAVITY))
        rows.push_back({databaseText(22, "Cavity"), StrRefmm2ToUnits2(f, s.Cavity).trimmed(),
                        StrRefmm2ToUnits2(f, s.C_tol).trimmed()});
    return rows;
}

// Reads column col of every row, top to bottom, into one string per row; a grid with no rows gives
// an empty list.
QStringList columnTexts(const GridTable& g, int col) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.text(col, r);
    return out;
}

}  // namespace

// Hands the brand logo for ProductName to the free LoadReportFiles of the same name.
void MeasurementSession::LoadReportFiles() {
    qp::LoadReportFiles(*this, BrandLogo(ProductName));
}

// Builds the report model for one kind from session fields without changing them. The title and
// the content block are both chosen by kind, and any kind other than Washboard, Flute or Crease
// gets the roll title and roll content.
TMeasurementReport MeasurementSession::ReportContent(TReportKind kind) const {
    TMeasurementReport r;
    r.kind = kind;
    const TUnitFormat f = unitFormat();
    TReportHead& h = r.head;
    switch (kind) {
        case TReportKind::Washboard:
            h.title = ProductName + QStringLiteral(" WBE REPORT");
            break;
        case TReportKind::Flute:
            h.title = ProductName + QLatin1Char(' ') + pageCaption(3, "Single Face");
            break;
        case TReportKind::Crease:
            h.title = ProductName + QLatin1Char(' ') + pageCaption(4, "Creasing");
            break;
        default:
            h.title = ProductName + QLatin1Char(' ') + pageCaption(5, "Corrugated Roll");
            break;
    }
    // A loaded logo takes precedence; without one, the brand logo for ProductName is used.
    h.logo = LogoBmp.isNull() ? BrandLogo(ProductName) : LogoBmp;
    h.text = ReportText;
    h.dateText = reports.sdr;
    h.OutputFilename = OutputFilename;
    h.comment = reports.comment;

    // The main image in a 1280 x 1024 picture and the result picture (kinds 1-3).
    auto pictures = [this] {
        return TReportPictures{CopyTopLeft(AnalyseImg, 1280, 1024), MyResImg};
    };
    switch (kind) {
        case TReportKind::Washboard: {
            TWashboardReport& w = r.washboard;
            w.WBE = view.WBELabel;
            // The washboard report takes its own 1280 x 640 copy instead of the shared pictures
            // pair.
            w.analysed = CopyTopLeft(AnalyseImg, 1280, 640);
            w.stat = stats.WBEStatResGrid;
            w.fluteLabel = MeasResultText(2);
            w.fluteName = flute.WBEFlutelistText;
            w.refWBE = flute.WBERefEdit;
            w.tol = flute.WBETolEdit;
            // The list holds the first column of the WBE statistics grid, one entry per row.
            w.list = columnTexts(stats.WBEStatGrid, 0);
            break;
        }
        case TReportKind::Flute: {
            TFluteReport& fl = r.flute;
            fl.pictures = pictures();
            fl.grid = flute.SFGrid;
            fl.stat = stats.SFStat;
            fl.materialNote = flute.MaterialNote;
            // Only a flute of the table in force has a block; FLUTEREF read as a number may
            // name none.
            if (GFluteRef >= 0 && GFluteRef < FluteCount(fluteRef.CFLUTES)) {
                const TFLUTE& t = fluteRef.CFLUTES.Ref[size_t(GFluteRef)];
                auto v = [&](int i) { return f.StrRefmm2Units(t.values[size_t(i)]).trimmed(); };
                const QString pm = PerLengthSuffix(f.Units);
                // Height and pitch show the reference joined to its tolerance by a plus-minus
                // sign, e.g. 4.70±0.10. The flutes-per-length label gets the unit's suffix, and
                // take-up is a plain number with two decimals.
                fl.reference = std::array<std::pair<QString, QString>, 7>{{
                    {MeasResultText(2), t.name},
                    {MeasResultText(10), v(F_HEIGHT) + QChar(0xB1) + v(F_HTOL)},
                    {MeasResultText(11), v(F_PITCH) + QChar(0xB1) + v(F_PTOL)},
                    {MeasResultText(1), v(F_M)},
                    {MeasResultText(18), v(F_CALIPER)},
                    {MeasResultText(5) + pm, f.StrPerMeter(t.values[F_FPM]).trimmed()},
                    {MeasResultText(19), QString::number(t.values[F_TAKEUP], 'f', 2)},
                }};
            }
            // The loop stops at whichever is smaller, the series count or the stored entries. With
            // a count of 12 and 10 entries, 10 lines are written and nothing is read past the end.
            for (int i = 0; i < stats.SFStatCount && i < int(stats.SFStatData.size()); ++i) {
                fl.heights << f.StrUnits(stats.SFStatData[size_t(i)].height);
                fl.pitches << f.StrUnits(stats.SFStatData[size_t(i)].pitch);
            }
            break;
        }
        case TReportKind::Crease: {
            TCreaseReport& c = r.crease;
            c.pictures = pictures();
            c.grid = crease.SetupGrid;
            c.stat = stats.SetupStat;
            c.cellTol = crease.SetupCellTol;
            c.statTol = crease.SetupStatTol;
            const auto standard = crease.standards.current();
            // A standard block is added only when a standard is current and its ID text is neither
            // "NONE" nor empty.
            if (standard && crease.StandardIDText() != QLatin1String("NONE") &&
                !crease.StandardIDText().isEmpty()) {
                TCreaseReport::Standard s;
                s.fields = {{
                    {databaseText(9, "Standard:"), standard->StandardID},
                    {databaseText(13, "Material:"), standard->Material},
                    {databaseText(10, "Tool:"), f.StrRefmm2Units(standard->Tool).trimmed()},
                    {databaseText(11, "Caliper:"), f.StrRefmm2Units(standard->Caliper).trimmed()},
                    {databaseText(12, "Compressed:"),
                     f.StrRefmm2Units(standard->Compressed).trimmed()},
                }};
                // The check flags are read from the ini file each time, so a changed setting shows
                // up in the next report.
                s.rows = creaseReferenceRows(*standard, f, IniFile(cf_inifile));
                c.standard = s;
            }
            for (int i = 0; i < stats.StatDataCount && i < int(stats.StatData.size()); ++i) {
                const TCreaseStat& d = stats.StatData[size_t(i)];
                // Each record row holds the formatted depth, width, second width, symmetry and
                // cavity of one series entry.
                c.records.push_back({CreaseValueTexts(f, {d.h, d.w, d.w2, d.s, d.c})});
            }
            break;
        }
        default: {
            TRollReport& rr = r.roll;
            rr.pictures = pictures();
            rr.grid = roll.RollGrid;
            rr.stat = stats.RollStat;
            // Without a selected roll type, the report has no type block.
            if (const TRoll* t = roll.types.selected()) {
                TRollReport::Type type;
                type.listLabel = LanguageText(QStringLiteral("ROLLREF"), 1);
                type.numberLabel = LanguageText(txt::RollNumberLabel);
                type.type = t->ID;
                type.number = roll.RollNo;
                type.flute = {{
                    {LanguageText(QStringLiteral("ROLLREF"), 7), t->Flute},
                    {LanguageText(QStringLiteral("ROLLREF"), 8), QString::number(t->FH, 'f', 3)},
                    {LanguageText(QStringLiteral("ROLLREF"), 9), QString::number(t->FR, 'f', 3)},
                }};
                // The roll picture is drawn from the type's width and positions, the series count
                // and the per-entry wear colours.
                type.picture = DrawRoll(LoadRollPicture(HomeDir), t->W, rollPositions(*t),
                                        stats.RollStatCount, rollWearColours());
                rr.type = type;
            }
            for (int i = 0; i < stats.RollStatCount && i < int(stats.RollStatData.size()); ++i) {
                rr.heights << f.StrUnits(stats.RollStatData[size_t(i)].height);
                rr.pitches << f.StrUnits(stats.RollStatData[size_t(i)].pitch);
            }
            // This list is empty when no roll type is selected, because rollWearColours returns
            // nothing then.
            rr.heightFlags = rollWearColours();
            break;
        }
    }
    return r;
}

// Records the error for later queries and shows it. It returns an empty path so callers can return
// its result directly as their failure value.
QString MeasurementSession::reportNotWritten(const QString& error) {
    reports.lastError = error;
    prompts().message(error);
    return QString();
}

bool MeasurementSession::writeReport(const QString& path, TReportDoc doc, bool simulated) {
    doc.warnings = reports.warnings;
    // A calibration saved in the window open now is the one the report names.
    readCalibrationState();
    // Every page is stamped with the state lines, which also mark a simulated image or series.
    StampPages(doc, reportStateLines(simulated));
    QString error;
    // A file the user chose is replaced; a named one never replaces another report.
    QString written = path;
    // With no --out file, written receives the name WriteReport actually used, and lastFile
    // records that name. With an --out file, the path is kept exactly as given.
    if (!WriteReport(path, doc, &error, reports.outFile.isEmpty() ? &written : nullptr)) {
        reportNotWritten(error);
        return false;
    }
    // lastDoc and lastFile change only on success, so a failed write leaves lastFile as CreatePDF
    // cleared it.
    reports.lastDoc = std::move(doc);
    reports.lastFile = written;
    return true;
}

QString MeasurementSession::CreatePDF(int kindIndex, const QDateTime& time) {
    // Only indexes 0 to 3 are accepted; any other value returns an empty path with no message and
    // no change to state.
    if (kindIndex < 0 || kindIndex > 3) return QString();
    const auto kind = TReportKind(kindIndex);
    // Ties the report kind to the mode whose statistics series it closes; the roll kind maps to
    // CR_ROLL.
    const TCREASETYPE seriesMode = kind == TReportKind::Washboard ? CR_WASHBOARD
                                   : kind == TReportKind::Flute   ? CR_FLUTE
                                   : kind == TReportKind::Crease  ? CR_CREASE
                                                                  : CR_ROLL;
    // This is read before StatOff, so the end of the method can still tell whether the switch had
    // been on.
    const bool seriesWasOn = *stats.activeOf(seriesMode);
    StatOff();
    // SetReportEmpty: the viewer lets go of the last report before a new one is made.
    reports.lastFile.clear();
    reports.lastError.clear();
    emit reportCleared();

    // The file stamp and the header date come from the same time, so the file name, the header and
    // the roll line agree.
    const QString stamp = ReportStamp(time);
    reports.sdr = ReportDateText(time);
    reports.warnings.clear();
    // Font warnings are kept for the document even in headless runs; only the message boxes are
    // skipped there.
    reports.JPFontName = SetRepFont(Sprache, &reports.warnings);
    if (!headless)
        for (const QString& w : reports.warnings)
            prompts().message(w);

    TReportNameParts parts;
    parts.FileJob = FileJob;
    // Only the roll report records a line of the roll's series: the other kinds have no roll.
    const TRoll* rollType = kind == TReportKind::Roll ? roll.types.selected() : nullptr;
    if (rollType) {
        // The comment window opens prefilled with the roll part, which replaces the comment kept
        // from the previous report.
        parts.rollPart = rollPart(rollType->ID, roll.RollNo);
        reports.comment = parts.rollPart;
    }

    // Cancel (or closing the window) makes no report.
    if (!prompts().comment(reports.comment)) return QString();
    parts.comment = reports.comment;

    QString error;
    BusyScope busy(*this);
    QString path = ReportTarget(*this, reports.outFile, kind, parts, stamp, &error);
    // An empty path means no target could be found; the reason is shown and nothing further is
    // written.
    if (path.isEmpty()) return reportNotWritten(error);
    TMeasurementReport content = ReportContent(kind);
    content.head.fileName = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    TReportDoc doc = LayoutMeasurementReport(content, reports.JPFontName);
    // This existence check runs before writing, so that if the roll line fails below, a newly
    // created file is removed while a file the user chose is left in place.
    const bool replaces = QFileInfo::exists(path);  // only a file the user chose
    const TStatPage* page = stats.pageOf(seriesMode);
    // The report is marked simulated if the live image is simulated or if the series page says its
    // values are.
    if (!writeReport(path, std::move(doc), imageSimulated || (page && page->simulated)))
        return QString();
    // path now holds the name actually written, which may differ from the target when no --out
    // file was given.
    path = reports.lastFile;
    // The roll's line records a report that exists: a failed report (or its retry) adds none,
    // and a new report whose line cannot be written is not kept, so a retry makes both.
    if (rollType) {
        const QString line = rollStatLine(stamp, rollType->MPosCount, stats.RollStatData,
                                          stats.RollStatCount, unitFormat());
        QString why;
        // An empty return from AddRollStatToFile counts as a failure to record the line.
        if (AddRollStatToFile(ReportsDirname, rollType->ID, roll.RollNo, line, &why).isEmpty()) {
            if (!replaces) QFile::remove(path);
            reports.lastFile.clear();
            return reportNotWritten(why);
        }
    }
    // lastContent is set only after both the report and any roll line succeed.
    reports.lastContent = std::move(content);

    // The report holds the series: nothing of it is lost any more.
    stats.saved(seriesMode);
    // The crease series restarts only once its report exists; the measurement shown is in the
    // report and does not start the next series.
    if (kind == TReportKind::Crease) {
        InitSetupGrid(true);
        stats.InitStatistic(true);
        stats.creasePage.countLabel = QStringLiteral("---");
        stats.creasePage.shown = ShownMeasurement::NotAddable;
        StatOff();
    }
    // The switch was released by the report; the page says so, or the next captures would be
    // left out without a word.
    if (seriesWasOn) stats.pageOf(seriesMode)->note = MessageText(txt::SeriesOffAfterReport);
    emit statisticsChanged();
    // The view switches to the report page, and reportShown carries the written path to the
    // viewer.
    view.page = ResultPage::PdfReport;
    emit reportShown(path);
    emit viewChanged();
    return path;
}

// Writes a roll statistics report from content the caller prepared. It opens no comment window and
// changes no series; afterwards the written file is opened through prompts.
QString MeasurementSession::CreateRollStatisticsReport(TRollStatisticsReport content,
                                                       const QString& id, const QDateTime& time) {
    reports.lastError.clear();
    const QString stamp = ReportStamp(time);
    reports.sdr = ReportDateText(time);
    reports.warnings.clear();
    reports.JPFontName = SetRepFont(Sprache, &reports.warnings);
    TReportNameParts parts;
    parts.rollID = id;
    QString error;
    BusyScope busy(*this);
    const QString path =
        ReportTarget(*this, reports.outFile, TReportKind::RollStatistics, parts, stamp, &error);
    if (path.isEmpty()) return reportNotWritten(error);
    TReportHead& h = content.head;
    h.title = ProductName + QLatin1Char(' ') + pageCaption(5, "Corrugated Roll");
    h.logo = LogoBmp.isNull() ? BrandLogo(ProductName) : LogoBmp;
    h.text = ReportText;
    h.dateText = reports.sdr;
    h.OutputFilename = OutputFilename;
    // The header shows the target path with native separators only, without the absolute
    // conversion that CreatePDF applies.
    h.fileName = QDir::toNativeSeparators(path);
    TReportDoc doc = LayoutRollStatisticsReport(content, reports.JPFontName);
    if (!writeReport(path, std::move(doc), imageSimulated || stats.rollPage.simulated))
        return QString();
    // The document opened is lastFile, the name WriteReport actually used.
    prompts().openDocument(reports.lastFile);
    return reports.lastFile;
}

// Before the roll report is made, the roll statistics picture is redrawn into MyResImg so the
// report's result picture shows the series.
QString MeasurementSession::CreateRollPDFReportbtnClick(const QDateTime& time) {
    // CreatePDF switches the statistics off (and notes whether the roll series was on).
    if (const TRoll* t = roll.types.selected()) {
        // Only as many entries as the type has positions are drawn: a series of 14 on a
        // 12-position type draws 12.
        const int n = std::min(stats.RollStatCount, t->MPosCount);
        ShowRollStat(MyResImg, stats.RollLines, n, GSLine[300], ImgCalibration.PixelPerInch,
                     [this](QImage& canvas, double base, double step) {
                         QPainter p(&canvas);
                         ClearResImg(p, base, step);
                     });
        emit resImgChanged();
    }
    return CreatePDF(int(TReportKind::Roll), time);
}

}  // namespace qp
