/*
 * Builds one table that ties each property name to a kind and a pointer to the matching QsoClass
 * member, and answers lookups, reads and comparisons from it. The table and its name index are
 * built together on first use and never change afterwards. Callers get a property through find()
 * or all(), then pass it records to read or compare. The kind picks the typed accessor, so kind
 * and member pointer must always agree.
 */
#include "qsoedit/QsoProperties.h"

#include <QHash>

namespace tvk::qsoedit {

namespace {

// Each lambda accepts one member type and sets the kind that goes with it, so a field registered
// through the wrong one does not compile. A kind that disagreed with its pointer would make
// std::get throw std::bad_variant_access on reading. The order of the calls is the order of all()
// and names().
QList<QsoProperty> buildAll()
{
    QList<QsoProperty> l;
    auto t = [&](const char *n, QString QsoClass::*m) { l.append({QLatin1String(n), PropertyKind::Text, m}); };
    auto i = [&](const char *n, qint64 QsoClass::*m) { l.append({QLatin1String(n), PropertyKind::Integer, m}); };
    auto r = [&](const char *n, double QsoClass::*m) { l.append({QLatin1String(n), PropertyKind::Real, m}); };
    auto d = [&](const char *n, QDateTime QsoClass::*m) { l.append({QLatin1String(n), PropertyKind::Date, m}); };
    auto b = [&](const char *n, bool QsoClass::*m) { l.append({QLatin1String(n), PropertyKind::Bool, m}); };
    i("rowid", &QsoClass::rowid);
    t("dateString", &QsoClass::dateString);
    t("timeString", &QsoClass::timeString);
    t("callsign", &QsoClass::callsign);
    t("myCallsign", &QsoClass::myCallsign);
    t("band", &QsoClass::band);
    t("qrgString", &QsoClass::qrgString);
    r("qrg", &QsoClass::qrg);
    t("mode", &QsoClass::mode);
    t("rsttx", &QsoClass::rsttx);
    t("rstrx", &QsoClass::rstrx);
    t("qsl", &QsoClass::qsl);
    t("lotwqsl", &QsoClass::lotwqsl);
    t("eqsl", &QsoClass::eqsl);
    t("dxcc", &QsoClass::dxcc);
    t("cq", &QsoClass::cq);
    t("itu", &QsoClass::itu);
    t("cnt", &QsoClass::cnt);
    t("state", &QsoClass::state);
    t("note", &QsoClass::note);
    t("locator", &QsoClass::locator);
    t("manager", &QsoClass::manager);
    t("qslInDate", &QsoClass::qslInDate);
    t("qslOutDate", &QsoClass::qslOutDate);
    d("qslOutNsdate", &QsoClass::qslOutNsdate);
    d("qslInNsdate", &QsoClass::qslInNsdate);
    d("dateTime", &QsoClass::dateTime);
    t("sqlDateTime", &QsoClass::sqlDateTime);
    t("iota", &QsoClass::iota);
    t("satName", &QsoClass::satName);
    t("satMode", &QsoClass::satMode);
    t("satRxBand", &QsoClass::satRxBand);
    t("power", &QsoClass::power);
    t("contestNumRx", &QsoClass::contestNumRx);
    t("contestNumTx", &QsoClass::contestNumTx);
    i("adif", &QsoClass::adif);
    i("colorCode", &QsoClass::colorCode);
    t("name", &QsoClass::name);
    t("qth", &QsoClass::qth);
    t("prefix", &QsoClass::prefix);
    t("county", &QsoClass::county);
    t("clublog", &QsoClass::clublog);
    b("checked", &QsoClass::checked);
    b("opIsValid", &QsoClass::opIsValid);
    t("user_1", &QsoClass::user_1);
    t("user_2", &QsoClass::user_2);
    t("user_3", &QsoClass::user_3);
    t("user_4", &QsoClass::user_4);
    t("credits", &QsoClass::credits);
    t("iotaCredits", &QsoClass::iotaCredits);
    return l;
}

struct Registry {
    QList<QsoProperty> list = buildAll();
    // Maps a name to its position in list. Names must be unique: a repeated one would appear twice
    // in list, but find() would reach only the later entry.
    QHash<QString, int> index;
    Registry()
    {
        for (int k = 0; k < list.size(); ++k)
            index.insert(list[k].name, k);
    }
};

const Registry &registry()
{
    // Initialised once, even with concurrent first calls, and const, so pointers from find() stay
    // valid until static destruction.
    static const Registry r;
    return r;
}

} // namespace

QVariant QsoProperty::value(const QsoClass &q) const
{
    switch (kind) {
    case PropertyKind::Text: return text(q);
    case PropertyKind::Integer: return integer(q);
    case PropertyKind::Real: return real(q);
    case PropertyKind::Date: return date(q);
    case PropertyKind::Bool: return boolean(q);
    }
    return {};
}

namespace QsoProperties {

const QList<QsoProperty> &all() { return registry().list; }

// The match is exact and case-sensitive: "band" is found, "Band" gives nullptr.
const QsoProperty *find(const QString &name)
{
    const auto &r = registry();
    const auto it = r.index.constFind(name);
    return it == r.index.constEnd() ? nullptr : &r.list[*it];
}

QStringList names()
{
    QStringList n;
    for (const auto &p : all())
        n.append(p.name);
    return n;
}

QVariant valueFor(const QsoClass &q, const QString &name)
{
    const QsoProperty *p = find(name);
    // An unknown name yields an invalid QVariant, unlike an empty text field, which yields a valid
    // one holding an empty string.
    return p ? p->value(q) : QVariant();
}

int compare(const QsoClass &a, const QsoClass &b, const QsoProperty &p)
{
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (p.kind) {
    // Case-sensitive and by character code, not locale, so "Z" sorts before "a".
    case PropertyKind::Text: return QString::compare(p.text(a), p.text(b));
    case PropertyKind::Integer: return cmp(p.integer(a), p.integer(b));
    case PropertyKind::Real: return cmp(p.real(a), p.real(b));
    case PropertyKind::Date: return cmp(p.date(a), p.date(b));
    // As ints, false (0) sorts before true (1).
    case PropertyKind::Bool: return cmp(int(p.boolean(a)), int(p.boolean(b)));
    }
    return 0;
}

} // namespace QsoProperties

} // namespace tvk::qsoedit
