// Safe writes that fail: the message names the file and says why in French,
// and the previous file stays as it was.

#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace tavilo::platform;

TEST(TextFile, SystemCausesAreSaidInFrench)
{
    EXPECT_EQ(systemErrorText(ENOSPC), QStringLiteral("plus de place sur le disque"));
    EXPECT_EQ(systemErrorText(EACCES), QStringLiteral("accès refusé"));
    EXPECT_EQ(systemErrorText(0, QStringLiteral("Unknown error")), QStringLiteral("cause inconnue"));
}

#ifdef Q_OS_UNIX
// A file size limit makes the system refuse the write half-way, as a full
// disk does.
TEST(TextFile, ARefusedWriteNamesTheFileAndTheCauseAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("organisation.ini"));
    writeFileBytes(path, "ancien");

    QString message;
    {
        const tavilo::test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.isActive());
        try {
            writeFileBytes(path, QByteArray(256 * 1024, 'x'));
        } catch (const FileError &error) {
            message = error.message();
        }
    }

    EXPECT_TRUE(message.contains(QStringLiteral("organisation.ini"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("fichier trop volumineux"))) << message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ancien"));
}
#endif
