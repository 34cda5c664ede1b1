#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavilo::description {

// The exchange document "Echange.xml": what the program hands a function
// library before calling it, and what the library hands back.
//
//   <ROOT>
//   	<FONCTION ...>  a deep copy of the function being edited
//   	<CANAL NOM="Force" SORTE="EAN" FORMAT="Flottant" />  one per channel the library may offer
//   	<CANAL NOM="Seuil" SORTE="CANINT" FORMAT="Flottant" GENRE="PARAMETRE" />
//   </ROOT>
//
// FORMAT ("Flottant" or "Entier") and, for an internal channel, GENRE
// ("PUR" or "PARAMETRE") tell a library what SORTE does not: whether the
// function's code may write a real into the channel, or write it at all.
//
// The library rewrites the document; the program reads back DUREE, FICHIER
// and GENRE and the NOM of every ENTREE, SORTIE and PARAM of its FONCTION.
// Lives beside the description rather than the document layer because the
// channel list comes from the channel table.

inline const QString ExchangeFileName = QStringLiteral("Echange.xml");

// SORTE of a channel of the table, as a library sees it:
//   float/int × in/out: "EAN", "SAN", "ENUM", "SNUM";
//   internal: "CANINT", an element of an internal array
//   "CANINT/ArrayElement[k]", the array itself "CANINT/ArraySize[n]"
//   (a Transfert function sees every internal row as "CANINT");
//   a serial sensor's value: "PSERIE", whatever its type and direction.
// Empty for a row that fits none of these.
QString channelKind(const hardware::TInfoCanaux &table, int row, bool forTransfer);

// The exchange document for `function`, whose copy carries FICHIER `library`
// (the library about to be called; the function's own FICHIER for an edit,
// the chosen one for an assignment). A Transfert function is not offered
// the channels that a Transfert function of its trial type (itself
// included) already sends. UTF-8, indented with tabs.
QByteArray exchangeDocument(const document::TXMLFONCTIONType &function, const QString &library,
                            const hardware::TInfoCanaux &table);

// Writes it to `path` through a temporary file renamed over the old one, so
// that a library never reads a half-written file.
void writeExchangeFile(const QString &path, const document::TXMLFONCTIONType &function, const QString &library,
                       const hardware::TInfoCanaux &table);

// What a library returned for its function.
struct ExchangedFunction
{
    double duration = 0; // DUREE
    QString file;        // FICHIER
    QString genre;       // GENRE
    QStringList inputs;  // NOM of each ENTREE, in order
    QStringList outputs; // NOM of each SORTIE
    QStringList parameters; // NOM of each PARAM
};

// Reads a rewritten exchange document and checks all of it before anything
// is used: well-formed, a ROOT holding a FONCTION with DUREE (a real number,
// "," or "."), FICHIER (a bare library name) and GENRE ("A", "T" or "S"),
// and a NOM on every ENTREE, SORTIE and PARAM. Throws tavilo::Error naming
// `path` and the problem.
ExchangedFunction parseExchangeDocument(const QByteArray &bytes, const QString &path);
ExchangedFunction readExchangeFile(const QString &path);

// Applies what the library returned: DUREE, FICHIER and GENRE are copied,
// the inputs, outputs and parameters are rebuilt in order (before the code
// sections). TITRE and the code are not touched: the caller regenerates.
void applyExchangedFunction(document::TXMLFONCTIONType function, const ExchangedFunction &exchanged);

} // namespace tavilo::description
