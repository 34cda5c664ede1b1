/*
 * Exchanges a function with a library through an XML file. On the way out, a copy of the function
 * is written under ROOT, followed by the channels the library may offer. On the way back, the text
 * is parsed and checked in full into an ExchangedFunction, and only then does
 * applyExchangedFunction change the document. That separation is what lets the error messages say
 * that the function was not modified, so new checks belong in the parsing.
 */
#include "description/XMLClassesEchanges.h"

#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "document/ProtocolDocument.h"
#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

#include <sstream>
#include <utility>
#include <vector>

namespace tavilo::description {

using hardware::TInfoCanaux;
using namespace document;

namespace {

// The order matters: parseExchangeDocument picks slots by index, and applyExchangedFunction pairs
// these names with its array of values by the same index.
const char *const SlotNames[3] = {"ENTREE", "SORTIE", "PARAM"};

// Direction is looked at first, so an internal channel gets a CANINT kind whatever its value type.
// For an array of size 10, a row named "Tab[3]" gives "CANINT/ArrayElement[10]" and a row named
// "Tab" gives "CANINT/ArraySize[10]"; a transfer gets plain CANINT for both. Other rows need a
// type of int or float and a direction of in or out, and give an empty string otherwise.
QString elementKind(const TInfoCanaux &table, int row, bool forTransfer)
{
    const QString direction = table.cell(TInfoCanaux::Direction, row);
    if (direction == QLatin1String("canint")) {
        if (forTransfer || table.cell(TInfoCanaux::ArrayFlag, row) != QLatin1String("1"))
            return QStringLiteral("CANINT");
        const QString size = table.cell(TInfoCanaux::ArraySize, row);
        if (table.cell(TInfoCanaux::Name, row).contains(u'['))
            return QStringLiteral("CANINT/ArrayElement[") + size + u']';
        return QStringLiteral("CANINT/ArraySize[") + size + u']';
    }
    const QString type = table.cell(TInfoCanaux::ValueType, row);
    const bool isFloat = type == QLatin1String("float");
    if (!isFloat && type != QLatin1String("int"))
        return {};
    if (direction == QLatin1String("in"))
        return isFloat ? QStringLiteral("EAN") : QStringLiteral("ENUM");
    if (direction == QLatin1String("out"))
        return isFloat ? QStringLiteral("SAN") : QStringLiteral("SNUM");
    return {};
}

Error exchangeError(const QString &path, const QString &problem)
{
    return Error(QStringLiteral("Le fichier d'échange \"%1\" rendu par la bibliothèque n'est pas utilisable : %2. "
                                "La fonction n'a pas été modifiée.")
                     .arg(path, problem));
}

QString requiredAttribute(pugi::xml_node element, const char *name, const QString &path)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    // Only a missing attribute is refused; an empty value is returned, and the caller decides
    // whether it is acceptable.
    if (!attribute) {
        throw exchangeError(path, QStringLiteral("l'élément %1 n'a pas d'attribut %2")
                                      .arg(QString::fromUtf8(element.name()), QString::fromUtf8(name)));
    }
    const QString value = QString::fromUtf8(attribute.value());
    // Refused here rather than by the function's setters, which would stop
    // halfway through applying the document.
    if (const qsizetype bad = firstNonXmlCharacter(value); bad >= 0) {
        // The first arg call fills %1 and %2 and the second fills %3 with at least four
        // hexadecimal digits, so a character of code 1 is shown as U+0001.
        throw exchangeError(path, QStringLiteral("l'attribut %2 de l'élément %1 contient le caractère U+%3, "
                                                 "qu'un document XML ne peut pas contenir")
                                      .arg(QString::fromUtf8(element.name()), QString::fromUtf8(name))
                                      .arg(uint(value[bad].unicode()), 4, 16, QChar(u'0')));
    }
    return value;
}

QStringList slotNames(pugi::xml_node function, const char *slot, const QString &path)
{
    QStringList names;
    // Elements with other names in between are skipped; the document order and repeated names are
    // kept, since the order decides where each binding is written back.
    for (pugi::xml_node element = function.child(slot); element; element = element.next_sibling(slot))
        names << requiredAttribute(element, "NOM", path);
    return names;
}

// What SORTE does not say and a library needs to offer only the channels
// its code can take: the value type of every row and the kind of an
// internal one, in the document's own words.
std::vector<std::pair<const char *, const char *>> channelDetails(const TInfoCanaux &table, int row)
{
    // The pairs hold bare pointers, which stay valid after the return because they point to string
    // literals. Text built at run time could not be stored this way.
    std::vector<std::pair<const char *, const char *>> details;
    const QString type = table.cell(TInfoCanaux::ValueType, row);
    if (type == QLatin1String("float"))
        details.emplace_back("FORMAT", "Flottant");
    else if (type == QLatin1String("int"))
        details.emplace_back("FORMAT", "Entier");
    if (table.cell(TInfoCanaux::Direction, row) == QLatin1String("canint")) {
        const QString kind = table.cell(TInfoCanaux::InternalKind, row);
        if (kind == QLatin1String("PUR"))
            details.emplace_back("GENRE", "PUR");
        else if (kind == QLatin1String("PARAM"))
            details.emplace_back("GENRE", "PARAMETRE");
    }
    return details;
}

} // namespace

QString channelKind(const TInfoCanaux &table, int row, bool forTransfer)
{
    // The serial flag takes precedence over direction and type, so such a row is PSERIE even when
    // elementKind would have given it another kind.
    if (table.cell(TInfoCanaux::Serial, row) == QLatin1String("1"))
        return QStringLiteral("PSERIE");
    return elementKind(table, row, forTransfer);
}

QByteArray exchangeDocument(const TXMLFONCTIONType &function, const QString &library, const TInfoCanaux &table)
{
    pugi::xml_document exchange;
    pugi::xml_node declaration = exchange.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = exchange.append_child("ROOT");
    // append_copy makes a deep copy in the exchange document, so setting FICHIER below to the
    // chosen library leaves the function in the protocol as it was.
    pugi::xml_node copy = root.append_copy(function.dom());
    const QByteArray libraryText = library.toUtf8();
    if (copy.attribute("FICHIER"))
        copy.attribute("FICHIER").set_value(libraryText.constData());
    else
        copy.append_attribute("FICHIER") = libraryText.constData();

    const bool transfer = library == TransferFunction;
    const QStringList transferred = transfer ? transferredChannels(function) : QStringList();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = table.cell(TInfoCanaux::Name, row);
        // For a transfer, the channels this function already transfers are not listed.
        if (transfer && transferred.contains(name))
            continue;
        pugi::xml_node channel = root.append_child("CANAL");
        // The temporary byte array lives until the end of the statement, and pugixml copies the
        // text into the attribute, so the pointer is not kept.
        channel.append_attribute("NOM") = name.toUtf8().constData();
        const QString kind = channelKind(table, row, transfer);
        // A row whose kind cannot be told is still listed, but without SORTE.
        if (!kind.isEmpty())
            channel.append_attribute("SORTE") = kind.toUtf8().constData();
        for (const auto &[attribute, value] : channelDetails(table, row))
            channel.append_attribute(attribute) = value;
    }

    std::ostringstream text;
    exchange.save(text, "\t", pugi::format_indent, pugi::encoding_utf8);
    return QByteArray::fromStdString(text.str());
}

void writeExchangeFile(const QString &path, const TXMLFONCTIONType &function, const QString &library,
                       const TInfoCanaux &table)
{
    platform::writeFileBytes(path, exchangeDocument(function, library, table));
}

ExchangedFunction parseExchangeDocument(const QByteArray &bytes, const QString &path)
{
    pugi::xml_document exchange;
    const pugi::xml_parse_result parsed =
        exchange.load_buffer(bytes.constData(), size_t(bytes.size()), ProtocolDocument::parseOptions());
    if (!parsed) {
        throw exchangeError(path, QStringLiteral("XML mal formé (%1, à l'octet %2)")
                                      .arg(QString::fromUtf8(parsed.description()))
                                      .arg(parsed.offset));
    }
    const pugi::xml_node root = exchange.document_element();
    // document_element() passes over the declaration and comments, and gives a null node with an
    // empty name when there is no root, which is refused here as well.
    if (std::string_view(root.name()) != "ROOT")
        throw exchangeError(path, QStringLiteral("l'élément racine n'est pas ROOT"));
    const pugi::xml_node function = root.child("FONCTION");
    if (!function)
        throw exchangeError(path, QStringLiteral("ROOT ne contient pas d'élément FONCTION"));

    ExchangedFunction exchanged;
    // DUREE is kept as text first so that the message can quote what the library wrote when it is
    // not a number.
    const QString duration = requiredAttribute(function, "DUREE", path);
    exchanged.file = requiredAttribute(function, "FICHIER", path);
    exchanged.genre = requiredAttribute(function, "GENRE", path);
    const std::optional<double> value = platform::parseReal(duration);
    if (!value)
        throw exchangeError(path, QStringLiteral("DUREE \"%1\" n'est pas un nombre réel").arg(duration));
    exchanged.duration = *value;
    if (exchanged.genre != QLatin1String("A") && exchanged.genre != QLatin1String("T")
        && exchanged.genre != QLatin1String("S"))
        throw exchangeError(path, QStringLiteral("GENRE \"%1\" n'est ni A, ni T, ni S").arg(exchanged.genre));
    // Genre S may have an empty FICHIER or one that is a path. For A and T it has to be a plain
    // library name; emptiness is tested first to give its own message.
    if (exchanged.genre != QLatin1String("S") && exchanged.file.isEmpty())
        throw exchangeError(path, QStringLiteral("FICHIER est vide"));
    if (exchanged.genre != QLatin1String("S") && !isBareLibraryName(exchanged.file))
        throw exchangeError(path, QStringLiteral("FICHIER \"%1\" n'est pas un simple nom de bibliothèque")
                                      .arg(exchanged.file));
    exchanged.inputs = slotNames(function, SlotNames[0], path);
    exchanged.outputs = slotNames(function, SlotNames[1], path);
    exchanged.parameters = slotNames(function, SlotNames[2], path);
    return exchanged;
}

ExchangedFunction readExchangeFile(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = platform::readFileBytes(path);
    } catch (const platform::FileError &error) {
        // A read failure is turned into the same kind of error as bad content, so callers have one
        // error to handle and the message names the exchange file.
        throw exchangeError(path, error.message());
    }
    return parseExchangeDocument(bytes, path);
}

void applyExchangedFunction(TXMLFONCTIONType function, const ExchangedFunction &exchanged)
{
    function.setDUREE(exchanged.duration);
    function.setFICHIER(exchanged.file);
    function.setGENRE(exchanged.genre);
    // The old bindings go before the insertion point is worked out; otherwise the position would
    // count children that are about to disappear.
    function.ENTREE().Clear();
    function.SORTIE().Clear();
    function.PARAM().Clear();

    // The bindings go back where they belong: before the code sections.
    pugi::xml_node anchor = function.dom().first_child();
    while (anchor && std::string_view(anchor.name()) != "ADBASIC" && std::string_view(anchor.name()) != "PASCAL")
        anchor = anchor.next_sibling();
    // Without a code section the position is -1 and the bindings are appended. Otherwise each
    // insertion moves the position on by one: starting at 2, two inputs and one output go in at 2,
    // 3 and 4, which keeps inputs, outputs and parameters in that order ahead of the code.
    int position = anchor ? XmlNode(anchor, function.domState()).childPosition() : -1;
    const QStringList *values[3] = {&exchanged.inputs, &exchanged.outputs, &exchanged.parameters};
    for (int s = 0; s < 3; ++s) {
        // One list type serves the three slots: the element name passed in decides which tag is
        // written, and NOM is the one attribute set on each entry.
        TXMLENTREETypeList list(function.dom(), function.domState(), SlotNames[s]);
        for (const QString &name : *values[s]) {
            TXMLENTREEType added = position < 0 ? list.Add() : list.Insert(position++);
            added.setNOM(name);
        }
    }
}

} // namespace tavilo::description
