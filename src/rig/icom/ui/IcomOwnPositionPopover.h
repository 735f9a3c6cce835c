#pragma once
// The IC-9700's own position: a press of the location button asks the
// computer's location service anew and shows the answers beside the button
// (locator, latitude, longitude, altitude) until the popover closes; "Send
// position" puts the latest one at the head of the queue as the radio's
// position (23 02).
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/LocationService.h"

class QLabel;
class QPushButton;

namespace tvk::rig::icom {
class IcomEngine;
}

namespace tvk::rig::icom::ui {

class IcomOwnPositionPopover : public QFrame {
    Q_OBJECT
public:
    using Maker = std::function<std::unique_ptr<platform::LocationService>()>;
    // The program's location service (GeoClue2); tests put a fake here.
    static Maker &serviceMaker();

    IcomOwnPositionPopover(IcomEngine *engine, QWidget *parent = nullptr);
    ~IcomOwnPositionPopover() override;

    // Empties the labels, shows "Updating..." beside `at` and starts the service.
    void start(QWidget *at);
    std::optional<platform::LocationFix> myLocation() const { return m_location; }
    void sendPosition();

    QLabel *labelPopStatus = nullptr, *labelPopLocator = nullptr, *labelPopLatitude = nullptr,
           *labelPopLongitude = nullptr, *labelPopAltitude = nullptr;
    QPushButton *buttonSendPosition = nullptr;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void updated(const platform::LocationFix &fix);

    QPointer<IcomEngine> m_engine;
    std::unique_ptr<platform::LocationService> m_service;
    std::optional<platform::LocationFix> m_location;
};

} // namespace tvk::rig::icom::ui
