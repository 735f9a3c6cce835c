// An answer of fldigi or flrig: the XML-RPC response scanner.
#include <cstddef>
#include <cstdint>

#include "network/SimpleXMLRPC.h"

using namespace tvk::network;

// A parsed value is fed back into requestBody, so whatever the scanner builds from a broken answer
// must also pass the encoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)SimpleXMLRPC::hasXmlDeclaration(input);
    const XmlRpcParseResult r = SimpleXMLRPC::parseResponse(QString::fromUtf8(input));
    // Other kinds of answer end here, as no parameter is echoed.
    if (r.kind == XmlRpcParseResult::Kind::Params)
        (void)SimpleXMLRPC::requestBody(QStringLiteral("echo"), r.value);
    return 0;
}
