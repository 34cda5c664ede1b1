/*
 * Lets an external shared library edit a function, with an exchange document on disk as the only
 * data passed between the two. callFunctionLibrary drives the sequence: it checks genre and name,
 * writes the document, records its state, runs the library, then applies the document if it has
 * changed. The record must be taken after the writing and before the run, or the comparison means
 * nothing. The function itself is modified only in the last step, so an earlier failure leaves it
 * alone. The remaining helpers list the libraries and build the paths and captions.
 */
#include "description/FunctionLibraries.h"

#include "description/XMLClassesEchanges.h"
#include "platform/Paths.h"
#include "settings/Configuration.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace tavilo::description {

namespace {

using EntryPoint = void (*)(QCoreApplication *);

// The property is the library's only way to the exchange document: it is
// there exactly while the library runs.
class FunctionsDirectoryForCall
{
public:
    FunctionsDirectoryForCall(QObject *application, const QString &directory)
        : m_application(application)
    {
        m_application->setProperty(FunctionsDirectoryProperty, directory);
    }
    // Setting an invalid QVariant removes a dynamic property. Being in the destructor, this also
    // happens when the entry point exits by an exception.
    ~FunctionsDirectoryForCall() { m_application->setProperty(FunctionsDirectoryProperty, QVariant()); }
    // A copy would clear the property when it is destroyed, while the library may still be
    // running.
    FunctionsDirectoryForCall(const FunctionsDirectoryForCall &) = delete;
    FunctionsDirectoryForCall &operator=(const FunctionsDirectoryForCall &) = delete;

private:
    QObject *m_application;
};

} // namespace

QStringList libraryNames(const QString &directory)
{
    // QDir takes an empty path as the current directory, so without this test the libraries found
    // there would be listed.
    if (directory.isEmpty())
        return {};
    const QString suffix = platform::sharedLibrarySuffix();
    QDir folder(directory);
    folder.setNameFilters({QLatin1Char('*') + suffix});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString &file : folder.entryList()) {
        QString name = file;
        // QDir name filters ignore case by default, so the search must too: with the suffix ".so",
        // "Filtre.SO" is listed and gives "Filtre". The filter guarantees that the suffix is
        // found.
        name.remove(name.indexOf(suffix, 0, Qt::CaseInsensitive), suffix.size());
        names << name;
    }
    return names;
}

QString assignCaption(const QString &libraryName)
{
    return QStringLiteral("Affecter \"") + libraryName + QLatin1Char('"');
}

QString noLibraryMessage(const QString &genre)
{
    return genre == QLatin1String("A") ? QStringLiteral("Aucun fichier \"Action\" n'est présent !")
                                       : QStringLiteral("Aucun fichier \"Traitement\" n'est présent !");
}

void requireLibraryFunction(const document::TXMLFONCTIONType &function)
{
    const QUtf8StringView genre = function.GENREView();
    if (genre != "A" && genre != "T") {
        throw Error(QStringLiteral("La fonction \"%1\" n'est ni une Action ni un Traitement : elle n'a pas de "
                                   "bibliothèque.")
                        .arg(function.TITRE()));
    }
}

bool isBareLibraryName(const QString &name)
{
    // The name is later joined to a directory as plain text, so these characters could lead
    // elsewhere. The ".." test applies anywhere in the name: "a..b" is refused as well.
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
           && !name.contains(QLatin1String(".."));
}

LibraryPlaces libraryPlaces(const settings::Configuration &configuration)
{
    return {configuration.RepActions, configuration.RepTraitements, configuration.RepFonctions};
}

QString libraryPath(const LibraryPlaces &places, const QString &genre, const QString &library)
{
    const QString &directory = genre == QLatin1String("A") ? places.actions : places.traitements;
    // No separator is added here: "/lib/" and "Filtre" give "/lib/Filtre" plus the suffix, but
    // "/lib" would give "/libFiltre".
    return directory + library + platform::sharedLibrarySuffix();
}

QString exchangeFilePath(const LibraryPlaces &places)
{
    return places.functions + ExchangeFileName;
}

void runLibrary(const QString &path, QObject *application, const QString &functionsDirectory)
{
    // QLibrary would also try other names (a "lib" prefix, version
    // suffixes): the library is this file or nothing.
    QLibrary library;
    if (QFileInfo(path).isFile()) {
        // An absolute path keeps the system loader from searching its own directories for the
        // name.
        library.setFileName(QFileInfo(path).absoluteFilePath());
        library.load();
    }
    // Covers both a path that is not a file and a file the system could not load.
    if (!library.isLoaded())
        throw Error(QStringLiteral("La DLL suivante est introuvable \"") + path + QLatin1Char('"'));
    if (!application) {
        // QLibrary's destructor does not unload, so each exit after a successful load has to do
        // it.
        library.unload();
        throw Error(QStringLiteral("La DLL \"%1\" ne peut être appelée que depuis le programme.").arg(path));
    }
    const auto entryPoint = reinterpret_cast<EntryPoint>(library.resolve(EntryPointName));
    if (!entryPoint) {
        library.unload();
        throw Error(QStringLiteral("Impossible de charger la DLL \"") + path + QLatin1Char('"'));
    }
    {
        // The inner scope removes the property before the library is unloaded.
        const FunctionsDirectoryForCall property(application, functionsDirectory);
        entryPoint(qobject_cast<QCoreApplication *>(application));
    }
    library.unload();
}

namespace {

// What the exchange document was when the library was called. A library
// whose dialog is cancelled leaves the document as it is: the file then
// still holds these bytes and this time, which no writing keeps. The time
// is set to a fixed instant long past, so that even a library answering
// within the file system's clock step is seen to have written.
class SentExchange
{
public:
    explicit SentExchange(const QString &path)
        : m_path(path)
        , m_bytes(fileBytes(path))
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(kStamp, QFileDevice::FileModificationTime);
        // Read back instead of reusing kStamp: the file system may round the time, or setting it
        // may have failed, and the comparison needs the time the file really has.
        m_time = QFileInfo(path).lastModified();
    }

    bool untouched() const
    {
        const QFileInfo info(m_path);
        // Both time and bytes must match. A library that writes identical bytes still changes the
        // time and counts as having answered; a file that has vanished also counts as touched, so
        // the caller goes on to read it.
        return info.isFile() && info.lastModified() == m_time && fileBytes(m_path) == m_bytes;
    }

private:
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static inline const QDateTime kStamp = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    QString m_path;
    QByteArray m_bytes;
    QDateTime m_time;
};

} // namespace

bool callFunctionLibrary(document::TXMLFONCTIONType function, const QString &library, const LibraryPlaces &places,
                         const hardware::TInfoCanaux &table, QObject *application)
{
    requireLibraryFunction(function);
    const QString genre = function.GENRE();
    const QString &directory = genre == QLatin1String("A") ? places.actions : places.traitements;
    if (!isBareLibraryName(library)) {
        throw Error(QStringLiteral("Le nom de bibliothèque \"%1\" contient un répertoire ou \"..\" : seul un nom de "
                                   "fichier du répertoire \"%2\" est accepté.")
                        .arg(library, directory));
    }
    const QString exchangePath = exchangeFilePath(places);
    writeExchangeFile(exchangePath, function, library, table);
    const SentExchange sent(exchangePath);
    runLibrary(libraryPath(places, genre, library), application, places.functions);
    if (sent.untouched())
        return false; // the dialog was cancelled: the function stays as it was, FICHIER included
    // The document is read completely before applyExchangedFunction is entered, so an exception
    // while reading leaves the function unmodified.
    applyExchangedFunction(function, readExchangeFile(exchangePath));
    return true;
}

} // namespace tavilo::description
