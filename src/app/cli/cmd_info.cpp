// qualiprof-cli info FILE...: mode marker, size and scan length of stored sample images, one
// JSON line per file. Exit code 1 when a file could not be read.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include "app/cli/cli.h"
#include "core/sample_image.h"

namespace qp::cli {
namespace {

// Keys in a fixed order, so lines read the same from run to run.
class JsonLine {
  public:
    JsonLine& add(const char* key, const QJsonValue& v) {
        QByteArray value = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        value = value.mid(1, value.size() - 2);  // strip the array brackets
        parts_.append('"' + QByteArray(key) + "\":" + value);
        return *this;
    }
    QByteArray text() const { return '{' + parts_.join(',') + '}'; }

  private:
    QList<QByteArray> parts_;
};

constexpr const char* kUsage =
    "usage: qualiprof-cli info FILE...\n"
    "  one JSON line per stored image: mode marker, size and scan length\n";

int runInfo(const QStringList& args) {
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    int code = 0;
    for (const QString& file : args) {
        SampleInfo info;
        QString error = inputFileProblem(file);
        const bool ok = error.isEmpty() && ReadSampleInfo(file, info, &error);
        JsonLine line;
        line.add("file", file);
        if (ok || info.width > 0) {
            line.add("marker", info.marker)
                .add("mode", modeName(info.marker))
                .add("width", info.width)
                .add("height", info.height);
            if (markerHasScanLength(info.marker)) line.add("scan_length", info.scanLength);
        }
        if (!ok) {
            line.add("error", error);
            code = 1;
        }
        printLine(line.text());
    }
    return code;
}

Registrar reg("info", "mode marker, size and scan length of stored images (JSON lines)", runInfo,
              kUsage);

}  // namespace
}  // namespace qp::cli
