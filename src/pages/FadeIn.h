#pragma once

class QDialog;
class QWidget;

namespace tavilo::pages {

// Small dialogs fade in when "Apparition progressive des dialogues" is on:
// they start transparent and gain 40 of 255 opacity levels every 100 ms,
// until they reach 240 or more and become fully opaque. When the option is
// off they appear at once.
void ShowAlphaBlending(QWidget *window);

// Shows a modal dialog, fading in as above; returns its result.
int execFadingIn(QDialog *dialog);

} // namespace tavilo::pages
