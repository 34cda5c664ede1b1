#pragma once

// Runs tavilo-cli as a separate program, the way a user's script runs it,
// with a configuration file of the test's own (created with its defaults on
// the first run) and the program's own function library, whatever the
// machine. Tests that use it are declared with tavilo_add_cli_gtest.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavilo::test {

struct CliRun
{
    int status = -1; // -1 when the program crashed or did not finish
    QString out;
    QString err;
};

class CliTest : public ::testing::Test
{
protected:
    // `settings` are extra "Section.Key=Value" overrides for this run.
    CliRun runCli(const QStringList &arguments, const QStringList &settings = {}) const
    {
        QStringList all{QStringLiteral("--config"), path(QStringLiteral("Tavilo2.ini")),
                        QStringLiteral("--set"),
                        QStringLiteral("Repertoires.RepFichiersInf=" TAVILO_RESOURCE_DIR "/Fonctions/Inf/")};
        for (const QString &setting : settings)
            all << QStringLiteral("--set") << setting;
        QProcess process;
        process.start(QStringLiteral(TAVILO_CLI_PATH), all + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString path(const QString &name) const { return m_directory.filePath(name); }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    static QByteArray readFile(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    const QString exampleDocument = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");

private:
    QTemporaryDir m_directory;
};

} // namespace tavilo::test
