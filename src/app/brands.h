#pragma once
// The instrument's brands (key "BRAND", 0..4): product name, description and logo. The logo is
// drawn by the program, so reports and certificates can print any brand's without a window.

#include <QImage>
#include <QString>

namespace qp {

struct TBrand {
    QString name;
    QString description;
};

// Brand 4 takes its name from `customName` (key PRODUCTNAME); a brand outside 0..4 is brand 0.
TBrand BrandOf(int brand, const QString& customName = QStringLiteral("QUALIPROF"));

// The product's mark as the main window shows it: the line of light over a profile and the name,
// on a transparent background.
QImage BrandMark(const QString& product);
// The mark centred on white in the report logo's box (200 x 78).
QImage BrandLogo(const QString& product);

}  // namespace qp
