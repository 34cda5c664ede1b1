/*
 * Never rejects an edit: the text is rewritten in place by filterChannelName and reported
 * acceptable, even when nothing is left.
 */
#include "hardware/ui/ChannelNameValidator.h"

#include "hardware/ChannelRules.h"

#include <algorithm>

namespace tavilo::hardware {

QValidator::State ChannelNameValidator::validate(QString &input, int &position) const
{
    const QString filtered = filterChannelName(input);
    if (filtered != input) {
        // The caret stays after what was typed, less what the filter took.
        const int removedBefore = int(input.left(position).size()
                                      - filterChannelName(input.left(position)).size());
        // Typing "-" between "a" and "b" gives "a-b" with the caret at 2; one character before it
        // goes, so it returns to 1.
        position = std::clamp(position - removedBefore, 0, int(filtered.size()));
        input = filtered;
    }
    return Acceptable;
}

void ChannelNameValidator::fixup(QString &input) const
{
    input = filterChannelName(input);
}

} // namespace tavilo::hardware
