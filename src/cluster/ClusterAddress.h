#pragma once
// One DX-cluster node and the stored node list. Passwords never go into the
// settings: the archive's "password" entry is written empty and the secret
// lives in the credential store, one entry per node.
#include <QList>
#include <QString>

#include <optional>

#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

class ClusterAddress : public platform::Archivable {
public:
    ClusterAddress() = default;
    ClusterAddress(const QString &name, const QString &address, qint32 port, const QString &userName,
                   const QString &password);

    static QString archiveClass() { return QStringLiteral("ClusterAddress"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<ClusterAddress> initWithCoder(const platform::ArchiveDecoder &coder);

    // The port as the socket takes it (the low 16 bits, as an unsigned port).
    quint16 port() const { return static_cast<quint16>(portnumber); }

    qint64 portnumber = 7300;
    QString name;
    QString address;
    QString userName;
    QString password;
};

// The node taken when no list is stored.
ClusterAddress defaultClusterAddress();

// The list stored under "ClusterAdressesNew"; empty when missing or unreadable
// (logged). Each node's password comes from the credential store; a password
// still held by an older archive is used and moved into the store.
QList<ClusterAddress> loadClusterAddresses(platform::UserDefaults &defaults = platform::UserDefaults::standard());
// Stores the list (passwords into the credential store, the archive keeps none).
bool saveClusterAddresses(const QList<ClusterAddress> &nodes,
                          platform::UserDefaults &defaults = platform::UserDefaults::standard());

// Credential-store entry of a node.
inline const QString kClusterCredentialService = QStringLiteral("DXCluster");
QString clusterCredentialAccount(const ClusterAddress &node);

} // namespace tvk::cluster
