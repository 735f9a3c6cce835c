// Callbook answers come from the network: read arbitrary bytes as the XML
// answer of each XML service (with and without a valid session) and as a
// HamCall answer, as the lookup client does.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

#include "services/CallbookAnswer.h"

using namespace tvk::services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "callbook_answer_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CollectedAnswer collected = collectXmlAnswer(bytes);
    for (int s = 0; s < 4; ++s)
        for (bool valid : {false, true}) {
            AnswerState st;
            st.service = CallbookService(s);
            st.callsignToQuerry = QStringLiteral("QQ1ABC/P");
            st.lastQuerriedCall = st.callsignToQuerry;
            st.sessionKeyIsValid = valid;
            st.locatorDigitLimitIdx = s % 3;
            const XmlAnswerOutcome out = readXmlAnswer(st, collected);
            for (const CallbookRow &r : out.dataRows)
                (void)r.text();
        }
    const HamCallOutcome h = readHamCallAnswer(QString::fromUtf8(bytes));
    (void)h;
    return 0;
}
