#pragma once

class QCoreApplication;

namespace tavilo::shell {

// Qt's own texts in French: the standard buttons ("Annuler", "Oui", "Non"),
// the file and print dialogs, the edit fields' context menu. The catalogue
// "qtbase_fr" is looked for where Qt keeps its translations, then in
// "translations" beside the program (a Windows installation). Returns
// whether it was found; without it those texts stay in English.
bool installQtFrenchTranslations(QCoreApplication &application);

} // namespace tavilo::shell
