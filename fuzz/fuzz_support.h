#pragma once
// Shared by the fuzz targets: the Qt application they need (no display), and the input handed
// to readers that take a file name as a file of its own.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qp {
class MeasurementSession;
}

namespace qp::fuzz {

// Creates the application once; later calls do nothing.
void initApplication(int* argc, char*** argv);

// A folder of this process for files the target needs (removed at exit).
QString workDir();

// Writes the input to `name` in workDir() and returns its path.
QString inputFile(const std::uint8_t* data, std::size_t size, const QString& name);

// A session as `measure --home` runs it, in a home of its own with the default settings and no
// instrument; null when it cannot start. Made once.
MeasurementSession* measuringSession();
// LLVMFuzzerInitialize of a target that measures: the application, then the session.
int initMeasuring(int* argc, char*** argv);
// Forgets the messages the last input made the session give.
void clearMessages();

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace qp::fuzz
