// What the WebSocket link sends: UTF-8 text only, and bytes as hex text.
#include <gtest/gtest.h>

#include "network/WebSocket.h"

using namespace tvk::network;

namespace {

TEST(WebSocketText, hexStringIsUpperCaseTwoDigitsAByte)
{
    const QPair<QByteArray, const char *> cases[] = {
        {QByteArray::fromHex("0af3"), "0AF3"},
        {QByteArray(1, '\0'), "00"},
        {QByteArray(1, char(0xFF)), "FF"},
        {QByteArray(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexString(c.first), c.second);
}

TEST(WebSocketText, onlyUtf8BytesBecomeAMessage)
{
    EXPECT_EQ(textForWebSocket("SPOT:DL1ABC,CW,14025000,0,;"), QStringLiteral("SPOT:DL1ABC,CW,14025000,0,;"));
    EXPECT_EQ(textForWebSocket("\xe2\x82\xac"), QString(QChar(0x20AC)));
    EXPECT_EQ(textForWebSocket(QByteArray()), QString());
    for (const QByteArray &bad : {QByteArray("\xff"), QByteArray("ab\xc3"), QByteArray("\xed\xa0\x80")})
        EXPECT_FALSE(textForWebSocket(bad).has_value()) << bad.toHex().constData();
}

} // namespace
