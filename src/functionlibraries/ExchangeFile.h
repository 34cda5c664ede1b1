#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace tavilo::functionlibraries {

// The exchange document as a library sees it: the function the program
// hands over, with the channels it may be bound to, and the same document
// written back with the user's choices.

// The application property naming the functions directory, and the file
// the program and the libraries share there (see the program's
// description/FunctionLibraries.h, which sets them).
inline constexpr char FunctionsDirectoryProperty[] = "RepFonctions";
inline constexpr char ExchangeFileName[] = "Echange.xml";

struct ExchangeChannel
{
    QString name;   // NOM
    QString kind;   // SORTE, empty when the program gave none
    QString format; // FORMAT: "Flottant" or "Entier", empty when not given
    QString genre;  // GENRE of an internal channel: "PUR" or "PARAMETRE"
};

class ExchangeFile
{
public:
    ExchangeFile();
    ~ExchangeFile();
    ExchangeFile(ExchangeFile &&) noexcept;
    ExchangeFile &operator=(ExchangeFile &&) noexcept;

    // Throws tavilo::Error naming the file and the problem.
    static ExchangeFile read(const QString &path);

    // As read; the setters change what write() puts back.
    QString title() const;   // TITRE
    QString library() const; // FICHIER
    QStringList inputs() const;
    QStringList outputs() const;
    QStringList parameters() const;
    const QList<ExchangeChannel> &channels() const { return m_channels; }

    void setDuration(double milliseconds);
    void setInputs(const QStringList &names);
    void setOutputs(const QStringList &names);
    void setParameters(const QStringList &values);

    // The whole document again, with the FONCTION's DUREE, ENTREE, SORTIE
    // and PARAM as set, through a temporary file renamed over `path`.
    // Throws tavilo::Error.
    void write(const QString &path) const;

private:
    void setSlots(const char *slot, const QStringList &names);

    std::unique_ptr<pugi::xml_document> m_document;
    QList<ExchangeChannel> m_channels;
};

} // namespace tavilo::functionlibraries
