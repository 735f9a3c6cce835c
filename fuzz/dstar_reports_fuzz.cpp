// D-STAR reports (20 …) and settings replies (1F …) of any content: the
// first byte picks the kind, the rest is the packet from the command byte on.
// Rows stay within their list's cap; texts never exceed their field.
#include <cstdint>

#include "rig/icom/IcomDstar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tvk::rig::icom;
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto r = parseDvSettings(packet)) {
        for (const auto *f : {&r->myCall, &r->urCall, &r->r1Call, &r->r2Call})
            if (*f && f->value().toUtf8().size() > 8)
                __builtin_trap();
        if (r->myNote && r->myNote->toUtf8().size() > 4)
            __builtin_trap();
    }
    static DvRecordLists lists;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000);
    if (const auto r = parseDvReport(packet, now)) {
        const DV_RX_Callsign_Data &d = r->record;
        if (d.callerStn.toUtf8().size() > 9 || d.calledStn.toUtf8().size() > 8 || d.info.toUtf8().size() > 20)
            __builtin_trap();
        if (r->kind == DvReportKind::Header && QString(d.calledStn).remove(QLatin1Char(' ')).isEmpty())
            __builtin_trap();
        if (r->kind == DvReportKind::Position && (d.locator.size() != 8 || qAbs(r->latitude) > 90.0))
            __builtin_trap();
        lists.add(*r);
        for (int l = 0; l < 3; ++l)
            if (lists.rows(DvRecordLists::List(l)).size() > size_t(DvRecordLists::kMaxRows))
                __builtin_trap();
    }
    // Whatever came in, a fitted field is the field's width or refused.
    const QString text = QString::fromUtf8(packet.left(40));
    for (DvField f : {DvField::Call, DvField::Note, DvField::Message}) {
        const DvFit fit = dvFitField(text, f);
        if (fit.ok() ? fit.bytes.size() != dvFieldWidth(f) : !fit.bytes.isEmpty())
            __builtin_trap();
    }
    return 0;
}
