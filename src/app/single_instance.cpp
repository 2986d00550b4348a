#include "app/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace qp {

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a lock whose process is gone is stale; a long-running program keeps its lock.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::acquire() {
    return lock_->isLocked() || lock_->tryLock(0);
}

}  // namespace qp
