#pragma once
// One running program per user: a lock file in the user's runtime folder stands in for the
// named system mutex. A lock left by a crashed program is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

namespace qp {

class SingleInstance {
  public:
    // `name` names the lock ("QUALIPROF.exe"); `folder` defaults to the user's runtime folder.
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    // True when this process now owns the lock; false when another running process holds it.
    bool acquire();
    QString lockPath() const { return path_; }

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The message of a second start, shown in a box captioned "WARNING".
inline QString alreadyRunningMessage() {
    return QStringLiteral("QUALIPROF is already running.");
}

}  // namespace qp
