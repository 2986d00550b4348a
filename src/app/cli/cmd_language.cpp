// qualiprof-cli language [--dump] NAME|FILE.txt: checks a language file as the program reads it:
// its encoding, where each section stands, and every text that falls back to English, and why.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>

#include "app/cli/cli.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp::cli {
namespace {

constexpr const char* kUsage =
    "usage: qualiprof-cli language [--dump] NAME|FILE.txt\n"
    "  NAME       a language of the program's LANGUAGE folder (e.g. German)\n"
    "  FILE.txt   any language file\n"
    "  --dump     one more line per text: section, k, text and where it comes from\n"
    "  Lines are counted from 0. Exit 0 every text from the file, 1 some fall back to\n"
    "  English, 2 not readable or no language file.\n";

QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int runLanguage(const QStringList& args) {
    bool dump = false;
    QString target;
    for (const QString& a : args) {
        if (a == QLatin1String("--dump")) {
            dump = true;
        } else if (a.startsWith(QLatin1String("--")) || !target.isEmpty()) {
            QTextStream(stderr) << kUsage;
            return 2;
        } else {
            target = a;
        }
    }
    if (target.isEmpty()) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    // A bare name is a language of the program; anything with a folder or ".txt" is a file.
    const bool isName =
        IsPlainLanguageName(target) && !target.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    const QString path = isName ? LanguageFilePath(target) : target;

    LanguageTable table;
    QString error = inputFileProblem(path);
    if (error.isEmpty() && !table.loadFile(path, &error) && error.isEmpty())
        error = QStringLiteral("%1 cannot be read").arg(path);
    if (!error.isEmpty()) {
        QJsonObject o;
        o["file"] = path;
        o["error"] = error;
        printLine(compact(o));
        return 2;
    }

    QJsonObject sections;
    QJsonArray problems;
    QList<QJsonObject> texts;
    bool complete = true;
    // Where each section ends: the next section's line, or the file's last line with text.
    QList<int> starts;
    for (const char* name : kLanguageSections)
        if (const int line = table.sectionLine(QLatin1String(name)); line >= 0) starts.append(line);
    int lastText = int(table.lines().size()) - 1;
    while (lastText >= 0 && table.lines()[lastText].trimmed().isEmpty())
        --lastText;
    for (const char* name : kLanguageSections) {
        const QString section = QLatin1String(name);
        const int start = table.sectionLine(section);
        const int count = sectionTextCount(section);
        // Texts are found by their place: a line too many or too few shifts every text after
        // it to the wrong key, although each one still reads as a text.
        if (start >= 0) {
            int end = lastText + 1;
            for (int other : starts)
                if (other > start) end = std::min(end, other);
            const int held = end - start - 1;
            if (held != count) {
                complete = false;
                problems.append(QJsonObject{{"section", section},
                                            {"line", start},
                                            {"kind", "count"},
                                            {"lines", held},
                                            {"texts", count}});
            }
        }
        int fromFile = 0;
        for (int k = 1; k <= count; ++k) {
            const LanguageProblem p = textProblem(table, section, k);
            const bool used = p == LanguageProblem::None;
            fromFile += used ? 1 : 0;
            const int line = p == LanguageProblem::Missing ? -1 : start + k;
            if (!used) {
                complete = false;
                QString kind = QLatin1String(problemName(p));
                // A text equal to a section name that stands first moves that section.
                if (p == LanguageProblem::SectionLine &&
                    table.sectionLine(table.lines()[line]) == line)
                    kind = QStringLiteral("shadows");
                problems.append(
                    QJsonObject{{"section", section}, {"k", k}, {"line", line}, {"kind", kind}});
            }
            if (dump)
                texts.append(
                    QJsonObject{{"section", section},
                                {"k", k},
                                {"text", used ? table.lines()[start + k] : EnglishText(section, k)},
                                {"from", used ? "file" : "english"}});
        }
        sections[section] = QJsonObject{{"line", start}, {"texts", count}, {"from_file", fromFile}};
    }

    QJsonObject o;
    o["file"] = QFileInfo(path).filePath();
    o["encoding"] = table.encoding();
    o["lines"] = int(table.lines().size());
    o["sections"] = sections;
    o["duplicates"] = QJsonArray::fromStringList(table.duplicateSections());
    o["problems"] = problems;
    o["complete"] = complete;
    printLine(compact(o));
    for (const QJsonObject& t : texts)
        printLine(compact(t));
    return complete ? 0 : 1;
}

const Registrar reg("language", "check a language file: encoding, sections, texts that fall back",
                    runLanguage, kUsage);

}  // namespace
}  // namespace qp::cli
