/*
 * Pins down the text and number conversions that server and workstations must agree on: the port
 * as configured and as sent, the key naming a client, and the parsing of addresses and ports.
 * Expected values depend on the machine's byte order wherever a port is involved.
 */
#include "lockproto/LockProtocol.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

namespace proto = tavilo::lockproto;

// On such a machine the port's bytes are swapped: 1000 is 0x03E8, which becomes 0xE803, or 59395.
constexpr bool LittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

TEST(PortConvention, ConfiguredNumberGoesOnTheWireAsStored)
{
    // The installed workstations meet the server there, so it must not move.
    EXPECT_EQ(proto::wirePortFor(1000), LittleEndian ? 59395 : 1000);
    EXPECT_EQ(proto::wirePortFor(0x1234), LittleEndian ? 0x3412 : 0x1234);
    for (quint16 port : {quint16(1), quint16(1000), quint16(40000), quint16(65535)})
        EXPECT_EQ(proto::storedPortField(proto::wirePortFor(port)), port);
}

TEST(ClientKey, AddressThenStoredPortField)
{
    const quint32 loopback = 0x7f000001;
    EXPECT_EQ(proto::clientKey(loopback, 59395), LittleEndian ? QStringLiteral("127.0.0.1 : 1000")
                                                              : QStringLiteral("127.0.0.1 : 59395"));
    // 0x0102 is 258; swapped it is 0x0201, or 513.
    EXPECT_EQ(proto::clientKey(0xc0a8010a, 0x0102), LittleEndian ? QStringLiteral("192.168.1.10 : 513")
                                                                 : QStringLiteral("192.168.1.10 : 258"));
}

TEST(Ipv4Text, StrictDottedQuad)
{
    EXPECT_EQ(proto::parseIpv4(QStringLiteral("10.0.255.1")), std::optional<quint32>(0x0a00ff01));
    // Zero is a valid address, so failure has to be an empty optional rather than the value 0.
    EXPECT_EQ(proto::parseIpv4(QStringLiteral("0.0.0.0")), std::optional<quint32>(0));
    EXPECT_EQ(proto::formatIpv4(0x0a00ff01), QStringLiteral("10.0.255.1"));
    // Covers too few and too many parts, a part above 255, an empty part, letters, a sign, and a
    // part of four digits even though its value is small.
    for (const char *bad : {"", "127.1", "1.2.3.4.5", "256.0.0.1", "1.2.3.", "a.b.c.d", "1.2.3.-4", "1.2.3.0004"})
        EXPECT_FALSE(proto::parseIpv4(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(PortText, OneTo65535)
{
    EXPECT_EQ(proto::parsePortNumber(QStringLiteral("1000")), std::optional<quint16>(1000));
    EXPECT_EQ(proto::parsePortNumber(QStringLiteral("65535")), std::optional<quint16>(65535));
    // 0 and 65536 lie just outside the range; "12ab" and "1e3" must be refused whole, not read up
    // to the first letter.
    for (const char *bad : {"", "0", "65536", "-1", "12ab", "1e3"})
        EXPECT_FALSE(proto::parsePortNumber(QString::fromLatin1(bad)).has_value()) << bad;
}

} // namespace
