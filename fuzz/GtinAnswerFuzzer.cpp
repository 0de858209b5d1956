// The GTIN registry's answer: any bytes are either read as an answer or refused with a message.
#include "fiscal/GtinClient.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const ardeno::fiscal::GtinAnswer answer = ardeno::fiscal::GtinClient::parseAnswer(
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        answer.motivo();
    } catch (const ardeno::fiscal::GtinError&) {
        // not a retConsGTIN: the message shown to the user
    }
    return 0;
}
