#pragma once

// Data files written by hand into a temporary experiments directory, and a
// small document whose channels and subject they belong to.

#include "InspectionDocument.h"
#include "support/TestDocument.h"

#include "document/ProtocolDocument.h"
#include "hardware/InfoCanaux.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tavilo::test {

class DataDirectoryTest : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        ASSERT_TRUE(m_directory.isValid());
        experiments = m_directory.path() + u'/';
    }

    // Writes raw bytes as file `name` of `entry`'s directory; returns its path.
    QString writeRaw(const QString &entry, const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(experiments + entry);
        const QString path = experiments + entry + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString writeSau(const QString &entry, const QString &name, const std::vector<float> &values)
    {
        return writeRaw(entry, name, floatBytes(values));
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString experiments;

private:
    QTemporaryDir m_directory;
};

} // namespace tavilo::test
