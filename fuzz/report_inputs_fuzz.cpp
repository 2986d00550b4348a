// The files a report takes from the home folder or the operator: the report text PRLOGO.txt,
// the report logo PRLOGO.bmp, the roll picture ROLL.bmp and a picture chosen as the logo (JPEG,
// bitmap or PNG). The first byte says which file the rest is; the file is read as the program
// reads it, and a verification report is written with it in its head (logo and text), so a
// damaged input that loads is also laid out and drawn.

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "app/report_logo.h"
#include "app/session.h"
#include "fuzz_support.h"
#include "references/roll_types.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return qp::fuzz::initMeasuring(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    MeasurementSession* s = fuzz::measuringSession();
    if (!s || size == 0) return 0;
    const QString home = s->HomeDir;
    const int which = data[0] % 6;
    const char* names[] = {"PRLOGO.txt", "PRLOGO.bmp", "ROLL.bmp",
                           "logo.JPG",   "logo.BMP",   "logo.PNG"};
    const QString path = home + u'/' + QLatin1String(names[which]);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    switch (which) {
        case 0:
        case 1:
            s->LoadReportFiles();
            break;
        case 2: {
            const QImage roll = LoadRollPicture(home);
            DrawRoll(roll, 3500, {100, 900, 1750, 2600, 3400}, 2);
            break;
        }
        default:
            // As the settings dialog takes a chosen picture: fitted, then kept as the logo.
            s->LogoBmp = FitLogo(LoadLogoPicture(path));
            break;
    }
    if (which != 2) {
        s->reports.outFile = fuzz::workDir() + QStringLiteral("/report.pdf");
        s->FrmVerify().FormActivate();
        s->CreateCalibrationReport(2, QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    }
    QFile::remove(path);
    s->LoadReportFiles();  // the next input starts without this one's files
    fuzz::clearMessages();
    return 0;
}
