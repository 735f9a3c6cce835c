/*
 * Converts one cluster node to and from a keyed archive, and loads and saves the whole node list
 * in the user defaults. Saving splits each node in two: the password goes to the credential store
 * and a copy without it into the archive. Loading joins the two halves again through the same
 * account name, so both directions must build that name alike. Loading may itself save, when it
 * finds a password still inside the archive.
 */
#include "cluster/ClusterAddress.h"

#include <QDebug>

#include <vector>

#include "platform/CredentialStore.h"

namespace tvk::cluster {

namespace {
// The spelling is part of the stored data: with another key, lists saved so far would no longer be
// found.
const QString kNodeListKey = QStringLiteral("ClusterAdressesNew");
} // namespace

ClusterAddress::ClusterAddress(const QString &name_, const QString &address_, qint32 port, const QString &userName_,
                               const QString &password_)
    : portnumber(port), name(name_), address(address_), userName(userName_), password(password_)
{
}

void ClusterAddress::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    coder.encodeString(QStringLiteral("name"), name);
    coder.encodeString(QStringLiteral("address"), address);
    coder.encodeString(QStringLiteral("userName"), userName);
    // Writes whatever the object holds, so the caller has to clear the password first, as
    // saveClusterAddresses does on its copies.
    coder.encodeString(QStringLiteral("password"), password);
    coder.encodeInt(QStringLiteral("portnumber"), portnumber);
}

std::optional<ClusterAddress> ClusterAddress::initWithCoder(const platform::ArchiveDecoder &coder)
{
    ClusterAddress a;
    a.name = coder.decodeString(QStringLiteral("name")).value_or(QString());
    a.address = coder.decodeString(QStringLiteral("address")).value_or(QString());
    a.userName = coder.decodeString(QStringLiteral("userName")).value_or(QString());
    a.password = coder.decodeString(QStringLiteral("password")).value_or(QString());
    a.portnumber = coder.decodeInt(QStringLiteral("portnumber"));
    // The decoder's error is looked at once, after all fields; until then a text that is absent
    // simply becomes empty.
    if (!coder.error().isEmpty()) {
        qWarning().noquote() << QStringLiteral("Got exception in ClusterAddress: %1    Reason: %2")
                                    .arg(QStringLiteral("ArchiveError"), coder.error());
        return std::nullopt;
    }
    return a;
}

ClusterAddress defaultClusterAddress()
{
    return ClusterAddress(QStringLiteral("DX Summit"), QStringLiteral("dxc.dxsummit.fi"), 7300, QString(), QString());
}

QString clusterCredentialAccount(const ClusterAddress &node)
{
    return node.name + QLatin1Char('@') + node.address;
}

QList<ClusterAddress> loadClusterAddresses(platform::UserDefaults &defaults)
{
    QList<ClusterAddress> out;
    if (!defaults.hasStoredValue(kNodeListKey))
        return out;
    QString error;
    auto root = platform::unarchive(defaults.dataForKey(kNodeListKey),
                                    {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")}, &error);
    if (!root) {
        qWarning().noquote() << QStringLiteral("Error: %1").arg(error);
        return out;
    }
    bool ok = false;
    const auto entries = root->listEntries({ClusterAddress::archiveClass()}, &ok);
    if (!ok) {
        qWarning().noquote() << QStringLiteral("Error: %1")
                                    .arg(root->error().isEmpty() ? QStringLiteral("not a list of cluster nodes")
                                                                 : root->error());
        return out;
    }
    auto &store = platform::CredentialStore::shared();
    bool migrate = false;
    for (const auto &e : entries) {
        // One node that cannot be decoded empties the whole result, including the nodes already
        // read.
        auto node = ClusterAddress::initWithCoder(e);
        if (!node)
            return {};
        // An empty password is the normal state of a saved node. The store is then asked, and
        // having no entry there just means a node without password.
        if (node->password.isEmpty()) {
            node->password = store.readPassword(kClusterCredentialService, clusterCredentialAccount(*node)).value_or(QString());
        } else if (store.isAvailable()
                   && store.writePassword(kClusterCredentialService, clusterCredentialAccount(*node), node->password)) {
            migrate = true;  // an older archive held it in the clear
        }
        out.append(*node);
    }
    if (migrate)
        saveClusterAddresses(out, defaults);
    return out;
}

bool saveClusterAddresses(const QList<ClusterAddress> &nodes, platform::UserDefaults &defaults)
{
    auto &store = platform::CredentialStore::shared();
    QList<ClusterAddress> stripped;
    bool allStored = true;
    for (const ClusterAddress &n : nodes) {
        ClusterAddress copy = n;
        const QString account = clusterCredentialAccount(n);
        // Removing the entry matters because loading fills an empty password from the store: a
        // password the user cleared would otherwise come back.
        if (n.password.isEmpty())
            store.deletePassword(kClusterCredentialService, account);
        else if (!store.writePassword(kClusterCredentialService, account, n.password))
            allStored = false;  // never fall back to the settings in the clear
        copy.password.clear();
        stripped.append(copy);
    }
    // These pointers refer to the elements of stripped, which must stay unchanged until the
    // archive is built.
    std::vector<const platform::Archivable *> roots;
    for (const ClusterAddress &n : stripped)
        roots.push_back(&n);
    QString error;
    const QByteArray data = platform::archivedDataWithList(roots, &error);
    // On failure the defaults are left alone, so the previously stored list survives.
    if (data.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Error: %1").arg(error);
        return false;
    }
    defaults.setData(kNodeListKey, data);
    // False here means that the list itself was saved but at least one password was not.
    return allStored;
}

} // namespace tvk::cluster
