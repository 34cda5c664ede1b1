#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QStringList>

#include <array>

namespace tavilo::codegen {

// The lines of the eight sections of one code variant, built in memory and
// written to the document in one go once the whole expansion succeeded.
class SectionLines
{
public:
    QStringList &operator[](document::CodeSection section) { return m_lines[size_t(section)]; }
    const QStringList &operator[](document::CodeSection section) const
    {
        return m_lines[size_t(section)];
    }

    // Replaces the variant's eight sections by these lines; a variant that
    // holds these lines already is not touched (nor marked modified).
    void writeTo(document::TXMLCodeVariantType variant) const;
    // Whether the variant's sections hold exactly these lines.
    bool matches(const document::TXMLCodeVariantType &variant) const;

    // Throws Error, naming `owner`, for a line that a document cannot hold
    // (a control character read from a description file): checked before
    // anything is written, so that a failed expansion writes nothing.
    void requireWritable(const QString &owner) const;

private:
    std::array<QStringList, document::CodeSectionCount> m_lines;
};

struct GeneratedCode
{
    SectionLines adbasic;
    SectionLines pascal;
};

// What the expansion reads of a function, read once.
struct FunctionBindings
{
    explicit FunctionBindings(const document::TXMLFONCTIONType &function);

    QString title;
    QString file;
    QString genre;
    QStringList inputs;
    QStringList outputs;
    QStringList parameters;

    // "la fonction "Titre" (Fichier)", for messages.
    QString label() const;
};

// The row of the channel an output names; a name missing from the table is
// reported with the function and the output rather than turned into broken
// code.
int requireOutputRow(const hardware::TInfoCanaux &table, const FunctionBindings &function,
                     int outputIndex);

} // namespace tavilo::codegen
