/*
 * Adapts a MeasurementSession to the CreaseRefHost interface: each override reads or forwards to
 * one part of the session, and the constructor relays the session's language and standards signals
 * as the host's own.
 */
#include "app/ui/session_crease_host.h"

#include "app/session.h"

namespace qp {

SessionCreaseHost::SessionCreaseHost(MeasurementSession& session, QObject* parent)
    : CreaseRefHost(parent), s_(session) {
    connect(&s_, &MeasurementSession::languageChanged, this, &CreaseRefHost::languageChanged);
    connect(&s_, &MeasurementSession::standardsChanged, this, &CreaseRefHost::standardsChanged);
}

CreaseStandards& SessionCreaseHost::standards() {
    // A reference into the session, so the tab's edits change the session's standards directly.
    return s_.crease.standards;
}

TUnitFormat SessionCreaseHost::unitFormat() const {
    return s_.unitFormat();
}

UserPrompts& SessionCreaseHost::prompts() {
    return s_.prompts();
}

TRillox SessionCreaseHost::measurement() const {
    return s_.GRillox;
}

QString SessionCreaseHost::iniPath() const {
    return s_.cf_inifile;
}

void SessionCreaseHost::standardSaved() {
    s_.InitRefList(-1);
}

void SessionCreaseHost::checksChanged() {
    // Only a repaint: the judgement follows at the next evaluation.
    emit s_.gridsChanged();
}

}  // namespace qp
