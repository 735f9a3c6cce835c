#include "app/AppDelegate.h"
#include "app/Documents.h"
#include "app/SingleInstance.h"
#include "platform/Process.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    tvk::platform::installSystemLogHandler();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIKON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrikon"));

    // Documents as absolute paths or URLs, so the running instance reads them
    // the same from its own working folder.
    const tvk::app::HandedOver given = tvk::app::classifyArguments(app.arguments().mid(1), QDir::currentPath());
    QStringList documents = given.files;
    for (const QUrl &url : given.urls)
        documents.append(url.toString(QUrl::FullyEncoded));

    tvk::app::SingleInstance instance;
    if (instance.handOver(documents, 1000))
        return 0;
    instance.listen();

    tvk::app::AppDelegate delegate;
    if (!delegate.applicationWillFinishLaunching())
        return 1;
    QObject::connect(&instance, &tvk::app::SingleInstance::documentsReceived, &delegate,
                     [&delegate](const QStringList &docs) { delegate.openDocuments(docs, QDir::currentPath()); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &tvk::app::AppDelegate::applicationWillTerminate);
    delegate.openDocuments(documents, QDir::currentPath());
    return app.exec();
}
