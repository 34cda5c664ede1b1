/*
 * Loads an XML exchange file, gives access to the function it describes and saves the edited
 * result. read checks the structure and copies the channels into a list; the other accessors and
 * the setters work directly on the FONCTION element of the tree held in m_document. write saves
 * that whole tree, so elements that no setter replaced go out with it.
 */
#include "functionlibraries/ExchangeFile.h"

#include "functionlibraries/FunctionDeclaration.h"
#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

#include <pugixml.hpp>

#include <sstream>
#include <string_view>

namespace tavilo::functionlibraries {

namespace {

// Both values go in through one arg call: with two chained calls, a "%2" inside the path would be
// taken for the place of the problem.
Error fileError(const QString &path, const QString &problem)
{
    return Error(QString::fromUtf8("Le fichier d'échange \"%1\" : %2").arg(path, problem));
}

// document_element skips the XML declaration kept by read. A missing element gives a null node, on
// which pugixml lookups return empty results.
pugi::xml_node functionOf(const pugi::xml_document &document)
{
    return document.document_element().child("FONCTION");
}

// An element without NOM gives an empty string, so the list keeps one entry per element and the
// positions hold.
QStringList names(pugi::xml_node function, const char *slot)
{
    QStringList result;
    for (pugi::xml_node element = function.child(slot); element; element = element.next_sibling(slot))
        result << QString::fromUtf8(element.attribute("NOM").value());
    return result;
}

} // namespace

ExchangeFile::ExchangeFile()
    : m_document(std::make_unique<pugi::xml_document>())
{
}

// std::unique_ptr needs pugi::xml_document to be a complete type here in order to delete it. After
// a move the source has no document and must be assigned again before use.
ExchangeFile::~ExchangeFile() = default;
ExchangeFile::ExchangeFile(ExchangeFile &&) noexcept = default;
ExchangeFile &ExchangeFile::operator=(ExchangeFile &&) noexcept = default;

ExchangeFile ExchangeFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(path, QString::fromUtf8("lecture impossible (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();

    ExchangeFile exchange;
    // load_buffer works on its own copy, so the tree does not depend on bytes. parse_declaration
    // keeps the XML declaration in the tree for write.
    const pugi::xml_parse_result parsed = exchange.m_document->load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration);
    if (!parsed) {
        throw fileError(path, QString::fromUtf8("XML mal formé (%1, à l'octet %2)")
                                  .arg(QString::fromUtf8(parsed.description()))
                                  .arg(parsed.offset));
    }
    const pugi::xml_node root = exchange.m_document->document_element();
    // name() returns a C string; the string_view makes this compare text rather than addresses.
    // Past this test, FONCTION is known to exist.
    if (std::string_view(root.name()) != "ROOT" || !root.child("FONCTION"))
        throw fileError(path, QString::fromUtf8("pas de fonction à éditer (ROOT/FONCTION absent)"));
    for (pugi::xml_node channel = root.child("CANAL"); channel; channel = channel.next_sibling("CANAL")) {
        exchange.m_channels.append({QString::fromUtf8(channel.attribute("NOM").value()),
                                    QString::fromUtf8(channel.attribute("SORTE").value()),
                                    QString::fromUtf8(channel.attribute("FORMAT").value()),
                                    QString::fromUtf8(channel.attribute("GENRE").value())});
    }
    return exchange;
}

QString ExchangeFile::title() const
{
    return QString::fromUtf8(functionOf(*m_document).attribute("TITRE").value());
}

QString ExchangeFile::library() const
{
    return QString::fromUtf8(functionOf(*m_document).attribute("FICHIER").value());
}

QStringList ExchangeFile::inputs() const
{
    return names(functionOf(*m_document), "ENTREE");
}

QStringList ExchangeFile::outputs() const
{
    return names(functionOf(*m_document), "SORTIE");
}

QStringList ExchangeFile::parameters() const
{
    return names(functionOf(*m_document), "PARAM");
}

void ExchangeFile::setDuration(double milliseconds)
{
    pugi::xml_node function = functionOf(*m_document);
    // An existing DUREE is overwritten, so a repeated call does not add a second attribute.
    pugi::xml_attribute duration = function.attribute("DUREE");
    if (!duration)
        duration = function.append_attribute("DUREE");
    duration.set_value(codeReal(milliseconds).toUtf8().constData());
}

void ExchangeFile::setInputs(const QStringList &names)
{
    setSlots("ENTREE", names);
}

void ExchangeFile::setOutputs(const QStringList &names)
{
    setSlots("SORTIE", names);
}

void ExchangeFile::setParameters(const QStringList &values)
{
    setSlots("PARAM", values);
}

// Replaces all the elements called slot, one new element per name; an empty list just removes
// them.
void ExchangeFile::setSlots(const char *slot, const QStringList &names)
{
    pugi::xml_node function = functionOf(*m_document);
    while (pugi::xml_node old = function.child(slot))
        function.remove_child(old);
    // Inputs, outputs and parameters keep their order, before the code: the
    // new elements go before the first child that comes after them.
    static constexpr std::string_view Order[] = {"ENTREE", "SORTIE", "PARAM", "ADBASIC", "PASCAL"};
    const auto rank = [](std::string_view name) {
        for (size_t i = 0; i < std::size(Order); ++i) {
            if (Order[i] == name)
                return int(i);
        }
        // Names outside Order rank below the known ones, so the search for the insertion point
        // passes over them.
        return -1;
    };
    const int own = rank(slot);
    // For "SORTIE", rank 1, the search passes ENTREE (0) and stops at PARAM (2). If nothing ranks
    // higher, before ends up null and the elements are appended.
    pugi::xml_node before = function.first_child();
    while (before && rank(before.name()) <= own)
        before = before.next_sibling();
    for (const QString &name : names) {
        // before does not move, so inserting "a" then "b" in front of it leaves them in that
        // order.
        pugi::xml_node added = before ? function.insert_child_before(slot, before) : function.append_child(slot);
        added.append_attribute("NOM") = name.toUtf8().constData();
    }
}

void ExchangeFile::write(const QString &path) const
{
    std::ostringstream text;
    m_document->save(text, "\t", pugi::format_indent, pugi::encoding_utf8);
    const std::string bytes = text.str();
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())
        || !file.commit()) {
        throw fileError(path, QString::fromUtf8("écriture impossible (%1)").arg(file.errorString()));
    }
}

} // namespace tavilo::functionlibraries
