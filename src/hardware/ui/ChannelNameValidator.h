#pragma once

#include <QValidator>

namespace tavilo::hardware {

// Keeps a channel name to what the real-time code accepts while it is
// typed or pasted: letters A to Z and a to z, digits, "_" and ".", no digit
// at the start, at most 32 characters. A refused character never reaches
// the field, and a leading digit disappears as soon as it is typed.
class ChannelNameValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};

} // namespace tavilo::hardware
