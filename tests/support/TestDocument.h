#pragma once

// What the model tests share: documents built from a few lines of XML, the
// configuration they run under, and the function library of the program.

#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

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

// Every test runs under its own configuration record, the default one with
// the program's function library, and a point as decimal separator.
class ConfiguredTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_configuration.NbProcess = 1;
        m_configuration.NumProcess = 1;
        m_configuration.SystemType = QStringLiteral("ADWINPRO");
        m_configuration.RepFichiersInf = functionLibrary();
        platform::setDecimalSeparator(u'.');
    }
    void TearDown() override { platform::resetDecimalSeparator(); }

    settings::Configuration &configuration() { return m_configuration; }

private:
    settings::Configuration m_configuration;
};

} // namespace tavilo::testsupport
