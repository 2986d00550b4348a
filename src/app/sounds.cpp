#include "app/sounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace qp {

namespace {

// The program's folder + name + ".wav".
QString soundFile(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".wav"));
}

}  // namespace

void PlayMySound(const QString& name) {
    const QString path = soundFile(name);
    if (!QCoreApplication::instance() || !QFileInfo(path).isFile()) return;
    // One player for the program, owned by the application so it goes before Qt does.
    static QSoundEffect* player = new QSoundEffect(QCoreApplication::instance());
    player->stop();
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
}

}  // namespace qp
