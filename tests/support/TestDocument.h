#pragma once

// What the model tests share: documents built from a few lines of XML, the
// configuration they run under, and the function library of the program.

#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tavilo::testsupport {

inline std::unique_ptr<document::ProtocolDocument> loadXml(const QByteArray &xml)
{
    auto protocol = std::make_unique<document::ProtocolDocument>();
    protocol->loadFromBytes(xml);
    return protocol;
}

// The single elements every document carries, for fixtures that only list
// their channels and trial types.
inline QByteArray documentWith(const QByteArray &content, int feg = 1000)
{
    return "<ROOT><EXPERIENCE FEG=\"" + QByteArray::number(feg)
           + "\" NBSESSIONS=\"0\" NOM=\"x\"><DUMMYNODEEXPE /></EXPERIENCE>"
             "<CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\" /><CTRLSAN AMPLITUDE=\"-10-10V\" />"
             "<CTRLESNUM FE=\""
           + QByteArray::number(feg) + "\" />" + content + "</ROOT>";
}

inline QString functionLibrary()
{
    return QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
}

// Every test starts from the default configuration, with the program's
// function library and a point as decimal separator, and leaves the
// program-wide record as it found it.
class ConfiguredTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = shell::programConfiguration();
        shell::Configuration &c = shell::programConfiguration();
        c.NbProcess = 1;
        c.NumProcess = 1;
        c.SystemType = QStringLiteral("ADWINPRO");
        c.RepFichiersInf = functionLibrary();
        platform::setDecimalSeparator(u'.');
    }
    void TearDown() override
    {
        shell::programConfiguration() = m_saved;
        platform::resetDecimalSeparator();
    }

    shell::Configuration &configuration() { return shell::programConfiguration(); }

private:
    shell::Configuration m_saved;
};

} // namespace tavilo::testsupport
