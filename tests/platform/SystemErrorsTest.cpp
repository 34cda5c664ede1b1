// The system's failure texts reach the user in French, inside the program's
// own messages.

#include "platform/FileError.h"
#include "platform/SystemErrors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tavilo::platform;

TEST(SystemErrors, CommonFailuresAreGivenInFrenchInsideALongerText)
{
    const struct { const char *text; const char *french; } cases[] = {
        {"No such file or directory", "Fichier ou dossier introuvable"},
        {"Permission denied", "Accès refusé"},
        {"No space left on device", "Plus d'espace disponible sur le disque"},
        {"Read-only file system", "Le disque n'est accessible qu'en lecture"},
    };
    for (const auto &c : cases) {
        const QString shown = frenchSystemError(QStringLiteral("Ouverture : %1.").arg(QLatin1String(c.text)));
        EXPECT_EQ(shown, QStringLiteral("Ouverture : %1.").arg(QString::fromUtf8(c.french))) << c.text;
    }
    // The C library's own wording for a number, whatever its language.
    EXPECT_EQ(frenchSystemError(QString::fromLocal8Bit(std::strerror(EACCES))), QStringLiteral("Accès refusé"));
    // A text the table does not know is left as it is.
    EXPECT_EQ(frenchSystemError(QStringLiteral("Délai dépassé")), QStringLiteral("Délai dépassé"));
}

TEST(SystemErrors, AnUnlistedNumberKeepsTheSystemsWordsInFrench)
{
    // The number is not one the file layer words itself; the text is known.
    EXPECT_EQ(systemErrorText(EEXIST, QStringLiteral("File exists")), QStringLiteral("Le fichier existe déjà"));
}

TEST(SystemErrors, FileMessagesCarryTheFrenchReason)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("absent/doc.tvl"));
    const auto messageOf = [](const auto &operation) {
        try {
            operation();
        } catch (const FileError &error) {
            return error.message();
        }
        return QString();
    };
    const QString read = messageOf([&] { readFileBytes(missing); });
    EXPECT_TRUE(read.startsWith(QStringLiteral("Impossible de lire"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("introuvable"))) << read.toStdString();
    EXPECT_FALSE(read.contains(QStringLiteral("No such file"))) << read.toStdString();

    const QString written = messageOf([&] { writeFileBytes(missing, "x"); });
    EXPECT_TRUE(written.startsWith(QStringLiteral("Impossible d'enregistrer"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("No such file"))) << written.toStdString();
}
