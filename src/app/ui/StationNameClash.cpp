/*
 * Claims the station's name on this computer and deals with a name that is already taken. Both
 * claiming functions first look in the settings for a link that is switched on, then try the
 * present name; one returns the clash to its caller, the other writes it to the status line. The
 * dialog proposes a free name and stores the chosen one only once it has been claimed. Listeners
 * are told last, when the setting is already in place.
 */
#include "app/ui/StationNameClash.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::app {

namespace {

// One enabled setting out of the four is enough.
bool talksToStations(platform::UserDefaults &d)
{
    for (const char *key : {"UdbN1mmInfoEnable", "UdbN1mmTavrikEnable", "C_UdbN1mmInfoEnable", "C_UdbN1mmTavrikEnable"})
        if (d.boolForKey(QLatin1String(key)))
            return true;
    return false;
}

} // namespace

bool claimStationNameAtStart()
{
    auto &d = platform::UserDefaults::standard();
    // With every link off the claim is not even tried and the result is false, so false means
    // "nothing to ask", not "the name is held".
    return talksToStations(d) && !network::claimStationName(network::computerName());
}

namespace {

void sayNameInUse(const QString &name)
{
    network::postStatusLine(QStringLiteral("[Local] The station name \"%1\" is already used by another Tavrikon on this "
                                           "computer: the two stations cannot link until one has another name "
                                           "(Preferences \u25b8 Program links \u25b8 Several stations)")
                                .arg(name));
}

} // namespace

void claimRenamedStation()
{
    auto &d = platform::UserDefaults::standard();
    const QString name = network::computerName();
    if (talksToStations(d) && !network::claimStationName(name))
        sayNameInUse(name);
}

void askForOwnStationName(QWidget *parent)
{
    const QString name = network::computerName();
    sayNameInUse(name);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("StationNameClash"));
    // The dialog outlives this function and deletes itself when it closes. The handler below
    // therefore keeps its own copy of the name and uses the dialog as context, so it cannot run
    // after the dialog is gone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QObject::tr("Station Name in Use"));
    auto *text = new QLabel(QObject::tr("Another Tavrikon on this computer is already known to the other stations as "
                                        "\u201c%1\u201d. Each station needs a name of its own: the stations drop what "
                                        "carries their own name.\n\nName of this station:")
                                .arg(name),
                            dialog);
    text->setWordWrap(true);
    auto *field = new QLineEdit(network::freeStationName(name), dialog);
    field->setObjectName(QStringLiteral("textStationName"));
    field->selectAll();
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *use = buttons->addButton(QObject::tr("Use This Name"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QObject::tr("Keep \u201c%1\u201d").arg(name), QDialogButtonBox::RejectRole);
    use->setDefault(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(field);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, field, text, name] {
        const QString chosen = field->text().trimmed();
        // The claim stands last so that it is tried only for a name that is neither empty nor the
        // present one. With the present name "SHACK", typing " SHACK " is trimmed to the same text
        // and refused without a claim. A refusal keeps the dialog open with a new proposal.
        if (chosen.isEmpty() || chosen == name || !network::claimStationName(chosen)) {
            text->setText(QObject::tr("\u201c%1\u201d is in use here as well. Name of this station:").arg(chosen.isEmpty() ? name : chosen));
            field->setText(network::freeStationName(chosen.isEmpty() ? name : chosen));
            field->selectAll();
            return;
        }
        auto &defaults = platform::UserDefaults::standard();
        defaults.setString(QStringLiteral("LocalStationName"), chosen);
        // Stored before the notifications below, so a listener that reads the setting finds the
        // new name.
        defaults.synchronize();
        network::postStatusLine(QStringLiteral("[Local] This station is now called \"%1\"").arg(chosen));
        auto &center = platform::NotificationCenter::defaultCenter();
        center.post(notif::UdpHasChanged);
        center.post(notif::StationNetworkChanged);
        dialog->accept();
    });
    // Keeping the old name changes no setting and posts no notification.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    dialog->activateWindow();
}

} // namespace tvk::app
