// qualiprof-cli render: images of virtual samples of known geometry.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

#include "app/cli/cli.h"
#include "core/sample_image.h"
#include "core/textfile.h"
#include "device/virtual_bench.h"

namespace qp::cli {
namespace {

int fail(const QString& message, int code = 2) {
    QTextStream(stderr) << "qualiprof-cli render: " << message << "\n";
    return code;
}

bool savePng(const QImage& img, const QString& path, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !img.save(&f, "PNG") || !f.commit()) {
        *error =
            QString("cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

bool saveJson(const QJsonObject& o, const QString& path, QString* error) {
    QString why;
    if (!writeFileAtomic(path, QJsonDocument(o).toJson(QJsonDocument::Indented), &why)) {
        *error = QString("cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

// The truth file beside an output image: the same name with ".json".
QString truthPathFor(const QString& imagePath) {
    const QFileInfo fi(imagePath);
    return fi.dir().filePath(fi.completeBaseName() + ".json");
}

int run(const QStringList& args) {
    if (args.isEmpty() || args.contains("--help") || args.contains("-h")) {
        QTextStream(args.isEmpty() ? stderr : stdout) << bench::benchHelp();
        return args.isEmpty() ? 2 : 0;
    }
    const QString modeName = args[0];
    QMap<QString, QString> values;
    QString out, framesDir;
    {
        QMap<QString, QString> own;
        QString error;
        if (!parseNamedOptions(args, 1, {"out", "frames"}, &own, &values, &error))
            return fail(error);
        out = own.value("out");
        framesDir = own.value("frames");
    }
    if (out.isEmpty() && framesDir.isEmpty()) return fail("give --out FILE.QPI or --frames DIR");

    bench::BenchSetup setup;
    QString error;
    if (!bench::makeBenchSetup(modeName, values, &setup, &error)) return fail(error);
    for (const QString& w : setup.warnings)
        QTextStream(stderr) << "qualiprof-cli render: warning: " << w << "\n";

    bench::FrameRenderer renderer;
    const bench::BenchCapture capture = bench::renderCapture(setup, renderer);
    const QJsonObject truth = bench::benchTruth(setup, capture);
    QJsonArray written;

    if (!framesDir.isEmpty()) {
        if (!QDir().mkpath(framesDir))
            return fail(
                QString("cannot create the folder %1").arg(QDir::toNativeSeparators(framesDir)), 1);
        const QDir dir(framesDir);
        for (size_t i = 0; i < capture.frames.size(); ++i) {
            const QString path = dir.filePath(QString("frame%1.png").arg(i));
            if (!savePng(capture.frames[i].image, path, &error)) return fail(error, 1);
            written.append(path);
        }
        const QString path = dir.filePath("truth.json");
        if (!saveJson(truth, path, &error)) return fail(error, 1);
        written.append(path);
    }
    if (!out.isEmpty()) {
        QImage img = bench::captureImage(setup, capture);
        // Saved as the main window saves a capture: the mode in the marker pixel.
        WriteModeMarker(img, setup.mode);
        if (!SaveBmpAsPNG(img, out, &error)) return fail(error, 1);
        written.append(out);
        const QString path = truthPathFor(out);
        if (!saveJson(truth, path, &error)) return fail(error, 1);
        written.append(path);
    }
    printLine(QJsonDocument(QJsonObject{{"command", "render"},
                                        {"mode", setup.modeName},
                                        {"written", written},
                                        {"warnings", QJsonArray::fromStringList(setup.warnings)}})
                  .toJson(QJsonDocument::Compact));
    return 0;
}

static Registrar reg("render", "render a virtual sample of known geometry (render --help)", run);

}  // namespace
}  // namespace qp::cli
