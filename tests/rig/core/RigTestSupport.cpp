#include "RigTestSupport.h"

namespace tvk::rigtest {

NotificationLog::NotificationLog(const QStringList &names)
{
    for (const QString &n : names)
        platform::NotificationCenter::defaultCenter().addObserver(
            this, n, [this, n](const QVariant &v) { m_seen.emplace_back(n, v); });
}

QList<QVariant> NotificationLog::values(const QString &name) const
{
    QList<QVariant> out;
    for (const auto &[n, v] : m_seen)
        if (n == name)
            out << v;
    return out;
}

QVariant NotificationLog::last(const QString &name) const
{
    const auto v = values(name);
    return v.isEmpty() ? QVariant() : v.last();
}

void RigTest::SetUp()
{
    auto &d = prefs();
    static const bool registered = d.registerShippedDefaults();  // the band plan among them
    Q_UNUSED(registered);
    for (const QString &k : d.storedKeys())
        d.removeObject(k);
    rig::resetRigServices();
    rig::rigServices().postStatusMessage = [this](const QString &line) { statusMessages << line; };
    rig::rigServices().menuState = [this](const QString &item) {
        auto it = menu.find(item);
        return it != menu.end() && it->second;
    };
}

void RigTest::TearDown() { rig::resetRigServices(); }

void RigTest::setRadio(int number, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        prefs().setObject(rig::CatDriver::keyFor(it.key(), number), it.value());
}

} // namespace tvk::rigtest
