/*
 * Turns the session's shown result into a history record and commits it through HistoryRecorder.
 * historyRecordOf copies the context and session fields, then fills values by mode
 * (capcreasetype), judging each from the result grid marks and taking limits from the reference in
 * force. HistoryRecorder opens its store lazily in ensureOpen, which prunes old images at that
 * open. It then appends the record and writes the sample image as PNG on a one-thread pool that
 * opens the database on its own to attach the file and its hash. Forwarding to the plant database
 * runs either as a background forwarder or as a single pass in forwardNow, which first waits for
 * pending images.
 */
#include "app/session_history.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/profile.h"
#include "core/sample_image.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "history/plant_database.h"
#include "modes/crease.h"
#include "modes/crease_tolerance.h"

namespace qp {

using history::HistoryRecord;
using history::HistoryValue;
using history::Judgement;
using history::kNoValue;

namespace {

// An unmeasured quantity stores kNoValue as both value and pixels, so the record keeps the same
// rows whether or not anything was found.
HistoryValue value(const QString& quantity, const QString& unit, bool measured, double v,
                   double px) {
    HistoryValue hv;
    hv.quantity = quantity;
    hv.unit = unit;
    hv.value = measured ? v : kNoValue;
    hv.pixels = measured ? px : kNoValue;
    return hv;
}

// A grid cell's judgement: red is out, a shown value without a mark is in.
Judgement gridJudgement(bool judged, const GridTable& g, int col, int row) {
    // Without a reference, or with an empty cell, the value is not judged; otherwise any valid
    // mark colour means Out, so only a shown value with no mark counts as In.
    if (!judged || g.text(col, row).trimmed().isEmpty()) return Judgement::NotJudged;
    return g.mark(col, row).isValid() ? Judgement::Out : Judgement::In;
}

// Limits are built from one nominal and two offsets: nominal 4.0, minus 0.2, plus 0.3 gives 3.8 to
// 4.3.
void setLimits(HistoryValue& v, double nominal, double minus, double plus) {
    v.nominal = nominal;
    v.lower = nominal - minus;
    v.upper = nominal + plus;
}

// An unknown code gives an empty name rather than a number.
QString materialName(int m) {
    switch (m) {
        case MeasurementSession::kMaterialCoatedLiner:
            return QStringLiteral("coated liner");
        case MeasurementSession::kMaterialUncoatedLiner:
            return QStringLiteral("uncoated liner");
        case MeasurementSession::kMaterialBrownCorrugated:
            return QStringLiteral("brown corrugated");
        default:
            return QString();
    }
}

QString colourName(int c) {
    switch (c) {
        case MeasurementSession::kSampleWhite:
            return QStringLiteral("white");
        case MeasurementSession::kSampleGray:
            return QStringLiteral("gray");
        case MeasurementSession::kSampleDarkGray:
            return QStringLiteral("dark gray");
        case MeasurementSession::kSampleBlack:
            return QStringLiteral("black");
        default:
            return QString();
    }
}

// Height counts whenever a flute was found, but pitch only when rpos and lpos differ, the same
// test ShowFluteResult uses before it sets beadwidth.
void fluteValues(const MeasurementSession& s, HistoryRecord& r) {
    const TRilloxMess& rec = *s.CapActCR;
    const TUnitFormat f = s.unitFormat();
    const bool found = !rec.cleared;
    r.found = found;
    if (!found) r.reason = LanguageText(txt::NoFluteFound);
    const bool pitch = found && rec.rpos != rec.lpos;
    const double h = s.GRillox.height, p = s.GRillox.beadwidth;
    const double pitchMm = f.Valmm(p);
    const bool chosen = s.GFluteRef >= 0;
    const GridTable& g = s.flute.SFGrid;
    HistoryValue hv = value("height", "mm", found, f.Valmm(h), h);
    HistoryValue pv = value("pitch", "mm", pitch, pitchMm, p);
    hv.judged = gridJudgement(chosen, g, 1, 1);
    pv.judged = gridJudgement(chosen, g, 1, 2);
    // Flute tolerances are symmetric: one entry serves as both the minus and the plus side,
    // converted from the display unit to millimetres.
    if (chosen && !s.flute.FHEdit.trimmed().isEmpty() && !s.flute.FHTolEdit.trimmed().isEmpty()) {
        const double tol = f.GetPermmUnits(s.flute.FHTolEdit);
        setLimits(hv, f.GetPermmUnits(s.flute.FHEdit), tol, tol);
    }
    if (chosen && !s.flute.FPEdit.trimmed().isEmpty() && !s.flute.FPTolEdit.trimmed().isEmpty()) {
        const double tol = f.GetPermmUnits(s.flute.FPTolEdit);
        setLimits(pv, f.GetPermmUnits(s.flute.FPEdit), tol, tol);
    }
    // Flutes per metre is 1000 divided by the pitch in mm, so 4.0 mm gives 250; the 0 for a
    // non-positive pitch only avoids the division, since measured is false then and kNoValue is
    // stored.
    r.values << hv << pv
             << value("flutes_per_m", "1/m", pitch && pitchMm > 0, pitchMm > 0 ? 1000 / pitchMm : 0,
                      kNoValue);
    if (chosen) r.reference = s.flute.FluteNamesText;
    r.found = found;
}

// A crease standard counts only when its ID text is neither empty nor NONE and the current
// standard carries that same ID; otherwise every value stays unjudged and without limits.
void creaseValues(const MeasurementSession& s, HistoryRecord& r) {
    const TRillox& g = s.GRillox;
    const TUnitFormat f = s.unitFormat();
    const bool found = !s.CapActCR->cleared;
    const TCreaseMm mm = CreaseInMm(f, {g.height, g.beadwidth, g.beadwidth2, g.symmetry, g.Cavity});
    const QString id = s.crease.StandardIDText();
    std::optional<TCreaseStandard> standard;
    if (id != QLatin1String("NONE") && !id.isEmpty()) standard = s.crease.standards.current();
    if (standard && standard->StandardID != id) standard.reset();
    const TCreaseChecks checks = ReadCreaseChecks(IniFile(s.cf_inifile));
    const GridTable& grid = s.crease.SetupGrid;
    HistoryValue v[] = {value("height", "mm", found, mm.height, g.height),
                        value("width", "mm", found, mm.beadwidth, g.beadwidth),
                        value("width2", "mm", found, mm.beadwidth2, g.beadwidth2),
                        value("symmetry", "mm", found, mm.symmetry, g.symmetry),
                        value("cavity", "mm2", found, mm.cavity, g.Cavity)};
    // Grid row n judges v[n-1], and a row is judged only with a standard and when the checks read
    // from the configuration file enable that row.
    for (int row = 1; row <= kCreaseRows; ++row)
        v[row - 1].judged = gridJudgement(standard && CreaseRowJudged(checks, row), grid, 1, row);
    if (standard) {
        const TCreaseStandard& st = *standard;
        setLimits(v[0], st.Depth, st.D_Mtol, st.D_Ptol);
        setLimits(v[1], st.Width, st.W_Mtol, st.W_Ptol);
        setLimits(v[2], st.Width2, st.W2_Mtol, st.W2_Ptol);
        // Symmetry and cavity use one tolerance on both sides, while height and both widths have
        // separate minus and plus tolerances.
        setLimits(v[3], st.Symmetry, st.S_tol, st.S_tol);
        setLimits(v[4], st.Cavity, st.C_tol, st.C_tol);
        r.reference = id;
    }
    for (const HistoryValue& hv : v)
        r.values << hv;
    r.found = found;
}

// Pitch needs a found result and a positive w on the captured record; flutes per metre is taken
// from beadwidth2 as it stands, with no pixel value.
void rollValues(const MeasurementSession& s, HistoryRecord& r) {
    const TRollModeState& st = s.roll;
    const TUnitFormat f = s.unitFormat();
    const bool pitch = st.found && s.CapActCR->w > 0;
    r.values << value("height", "mm", st.found, f.Valmm(s.GRillox.height), s.GRillox.height)
             << value("pitch", "mm", pitch, f.Valmm(s.GRillox.beadwidth), s.GRillox.beadwidth)
             << value("flutes_per_m", "1/m", pitch, s.GRillox.beadwidth2, kNoValue);
    // Index 0 of the roll list gives no reference, nor does an index past its end.
    const QString type = st.RollListIndex > 0 && st.RollListIndex < st.RollList.size()
                             ? st.RollList[st.RollListIndex]
                             : QString();
    if (!type.isEmpty()) r.reference = type + QStringLiteral(" / ") + st.RollNo;
    r.found = st.found;
    if (!st.found) r.reason = st.reason;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

HistoryRecord historyRecordOf(const MeasurementSession& s, const RecordContext& c) {
    HistoryRecord r = history::newHistoryRecord();
    r.instrument = s.Serial;
    r.version = s.ProgramVersion();
    r.operatorName = c.operatorName;
    r.sample = c.sample;
    r.order = c.order;
    r.source = c.source;
    r.simulated = c.simulated;
    r.replaces = c.replaces;
    r.mode = modeName(int(s.capcreasetype));
    r.material = materialName(s.Material);
    r.colour = colourName(s.SampleColour);
    r.filter = QString::number(s.FilterTB);
    const TUnitFormat f = s.unitFormat();
    // Each mode fills its own values and found flag; an unlisted mode records nothing found.
    switch (s.capcreasetype) {
        case CR_WASHBOARD:
            r.found = s.WBEMeasured;
            r.values << value("wbe", "mm", s.WBEMeasured, f.Valmm(s.WBEValue), s.WBEValue);
            break;
        case CR_FLUTE:
            fluteValues(s, r);
            break;
        case CR_CREASE:
            creaseValues(s, r);
            break;
        case CR_EMBOSSING: {
            const TRilloxMess& rec = *s.CapActCR;
            const bool measured = !rec.cleared;
            r.found = measured;
            if (!measured) r.reason = QStringLiteral("shown only; embossing is measured by a drag");
            // The half pixel added to rec.h matches how DrawMark passes a pixel distance to
            // GetHeight.
            r.values << value("height", "mm", measured,
                              f.Valmm(GetHeight(s.ImgCalibration, rec.h + 0.5)), rec.h);
            break;
        }
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            rollValues(s, r);
            break;
        default:
            r.found = false;
    }
    // A no-result text on the view overrides what the mode found and becomes the reason.
    if (!s.view.noResult.isEmpty()) {
        r.found = false;
        r.reason = s.view.noResult;
    }
    // A record not found always carries some reason.
    if (!r.found && r.reason.isEmpty()) r.reason = QStringLiteral("nothing found");
    r.calibrationDate = readText(IniFile(s.cf_inifile), keys::LUTDATE);
    r.calibrationSerial = s.calStore.SNEdit;
    return r;
}

// Settings are read once here; a later change to the configuration file does not reach this
// recorder. One thread means images are written one after another.
HistoryRecorder::HistoryRecorder(const QString& homeDir, const QString& iniFile, QObject* parent)
    : QObject(parent), home_(homeDir) {
    const IniFile ini(iniFile);
    plantUri_ = readText(ini, keys::HISTORYDB).trimmed();
    keepImages_ = readFlag(ini, keys::HISTORYIMAGES);
    imageDays_ = readInt(ini, keys::HISTORYIMAGEDAYS);
    images_.setMaxThreadCount(1);
}

// The forwarder is released first, then every queued image write is waited for before the pool
// goes away.
HistoryRecorder::~HistoryRecorder() {
    forwarder_.reset();
    waitForImages();
}

history::HistoryStore& HistoryRecorder::store() {
    ensureOpen();
    return store_;
}

// A failed open leaves the store closed with its error in error_, so each later call tries the
// open again; pruning runs only after an open that succeeds.
bool HistoryRecorder::ensureOpen() {
    if (store_.isOpen()) return true;
    if (store_.open(history::historyDatabasePath(home_)) !=
        history::HistoryStore::OpenStatus::Open) {
        error_ = store_.lastError();
        return false;
    }
    pruneImages();
    return true;
}

void HistoryRecorder::pruneImages() {
    // Zero or fewer days keeps images forever; otherwise only .QPI files last modified before that
    // many days ago are removed.
    if (imageDays_ <= 0) return;
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-imageDays_);
    QDirIterator it(history::historyImageDir(home_), {QStringLiteral("*.QPI")}, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.lastModified().toUTC() < before) QFile::remove(fi.absoluteFilePath());
    }
}

QString HistoryRecorder::record(const MeasurementSession& s, const RecordContext& c) {
    // Cleared first so lastError reports this call only.
    error_.clear();
    if (!ensureOpen()) return QString();
    HistoryRecord r = historyRecordOf(s, c);
    if (!store_.append(r, forwarding())) {
        error_ = store_.lastError();
        return QString();
    }
    if (keepImages_ && !s.ibmp.isNull()) {
        // Encoding takes far longer than the record: the image follows on its own thread.
        QImage image = s.ibmp;
        const TCREASETYPE mode = s.capcreasetype;
        const QString dir = history::historyImageDir(home_);
        const QString db = store_.path();
        const QString id = r.id;
        images_.start([image, mode, dir, db, id]() mutable {
            WriteModeMarker(image, mode);
            QByteArray bytes;
            if (!QDir().mkpath(dir) || !PngBytes(image, &bytes)) return;
            const QString file = id + QStringLiteral(".QPI");
            if (!writeFileAtomic(QDir(dir).filePath(file), bytes)) return;
            // The worker opens a separate store on the database path rather than using store_; a
            // failure is only logged, and the record stays without its image.
            history::HistoryStore store;
            if (store.open(db) != history::HistoryStore::OpenStatus::Open ||
                !store.attachImage(id, file, sha256Hex(bytes)))
                qWarning("history image of %s not attached: %s", qPrintable(id),
                         qPrintable(store.lastError()));
        });
    }
    emit recorded(r.id);
    // A running forwarder is poked to send; without one but with a plant database, the new waiting
    // count is announced.
    if (forwarder_) {
        forwarder_->poke();
    } else if (forwarding()) {
        emit waitingChanged(store_.waitingCount());
    }
    return r.id;
}

void HistoryRecorder::waitForImages() {
    images_.waitForDone();
}

int HistoryRecorder::waitingCount() {
    // Returns -1 both without a plant database and when the store cannot be opened.
    if (!forwarding() || !ensureOpen()) return -1;
    return store_.waitingCount();
}

int HistoryRecorder::forwardNow(QString* error) {
    if (!forwarding()) return 0;
    waitForImages();  // a record goes with its image's hash when it has one
    if (!ensureOpen()) {
        if (error) *error = error_;
        return -1;
    }
    // From here the count or -1 comes from forwardWaiting, which also sets the error text.
    return history::forwardWaiting(store_.path(), plantUri_, error);
}

void HistoryRecorder::startForwarding() {
    // Does nothing without a plant database, when a forwarder already runs, or when the store
    // cannot be opened, so a second call is harmless.
    if (!forwarding() || forwarder_ || !ensureOpen()) return;
    forwarder_ = std::make_unique<history::PlantForwarder>(store_.path(), plantUri_);
    connect(forwarder_.get(), &history::PlantForwarder::waitingChanged, this,
            &HistoryRecorder::waitingChanged);
    connect(forwarder_.get(), &history::PlantForwarder::problem, this,
            &HistoryRecorder::forwardingProblem);
    forwarder_->start();
}

}  // namespace qp
