#pragma once

#include "document/XMLClasses.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::screenshots {

// An internal array of `size` elements computed from the input channel
// `input` (element k = k × input, by GainOffset functions in the first plain
// block of the first trial type), added to the document for as long as the
// object lives, then removed. Named "Profil" unless `table` already has
// that name. Nothing is added when the document has no such block.
class TemporaryArrayChannel
{
public:
    TemporaryArrayChannel(const document::TXMLROOTType &root, const hardware::TInfoCanaux &table,
                          const QString &input, int size);
    ~TemporaryArrayChannel();
    TemporaryArrayChannel(const TemporaryArrayChannel &) = delete;
    TemporaryArrayChannel &operator=(const TemporaryArrayChannel &) = delete;

    // Empty when nothing was added.
    const QString &name() const { return m_name; }

private:
    document::TXMLROOTType m_root;
    std::optional<document::TXMLBLOCType> m_block;
    std::optional<document::TXMLCANINTType> m_channel;
    QList<document::TXMLFONCTIONType> m_functions;
    QString m_name;
};

} // namespace tavilo::screenshots
