#include "app/AppDelegate.h"
#include "platform/Process.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    tvk::platform::installSystemLogHandler();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIKON_VERSION));

    tvk::app::AppDelegate delegate;
    if (!delegate.applicationWillFinishLaunching())
        return 1;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &tvk::app::AppDelegate::applicationWillTerminate);
    return app.exec();
}
