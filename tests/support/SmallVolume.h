#pragma once
// A file system of its own for a test: a small tmpfs mounted on a temporary
// folder (the disk that fills up, the folder that turns read-only). Mounting
// needs the right to; where it is missing, mounted() is false and the test
// skips.
#include <QString>
#include <QTemporaryDir>

namespace tvk::test {

class SmallVolume {
public:
    explicit SmallVolume(qint64 bytes);
    ~SmallVolume();
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Makes the volume read-only (or writable again).
    bool setReadOnly(bool readOnly);
    // Fills what is left with one file (removed with the volume).
    bool fill();

private:
    QTemporaryDir m_dir;
    qint64 m_bytes;
    bool m_mounted = false;
};

} // namespace tvk::test
