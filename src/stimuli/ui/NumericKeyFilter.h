#pragma once

class QLineEdit;

namespace tavilo::stimuli {

// The number fields of the stimulus editor and the shape dialog take only
// digits, a decimal separator ("." or ","), with `allowMinus` a "-", and the
// editing keys (Backspace, Enter, arrows); other characters are dropped.
void acceptNumbersOnly(QLineEdit *field, bool allowMinus);

} // namespace tavilo::stimuli
