#pragma once
// What the "Creasing" tab of the reference window needs of the program around it: the
// standards, the display unit, messages, the crease result shown, the configuration file of the
// check flags, and whom to tell when a standard was saved or a flag changed. The main window
// hands it one built on the measurement session; the tab knows nothing else of it.

#include <QObject>
#include <QString>

#include "core/records.h"
#include "references/crease_standards.h"
#include "results/units.h"

namespace qp {

class UserPrompts;

class CreaseRefHost : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual CreaseStandards& standards() = 0;
    virtual TUnitFormat unitFormat() const = 0;
    virtual UserPrompts& prompts() = 0;
    // The crease result "Take Measurement" copies into the reference column.
    virtual TRillox measurement() const = 0;
    // The configuration file of CHECKWIDTH, CHECKWIDTH2, CHECKSYMMETRY, CHECKCAVITY.
    virtual QString iniPath() const = 0;
    // A standard was saved: the main window's list is rebuilt with it chosen.
    virtual void standardSaved() = 0;
    // A check flag changed: the crease grids are repainted.
    virtual void checksChanged() = 0;

  signals:
    void languageChanged();
    // The standards or the main window's choice changed: the tab shows the current one.
    void standardsChanged();
};

}  // namespace qp
