// qualiprof-cli certificate: the calibration certificate, the verification report or the scale
// verification report of the home folder's stored calibration, with the values a run of the
// calibration window showed (--result), as the report buttons of those windows write them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/measure_run.h"
#include "app/cli/report_json.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp::cli {
namespace {

// Writes one of three calibration reports from the home folder's stored calibration through
// MeasurementSession::CreateCalibrationReport, and prints one JSON line describing it. The
// optional --result JSON is laid over the stored values. Its texts go into the form fields named
// in kCalibTexts or kVerifyTexts, and it also supplies grid rows, shape colours, PNG pictures and
// height series. Values of the wrong type become warnings, not failures. Option errors exit with
// 2, and any failure after parsing prints an {"error"} line and exits with 1.
constexpr const char* kUsage =
    "usage: qualiprof-cli certificate [--home DIR] [--kind calibration|verification|scale]\n"
    "                                 [--result FILE.json] [--incomplete] [--out FILE.pdf]\n"
    "                                 [--time YYYY-MM-DDTHH:MM:SS] [--layout]\n"
    "  --kind K         calibration (default): the certificate; verification; scale\n"
    "  --result FILE    the window's values over the stored calibration: {\"texts\": {field:\n"
    "                   text}, \"grids\": {VeryGridNeg|WBEGRID|VeryGrid|ActGrid: rows},\n"
    "                   \"shapes\": {BRTolShape|DimShape|DepthShape: white|green|red},\n"
    "                   \"pictures\": {brightness|bead|crease1|crease2|crease3: PNG path\n"
    "                   relative to FILE}, \"series\": {HeightSeries|HeightDiffSeries: [[x,y]]}}\n"
    "  --incomplete     write the certificate although a shape is not green\n"
    "  --layout         add every placed element (\"elements\")\n"
    "One JSON line: \"file\",\"report\",\"kind\",\"pages\",\"stamp\",\"date_text\",\"content\",\n"
    "\"warnings\" or \"error\". Exit 0 written; 1 refused or failed (nothing written); 2 usage.\n";

// Failures after parsing go to stdout as a JSON line, so the caller reads one line whether the
// report was written or not.
int fail(const QString& error) {
    QJsonObject o;
    o.insert("error", error);
    printLine(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return 1;
}

// Only "green" and "red", in any letter case, are recognised; any other text, including an absent
// shape, gives White.
TShapeState shapeOf(const QString& s) {
    if (s.compare(QLatin1String("green"), Qt::CaseInsensitive) == 0) return TShapeState::Green;
    if (s.compare(QLatin1String("red"), Qt::CaseInsensitive) == 0) return TShapeState::Red;
    return TShapeState::White;
}

// Pairs a JSON key with the QString member of Frm that it sets, so one loop can both fill a form
// and echo its text into "content".
template <typename Frm>
struct TextField {
    const char* name;
    QString Frm::*field;
};

// Keys accepted under "texts" for the calibration certificate; each key is spelled as the member
// it sets.
const TextField<TCalibFrm> kCalibTexts[] = {
    {"BRLabel2", &TCalibFrm::BRLabel2},         {"BRRefLabel", &TCalibFrm::BRRefLabel},
    {"HorizLabel", &TCalibFrm::HorizLabel},     {"BHeight", &TCalibFrm::BHeight},
    {"CalHEdit", &TCalibFrm::CalHEdit},         {"BWidth", &TCalibFrm::BWidth},
    {"CALWEdit", &TCalibFrm::CALWEdit},         {"BDepth1", &TCalibFrm::BDepth1},
    {"CALDEdit1", &TCalibFrm::CALDEdit1},       {"BDepth2", &TCalibFrm::BDepth2},
    {"CALDEdit2", &TCalibFrm::CALDEdit2},       {"BDepth3", &TCalibFrm::BDepth3},
    {"CALDEdit3", &TCalibFrm::CALDEdit3},       {"PPIRes", &TCalibFrm::PPIRes},
    {"ZFactorRes", &TCalibFrm::ZFactorRes},     {"ZNFaktorRes", &TCalibFrm::ZNFaktorRes},
    {"ZN2FaktorRes", &TCalibFrm::ZN2FaktorRes}, {"ZNOffsetRes", &TCalibFrm::ZNOffsetRes},
};
// Keys accepted under "texts" for the verification report.
const TextField<TFrmVerify> kVerifyTexts[] = {
    {"DLabel", &TFrmVerify::DLabel},     {"BDepth", &TFrmVerify::BDepth},
    {"CALDEdit", &TFrmVerify::CALDEdit}, {"HLabel", &TFrmVerify::HLabel},
    {"BHeight", &TFrmVerify::BHeight},   {"CalHEdit", &TFrmVerify::CalHEdit},
    {"WLabel", &TFrmVerify::WLabel},     {"BWidth", &TFrmVerify::BWidth},
    {"CALWEdit", &TFrmVerify::CALWEdit},
};

// Reads the result file; wrong types give empty texts and a warning, never a failure.
struct Result {
    // Sections of the result object; a missing section, or one that is not an object, is an empty
    // object.
    QJsonObject texts, grids, shapes, pictures, series;
    // Absolute folder of the result file; relative picture paths are resolved against it.
    QString folder;
};

// An absent key gives an empty text with no warning. A number is accepted and printed with
// QString::number, so 0.5 gives "0.5".
QString text(const QJsonObject& o, const char* key, QStringList& warnings) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return QString();
    if (!v.isString() && !v.isDouble()) {
        warnings << QStringLiteral("\"%1\" is not a text; printed empty").arg(key);
        return QString();
    }
    return v.isString() ? v.toString() : QString::number(v.toDouble());
}

// An unreadable or non-PNG file gives a null image plus a warning, and that null image still
// replaces the stored picture.
QImage picture(const Result& r, const char* key, QStringList& warnings) {
    const QJsonValue v = r.pictures.value(QLatin1String(key));
    if (v.isUndefined()) return QImage();
    const QString path = QDir(r.folder).filePath(v.toString());
    QImage img(path, "PNG");
    if (img.isNull())
        warnings << QStringLiteral("the picture %1 (\"%2\") cannot be read; its frame stays empty")
                        .arg(QDir::toNativeSeparators(path), key);
    return img;
}

// Only the first two columns are set, and rows beyond the grid's rowCount are ignored. A row that
// is not an array, or a cell that is not a string, clears the cell to empty text. Grid rows past
// the end of the list keep their stored values.
void fillGrid(TCheckGrid& g, const QJsonValue& rows, QStringList& warnings, const char* name) {
    if (rows.isUndefined()) return;
    if (!rows.isArray()) {
        warnings << QStringLiteral("\"%1\" is not a list of rows").arg(name);
        return;
    }
    const QJsonArray a = rows.toArray();
    for (int r = 0; r < g.rowCount() && r < a.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QJsonValue cell = a[r].toArray().at(c);
            g.setCell(c, r, cell.isString() ? cell.toString() : QString());
        }
}

// Entries that are not two-element arrays are skipped, and a non-numeric coordinate becomes 0.
QList<QPointF> points(const QJsonValue& v) {
    QList<QPointF> out;
    for (const QJsonValue& p : v.toArray())
        if (p.isArray() && p.toArray().size() == 2)
            out << QPointF(p.toArray()[0].toDouble(), p.toArray()[1].toDouble());
    return out;
}

int runCertificate(const QStringList& args) {
    QTextStream err(stderr);
    QString home = QDir::currentPath(), kind = QStringLiteral("calibration"), resultFile, out, time;
    bool incomplete = false, layout = false;
    // The two flags take no value, while the five value options consume the next argument. A value
    // option given last therefore falls to the usage error, and a repeated option keeps its last
    // value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--incomplete")) {
            incomplete = true;
        } else if (a == QLatin1String("--layout")) {
            layout = true;
        } else if (i + 1 < args.size() && (a == "--home" || a == "--kind" || a == "--result" ||
                                           a == "--out" || a == "--time")) {
            const QString v = args[++i];
            (a == "--home"     ? home
             : a == "--kind"   ? kind
             : a == "--result" ? resultFile
             : a == "--out"    ? out
                               : time) = v;
        } else {
            err << "qualiprof-cli certificate: unknown or incomplete option " << a << "\n"
                << kUsage;
            return 2;
        }
    }
    // which is 1, 2 or 3 for the three kinds, and 0 for an unknown kind, which is a usage error
    // below.
    const int which = kind == QLatin1String("calibration")    ? 1
                      : kind == QLatin1String("verification") ? 2
                      : kind == QLatin1String("scale")        ? 3
                                                              : 0;
    const QDateTime pressed =
        time.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(time, Qt::ISODate);
    // The length check of 19 limits --time to exactly YYYY-MM-DDTHH:MM:SS, even where ISODate
    // parsing would accept another form.
    if (which == 0 || !pressed.isValid() || (!time.isEmpty() && time.size() != 19) ||
        (!out.isEmpty() && QFileInfo(out).suffix().toLower() != QLatin1String("pdf"))) {
        err << "qualiprof-cli certificate: --kind calibration|verification|scale, --time "
               "YYYY-MM-DDTHH:MM:SS, --out FILE.pdf\n"
            << kUsage;
        return 2;
    }
    if (!homeFolderUsable("certificate", home)) return 2;
    QStringList warnings;
    Result result;
    if (!resultFile.isEmpty()) {
        const QString path = QFileInfo(resultFile).absoluteFilePath();
        if (const QString problem = inputFileProblem(path, resultFile); !problem.isEmpty())
            return fail(problem);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QJsonParseError pe;
        // At most 16 MiB is read; a longer file is cut off and so does not parse as an object.
        const QJsonDocument doc = QJsonDocument::fromJson(f.read(16 << 20), &pe);
        if (!doc.isObject())
            return fail(
                QStringLiteral("%1 is not a JSON object: %2").arg(resultFile, pe.errorString()));
        const QJsonObject o = doc.object();
        result.texts = o.value("texts").toObject();
        result.grids = o.value("grids").toObject();
        result.shapes = o.value("shapes").toObject();
        result.pictures = o.value("pictures").toObject();
        result.series = o.value("series").toObject();
        result.folder = QFileInfo(path).absolutePath();
    }
    const QString outPath = out.isEmpty() ? QString() : QFileInfo(out).absoluteFilePath();

    MeasureRun run(home);
    MeasurementSession& s = run.s;
    QStringList problems;
    // MeasureRun opens the session on the home folder, and its start problems are joined into one
    // error text.
    if (!run.start(problems)) return fail(problems.join(QLatin1Char(' ')));
    // Prompts raised while starting are passed on as warnings and cleared from the run.
    warnings += std::exchange(run.prompts.messages, {});
    s.LoadReportFiles();
    s.reports.outFile = outPath;

    QJsonObject content;
    TImgCalReport& samples = s.ImgCalibration.SampleRep;
    const char* pictureKeys[] = {"brightness", "bead", "crease1", "crease2", "crease3"};
    QImage* pictureFields[] = {&samples.ImgBrightness, &samples.ImgBead, &samples.ImgCrease1,
                               &samples.ImgCrease2, &samples.ImgCrease3};
    // Pictures are set for every kind, before the branch, and only keys present in the result
    // replace a stored picture.
    for (int i = 0; i < 5; ++i)
        if (result.pictures.contains(pictureKeys[i]))
            *pictureFields[i] = picture(result, pictureKeys[i], warnings);
    if (which == 1) {
        TCalibFrm& f = s.CalibFrm();
        // The given texts are applied after FormActivate. Every field in the table is echoed into
        // content, whether it was given or not.
        f.FormActivate();
        for (const auto& t : kCalibTexts) {
            if (result.texts.contains(t.name)) f.*(t.field) = text(result.texts, t.name, warnings);
            content.insert(t.name, f.*(t.field));
        }
        fillGrid(s.calStore.VeryGridNeg, result.grids.value("VeryGridNeg"), warnings,
                 "VeryGridNeg");
        fillGrid(s.calStore.WBEGRID, result.grids.value("WBEGRID"), warnings, "WBEGRID");
        // A missing shape is White, so without --incomplete a result that omits any shape is
        // refused.
        f.BRTolShape = shapeOf(result.shapes.value("BRTolShape").toString());
        f.DimShape = shapeOf(result.shapes.value("DimShape").toString());
        f.DepthShape = shapeOf(result.shapes.value("DepthShape").toString());
        // The window's refusal.
        if (!incomplete && (f.BRTolShape != TShapeState::Green ||
                            f.DimShape != TShapeState::Green || f.DepthShape != TShapeState::Green))
            return fail(LanguageText(txt::CalOutOfTolerance));
    } else if (which == 2) {
        TFrmVerify& v = s.FrmVerify();
        v.FormActivate();
        for (const auto& t : kVerifyTexts) {
            if (result.texts.contains(t.name)) v.*(t.field) = text(result.texts, t.name, warnings);
            content.insert(t.name, v.*(t.field));
        }
    } else {
        TFrmVerifyScale& v = s.FrmVerifyScale();
        v.FormActivate();
        const QJsonArray very = result.grids.value("VeryGrid").toArray();
        const QJsonArray act = result.grids.value("ActGrid").toArray();
        // The scale grids take 8 rows: VeryGrid one text per row and ActGrid two columns. Extra
        // rows are ignored, and non-string values become empty texts.
        for (int r = 0; r < 8; ++r) {
            if (r < very.size()) v.VeryGrid[size_t(r)] = very[r].toString();
            if (r < act.size())
                for (int c = 0; c < 2; ++c)
                    v.ActGrid[size_t(r)][size_t(c)] = act[r].toArray().at(c).toString();
        }
        if (result.series.contains("HeightSeries"))
            v.HeightSeries = points(result.series.value("HeightSeries"));
        if (result.series.contains("HeightDiffSeries"))
            v.HeightDiffSeries = points(result.series.value("HeightDiffSeries"));
    }
    // An empty file name means nothing was written, and reports.lastError holds the reason.
    const QString file = s.CreateCalibrationReport(which, pressed);
    if (file.isEmpty()) return fail(s.reports.lastError);
    warnings += s.reports.warnings;
    const TReportKind k = which == 1   ? TReportKind::Certificate
                          : which == 2 ? TReportKind::Verification
                                       : TReportKind::ScaleVerification;
    // reportLine builds the shared report description. The count, grids, comment and title keys
    // are dropped, and the content echo and collected warnings are added in their place.
    QJsonObject line = reportLine(s, s.stats, k, file, ReportStamp(pressed), layout);
    line.remove("count");
    line.remove("grids");
    line.remove("comment");
    line.remove("title");
    line.insert("content", content);
    line.insert("warnings", QJsonArray::fromStringList(warnings));
    printLine(QJsonDocument(line).toJson(QJsonDocument::Compact));
    return 0;
}

Registrar reg(
    "certificate",
    "write the calibration certificate or a verification report of the stored calibration",
    runCertificate, kUsage);

}  // namespace
}  // namespace qp::cli
