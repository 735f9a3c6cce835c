/*
 * Adapts the logging window to the scripting service's interface: the calls go to the window's own
 * widgets and methods, and no entry data is kept here.
 */
#pragma once
// The logging window as the scripting service sees it.
#include "app/scripting/ScriptableLogWindow.h"

namespace tvk::app {

class WinMain_Controller;

class WinMainScripting : public scripting::ScriptableLogWindow {
public:
    explicit WinMainScripting(WinMain_Controller &window) : m_window(window) {}
    QString scriptFieldText(Field field) const override;
    QDateTime scriptLogDate() const override;
    void scriptSetLogDate(const QDateTime &moment) override;
    int scriptHeadingToStation() const override;
    int scriptHeadingToCountry() const override;
    void scriptClearFields() override;
    std::optional<QString> scriptLogQso() override;

private:
    // Not owned; the window must outlive this object.
    WinMain_Controller &m_window;
};

} // namespace tvk::app
