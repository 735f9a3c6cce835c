/*
 * Decides for one menu action whether it is enabled and whether it gets a new title, a tool tip or
 * a switch-off. validateMenuItem starts from an enabled verdict, lets a chain of action names
 * adjust it from the given MenuContext, and applies the check for a missing feature last. It
 * changes no state, so the same context gives the same verdict as long as the two callbacks answer
 * alike.
 */
#include "app/MenuValidation.h"

#include <QCoreApplication>

namespace tvk::app {

namespace {
QString tr(const char *text)
{
    // The context name is fixed because these free functions have no class of their own to supply
    // one. Translations are looked up under "AppMenus", so renaming it would lose them.
    return QCoreApplication::translate("AppMenus", text);
}

// The flag is a pointer to a RadioState member, so one function serves fullK4, fullIC705 and the
// others. A flag counts only for a radio that exists.
bool anyRadio(const MenuContext &c, bool RadioState::*flag)
{
    return (c.trx1.exists && c.trx1.*flag) || (c.trx2.exists && c.trx2.*flag);
}

bool anyRadioNamed(const MenuContext &c, const QString &name)
{
    return (c.trx1.exists && c.trx1.name == name) || (c.trx2.exists && c.trx2.name == name);
}

// The comparison is exact, so "ICOM" would not match.
bool transverterManufacturer(const QString &m)
{
    return m == QLatin1String("Icom") || m == QLatin1String("Kenwood");
}
} // namespace

const QStringList &memoryEditorModels()
{
    static const QStringList models = {
        "FT-450",     "FT-950",  "FT-2000",     "FTdx3000", "FTdx5000", "IC-703",   "IC-705",  "IC-905",
        "IC-705-Ctrl", "IC-7000", "IC-7300",    "IC-7300-Ctrl", "IC-7400", "IC-7600", "IC-7610", "IC-7610-Ctrl",
        "IC-7700",    "IC-7760", "IC-7800",     "IC-7850",  "IC-7851",  "IC-746PRO", "IC-7410", "IC-9100",
        "IC-9700",    "IC-9700-Ctrl", "FT-991", "FTdx1200", "FT-891",   "FTdx101",  "FT-710"};
    return models;
}

// The %1 takes the menu item's tag: "menuTrxSaveConfig" with tag 3 leads to the key
// "TRX#1_MemName_3". Save and load share a format, so both items show the same bank name.
QString bankNameKeyFormat(const QString &action)
{
    if (action == QLatin1String("menuTrxSaveConfig") || action == QLatin1String("menuTrxLoadConfig"))
        return QStringLiteral("TRX#1_MemName_%1");
    if (action == QLatin1String("menuTrxSaveConfig_2") || action == QLatin1String("menuTrxLoadConfig_2"))
        return QStringLiteral("TRX#2_MemName_%1");
    if (action == QLatin1String("menuCwSaveBank") || action == QLatin1String("menuCwLoadBank"))
        return QStringLiteral("CwBank_MemName_%1");
    if (action == QLatin1String("menuRttySaveBank") || action == QLatin1String("menuRttyLoadBank"))
        return QStringLiteral("RttyBank_MemName_%1");
    if (action == QLatin1String("menuPhoneSaveBank") || action == QLatin1String("menuPhoneLoadBank"))
        return QStringLiteral("PhoneBank_MemName_%1");
    return QString();
}

// Actions not named below stay enabled with no title, unless featureExists rules them out.
MenuVerdict validateMenuItem(const QString &action, quint64 tag, const MenuContext &c)
{
    MenuVerdict v;
    const auto is = [&](const char *name) { return action == QLatin1String(name); };

    if (is("menuLoadDataAllEqslUsers")) {
        v.enabled = !c.allEqslUsersDownloadRunning;
    } else if (is("menuTrxSpot2Flex")) {
        v.enabled = anyRadioNamed(c, QStringLiteral("FLEX-6xxx"));
    } else if (is("menuTrxSpot2Sun")) {
        v.enabled = anyRadioNamed(c, QStringLiteral("Expert El. TCI"));
    } else if (is("menuTrxAudio_1")) {
        v.enabled = c.trx1.exists && c.trx1.icomControlPortConnected;
    } else if (is("menuTrxAudio_2")) {
        v.enabled = c.trx2.exists && c.trx2.icomControlPortConnected;
    } else if (is("menuCwControls") || is("menuCwPlus2") || is("menuCwMinus2")) {
        v.enabled = c.cwKeyerExists;
    } else if (is("menuTrxK3")) {
        // Only the first radio counts here, unlike the K4 and Icom items, which accept either.
        v.enabled = c.trx1.exists && c.trx1.fullK3;
    } else if (is("menuTrxK4")) {
        v.enabled = anyRadio(c, &RadioState::fullK4);
    } else if (is("menuTrxIc705")) {
        v.enabled = anyRadio(c, &RadioState::fullIC705);
    } else if (is("menuTrxIc7300")) {
        v.enabled = anyRadio(c, &RadioState::fullIC7300);
    } else if (is("menuTrxIc7610")) {
        v.enabled = anyRadio(c, &RadioState::fullIC7610);
    } else if (is("menuTrxIc9700")) {
        v.enabled = anyRadio(c, &RadioState::fullIC9700);
    } else if (is("menuTrcvrP3")) {
        v.enabled = c.trx1.exists && c.trx1.fullK3 && c.trx1.name != QLatin1String("KX2-Ctrl");
    } else if (is("menuTrcvrEditMemories")) {
        // The first radio wins if both are marked active. With no active radio the pointer stays
        // null and the item is disabled.
        const RadioState *active = nullptr;
        if (c.trx1.exists && c.trx1.active)
            active = &c.trx1;
        else if (c.trx2.exists && c.trx2.active)
            active = &c.trx2;
        v.enabled = active && memoryEditorModels().contains(active->name);
    } else if (is("menuQslCancelEqslLoad")) {
        v.enabled = c.eqslImagesQueued > 0;
        // The title is set even when the queue is empty, so an earlier count is replaced. With
        // three images queued it reads "Cancel Load eQSL Image (3 to go)".
        QString title = tr("Cancel Load eQSL Image");
        if (c.eqslImagesQueued > 0)
            title += QStringLiteral(" (%1 to go)").arg(c.eqslImagesQueued);
        v.title = title;
    } else if (is("menuQslSaveAllEqsls") || is("menuQslCloseAllEqsls")) {
        v.enabled = c.eqslImageWindows > 0;
    } else if (is("menuTrxXvtr_1Changed")) {
        v.enabled = transverterManufacturer(c.trxManufacturer);
        // A transverter switch that no longer suits the chosen manufacturer must not stay on while
        // disabled.
        v.switchOff = !v.enabled;
    } else if (is("menuTrxXvtr_2Changed")) {
        v.enabled = transverterManufacturer(c.trxManufacturer2);
        v.switchOff = !v.enabled;
    } else if (is("menuTrxToggleTrx1Cat")) {
        v.enabled = !c.prefsWindowVisible;
        // The title names what choosing the item will do, not the present state: with CAT in use
        // it says "Disable".
        v.title = c.trxUseCat ? tr("Disable TRX #1 CAT") : tr("Enable TRX #1 CAT");
    } else if (is("menuTrxToggleTrx2Cat")) {
        v.enabled = !c.prefsWindowVisible;
        v.title = c.trxUseCat2 ? tr("Disable TRX #2 CAT") : tr("Enable TRX #2 CAT");
    } else if (const QString format = bankNameKeyFormat(action); !format.isEmpty()) {
        v.enabled = !c.prefsWindowVisible;
        // Calling an empty std::function throws, so the callback is tested first.
        const QString name = c.storedText ? c.storedText(format.arg(tag)) : QString();
        // A bank without a stored name leaves the title unset.
        if (!name.isEmpty())
            v.title = name;
    }
    if (action == QLatin1String("menuContestAllowMultiStn")) {
        // Only the contests that number across the stations of one entry use it.
        v.enabled = c.contestMultiStation == 1;
        // 1 explains the enabled item; 0 and the remaining value, -1, each explain why it is
        // disabled.
        v.toolTip = c.contestMultiStation == 1
                        ? tr("This station works as a multiplier station of the entry")
                        : c.contestMultiStation == 0
                              ? tr("The open contest has no multi-station operation (RSGB IOTA has); the stations "
                                   "share their logs all the same (Preferences \u25b8 Program links)")
                              : tr("Open a contest log with multi-station operation (RSGB IOTA) first");
    }
    // This comes last so that it overrides every branch above. It can only disable: a feature that
    // exists does not enable an item that was refused.
    if (c.featureExists && !c.featureExists(action))
        v.enabled = false;
    return v;
}

} // namespace tvk::app
