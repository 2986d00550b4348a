// qualiprof-cli render: images of virtual samples of known geometry.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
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

// The files of one output (an image and its truth, or the frames and theirs) are written
// together: a reader never finds a new image beside an old truth.
bool writeTogether(const QList<FileContent>& files, QString* error) {
    // On failure the reason from writeFilesAtomic becomes the error message.
    QString why;
    if (!writeFilesAtomic(files, &why)) {
        *error = QString("cannot write %1").arg(why);
        return false;
    }
    return true;
}

// The PNG is encoded in memory only; nothing reaches disk until writeTogether. A failed encode
// therefore leaves the previous files untouched.
bool addPng(const QImage& img, const QString& path, QList<FileContent>* files, QString* error) {
    QByteArray bytes;
    QString why;
    if (!PngBytes(img, &bytes, &why)) {
        *error = QString("cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    files->append({path, bytes});
    return true;
}

QByteArray truthBytes(const QJsonObject& truth) {
    return QJsonDocument(truth).toJson(QJsonDocument::Indented);
}

// The truth file beside an output image: the same name with ".json".
QString truthPathFor(const QString& imagePath) {
    // completeBaseName keeps inner dots: "out/a.b.QPI" gives "out/a.b.json".
    const QFileInfo fi(imagePath);
    return fi.dir().filePath(fi.completeBaseName() + ".json");
}

// The first argument names the mode. The --out and --frames values are split off, and the other
// named options go to makeBenchSetup. The sample is rendered once, so both outputs share the same
// capture and truth.
int run(const QStringList& args) {
    // --help or -h anywhere prints the help to stdout with exit 0; no arguments print it to stderr
    // with exit 2.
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
    // At least one output is needed; both may be given.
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
        QList<FileContent> files;
        // The frames are named frame0.png, frame1.png and so on, and are written in one batch
        // together with truth.json.
        for (size_t i = 0; i < capture.frames.size(); ++i)
            if (!addPng(capture.frames[i].image, dir.filePath(QString("frame%1.png").arg(i)),
                        &files, &error))
                return fail(error, 1);
        files.append({dir.filePath("truth.json"), truthBytes(truth)});
        if (!writeTogether(files, &error)) return fail(error, 1);
        for (const FileContent& f : files)
            written.append(f.path);
    }
    if (!out.isEmpty()) {
        QImage img = bench::captureImage(setup, capture);
        // Saved as the main window saves a capture: the mode in the marker pixel.
        WriteModeMarker(img, setup.mode);
        QList<FileContent> files;
        if (!addPng(img, out, &files, &error)) return fail(error, 1);
        files.append({truthPathFor(out), truthBytes(truth)});
        if (!writeTogether(files, &error)) return fail(error, 1);
        for (const FileContent& f : files)
            written.append(f.path);
    }
    // "written" lists every file written: the frames and their truth first, then the image given
    // with --out and its truth.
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
