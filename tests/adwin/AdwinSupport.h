#pragma once

// What the tests of the simulated system share: a program compiled by the
// stand-in compiler into a process file, and a system to load it on.

#include "adbasic/Compiler.h"
#include "adwin/AdwinSystem.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tavilo::adwintest {

class SystemTest : public ::testing::Test
{
protected:
    // Compiles `text` as "name.BAS" for /SP /P9 /PNprocess with the system's
    // declaration files and the routine files at hand; returns the process
    // file, or an empty text with the compiler's errors in `errors`.
    QString compile(const QByteArray &text, int process = 1, const QString &name = QStringLiteral("Essai"),
                    QStringList *errors = nullptr)
    {
        const QString source = m_directory.filePath(name + QStringLiteral(".BAS"));
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const adbasic::Invocation invocation = adbasic::parseCommandLine(
            {QStringLiteral("/M"), source, QStringLiteral("/SP"), QStringLiteral("/P9"),
             QStringLiteral("/PN%1").arg(process)});
        const int status = adbasic::compile(
            invocation, {QStringLiteral(TAVILO_RESOURCE_DIR "/ADwin/ADbasic"), QStringLiteral(TAVILO_RESOURCE_DIR)});
        if (status != 0) {
            QFile report(adbasic::errorFilePath(source));
            if (report.open(QIODevice::ReadOnly) && errors)
                *errors = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return {};
        }
        return adbasic::processFilePath(invocation);
    }

    // Compiles and loads into `system`; fails the test when it cannot.
    void load(const QByteArray &text, int process = 1)
    {
        QStringList errors;
        const QString file = compile(text, process, QStringLiteral("Essai%1").arg(process), &errors);
        ASSERT_FALSE(file.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        system.load(file);
    }

    QString path(const QString &name) const { return m_directory.filePath(name); }

    adwin::AdwinSystem system{adwin::AdwinSystem::Setup{}};

private:
    QTemporaryDir m_directory;
};

} // namespace tavilo::adwintest
