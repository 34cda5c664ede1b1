/*
 * Remembers the last position requested through checkTrialType, shows it in the placeholder's
 * detail line and answers isTrialTypeChecked from it. clearPage goes back to -1, the value for no
 * request.
 */
#include "shell/ui/PendingExecutionPage.h"

#include "platform/Error.h"
#include "shell/CurrentDocument.h"

namespace tavilo::shell {

PendingExecutionPage::PendingExecutionPage(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Génération, compilation, tests et exécution"), parent)
{
}

void PendingExecutionPage::clearPage()
{
    m_checked = -1;
    setDetail({});
}

void PendingExecutionPage::checkTrialType(int position)
{
    // Stored before the name is looked up, so the request holds even if the lookup fails. With
    // three trial types, position 7 leaves the name empty and the notice gives the position alone.
    m_checked = position;
    QString name;
    try {
        const auto trialTypes = currentDocument().root().ST();
        if (position >= 0 && position < trialTypes.Count())
            name = trialTypes.Items(position).NOM();
    } catch (const tavilo::Error &) {
        // Only the notice below depends on the name.
    }
    setDetail(name.isEmpty()
                  ? QStringLiteral("Séquence type demandée : position %1.").arg(position)
                  : QStringLiteral("Séquence type demandée : « %1 » (position %2).").arg(name).arg(position));
}

bool PendingExecutionPage::isTrialTypeChecked(int position) const
{
    return position == m_checked;
}

} // namespace tavilo::shell
