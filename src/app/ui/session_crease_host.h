/*
 * Declares a CreaseRefHost backed by a referenced MeasurementSession, which must outlive the host;
 * each override below reads or notifies that session.
 */
#pragma once
// The crease reference tab's view of the measurement session.

#include "references/ui/crease_ref_host.h"

namespace qp {

class MeasurementSession;

class SessionCreaseHost : public CreaseRefHost {
    Q_OBJECT
  public:
    explicit SessionCreaseHost(MeasurementSession& session, QObject* parent = nullptr);

    CreaseStandards& standards() override;
    TUnitFormat unitFormat() const override;
    UserPrompts& prompts() override;
    TRillox measurement() const override;
    QString iniPath() const override;
    void standardSaved() override;
    void checksChanged() override;

  private:
    MeasurementSession& s_;
};

}  // namespace qp
