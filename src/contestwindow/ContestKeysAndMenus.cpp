/*
 * A key press or menu item goes in with a snapshot of the window, and a decision comes out; the
 * caller carries it out. Key decisions pair an action with a consumed flag, and the two are
 * independent: a message can be sent while the key still reaches the focused control. Menu
 * decisions combine counts from the snapshot with what the contest module says it supports, and
 * the module may be null.
 */
#include "contestwindow/ContestKeysAndMenus.h"

#include "contest/framework/Contests.h"
#include "contestwindow/ContestEntry.h"

namespace tvk::contest {

namespace {

bool keysCallFieldHoldsCall(const QString &text)
{
    return readCallEntry(text).kind == CallEntryKind::Call;
}

// RTTY and PSK go out over the same interface, so both the ESM and the plain Return route test
// them together.
bool keysModeIsRtty(const QString &mode) { return mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"); }

} // namespace

ContestKeyOutcome contestKeyDispatch(ContestKey key, const ContestKeyState &s)
{
    // The default outcome is Pass and not consumed, so each plain "return out" below hands the key
    // on untouched.
    ContestKeyOutcome out;
    if (!s.windowIsKey)
        return out;
    switch (key) {
    case ContestKey::Escape:
        return {ContestKeyAction::Cancel, true};
    case ContestKey::Space:
        if (s.editing == ContestField::Callsign)
            return {ContestKeyAction::FocusNumRx, true};
        if (s.editing == ContestField::NumRx) {
            // A blank is typed only behind existing text: with spaces allowed, "599" takes the
            // blank, while an empty field still jumps back to the callsign.
            if (s.allowSpacesInNumRx && !s.numRxText.isEmpty())
                return out;  // the blank is typed
            return {ContestKeyAction::FocusCallsign, true};
        }
        return out;
    case ContestKey::Down:
        if (s.lastDetectedCwCall.size() >= 2)
            return {ContestKeyAction::TakeCwCall, true};
        return out;
    case ContestKey::Return:
    case ContestKey::KeypadEnter: {
        const bool enter = key == ContestKey::KeypadEnter;
        // Only the keypad key saves, and only at steps 3 and 12; Return at those steps sends the
        // ESM message instead.
        const bool esmSaves = enter && (s.esmStep == 3 || s.esmStep == 12);
        // ESM sends only if the current mode has a way out: CW needs the keyer, RTTY and PSK an
        // interface number above 0, SSB and FM nothing more. In other modes the key passes on,
        // because the routes further down require ESM to be off.
        const bool esmSend = [&] {
            if (!s.esmIsOn)
                return false;
            if (s.mode == QLatin1String("CW"))
                return s.hasCwInterface;
            if (keysModeIsRtty(s.mode))
                return s.rttyInterface > 0;
            return s.mode == QLatin1String("SSB") || s.mode == QLatin1String("FM");
        }();
        if (esmSend) {
            if (esmSaves)
                return {ContestKeyAction::Save, true};
            // The key is swallowed at step 2 only; at other steps the message goes out and the
            // focused control still gets the key.
            return {ContestKeyAction::SendEsm, s.esmStep == 2};
        }
        // Without ESM, Return while running sends message 3 once the field holds a call. Keypad
        // Enter is excluded and simply passes on.
        if (!s.esmIsOn && !enter && s.isRunning && s.mode == QLatin1String("CW") && s.hasCwInterface &&
            keysCallFieldHoldsCall(s.callText))
            return {ContestKeyAction::SendCwMessage3, false};
        if (!s.esmIsOn && !enter && s.isRunning && keysModeIsRtty(s.mode) && s.rttyInterface > 0 &&
            keysCallFieldHoldsCall(s.callText))
            return {ContestKeyAction::SendRttyMessage3, false};
        return out;
    }
    case ContestKey::Up:
    case ContestKey::Other:
        return out;
    }
    return out;
}

bool contestMenuItemEnabled(ContestMenuItem item, const ContestMenuState &s, const Contests *module)
{
    // Answers false for a null module, so a true result also guarantees that the module may be
    // dereferenced.
    const auto has = [module](Op op) { return module && module->implements(op); };
    const bool waedc = s.contestName == QLatin1String("WAEDC CW/SSB");
    const bool waeRtty = s.contestName == QLatin1String("WAEDC RTTY Contest");
    switch (item) {
    case ContestMenuItem::QsoDelete:
        return s.selectedRows >= 1;
    case ContestMenuItem::QsoEdit:
        return s.selectedRows == 1;
    case ContestMenuItem::EditNote:
        return s.tableRows > 0;
    case ContestMenuItem::SaveQso:
        return s.hasLog;
    case ContestMenuItem::ExportCabrillo:
        return s.logQsos > 0 && module && module->canExportCabrillo();
    case ContestMenuItem::ExportEdi:
        return s.logQsos > 0 && module && module->canExportEdi();
    case ContestMenuItem::Multi1:
        return module && module->supportsMulti1Win();
    case ContestMenuItem::Multi2:
        return module && module->supportsMulti2Win();
    case ContestMenuItem::Multi3:
        return module && module->supportsMulti3Win();
    case ContestMenuItem::ShowAllMultis:
        return module && module->supportsShowAllMulti_1();
    case ContestMenuItem::ExportSummary:
        return has(Op::Summary);
    case ContestMenuItem::UploadToSb:
        return (has(Op::SbName) || has(Op::SbName2)) && s.sbEnabled;
    case ContestMenuItem::IsMultiStation:
        // The order matters: the optional operation is called only after has() has confirmed both
        // the module and its support.
        return has(Op::AllowMultiStation) && module->allowMultiStation();
    case ContestMenuItem::ResetDupeCheck:
        return s.contestName == QLatin1String("General Contest");
    case ContestMenuItem::SendQtcs:
        // In WAEDC CW/SSB the direction depends on the side: stations outside Europe send QTCs and
        // European ones receive them. The RTTY contest enables both directions for everyone.
        return (waedc && !s.meIsEU) || waeRtty;
    case ContestMenuItem::ReceiveQtcs:
        return (waedc && s.meIsEU) || waeRtty;
    case ContestMenuItem::ShowQtcs:
        return waedc || waeRtty;
    case ContestMenuItem::AddQsoToMemPad:
        return s.callText.size() >= 2;
    case ContestMenuItem::Other:
        return true;
    }
    return true;
}

std::optional<QString> announceDxTitle(const ContestMenuState &s)
{
    // The first match wins. A typed "DL1" beats a selected row; with only "D" typed and one row
    // selected, the selected QSO is named; with three rows selected, it falls to the last QSO of
    // the log.
    if (s.callText.size() >= 2)
        return QStringLiteral("Send current QSO as dx spot");
    if (s.selectedRows == 1)
        return QStringLiteral("Send selected QSO as dx spot");
    if (s.logQsos > 0)
        return QStringLiteral("Send last QSO as dx spot");
    return std::nullopt;
}

} // namespace tvk::contest
