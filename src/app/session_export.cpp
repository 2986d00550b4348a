// The save buttons of the washboard, flute and crease pages: the page's statistics series to a
// tab-separated text file or a workbook, into a folder of the home directory.

#include <QDir>
#include <QFileInfo>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "core/textfile.h"

namespace qp {

namespace {

// Every text the export shows, from the language texts.
struct ExportTexts {
    QString title = LanguageText(txt::ExportTitle);
    QString textFilter = LanguageText(txt::ExportTextFilter);
    QString workbookFilter = LanguageText(txt::ExportWorkbookFilter);
    // %1 the file
    QString replace = MessageText(txt::ExportReplace);
    // %1 the file, %2 the reason
    QString failed = MessageText(txt::ExportFailed);
};

ExportTexts exportTexts() {
    return ExportTexts{};
}

// The save dialog's start folder of a page, under the home folder.
QString exportFolderName(TCREASETYPE mode) {
    switch (mode) {
        case CR_WASHBOARD:
            return QStringLiteral("WBERep");
        case CR_FLUTE:
            return QStringLiteral("SingleFaceRep");
        default:
            return QStringLiteral("CreaseRep");
    }
}

}  // namespace

TExportResult MeasurementSession::exportStatistics(TCREASETYPE mode, const QString& chosen,
                                                   ExportFormat filterFormat) {
    const ExportTexts texts = exportTexts();
    const TExportTarget target = ExportTargetFor(chosen, filterFormat);
    // An empty series would leave an empty file that reads as a series without values.
    if (stats.storedCount(mode) == 0) {
        TExportResult nothing;
        nothing.path = target.path;
        nothing.format = target.format;
        nothing.error = MessageText(txt::ExportNothing);
        prompts().message(nothing.error, texts.title);
        return nothing;
    }
    // The dialog asked about the name it returned; a name the export changed is asked here.
    if (QFileInfo(target.path).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath() &&
        QFileInfo::exists(target.path) &&
        !prompts().question(texts.replace.arg(QDir::toNativeSeparators(target.path)),
                            texts.title)) {
        TExportResult cancelled;
        cancelled.path = target.path;
        cancelled.format = target.format;
        return cancelled;
    }
    TExportResult res = writeStatistics(stats, mode, target);
    if (res.ok) {
        // The operator sees where the series went (the name may differ from the one typed).
        setStatus(kFilePanel, QDir::toNativeSeparators(res.path));
        stats.saved(mode);
        emit statisticsChanged();
    } else
        prompts().message(texts.failed.arg(QDir::toNativeSeparators(res.path), res.error),
                          texts.title);
    return res;
}

TExportResult MeasurementSession::writeStatistics(const TStatistics& series, TCREASETYPE mode,
                                                  const TExportTarget& target) {
    // Whether the text file has header lines is read from the configuration at this moment.
    const bool header = readInt(IniFile(cf_inifile), keys::SAVEFORMAT) == 1;
    TStatExportTable table = StatisticsExportTable(series, mode, unitFormat());
    if (const TStatPage* page = series.pageOf(mode); page && page->simulated)
        table.mark = LanguageText(txt::SimulatedMark);
    return ExportStatistics(table, target, header, Komma);
}

namespace {

void saveSeries(MeasurementSession& s, TCREASETYPE mode) {
    const ExportTexts texts = exportTexts();
    if (s.stats.storedCount(mode) == 0) {
        s.prompts().message(MessageText(txt::ExportNothing), texts.title);
        return;
    }
    const QString folder = findCaseInsensitive(s.HomeDir, exportFolderName(mode));
    FileDialogOptions o;
    o.title = texts.title;
    // A folder that cannot be made leaves the dialog in the home folder.
    o.startDir = QDir().mkpath(folder) ? folder : s.HomeDir;
    o.defaultSuffix = QStringLiteral("txt");
    o.filters = {texts.textFilter, texts.workbookFilter};
    o.selectedFilter = 0;
    int filter = 0;
    const QString name = s.prompts().saveFileNameAndFilter(o, &filter);
    if (name.isEmpty()) return;
    s.exportStatistics(mode, name, filter == 1 ? ExportFormat::Workbook : ExportFormat::Text);
}

}  // namespace

void MeasurementSession::SaveWBEbtnClick() {
    saveSeries(*this, CR_WASHBOARD);
}

void MeasurementSession::SaveSingleFacedClick() {
    saveSeries(*this, CR_FLUTE);
}

void MeasurementSession::SaveCreaseDataClick() {
    saveSeries(*this, CR_CREASE);
}

}  // namespace qp
