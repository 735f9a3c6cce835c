/*
 * Keeps the state of one receiver and exchanges semicolon-terminated text messages about it.
 * Incoming bytes are gathered until a semicolon completes a message, which is logged and then
 * matched by name and argument count to tell a read from a set. Operator actions change the same
 * fields and send the message unasked, through the same reply path as the answers.
 */
#include "support/radio/FakeTciRadio.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvk::test {

void FakeTciRadio::turnDial(double kHz)
{
    // Adding half a hertz before truncating rounds to the nearest Hz, so a product that lands just
    // under 14074123 is not cut to 14074122.
    vfoA = qint64(kHz * 1000 + 0.5);
    emit stateChanged();
    send(QStringLiteral("vfo:0,0,%1;").arg(vfoA));
}

void FakeTciRadio::keyUp(bool on)
{
    trx = on;
    emit stateChanged();
    send(QStringLiteral("trx:0,%1;").arg(on ? "true" : "false"));
}

void FakeTciRadio::clickSpot(const QString &call, qint64 hz)
{
    send(QStringLiteral("rx_clicked_on_spot:0,0,%1,%2;").arg(call).arg(hz));
}

void FakeTciRadio::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    // One chunk may hold several messages or part of one: "vfo:0,0;tr" handles the first and keeps
    // "tr" for the next call.
    for (qsizetype end; (end = m_pending.indexOf(';')) >= 0;) {
        message(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

void FakeTciRadio::message(const QString &m)
{
    note(m);
    const qsizetype colon = m.indexOf(u':');
    const QString name = (colon < 0 ? m : m.left(colon)).toLower();
    // The argument count separates reads from sets: "vfo:0,1" has two and asks for VFO B,
    // "vfo:0,1,7030000" has three and sets it. A message without a colon has none.
    const QStringList a = colon < 0 ? QStringList() : m.mid(colon + 1).split(u',');
    if (name == u"vfo" && a.size() == 2)
        return send(QStringLiteral("vfo:0,%1,%2;").arg(a[1]).arg(a[1] == u"1" ? vfoB : vfoA));
    if (name == u"vfo" && a.size() >= 3) {
        (a[1] == u"1" ? vfoB : vfoA) = a[2].toLongLong();
        emit stateChanged();
        return send(m + u';');
    }
    if (name == u"modulation" && a.size() == 1)
        return send(QStringLiteral("modulation:0,%1;").arg(modulation));
    if (name == u"modulation" && a.size() >= 2) {
        // Unlike the VFO, PTT and split sets, this one sends nothing back.
        modulation = a[1].toLower();
        emit stateChanged();
        return;
    }
    if (name == u"trx" && a.size() >= 2) {
        trx = a[1] == u"true";
        emit stateChanged();
        return send(QStringLiteral("trx:0,%1;").arg(a[1]));
    }
    if (name == u"split_enable" && a.size() >= 2) {
        split = a[1] == u"true";
        emit stateChanged();
        return send(QStringLiteral("split_enable:0,%1;").arg(a[1]));
    }
    if (name == u"cw_macros_speed" && a.isEmpty())
        return send(QStringLiteral("cw_macros_speed:%1;").arg(speed));
}

QString FakeTciRadio::stateJson() const
{
    QJsonObject o;
    o["vfoA"] = vfoA;
    o["vfoB"] = vfoB;
    o["modulation"] = modulation;
    o["split"] = split;
    o["trx"] = trx;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace tvk::test
