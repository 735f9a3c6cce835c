#pragma once
// "Save Most Wanted List...": the report of the open logbook is made on a
// queue of its own, then a save panel asks where the ".cfd" file goes.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::app {

class MostWantedExport : public QObject {
    Q_OBJECT
public:
    explicit MostWantedExport(QObject *parent = nullptr);
    ~MostWantedExport() override;

    // The menu action (menuLogSaveMoWa): returns at once.
    void menuLogSaveMoWa(QWidget *window);

    // The save panel and the alert; tests answer them.
    std::function<QString(QWidget *window)> choosePath;
    std::function<void(QWidget *window, const QString &message, const QString &informative)> showAlert;

signals:
    // The file was written (or the save failed or was cancelled: empty path).
    void finished(const QString &path);

private:
    void save(QWidget *window, const QString &report);
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tvk::app
