#pragma once
// Confirmation sounds: WAV files beside the program ("OK", "FAIL", "tada").

#include <QString>

namespace qp {

// Plays the sound at once and returns; a new sound replaces one still playing. A missing file,
// or a machine without sound output, plays nothing and says nothing.
void PlayMySound(const QString& name);

}  // namespace qp
