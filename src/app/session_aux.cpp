// The session's side of the auxiliary windows: device selection (Connect), the manual to show
// and the picture of the full-screen view.

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include "app/manuals.h"
#include "app/session.h"
#include "core/config_files.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

bool MeasurementSession::Connect1Click() {
    camera_->setVideoStatus(videostatus::Idle);
    const QStringList names = deviceConfigNames(HomeDir);
    if (names.size() < 2) {
        view.connectMenuVisible = false;
    } else {
        view.connectMenuVisible = true;
        const int i = prompts().chooseDevice(names, LanguageText(QStringLiteral("MAINMENU"), 11));
        // No choice (also OK without a selection) leaves the configuration as it was.
        if (i >= 0 && i < names.size()) {
            const QString file = deviceConfigPath(HomeDir, names[i]);
            cf_inifile = file;
            calStore.LoadCal(cf_inifile);
            QString error;
            if (!copyConfigToHome(cf_inifile, G_inifile, &error))
                prompts().message(MessageText(txt::DeviceConfigNotCopied)
                                      .arg(QDir::toNativeSeparators(file),
                                           QDir::toNativeSeparators(G_inifile), error),
                                  LanguageText(QStringLiteral("MAINMENU"), 11));
        }
    }
    emit viewChanged();
    return DoFirstActivate();
}

QString MeasurementSession::ManualFile(bool roll) const {
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return FindManual(HomeDir, programDir, Sprache, roll);
}

QImage MeasurementSession::FullScreenImage() const {
    const int h = creasetype == CR_WASHBOARD ? 640 : creasetype == CR_CREASE ? 800 : 900;
    QImage img(1280, h, QImage::Format_BGR888);
    img.fill(Qt::black);
    QPainter p(&img);
    p.drawImage(0, 0, AnalyseImg);
    return img;
}

}  // namespace qp
