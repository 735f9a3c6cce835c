/*
 * Builds the contest preferences dialog in code, fills its controls from the user defaults and the
 * contest log, and writes changes back. The constructor makes the widgets and installs replaceable
 * hooks; windowDidLoad must follow, because it fills the pop-ups before loadSettings selects
 * stored values in them. Many controls write their setting as soon as the user changes them, while
 * QTC texts, recordings, colours, account data and score-board values wait for buttonSavePushed,
 * which uses change flags to decide on most of its steps. Numeric tags in m_tagged tie memory
 * fields, pop-ups and colour wells to their setting keys. While m_loading is set, handlers that
 * also react to program changes store nothing. The sound cards start shortly after loading through
 * a timer and are let go in done().
 */
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "audio/engine/RecordingFiles.h"
#include "audio/engine/ui/VoiceMemoryCards.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/ui/Widgets.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestSettings.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "contestwindow/ui/C_WinSelect.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "logbook/LogModel.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/LocationService.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"
#include "prefs/PrefsFiles.h"
#include "reference/DXCCModel.h"

namespace tvk::contest {

namespace {

// The translation context is spelled out here so that free functions, lambdas and the static
// tables look texts up under the same name. The tables hold plain source texts and pass through
// this function only when a widget is built.
QString prefsTr(const char *text) { return QCoreApplication::translate("C_WIn_Prefs_Controller", text); }

const QColor kPrefsOrange(255, 165, 0);
// Bank items sit behind a title at index 0, so the item index is the bank number, 1 to 5.
// fillBankPops adds this many items, and both bank handlers reject an index outside the range.
constexpr int kPrefsBankCount = 5;

// The QTC text groups: first tag, count and key pattern; `flag` 0 CW, 1 phone, 2 RTTY.
struct PrefsQtcGroup {
    // The tags of a group run without gaps from here, and the groups must not overlap, because
    // prefsQtcGroupOf returns the first match and m_tagged keeps one widget for each tag.
    int firstTag;
    // The last tag is firstTag + count - 1, so 601 with 5 covers 601 to 605. The number also sets
    // how many fields buildQtcTab creates.
    int count;
    // The %1 takes the position within the group counted from 1, not the tag.
    const char *pattern;
    // Groups with the same value share one change flag, so editing a single CW field makes Save
    // write the texts of the four CW groups.
    int flag;
    const char *title;
};
// The order is also the order of the boxes on the QTC tab. buildQtcTab puts the recordings
// directly after the group that starts at 621, so that number must stay in step with the check
// there.
const PrefsQtcGroup kPrefsQtcGroups[] = {
    {601, 5, "C_QTC_CW_In_Button_%1", 0, "CW receive: button titles"},
    {611, 7, "C_QTC_CW_In_Macro_%1", 0, "CW receive: macros"},
    {621, 5, "C_QTC_Phone_In_Button_%1", 1, "Phone receive: button titles"},
    {641, 5, "C_QTC_CW_Out_Button_%1", 0, "CW send: button titles"},
    {651, 6, "C_QTC_CW_Out_Macro_%1", 0, "CW send: macros"},
    {661, 5, "C_QTC_RTTY_In_Button_%1", 2, "RTTY receive: button titles"},
    {671, 7, "C_QTC_RTTY_In_Macro_%1", 2, "RTTY receive: macros"},
    {681, 5, "C_QTC_RTTY_Out_Button_%1", 2, "RTTY send: button titles"},
    {691, 6, "C_QTC_RTTY_Out_Macro_%1", 2, "RTTY send: macros"},
};

// The phone QTC recordings, pop-ups 631 to 637.
constexpr int kPrefsQtcAudioFirstTag = 631;

// Finds the group whose range holds the tag, or returns null for a tag that is no QTC text, such
// as 201 or 631. For 613 the match is the group 611 to 617. The pointer refers to the constant
// table and stays valid.
const PrefsQtcGroup *prefsQtcGroupOf(int tag)
{
    for (const PrefsQtcGroup &g : kPrefsQtcGroups)
        if (tag >= g.firstTag && tag < g.firstTag + g.count)
            return &g;
    return nullptr;
}

QString prefsQtcKey(const PrefsQtcGroup &g, int tag)
{
    // Tag 613 in the group that starts at 611 gives 613 - 611 + 1 = 3, hence C_QTC_CW_In_Macro_3.
    // The tag must belong to the group passed in; nothing checks it here.
    return QString::fromLatin1(g.pattern).arg(tag - g.firstTag + 1);
}

// Score-board pop-ups: their titles are what is stored and sent.
struct PrefsSbPop {
    // The key for board 1 as it stands; prefsSbKey adds a suffix for board 2.
    const char *key;
    const char *label;
    // These go into the pop-up untranslated, because loadScoreBoards finds the stored value again
    // by its text. After a title is renamed here, a value stored under the old one is no longer
    // found and the pop-up keeps its current selection.
    QStringList titles;
};
const QList<PrefsSbPop> &prefsSbPops()
{
    // Built at the first call and kept for the rest of the run, so callers may hold references to
    // its entries.
    static const QList<PrefsSbPop> pops = {
        {"SB_Operator", "Operator", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
        {"SB_Mode", "Mode", {"CW", "SSB", "RTTY", "FM", "DIGI", "MIXED"}},
        {"SB_Band", "Band",
         {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "4M", "2M", "222", "432", "902", "1.2G"}},
        {"SB_Power", "Power", {"HIGH", "LOW", "QRP"}},
        {"SB_Trx", "Transmitter", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}},
        {"SB_Overlay", "Overlay", {"CLASSIC", "ROOKIE", "TB-WIRES", "NOVICE-TECH", "OVER-50", "YOUTH"}},
        {"SB_Assisted", "Assisted", {"NON-ASSISTED", "ASSISTED"}},
        {"SB_Time", "Time", {"6-HOURS", "8-HOURS", "12-HOURS", "24-HOURS"}},
        {"SB_Station", "Station", {"FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL"}},
    };
    return pops;
}

QString prefsSbKey(const char *key, int board)
{
    // Board 1 uses the bare key and board 2 a suffixed one: SB_Mode becomes SB_Mode_2. Loading and
    // saving walk the finished keys, so this is the place that keeps the two boards apart.
    return board == 2 ? QLatin1String(key) + QLatin1String("_2") : QLatin1String(key);
}

ContestWindowServices::MemoryBank prefsBankKind(int kind)
{
    using MB = ContestWindowServices::MemoryBank;
    // The kind is 0 for CW, 1 for RTTY and anything else for voice. The same number indexes
    // popSaveSet and popLoadSet and is passed to bankTexts.
    return kind == 0 ? MB::Cw : kind == 1 ? MB::Rtty : MB::Audio;
}

// A recording choice as stored: the title, or "NIL" for the first item.
QString prefsRecordingChoice(const QComboBox *pop)
{
    // An index of -1, when nothing is selected, counts like the first item, so the result is never
    // an empty string for an unset pop-up.
    return pop->currentIndex() <= 0 ? kContestNoRecording : pop->currentText();
}

void prefsShowRecording(QComboBox *pop, const QString &stored)
{
    // An empty value, the marker for no recording and a title that is not in the list all end at
    // the first item. The test is for above 0 because item 0 is the "Do not use" entry and must
    // never stand for a recording.
    const int i = stored.isEmpty() || stored == kContestNoRecording ? -1 : pop->findText(stored);
    pop->setCurrentIndex(i > 0 ? i : 0);
}

QPushButton *prefsMakeWell(QWidget *parent)
{
    auto *well = new QPushButton(parent);
    well->setFixedSize(44, 22);
    // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in a
    // line edit could then click one. The other buttons of this window switch it off for the same
    // reason.
    well->setAutoDefault(false);
    return well;
}

} // namespace

// The hooks below get working defaults and are looked up when they are needed, so a caller can
// replace them between construction and windowDidLoad. The log may be null: loading and saving of
// the account data test for it. No stored value is read here.
C_WIn_Prefs_Controller::C_WIn_Prefs_Controller(platform::UserDefaults &defaults, std::shared_ptr<C_LogModel> log,
                                               QWidget *parent)
    : QDialog(parent), myLog(std::move(log)), m_defaults(defaults)
{
    setObjectName(QStringLiteral("C_WIn_Prefs_Controller"));
    setWindowTitle(prefsTr("Contest Preferences"));
    // The dialog blocks its parent window but leaves other top-level windows usable.
    setWindowModality(Qt::WindowModal);
    beep = [] { QApplication::beep(); };
    showAlert = [this](const Alert &alert) {
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrikon"), alert.message,
                                    QMessageBox::Ok, this);
        box->setInformativeText(alert.informative);
        // The box is opened without waiting for an answer, so it has to live on the heap and
        // delete itself when it closes. A box on the stack would vanish as soon as the lambda
        // returns.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    askScoreBoardNotice = [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), prefsTr("Only few contests are supported yet"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(
            prefsTr("See the Connection tab of the second score board's web site for more information."));
        box.addButton(prefsTr("Noted"), QMessageBox::AcceptRole);
        QPushButton *site = box.addButton(prefsTr("Show site"), QMessageBox::ActionRole);
        // This one waits for the answer, because the caller needs the result at once. Only the
        // site button gives true; the other button and closing the box both give false.
        box.exec();
        return box.clickedButton() == site;
    };
    openUrl = [](const QUrl &url) {
        // The address is a setting: only a web page is opened.
        if (platform::isAllowedWebAddress(url))
            QDesktopServices::openUrl(url);
    };
    askBankName = [this](const QString &current) -> std::optional<QString> {
        QInputDialog dialog(this);
        dialog.setLabelText(prefsTr("Enter a memory name:"));
        dialog.setOkButtonText(prefsTr("Okay"));
        dialog.setCancelButtonText(prefsTr("Cancel"));
        dialog.setTextValue(current);
        // Cancel gives no value at all, which lets the receiver tell it from an empty name
        // confirmed with Okay.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    };
    // This hook and the next receive an open log model from readLogbookPrefs and run inside its
    // background job, so a replacement must not touch widgets.
    logbookClublogPrefs = [](logbook::LogModel &log) { return log.getClublogPrefs(); };
    logbookLotwPrefs = [](logbook::LogModel &log) { return log.getLotwPrefs(); };
    cheatDbExists = [] {
        const QString folder = platform::getApplicationDirectory();
        // Without an application directory the database counts as absent, which leads to the hint
        // in checkUseCheatDbChanged.
        return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/Cheat.db"));
    };
    tqslFolder = [this] {
        const QString stored = m_defaults.stringForKey(QStringLiteral("tqslFolderUrlStringSecured"));
        // A folder stored by the user wins over the default one. Whether it can be read shows only
        // in fillLotwLocations, which logs the error.
        return stored.isEmpty() ? prefs::defaultTqslFolder() : stored;
    };
    entityPrefixes = [] {
        QStringList out;
        reference::DXCCModel model;
        // Deleted entities and rows without a prefix are left out. The result is appended to the
        // fixed entries of the entity pop-up in windowDidLoad.
        for (const reference::ClDb_Dataset &row : model.getAllDxccFromClDb())
            if (!row.deleted && !row.prefix.isEmpty())
                out.append(row.prefix);
        return out;
    };
    buildTabs();
}

// The cards stop with their owner. A field that still has the focus keeps
// what was typed; its focus-out, which comes while the children go, no longer
// reaches this half-destroyed window.
C_WIn_Prefs_Controller::~C_WIn_Prefs_Controller()
{
    // The application's focus widget can belong to another window, hence the ancestor test before
    // the text is taken. What survives is the text of fields that write straight to the defaults,
    // such as memories, hosts and ports; account fields only reach maps that end with this object,
    // and QTC texts are skipped.
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (focused && isAncestorOf(focused))
        fieldEndedEditing(focused);
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->disconnect(this);
}

// ---------------------------------------------------------------- building

QLineEdit *C_WIn_Prefs_Controller::taggedField(int tag)
{
    // Creates a line edit that viewWithTag can find and whose focus-out goes to fieldEndedEditing.
    // Each tag may be used once: inserting it again would replace the earlier widget in the map,
    // and loading and saving would no longer reach that one.
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("tag%1").arg(tag));
    m_tagged.insert(tag, field);
    connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEndedEditing(field); });
    // QTC fields are stored at Save, so typing must raise the flag of their group. textEdited
    // comes from user edits and not from setText, so loading the texts raises nothing. Memory
    // fields need no flag because they are stored at focus-out.
    if (const PrefsQtcGroup *g = prefsQtcGroupOf(tag)) {
        const int flag = g->flag;
        connect(field, &QLineEdit::textEdited, this, [this, flag] {
            (flag == 0 ? m_qtcCwMacroHasChanged : flag == 1 ? m_qtcPhoneMacroHasChanged : m_qtcRttyMacroHasChanged) = true;
        });
    }
    return field;
}

QComboBox *C_WIn_Prefs_Controller::taggedRecordingPop(int tag)
{
    auto *pop = new QComboBox(this);
    pop->setObjectName(QStringLiteral("tag%1").arg(tag));
    m_tagged.insert(tag, pop);
    // Tags from 631 up are QTC recordings, the lower ones 501 to 508 voice memories. The signal
    // used next fires for a user's choice and not for setCurrentIndex. It only raises a flag; the
    // choice itself is written at Save.
    const bool qtc = tag >= kPrefsQtcAudioFirstTag;
    connect(pop, &QComboBox::activated, this, [this, qtc] { (qtc ? m_qtcPhoneMacroHasChanged : m_audioHasChanged) = true; });
    return pop;
}

// An unknown tag gives null. Callers pass the result through qobject_cast, which lets null through
// and also turns a widget of another class into null, so one check covers both.
QWidget *C_WIn_Prefs_Controller::viewWithTag(int tag) const { return m_tagged.value(tag); }

// Puts the pages together without loading a value. The order of the tabs matters: when the own
// locator is invalid, Save jumps to index 0 and expects to find that field there.
void C_WIn_Prefs_Controller::buildTabs()
{
    auto *layout = new QVBoxLayout(this);
    tabAll = new QTabWidget(this);
    tabAll->setObjectName(QStringLiteral("tabAll"));
    // Wraps a page in a scroll area that stretches it to the window's width, so a long page can be
    // scrolled instead of forcing the dialog to grow.
    const auto scrolled = [this](QWidget *page) {
        auto *area = new QScrollArea(this);
        area->setWidget(page);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // A click on a placeholder button would otherwise hand the focus to
        // the scroll area and take it from the field being edited.
        area->setFocusPolicy(Qt::NoFocus);
        return area;
    };
    tabAll->addTab(scrolled(buildGeneralTab()), prefsTr("Contest"));
    tabAll->addTab(scrolled(buildCwTab()), prefsTr("CW"));
    tabAll->addTab(scrolled(buildRttyTab()), prefsTr("RTTY"));
    tabAll->addTab(scrolled(buildAudioTab()), prefsTr("Voice Keyer"));
    tabAll->addTab(scrolled(buildColoursTab()), prefsTr("Colours"));
    tabAll->addTab(scrolled(buildQtcTab()), prefsTr("QTC"));
    tabAll->addTab(scrolled(buildNetworkTab()), prefsTr("Network"));
    tabAll->addTab(scrolled(buildScoreBoardTab()), prefsTr("Score Boards"));
    // Changing tab leaves no control with the focus.
    connect(tabAll, &QTabWidget::currentChanged, this, [this] {
        // Losing the focus makes a line edit report the end of editing, so its text is handled
        // before its page disappears. It also means a placeholder button on the new tab beeps
        // instead of writing into a field that is out of sight.
        if (QWidget *f = focusWidget())
            f->clearFocus();
    });
    layout->addWidget(tabAll);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(prefsTr("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("buttonSave"));
    save->setAutoDefault(false);
    // The click goes to buttonSavePushed and not straight to accept(), because an invalid locator
    // has to keep the window open. There is no Cancel button: settings written at once stay as
    // they are however the window is closed.
    connect(save, &QPushButton::clicked, this, [this] { buttonSavePushed(); });
    layout->addWidget(buttons);
    resize(760, 620);
}

QWidget *C_WIn_Prefs_Controller::buildGeneralTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);

    auto *own = new QGroupBox(prefsTr("This contest"), page);
    auto *form = new QFormLayout(own);
    textMyLocator = new QLineEdit(own);
    textMyLocator->setObjectName(QStringLiteral("textMyLocator"));
    // Long enough for the six-character form of a locator, to which locationUpdated also cuts its
    // result.
    textMyLocator->setMaxLength(6);
    common::setFormatter(textMyLocator, common::FormatterValidator::Kind::Locator);  // upper case as typed
    connect(textMyLocator, &QLineEdit::editingFinished, this, [this] { fieldEndedEditing(textMyLocator); });
    // Typing takes the orange mark away; the text is judged again when editing ends. setText does
    // not emit this signal, which is why locationUpdated clears the mark itself.
    connect(textMyLocator, &QLineEdit::textEdited, this, [this] { setLocatorOrange(textMyLocator, false); });
    buttonGetLocation = new QPushButton(prefsTr("Get position"), own);
    buttonGetLocation->setAutoDefault(false);
    connect(buttonGetLocation, &QPushButton::clicked, this, &C_WIn_Prefs_Controller::buttomGetLocationPushed);
    labelLocation = new QLabel(own);
    auto *locRow = new QHBoxLayout;
    locRow->addWidget(textMyLocator);
    locRow->addWidget(buttonGetLocation);
    locRow->addWidget(labelLocation, 1);
    form->addRow(prefsTr("My locator:"), locRow);
    labelNumberToSend = new QLabel(prefsTr("Exchange to send:"), own);
    textNumberToSend = new QLineEdit(own);
    textNumberToSend->setObjectName(QStringLiteral("textNumberToSend"));
    textNumberToSend->setMaxLength(60);
    textNumberToSend->setEnabled(false);
    // The label is an enabled widget of its own and would keep its normal colour beside the
    // disabled field, so it is dimmed by hand.
    common::setTextColour(labelNumberToSend, palette().color(QPalette::Disabled, QPalette::WindowText));
    form->addRow(labelNumberToSend, textNumberToSend);
    checkUseCheatDb = new QCheckBox(prefsTr("Suggest exchanges from the call history (Cheat.db)"), own);
    checkUseCheatDb->setObjectName(QStringLiteral("checkUseCheatDb"));
    // clicked fires when the user acts and not on setChecked. The check boxes of this window rely
    // on that: loadSettings can set them without writing the same value back or raising a flag.
    connect(checkUseCheatDb, &QCheckBox::clicked, this, &C_WIn_Prefs_Controller::checkUseCheatDbChanged);
    form->addRow(checkUseCheatDb);
    v->addWidget(own);

    boxDupeCheck = new QGroupBox(prefsTr("Dupe check"), page);
    boxDupeCheck->setObjectName(QStringLiteral("boxDupeCheck"));
    auto *dupe = new QGridLayout(boxDupeCheck);
    popGeneralDupeCheckMode = new QComboBox(boxDupeCheck);
    popGeneralDupeCheckMode->setObjectName(QStringLiteral("popGeneralDupeCheckMode"));
    // The index is what is stored in C_DupeCheckMode: 0, 1 and 2. popGeneralDupeCheck also relies
    // on it to show the date for 1 and the minutes for 2, so new items belong at the end.
    popGeneralDupeCheckMode->addItems(
        {prefsTr("Whole log"), prefsTr("QSOs since the date"), prefsTr("QSOs within the last minutes")});
    popGeneralDupeCheckMode->setEnabled(false);
    connect(popGeneralDupeCheckMode, &QComboBox::activated, this, &C_WIn_Prefs_Controller::popGeneralDupeCheck);
    datePickerDupeCheck = new QDateTimeEdit(boxDupeCheck);
    // The picker works in UTC, like the conversion in loadSettings. With local time the displayed
    // hour would not match the UTC text in the display format.
    datePickerDupeCheck->setTimeSpec(Qt::UTC);
    datePickerDupeCheck->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    // Unlike the signals of the check boxes, this one also fires when the program sets the date.
    // Without the m_loading test, opening the window would store the date that was just read. The
    // value is kept as seconds since the epoch.
    connect(datePickerDupeCheck, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &when) {
        if (!m_loading)
            m_defaults.setDouble(QStringLiteral("C_DupeResetDate"), double(when.toSecsSinceEpoch()));
    });
    textGeneralDupeMinutes = new QLineEdit(boxDupeCheck);
    // A line edit with a validator reports the end of editing only for acceptable input, so an
    // empty field does not reach the handler by focus-out. Save and the destructor call the
    // handler directly, and there an empty text counts as 0.
    textGeneralDupeMinutes->setValidator(new QIntValidator(0, 100000, textGeneralDupeMinutes));
    connect(textGeneralDupeMinutes, &QLineEdit::editingFinished, this,
            [this] { fieldEndedEditing(textGeneralDupeMinutes); });
    labelGeneralDupeMinutes = new QLabel(prefsTr("minutes"), boxDupeCheck);
    dupe->addWidget(popGeneralDupeCheckMode, 0, 0);
    dupe->addWidget(datePickerDupeCheck, 0, 1);
    dupe->addWidget(textGeneralDupeMinutes, 0, 2);
    dupe->addWidget(labelGeneralDupeMinutes, 0, 3);
    boxDupeCheck->hide();
    v->addWidget(boxDupeCheck);

    auto *clublog = new QGroupBox(prefsTr("Club Log account of this contest log"), page);
    auto *cf = new QFormLayout(clublog);
    textClublogUser = new QLineEdit(clublog);
    textClublogPassword = new QLineEdit(clublog);
    textClublogPassword->setEchoMode(QLineEdit::Password);
    textClublogCall = new QLineEdit(clublog);
    // The three fields share one handler; fieldEndedEditing tells them apart by pointer and picks
    // the entry of m_clublog.
    for (QLineEdit *f : {textClublogUser, textClublogPassword, textClublogCall}) {
        f->setMaxLength(200);
        connect(f, &QLineEdit::editingFinished, this, [this, f] { fieldEndedEditing(f); });
    }
    checkClublogRealTime = new QCheckBox(prefsTr("Upload each QSO when it is logged"), clublog);
    // The choice goes into the map and not into the defaults. The map reaches the contest log when
    // Save finds the flag set.
    connect(checkClublogRealTime, &QCheckBox::clicked, this, [this](bool on) {
        m_clublog.insert(QStringLiteral("RealTime"), on);
        m_clublogHasChanged = true;
    });
    auto *fromLogbook = new QPushButton(prefsTr("Copy from the logbook"), clublog);
    fromLogbook->setAutoDefault(false);
    connect(fromLogbook, &QPushButton::clicked, this, &C_WIn_Prefs_Controller::loadClublogFromLog);
    cf->addRow(prefsTr("User name (e-mail):"), textClublogUser);
    cf->addRow(prefsTr("Password:"), textClublogPassword);
    cf->addRow(prefsTr("Call:"), textClublogCall);
    cf->addRow(checkClublogRealTime);
    cf->addRow(fromLogbook);
    v->addWidget(clublog);

    auto *lotw = new QGroupBox(prefsTr("LoTW signing of this contest log"), page);
    auto *lf = new QFormLayout(lotw);
    popLotwLocation = new QComboBox(lotw);
    popLotwLocation->setObjectName(QStringLiteral("popLotwLocation"));
    // The first item is "Ask for" and is kept as an empty string, which selectLotwLocation turns
    // back into index 0. This way the translated title never becomes a stored location.
    connect(popLotwLocation, &QComboBox::activated, this, [this](int index) {
        m_lotw.insert(QStringLiteral("lotwlocation"), index <= 0 ? QString() : popLotwLocation->itemText(index));
        m_lotwChanged = true;
    });
    textLotwSigningPassword = new QLineEdit(lotw);
    textLotwSigningPassword->setEchoMode(QLineEdit::Password);
    textLotwSigningPassword->setMaxLength(200);
    connect(textLotwSigningPassword, &QLineEdit::editingFinished, this,
            [this] { fieldEndedEditing(textLotwSigningPassword); });
    auto *lotwFromLogbook = new QPushButton(prefsTr("Copy from the logbook"), lotw);
    lotwFromLogbook->setAutoDefault(false);
    connect(lotwFromLogbook, &QPushButton::clicked, this, &C_WIn_Prefs_Controller::loadLotwFromLog);
    lf->addRow(prefsTr("Station location:"), popLotwLocation);
    lf->addRow(prefsTr("Certificate password:"), textLotwSigningPassword);
    lf->addRow(lotwFromLogbook);
    v->addWidget(lotw);
    // Stays empty in the normal case; loadScoreBoards puts a notice here when there is no
    // credential service to hold the passwords.
    labelCredentials = new QLabel(page);
    labelCredentials->setWordWrap(true);
    v->addWidget(labelCredentials);
    v->addStretch(1);
    return page;
}

// Lays the buttons out five to a row: index 7 lands in row 1, column 2. The click handler captures
// the original placeholder and not the button's text, because the text may contain doubled
// ampersands that must not end up in a memory.
QWidget *C_WIn_Prefs_Controller::buildMacroButtons(const QStringList &placeholders)
{
    auto *row = new QWidget(this);
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < placeholders.size(); ++i) {
        // "&" would make a shortcut of the next letter ("<S&P>").
        auto *button = new QPushButton(QString(placeholders.at(i)).replace(QLatin1Char('&'), QLatin1String("&&")), row);
        // The field being edited keeps the focus, so the text goes where the cursor is.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, text = placeholders.at(i)] { insertPlaceholder(text); });
        grid->addWidget(button, i / 5, i % 5);
    }
    return row;
}

// Makes two pop-ups that work like menus. Item 0 is a title and stands for no bank; the handlers
// go back to it after each choice. The bank names are added later by fillBankPops.
QWidget *C_WIn_Prefs_Controller::buildBankRow(int kind)
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    popSaveSet[kind] = new QComboBox(row);
    popSaveSet[kind]->addItem(prefsTr("Save memories to bank"));
    popSaveSet[kind]->setObjectName(QStringLiteral("popSaveSet%1").arg(kind));
    popLoadSet[kind] = new QComboBox(row);
    popLoadSet[kind]->addItem(prefsTr("Load memories from bank"));
    popLoadSet[kind]->setObjectName(QStringLiteral("popLoadSet%1").arg(kind));
    connect(popSaveSet[kind], &QComboBox::activated, this, [this, kind](int item) { popSaveSetChanged(kind, item); });
    connect(popLoadSet[kind], &QComboBox::activated, this, [this, kind](int item) { popLoadSetChanged(kind, item); });
    h->addWidget(popSaveSet[kind]);
    h->addWidget(popLoadSet[kind]);
    h->addStretch(1);
    return row;
}

void C_WIn_Prefs_Controller::stepperChanged(QSpinBox *stepper, QLabel *label, const QString &key)
{
    // The spin box counts tenths of a second: 35 shows as "3.5 s". The stored value stays the
    // whole number.
    label->setText(QStringLiteral("%1 s").arg(double(stepper->value()) / 10.0, 0, 'f', 1));
    // The signal behind this also fires for setValue, so loading has to be kept from writing the
    // value back.
    if (!m_loading)
        m_defaults.setInteger(key, stepper->value());
}

QWidget *C_WIn_Prefs_Controller::buildCwTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    auto *mem = new QGroupBox(prefsTr("CW memories"), page);
    auto *grid = new QGridLayout(mem);
    // F1 to F8 have the tags 201 to 208. The same numbers go to contestCwMemoryKey when loading,
    // saving and building a bank, so the range must match in those places.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), mem), i, 0);
        grid->addWidget(taggedField(201 + i), i, 1);
    }
    v->addWidget(mem);
    v->addWidget(buildMacroButtons({"<MY CALL>", "<HIS CALL>", "<CORRECT>", "<RST>", "<NUMBER>", "<SERIAL>",
                                    "<1ST PART>", "<2ND PART>", "<RUN>", "<S&P>"}));
    v->addWidget(buildBankRow(0));

    auto *rules = new QGroupBox(prefsTr("Numbers and reports"), page);
    auto *rf = new QFormLayout(rules);
    textStartExchangeKey = new QLineEdit(rules);
    textStartExchangeKey->setMaxLength(1);
    connect(textStartExchangeKey, &QLineEdit::editingFinished, this,
            [this] { fieldEndedEditing(textStartExchangeKey); });
    rf->addRow(prefsTr("Key that sends the exchange:"), textStartExchangeKey);
    checkCutZero = new QCheckBox(prefsTr("Cut leading zeros (007 → 7)"), rules);
    checkLeadNull = new QCheckBox(prefsTr("Leading 0 as T (007 → TT7)"), rules);
    checkNull = new QCheckBox(prefsTr("Every 0 as T"), rules);
    checkEins = new QCheckBox(prefsTr("Every 1 as A"), rules);
    checkNeun = new QCheckBox(prefsTr("Every 9 as N"), rules);
    checkRstNeun = new QCheckBox(prefsTr("Report 9 as N (5NN)"), rules);
    // These four rules are independent and need nothing but their key. The two rules that send 0
    // as T are left out because each has to switch the other off, which checkNullChanged and
    // checkLeadNullChanged take care of.
    const std::pair<QCheckBox *, const char *> plain[] = {
        {checkCutZero, "C_Cut_Zero"}, {checkEins, "C_1toA"}, {checkNeun, "C_9toN"}, {checkRstNeun, "C_Rst9toN"}};
    for (const auto &[box, key] : plain)
        connect(box, &QCheckBox::clicked, this,
                [this, key = QLatin1String(key)](bool on) { m_defaults.setBool(key, on); });
    connect(checkNull, &QCheckBox::clicked, this, &C_WIn_Prefs_Controller::checkNullChanged);
    connect(checkLeadNull, &QCheckBox::clicked, this, &C_WIn_Prefs_Controller::checkLeadNullChanged);
    for (QCheckBox *box : {checkCutZero, checkLeadNull, checkNull, checkEins, checkNeun, checkRstNeun})
        rf->addRow(box);
    stepperAutoCq = new QSpinBox(rules);
    // Tenths of a second, so 0.1 s to 60.0 s. The range must be set before the signal is
    // connected: raising the minimum moves the value from 0 to 1 and emits valueChanged, which
    // would reach stepperChanged before the stored value has been read.
    stepperAutoCq->setRange(1, 600);
    labelAutoCq = new QLabel(rules);
    connect(stepperAutoCq, &QSpinBox::valueChanged, this,
            [this] { stepperChanged(stepperAutoCq, labelAutoCq, QStringLiteral("C_AutoCqIdx")); });
    auto *cq = new QHBoxLayout;
    cq->addWidget(stepperAutoCq);
    cq->addWidget(labelAutoCq, 1);
    rf->addRow(prefsTr("Auto-CQ pause:"), cq);
    v->addWidget(rules);
    v->addStretch(1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildRttyTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    auto *iface = new QGroupBox(prefsTr("RTTY interface"), page);
    auto *f = new QFormLayout(iface);
    popRttyInterface = new QComboBox(iface);
    popRttyInterface->setObjectName(QStringLiteral("popRttyInterface"));
    // The position is stored in C_RttyInterface, and popRttyInterfaceChanged tests for 3, 4 and 5.
    // Moving an item would change the meaning of stored settings and show the wrong extra rows.
    popRttyInterface->addItems({prefsTr("None"), prefsTr("fldigi"), prefsTr("Transceiver"),
                                prefsTr("microHAM FSK"), prefsTr("Keyer FSK"), prefsTr("SDC decoder")});
    connect(popRttyInterface, &QComboBox::activated, this, &C_WIn_Prefs_Controller::popRttyInterfaceChanged);
    f->addRow(prefsTr("Send with:"), popRttyInterface);
    labelRttyRx = new QLabel(prefsTr("Receive with:"), iface);
    popRttyRxInterface = new QComboBox(iface);
    popRttyRxInterface->setObjectName(QStringLiteral("popRttyRxInterface"));
    popRttyRxInterface->addItems({prefsTr("fldigi"), prefsTr("Transceiver decoder")});
    // The setting is written at once, while the flag makes Save tell the rest of the program about
    // it. The RTTY font and the decoder's host and port work the same way.
    connect(popRttyRxInterface, &QComboBox::activated, this, [this](int index) {
        m_defaults.setInteger(QStringLiteral("C_RttyRxInterface"), index);
        m_rttyHasChanged = true;
    });
    f->addRow(labelRttyRx, popRttyRxInterface);
    labelSdcHost = new QLabel(prefsTr("Decoder host:"), iface);
    textSdcHost = new QLineEdit(iface);
    textSdcHost->setMaxLength(kContestHostMaxLength);
    labelSdcPort = new QLabel(prefsTr("Decoder port:"), iface);
    textSdcPort = new QLineEdit(iface);
    textSdcPort->setValidator(new QIntValidator(0, 65535, textSdcPort));
    for (QLineEdit *field : {textSdcHost, textSdcPort})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEndedEditing(field); });
    f->addRow(labelSdcHost, textSdcHost);
    f->addRow(labelSdcPort, textSdcPort);
    popRttyFont = new QComboBox(iface);
    // Index and size differ by 7: the item at index 5 is size 12. The handler below adds the 7 and
    // loadSettings takes it off again.
    for (int size = 7; size <= 20; ++size)
        popRttyFont->addItem(QString::number(size));
    connect(popRttyFont, &QComboBox::activated, this, [this](int index) {
        m_defaults.setInteger(QStringLiteral("C_RttyFontSize"), index + 7);
        m_rttyHasChanged = true;
    });
    f->addRow(prefsTr("Font size:"), popRttyFont);
    textRttyStartExchangeKey = new QLineEdit(iface);
    textRttyStartExchangeKey->setMaxLength(1);
    connect(textRttyStartExchangeKey, &QLineEdit::editingFinished, this,
            [this] { fieldEndedEditing(textRttyStartExchangeKey); });
    f->addRow(prefsTr("Key that sends the exchange:"), textRttyStartExchangeKey);
    v->addWidget(iface);

    auto *mem = new QGroupBox(prefsTr("RTTY memories"), page);
    auto *grid = new QGridLayout(mem);
    // F1 to F8 have the tags 301 to 308 here. fieldEndedEditing separates them from the CW
    // memories by testing for a tag below 300.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), mem), i, 0);
        grid->addWidget(taggedField(301 + i), i, 1);
    }
    v->addWidget(mem);
    v->addWidget(buildMacroButtons(
        {"<MY CALL>", "<HIS CALL>", "<CORRECT>", "<RST>", "<NUMBER>", "<Time>", "<RUN>", "<S&P>", "<NEW LINE>"}));
    v->addWidget(buildBankRow(1));
    v->addStretch(1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildAudioTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    labelRecordingsFolder = new QLabel(page);
    labelRecordingsFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(labelRecordingsFolder);
    auto *mem = new QGroupBox(prefsTr("Voice memories"), page);
    auto *grid = new QGridLayout(mem);
    // Each memory has a pop-up with tag 501 + i and a Play button with tag 521 + i. The fixed
    // distance of 20 is how pushAudioTestPushed finds the pop-up that belongs to a button.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), mem), i, 0);
        grid->addWidget(taggedRecordingPop(501 + i), i, 1);
        auto *test = new QPushButton(prefsTr("Play"), mem);
        test->setObjectName(QStringLiteral("tag%1").arg(521 + i));
        test->setAutoDefault(false);
        m_tagged.insert(521 + i, test);
        connect(test, &QPushButton::clicked, this, [this, i] { pushAudioTestPushed(521 + i); });
        grid->addWidget(test, i, 2);
    }
    grid->setColumnStretch(1, 1);
    v->addWidget(mem);
    v->addWidget(buildBankRow(2));
    auto *opts = new QGroupBox(prefsTr("Playing"), page);
    auto *f = new QFormLayout(opts);
    checkUseTrxVoicePlayer = new QCheckBox(prefsTr("Play the transceiver's own voice memories"), opts);
    connect(checkUseTrxVoicePlayer, &QCheckBox::clicked, this,
            [this](bool on) { m_defaults.setBool(QStringLiteral("C_UseTrxVoicePlayer"), on); });
    f->addRow(checkUseTrxVoicePlayer);
    checkAudioSwitchPtt = new QCheckBox(prefsTr("Key the transmitter while a recording plays"), opts);
    checkAudioSwitchPtt->setObjectName(QStringLiteral("checkAudioSwitchPtt"));
    // Raises the flag only; the state is written at Save together with the recordings. The check
    // box above it writes its setting at once.
    connect(checkAudioSwitchPtt, &QCheckBox::clicked, this, [this] { m_audioHasChanged = true; });
    f->addRow(checkAudioSwitchPtt);
    stepperAutoCqPhone = new QSpinBox(opts);
    stepperAutoCqPhone->setRange(1, 600);
    labelAutoCqPhone = new QLabel(opts);
    connect(stepperAutoCqPhone, &QSpinBox::valueChanged, this,
            [this] { stepperChanged(stepperAutoCqPhone, labelAutoCqPhone, QStringLiteral("C_AutoCqPhoneIdx")); });
    auto *cq = new QHBoxLayout;
    cq->addWidget(stepperAutoCqPhone);
    cq->addWidget(labelAutoCqPhone, 1);
    f->addRow(prefsTr("Voice auto-CQ pause:"), cq);
    v->addWidget(opts);
    // The radio's card and the card the operator listens on, each with its volumes.
    auto *cards = new QHBoxLayout;
    // Device and sliders are passed by reference so that the lambda fills the members themselves.
    // audioStart later hands these widgets to the sound-card object, so both groups must exist by
    // then.
    const auto card = [&](const char *title, const QString &name, QComboBox *&device, std::array<QSlider *, 3> &sliders) {
        auto *box = new QGroupBox(prefsTr(title), page);
        auto *cg = new QGridLayout(box);
        device = new QComboBox(box);
        device->setObjectName(name);
        cg->addWidget(new QLabel(prefsTr("Device:"), box), 0, 0);
        cg->addWidget(device, 0, 1);
        // Slider 0 is the common level and sliders 1 and 2 are the channels. Save writes them
        // under C_AudioOutLevel_0 to C_AudioOutLevel_2 in this order.
        for (int i = 0; i < 3; ++i) {
            sliders[size_t(i)] = new QSlider(Qt::Horizontal, box);
            sliders[size_t(i)]->setObjectName(name + QStringLiteral("Level%1").arg(i));
            cg->addWidget(new QLabel(i == 0 ? prefsTr("Level:") : prefsTr("Channel %1:").arg(i), box), 1 + i, 0);
            cg->addWidget(sliders[size_t(i)], 1 + i, 1);
        }
        cg->setColumnStretch(1, 1);
        cards->addWidget(box);
    };
    card("Sound card to the radio", QStringLiteral("popAudioRadioDevice"), popAudioRadioDevice, sliderAudioRadio);
    card("Sound card for listening", QStringLiteral("popAudioTestDevice"), popAudioTestDevice, sliderAudioTest);
    v->addLayout(cards);
    pushAudioCancelPlay = new QPushButton(prefsTr("Stop playing"), page);
    pushAudioCancelPlay->setObjectName(QStringLiteral("pushAudioCancelPlay"));
    pushAudioCancelPlay->setAutoDefault(false);
    connect(pushAudioCancelPlay, &QPushButton::clicked, this, &C_WIn_Prefs_Controller::pushAudioCancelPlayPushed);
    v->addWidget(pushAudioCancelPlay, 0, Qt::AlignLeft);
    v->addStretch(1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildColoursTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    checkColorsSystem = new QCheckBox(prefsTr("Use the built-in spot colours"), page);
    connect(checkColorsSystem, &QCheckBox::clicked, this, [this] { colorsChanged = true; });
    v->addWidget(checkColorsSystem);
    // Registers a well under its tag and opens the colour dialog on a click. A cancelled dialog
    // returns an invalid colour, and the old one then stays. The alpha channel is offered because
    // setWellColour treats an almost transparent colour as clear.
    const auto pickOnClick = [this](QPushButton *well, int tag) {
        well->setObjectName(QStringLiteral("tag%1").arg(tag));
        m_tagged.insert(tag, well);
        connect(well, &QPushButton::clicked, this, [this, tag] {
            const QColor picked = QColorDialog::getColor(wellColour(tag), this, QString(), QColorDialog::ShowAlphaChannel);
            if (picked.isValid())
                setWellColour(tag, picked);
        });
    };
    auto *bandMap = new QGroupBox(prefsTr("Band map"), page);
    auto *bg = new QGridLayout(bandMap);
    const char *bandMapNames[] = {"Multiplier", "New station", "Dupe station", "Station without points"};
    // Wells have the tags 401 to 404 and their sample labels 411 to 414. wellChanged and
    // refreshSpotTable find the label by adding 10 to the well's tag.
    for (int i = 0; i < 4; ++i) {
        QPushButton *well = prefsMakeWell(bandMap);
        pickOnClick(well, 401 + i);
        auto *label = new QLabel(QStringLiteral("DL1ABC  %1").arg(prefsTr(bandMapNames[i])), bandMap);
        label->setObjectName(QStringLiteral("tag%1").arg(411 + i));
        m_tagged.insert(411 + i, label);
        bg->addWidget(well, i, 0);
        bg->addWidget(label, i, 1);
    }
    v->addWidget(bandMap);
    auto *spots = new QGroupBox(prefsTr("Spot list (text, background)"), page);
    auto *sg = new QGridLayout(spots);
    // The wells come in pairs, text colour first and background second, one pair for each sample
    // row. Tag 434 has i = 4 and so sits in row 2, column 0: the text colour of the third sample.
    for (int i = 0; i < 8; ++i) {
        QPushButton *well = prefsMakeWell(spots);
        pickOnClick(well, 430 + i);
        sg->addWidget(well, i / 2, i % 2);
    }
    tableSpotColours = new QTableWidget(4, 1, spots);
    tableSpotColours->setHorizontalHeaderLabels({QStringLiteral("dxCall")});
    tableSpotColours->horizontalHeader()->setStretchLastSection(true);
    tableSpotColours->verticalHeader()->hide();
    tableSpotColours->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableSpotColours->setSelectionMode(QAbstractItemView::NoSelection);
    tableSpotColours->verticalHeader()->setDefaultSectionSize(24);
    // Header plus four rows of 24 pixels and a small margin. The height is fixed and the scroll
    // bar off so that the table shows its four samples without scrolling beside the wells.
    tableSpotColours->setFixedHeight(tableSpotColours->horizontalHeader()->sizeHint().height() + 4 * 24 + 4);
    tableSpotColours->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const char *samples[] = {"New multiplier", "Valuable station", "Dupe station", "No valuable station"};
    // Every row gets its item here; refreshSpotTable uses the items without a null check.
    for (int r = 0; r < 4; ++r)
        tableSpotColours->setItem(r, 0, new QTableWidgetItem(prefsTr(samples[r])));
    sg->addWidget(tableSpotColours, 0, 2, 4, 1);
    v->addWidget(spots);
    v->addStretch(1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildQtcTab()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Counts grid rows across groups and the extra recordings box, so a new group in the table
    // moves the rest down by itself.
    int row = 0;
    for (const PrefsQtcGroup &g : kPrefsQtcGroups) {
        auto *box = new QGroupBox(prefsTr(g.title), page);
        auto *h = new QGridLayout(box);
        for (int i = 0; i < g.count; ++i)
            h->addWidget(taggedField(g.firstTag + i), i / 4, i % 4);
        grid->addWidget(box, row++, 0);
        // The recordings have pop-ups instead of text fields and so are no entry of the group
        // table; this puts them below the phone button titles.
        if (g.firstTag == 621) {
            auto *rec = new QGroupBox(prefsTr("Phone receive: recordings"), page);
            auto *rg = new QGridLayout(rec);
            for (int i = 0; i < 7; ++i) {
                // Two recordings share a row, each followed by its Play button. For i = 3 the
                // pop-up goes to row 1, column 2, and the button to column 3.
                rg->addWidget(taggedRecordingPop(kPrefsQtcAudioFirstTag + i), i / 2, (i % 2) * 2);
                auto *test = new QPushButton(prefsTr("Play"), rec);
                test->setObjectName(QStringLiteral("buttonQtcInAudioTest%1").arg(i + 1));
                test->setAutoDefault(false);
                // The handler counts from 1 and adds the number to 630, which gives the pop-up
                // tags 631 to 637.
                connect(test, &QPushButton::clicked, this, [this, i] { buttonQtcInAudioTestPushed(i + 1); });
                qtcAudioTestButtons[i] = test;
                rg->addWidget(test, i / 2, (i % 2) * 2 + 1);
            }
            grid->addWidget(rec, row++, 0);
        }
    }
    grid->addWidget(buildMacroButtons({"<MY CALL>", "<HIS CALL>", "<NEW LINE>", "<QTC SERIES>", "<QTC TIME>",
                                       "<QTC CALL>", "<QTC NUMBER>"}),
                    row++, 0);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildNetworkTab()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    auto *n1mm = new QGroupBox(prefsTr("N1MM-style broadcasts"), page);
    auto *grid = new QGridLayout(n1mm);
    // The order must match the titles below and the same lists in loadSettings and
    // fieldEndedEditing, because the index i alone links a kind to its check box, host field and
    // port field.
    const ContestBroadcast kinds[] = {ContestBroadcast::Info, ContestBroadcast::Radio, ContestBroadcast::Spot,
                                      ContestBroadcast::Contact, ContestBroadcast::Score};
    const char *titles[] = {"Application information", "Radio information", "Spots", "Contacts", "Score"};
    for (int i = 0; i < 5; ++i) {
        // The name becomes part of the setting keys, as in C_Udb%1Enable and C_Udp%1Host, so
        // loading and saving have to take it from the same function.
        const QString name = contestBroadcastName(kinds[i]);
        checkUdpEnable[i] = new QCheckBox(prefsTr(titles[i]), n1mm);
        connect(checkUdpEnable[i], &QCheckBox::clicked, this, [this, key = QStringLiteral("C_Udb%1Enable").arg(name)](bool on) {
            m_defaults.setBool(key, on);
            udpHasChanged = true;
        });
        textUdpHost[i] = new QLineEdit(n1mm);
        textUdpHost[i]->setMaxLength(kContestHostMaxLength);
        textUdpPort[i] = new QLineEdit(n1mm);
        // Limits the input to the range of a port number. An empty field is not acceptable to the
        // validator, so leaving it empty does not overwrite the stored port by focus-out.
        textUdpPort[i]->setValidator(new QIntValidator(0, 65535, textUdpPort[i]));
        textUdpPort[i]->setMaximumWidth(80);
        for (QLineEdit *field : {textUdpHost[i], textUdpPort[i]})
            connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEndedEditing(field); });
        grid->addWidget(checkUdpEnable[i], i, 0);
        grid->addWidget(textUdpHost[i], i, 1);
        grid->addWidget(textUdpPort[i], i, 2);
    }
    checkUdpTavrik = new QCheckBox(prefsTr("Receive the broadcasts of other Tavrikon stations"), n1mm);
    connect(checkUdpTavrik, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(QStringLiteral("C_UdbN1mmTavrikEnable"), on);
        udpHasChanged = true;
    });
    grid->addWidget(checkUdpTavrik, 5, 0, 1, 3);
    // The stations of the entry link to this one where it listens.
    if (const auto &listening = ContestWindowServices::shared().stationListening) {
        // The text is fetched once while the window is built and does not follow a later change.
        auto *where = new QLabel(listening(), n1mm);
        where->setObjectName(QStringLiteral("labelStationListening"));
        where->setWordWrap(true);
        grid->addWidget(where, 6, 0, 1, 3);
    }
    v->addWidget(n1mm);

    auto *wsjt = new QGroupBox(prefsTr("WSJT-X and JTDX"), page);
    auto *wf = new QVBoxLayout(wsjt);
    checkWsjtSaveQso = new QCheckBox(prefsTr("Save the QSOs they log into the contest log"), wsjt);
    checkWsjtCheckCall = new QCheckBox(prefsTr("Take their DX call into the call field"), wsjt);
    checkWsjtColorizeCall = new QCheckBox(prefsTr("Colour the calls of CQ decodes"), wsjt);
    checkWsjtColorizeCall->setObjectName(QStringLiteral("checkWsjtColorizeCall"));
    checkWsjtFillDx = new QCheckBox(prefsTr("Take their spots into the spot list"), wsjt);
    // Raises m_wsjtHasChanged next to writing the setting; Save turns that flag into one
    // notification, however many of the boxes were clicked.
    connect(checkWsjtSaveQso, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(QStringLiteral("C_UdbWsjtSaveQs"), on);
        m_wsjtHasChanged = true;
    });
    connect(checkWsjtCheckCall, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(QStringLiteral("C_UdbWsjtCallCheck"), on);
        m_wsjtHasChanged = true;
    });
    connect(checkWsjtColorizeCall, &QCheckBox::clicked, this, &C_WIn_Prefs_Controller::checkWsjtColorizeCallChanged);
    connect(checkWsjtFillDx, &QCheckBox::clicked, this,
            [this](bool on) { m_defaults.setBool(QStringLiteral("C_UdbWsjtFillDx"), on); });
    for (QCheckBox *box : {checkWsjtSaveQso, checkWsjtCheckCall, checkWsjtColorizeCall, checkWsjtFillDx})
        wf->addWidget(box);
    v->addWidget(wsjt);

    auto *skimmer = new QGroupBox(prefsTr("Skimmer of the SDC decoder"), page);
    auto *sf = new QFormLayout(skimmer);
    checkSkimmerUse = new QCheckBox(prefsTr("Connect to the skimmer"), skimmer);
    connect(checkSkimmerUse, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(QStringLiteral("C_SkimmerUse"), on);
        skimmerHasChanged = true;
    });
    textSkimmerHost = new QLineEdit(skimmer);
    textSkimmerHost->setMaxLength(kContestHostMaxLength);
    textSkimmerPort = new QLineEdit(skimmer);
    textSkimmerPort->setValidator(new QIntValidator(0, 65535, textSkimmerPort));
    for (QLineEdit *field : {textSkimmerHost, textSkimmerPort})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEndedEditing(field); });
    popSkimmerChannel = new QComboBox(skimmer);
    // The channels count from 0, so the index can be stored as it is.
    for (int c = 0; c < 8; ++c)
        popSkimmerChannel->addItem(prefsTr("Channel %1").arg(c));
    connect(popSkimmerChannel, &QComboBox::activated, this, [this](int index) {
        m_defaults.setInteger(QStringLiteral("C_SkimmerSkimmer"), index);
        skimmerHasChanged = true;
    });
    sf->addRow(checkSkimmerUse);
    sf->addRow(prefsTr("Host:"), textSkimmerHost);
    sf->addRow(prefsTr("Port:"), textSkimmerPort);
    sf->addRow(prefsTr("Decoder channel:"), popSkimmerChannel);
    v->addWidget(skimmer);
    v->addStretch(1);
    return page;
}

QWidget *C_WIn_Prefs_Controller::buildScoreBoardTab()
{
    auto *page = new QWidget(this);
    auto *h = new QHBoxLayout(page);
    // Both boards get the same basic controls under keys from prefsSbKey. Putting a control into
    // scoreBoardControls is enough to have it loaded and saved, since both loops choose by the
    // widget's class.
    for (int board = 1; board <= 2; ++board) {
        auto *box = new QGroupBox(board == 1 ? prefsTr("Score board 1") : prefsTr("Score board 2"), page);
        auto *f = new QFormLayout(box);
        auto *enable = new QCheckBox(prefsTr("Upload the score"), box);
        scoreBoardControls.insert(prefsSbKey("SB_Enable", board), enable);
        f->addRow(enable);
        auto *call = new QLineEdit(box);
        call->setMaxLength(20);
        scoreBoardControls.insert(prefsSbKey("SB_Callsign", board), call);
        f->addRow(prefsTr("Account call:"), call);
        // The password fields are deliberately kept out of scoreBoardControls: everything in that
        // map is written to the user defaults as text. They go through
        // readContestScoreBoardPassword and saveContestScoreBoardPassword instead.
        textSbPassword[board - 1] = new QLineEdit(box);
        textSbPassword[board - 1]->setEchoMode(QLineEdit::Password);
        textSbPassword[board - 1]->setMaxLength(200);
        f->addRow(prefsTr("Password:"), textSbPassword[board - 1]);
        for (const PrefsSbPop &p : prefsSbPops()) {
            auto *pop = new QComboBox(box);
            pop->addItems(p.titles);
            scoreBoardControls.insert(prefsSbKey(p.key, board), pop);
            f->addRow(prefsTr(p.label) + QLatin1Char(':'), pop);
        }
        auto *club = new QLineEdit(box);
        club->setMaxLength(100);
        scoreBoardControls.insert(prefsSbKey("SB_Club", board), club);
        f->addRow(prefsTr("Club:"), club);
        if (board == 1) {
            // These stay empty until windowDidLoad adds the entities and zones.
            for (const char *key : {"SB_Dxcc", "SB_Cq", "SB_Itu"}) {
                auto *pop = new QComboBox(box);
                scoreBoardControls.insert(QLatin1String(key), pop);
            }
            f->addRow(prefsTr("Entity:"), scoreBoardControls.value(QStringLiteral("SB_Dxcc")));
            f->addRow(prefsTr("CQ zone:"), scoreBoardControls.value(QStringLiteral("SB_Cq")));
            f->addRow(prefsTr("ITU zone:"), scoreBoardControls.value(QStringLiteral("SB_Itu")));
            const std::pair<const char *, const char *> texts[] = {{"SB_State", "State:"},
                                                                   {"SB_Section", "ARRL section:"},
                                                                   {"SB_Locator", "Locator:"},
                                                                   {"SB_Operators", "Operators:"}};
            for (const auto &[key, label] : texts) {
                auto *field = new QLineEdit(box);
                field->setMaxLength(200);
                scoreBoardControls.insert(QLatin1String(key), field);
                f->addRow(prefsTr(label), field);
            }
            // The cast relies on the loop above having inserted a line edit under this key. The
            // field gets the locator's length limit and checks here, which replace the limit of
            // 200 set in the loop.
            textSbLocator = static_cast<QLineEdit *>(scoreBoardControls.value(QStringLiteral("SB_Locator")));
            textSbLocator->setMaxLength(6);
            common::setFormatter(textSbLocator, common::FormatterValidator::Kind::Locator);
            connect(textSbLocator, &QLineEdit::editingFinished, this, [this] { fieldEndedEditing(textSbLocator); });
            connect(textSbLocator, &QLineEdit::textEdited, this, [this] { setLocatorOrange(textSbLocator, false); });
        } else {
            checkSbCabrilloUpload = new QCheckBox(prefsTr("Also upload the Cabrillo log"), box);
            scoreBoardControls.insert(QStringLiteral("SB_CabrilloUpload_2"), checkSbCabrilloUpload);
            // Ticking the box only leads to the notice; the state itself is stored by
            // saveScoreBoards, since the box is in the map as well.
            connect(checkSbCabrilloUpload, &QCheckBox::clicked, this,
                    &C_WIn_Prefs_Controller::checkSbCabrilloUploadChanged);
            f->addRow(checkSbCabrilloUpload);
        }
        h->addWidget(box);
    }
    return page;
}

// ---------------------------------------------------------------- set-up and loading

void C_WIn_Prefs_Controller::windowDidLoad()
{
    // Second half of the set-up, to be called once after the constructor. The order matters: lists
    // first, then loadSettings, because stored titles are selected by searching the items. The
    // zone numbers and the location request are added by each call, so the method must not be
    // repeated.
    auto *dxcc = static_cast<QComboBox *>(scoreBoardControls.value(QStringLiteral("SB_Dxcc")));
    dxcc->clear();
    dxcc->addItems({QStringLiteral("4U1/V"), QStringLiteral("GM/S"), QStringLiteral("JW/B"), QStringLiteral("IG9"),
                    QStringLiteral("IT9")});
    dxcc->insertSeparator(dxcc->count());
    if (entityPrefixes)
        dxcc->addItems(entityPrefixes());
    // Adding items to an empty combo box selects the first one. Without this line an entity that
    // was never chosen would be stored as the first entry at Save; with -1 an empty string is
    // stored. The zone pop-ups below do the same.
    dxcc->setCurrentIndex(-1);
    for (const auto &[key, last] : {std::pair{"SB_Cq", 40}, std::pair{"SB_Itu", 80}}) {
        auto *pop = static_cast<QComboBox *>(scoreBoardControls.value(QLatin1String(key)));
        for (int zone = 1; zone <= last; ++zone)
            pop->addItem(QString::number(zone));
        pop->setCurrentIndex(-1);
    }
    fillRecordingPops();
    loadSettings();
    fillBankPops();
    // Must exist before the position button can be used, because buttomGetLocationPushed calls it
    // without a check.
    m_locationManager = new platform::LocationRequest(ContestSelectServices::shared().makeLocationService, this);
    connect(m_locationManager, &platform::LocationRequest::updated, this, &C_WIn_Prefs_Controller::locationUpdated);
    connect(m_locationManager, &platform::LocationRequest::failed, this, [this](platform::LocationService::Failure f) {
        labelLocation->setText(platform::LocationService::failureText(f));
        common::setTextColour(labelLocation, Qt::red);
    });
    // The button is locked while a request runs, so a second click cannot start another one.
    connect(m_locationManager, &platform::LocationRequest::runningChanged, this,
            [this](bool running) { buttonGetLocation->setEnabled(!running); });
    // The window opens with no field active, so a placeholder button clicked first beeps instead
    // of changing whichever field came first.
    if (QWidget *f = focusWidget())
        f->clearFocus();
}

QString C_WIn_Prefs_Controller::recordingsFolder() const
{
    // The list in the pop-ups and the test playback both use this folder, so a title shown is also
    // a file name that can be played from it.
    return QDir(audio::recordingsDocumentsFolder()).filePath(audio::kVoicekeyerRecordingsFolder);
}

void C_WIn_Prefs_Controller::fillRecordingPops()
{
    const QString folder = recordingsFolder();
    labelRecordingsFolder->setText(folder);
    const QStringList names = audio::recordingFileNames(folder, true);
    // The first item is the choice of no recording; prefsShowRecording and prefsRecordingChoice
    // both rely on it being at index 0. Clearing drops the selection, so this has to run before
    // loadSettings.
    const auto fill = [&names](QComboBox *pop) {
        pop->clear();
        pop->addItem(prefsTr("Do not use"));
        pop->addItems(names);
    };
    for (int tag = 501; tag <= 508; ++tag)
        if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(tag)))
            fill(pop);
    for (int i = 0; i < 7; ++i)
        if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(kPrefsQtcAudioFirstTag + i)))
            fill(pop);
}

void C_WIn_Prefs_Controller::fillLotwLocations()
{
    popLotwLocation->clear();
    // Comes first and stays even if the folder or the station data cannot be read, so index 0
    // means "Ask for" in each outcome.
    popLotwLocation->addItem(prefsTr("Ask for"));
    const QString folder = tqslFolder ? tqslFolder() : QString();
    if (folder.isEmpty()) {
        qWarning("Error load tqsl data: no TQSL folder");
        return;
    }
    QString error;
    const auto data = prefs::readTqslStationData(folder, &error);
    if (!data) {
        qWarning("Error load tqsl data: %s", qPrintable(error));
        return;
    }
    // A parse error is only logged; the locations found in spite of it are still offered.
    if (!data->parseError.isEmpty())
        qWarning("tqsl parse data error %s", qPrintable(data->parseError));
    popLotwLocation->addItems(data->locations);
}

void C_WIn_Prefs_Controller::selectLotwLocation(const QString &location)
{
    if (location.isEmpty()) {
        popLotwLocation->setCurrentIndex(0);
        return;
    }
    int i = popLotwLocation->findText(location);
    if (i < 0) {
        // A stored location that is not in the list is added to it. It stays visible and selected
        // even when the station data could not be read, instead of silently changing to "Ask for".
        popLotwLocation->addItem(location);
        i = popLotwLocation->count() - 1;
    }
    popLotwLocation->setCurrentIndex(i);
}

// Reads each setting into its control. Signals that also fire for program changes, such as those
// of the date picker and the steppers, are held off by m_loading, and dependent displays are
// refreshed by direct calls. The change flags are reset at the end, so a freshly loaded window has
// nothing to save by flag.
void C_WIn_Prefs_Controller::loadSettings()
{
    m_loading = true;
    const platform::UserDefaults &d = m_defaults;
    // 1. dupe window
    const double resetDate = contestDouble(d, QStringLiteral("C_DupeResetDate"));
    datePickerDupeCheck->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(resetDate), Qt::UTC));
    const qint64 mode = contestInteger(d, QStringLiteral("C_DupeCheckMode"));
    // A stored number outside 0 to 2 selects nothing. popGeneralDupeCheck then gets -1 and leaves
    // the visible fields alone.
    popGeneralDupeCheckMode->setCurrentIndex(mode >= 0 && mode <= 2 ? int(mode) : -1);
    textGeneralDupeMinutes->setText(QString::number(contestInteger(d, QStringLiteral("C_GeneralDupeMinutes"))));
    // Needed because setCurrentIndex does not emit activated, so the date and minute fields would
    // otherwise not follow the mode.
    popGeneralDupeCheck();
    // 2.
    checkUseCheatDb->setChecked(contestBool(d, QStringLiteral("UseCheatDb")));
    checkCutZero->setChecked(contestBool(d, QStringLiteral("C_Cut_Zero")));
    // 3.-5. the contest log's accounts; passwords an older log kept move into the credential store
    fillLotwLocations();
    // The maps hold the complete records of the log and not just what has a field here. Entries
    // such as lotwuser therefore go back unchanged when Save writes the map.
    m_clublog.clear();
    m_lotw.clear();
    if (myLog) {
        myLog->migrateLegacyPasswords();
        if (auto lotw = myLog->getLotwPrefs()) {
            m_lotw = *lotw;
            selectLotwLocation(m_lotw.value(QStringLiteral("lotwlocation")).toString());
            textLotwSigningPassword->setText(m_lotw.value(QStringLiteral("LoTWSigningPW")).toString());
        }
        if (auto clublog = myLog->getClublogPrefs()) {
            m_clublog = *clublog;
            textClublogUser->setText(m_clublog.value(QStringLiteral("Username")).toString());
            textClublogPassword->setText(m_clublog.value(QStringLiteral("Password")).toString());
            textClublogCall->setText(m_clublog.value(QStringLiteral("Callsign")).toString());
            checkClublogRealTime->setChecked(m_clublog.value(QStringLiteral("RealTime")).toBool());
        }
    }
    // 6. CW memories
    for (int tag = 201; tag <= 208; ++tag)
        if (auto *f = qobject_cast<QLineEdit *>(viewWithTag(tag)))
            f->setText(contestText(d, contestCwMemoryKey(tag)));
    textStartExchangeKey->setText(contestText(d, QStringLiteral("C_StartExchangeKey")));
    // 7.-8. number rules: the leading-zero rule wins when both are stored on
    const ContestNumberRules rules = readContestNumberRules(d);
    // Repeats by hand the locking that zeroRuleChanged does on a click, because setChecked does
    // not trigger that handler. With the leading-zero rule on, the box for every 0 is disabled,
    // and the other way round.
    checkLeadNull->setChecked(rules.leadZeroToT);
    checkNull->setChecked(rules.zeroToT);
    checkNull->setEnabled(!rules.leadZeroToT);
    checkLeadNull->setEnabled(!rules.zeroToT);
    checkEins->setChecked(rules.oneToA);
    checkNeun->setChecked(rules.nineToN);
    checkRstNeun->setChecked(rules.rstNineToN);
    // 9.
    stepperAutoCq->setValue(int(std::min<qint64>(contestInteger(d, QStringLiteral("C_AutoCqIdx")), 600)));
    // Called directly because setValue emits nothing when the value is already the same, and the
    // label would then stay empty.
    stepperChanged(stepperAutoCq, labelAutoCq, QStringLiteral("C_AutoCqIdx"));
    // 10. RTTY
    popRttyInterface->setCurrentIndex(int(contestInteger(d, QStringLiteral("C_RttyInterface"))));
    // Shows the rows that fit the interface just selected; m_loading keeps it from storing the
    // index or raising the RTTY flag.
    popRttyInterfaceChanged();
    const ContestSdcLink sdc = contestSdcLink(d);
    textSdcHost->setText(sdc.host);
    textSdcPort->setText(QString::number(sdc.port));
    popRttyRxInterface->setCurrentIndex(int(contestInteger(d, QStringLiteral("C_RttyRxInterface"))));
    // Size 12 gives index 5. A size outside 7 to 20 has no item, and nothing is selected.
    popRttyFont->setCurrentIndex(int(contestInteger(d, QStringLiteral("C_RttyFontSize"))) - 7);
    for (int tag = 301; tag <= 308; ++tag)
        if (auto *f = qobject_cast<QLineEdit *>(viewWithTag(tag)))
            f->setText(contestText(d, contestRttyMemoryKey(tag)));
    textRttyStartExchangeKey->setText(contestText(d, QStringLiteral("C_Rtty_StartExchangeKey")));
    // 11. colours: the built-in ones until enough stored ones are there
    checkColorsSystem->setChecked(contestBool(d, QStringLiteral("C_UseSystemColors4Spots")));
    const ContestSpotColours builtIn = builtInContestSpotColours();
    const QList<QColor> bandDefaults = {builtIn.multi, builtIn.newOne, builtIn.dupe, builtIn.noPoints};
    // Stored colours are used as a full set or not at all: with fewer than four the built-in ones
    // replace the whole list, which also keeps the loop below within range. The eight spot colours
    // follow the same rule.
    QList<QColor> bandMap = common::MyFunctions::colorArrayForKey(QStringLiteral("C_BandMapColorArray"), m_defaults);
    if (bandMap.size() < 4)
        bandMap = bandDefaults;
    for (int i = 0; i < 4; ++i)
        setWellColour(401 + i, bandMap.at(i));
    QList<QColor> spots = common::MyFunctions::colorArrayForKey(QStringLiteral("C_Dx_SpotColorArray"), m_defaults);
    if (spots.size() < 8)
        spots = builtIn.spotColors;
    for (int i = 0; i < 8; ++i)
        setWellColour(430 + i, spots.at(i));
    // setWellColour does not call wellChanged while loading, so labels and samples are coloured
    // here in one go after all wells have their colours.
    refreshSpotTable();
    // 12. voice keyer
    checkUseTrxVoicePlayer->setChecked(contestBool(d, QStringLiteral("C_UseTrxVoicePlayer")));
    checkAudioSwitchPtt->setChecked(contestBool(d, QStringLiteral("SwitchPttForAudio")));
    // The limit of 600 is applied before the conversion to int, so a very large stored number ends
    // at the longest pause instead of being cut to some other value.
    stepperAutoCqPhone->setValue(int(std::min<qint64>(contestInteger(d, QStringLiteral("C_AutoCqPhoneIdx")), 600)));
    stepperChanged(stepperAutoCqPhone, labelAutoCqPhone, QStringLiteral("C_AutoCqPhoneIdx"));
    for (int n = 1; n <= 8; ++n)
        if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(500 + n)))
            prefsShowRecording(pop, contestText(d, contestAudioMemoryKey(n)));
    // 13. QTC texts
    for (const PrefsQtcGroup &g : kPrefsQtcGroups)
        for (int tag = g.firstTag; tag < g.firstTag + g.count; ++tag)
            if (auto *f = qobject_cast<QLineEdit *>(viewWithTag(tag)))
                f->setText(contestText(d, prefsQtcKey(g, tag)));
    for (int n = 1; n <= 7; ++n)
        if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(kPrefsQtcAudioFirstTag + n - 1)))
            prefsShowRecording(pop, contestText(d, QStringLiteral("C_Audio_Qtc_In_%1").arg(n)));
    // 14. network, WSJT-X, skimmer, score boards
    const ContestBroadcast kinds[] = {ContestBroadcast::Info, ContestBroadcast::Radio, ContestBroadcast::Spot,
                                      ContestBroadcast::Contact, ContestBroadcast::Score};
    for (int i = 0; i < 5; ++i) {
        const QString name = contestBroadcastName(kinds[i]);
        checkUdpEnable[i]->setChecked(contestBool(d, QStringLiteral("C_Udb%1Enable").arg(name)));
        textUdpHost[i]->setText(contestText(d, QStringLiteral("C_Udp%1Host").arg(name)));
        // A stored port below 1 shows as an empty field (its fallback applies).
        const qint64 port = d.integerForKey(QStringLiteral("C_Udp%1Port").arg(name));
        textUdpPort[i]->setText(port < 1 ? QString() : QString::number(contestInteger(d, QStringLiteral("C_Udp%1Port").arg(name))));
    }
    checkUdpTavrik->setChecked(contestBool(d, QStringLiteral("C_UdbN1mmTavrikEnable")));
    checkWsjtSaveQso->setChecked(contestBool(d, QStringLiteral("C_UdbWsjtSaveQs")));
    checkWsjtCheckCall->setChecked(contestBool(d, QStringLiteral("C_UdbWsjtCallCheck")));
    checkWsjtColorizeCall->setChecked(contestBool(d, QStringLiteral("C_UdbWsjtColorCall")));
    checkWsjtFillDx->setChecked(contestBool(d, QStringLiteral("C_UdbWsjtFillDx")));
    const ContestSkimmerLink skimmer = contestSkimmerLink(d);
    checkSkimmerUse->setChecked(skimmer.use);
    textSkimmerHost->setText(skimmer.host);
    // A stored port below 1 leaves the field as it was made.
    if (d.integerForKey(QStringLiteral("C_SkimmerPort")) >= 1)
        textSkimmerPort->setText(QString::number(skimmer.port));
    // Keeps a channel above the last item on that last item, index 7, instead of leaving the
    // pop-up without a selection.
    popSkimmerChannel->setCurrentIndex(int(std::min<qint64>(skimmer.channel, popSkimmerChannel->count() - 1)));
    loadScoreBoards();
    // 15. the sound cards a little later, once
    if (!m_timerAudioStart) {
        // Made once: a repeated loadSettings finds the timer and does not start it again. The
        // delay lets the window appear before the sound cards are opened, and done() stops the
        // timer if the window ends first.
        m_timerAudioStart = new QTimer(this);
        m_timerAudioStart->setSingleShot(true);
        connect(m_timerAudioStart, &QTimer::timeout, this, &C_WIn_Prefs_Controller::audioStart);
        m_timerAudioStart->start(300);
    }
    // 16.
    colorsChanged = udpHasChanged = skimmerHasChanged = false;
    // Resetting comes after the last control has been filled, so whatever the loading itself
    // raised is forgotten. The flag for the sound cards is missing here because audioStart, which
    // runs later, resets that one.
    m_clublogHasChanged = m_lotwChanged = m_rttyHasChanged = m_audioHasChanged = false;
    m_qtcCwMacroHasChanged = m_qtcPhoneMacroHasChanged = m_qtcRttyMacroHasChanged = m_wsjtHasChanged = false;
    m_loading = false;
}

void C_WIn_Prefs_Controller::loadScoreBoards()
{
    // The widget's class decides how a value is read, in the same way as in saveScoreBoards. A
    // control of any other class would be passed over without a message.
    for (auto it = scoreBoardControls.cbegin(); it != scoreBoardControls.cend(); ++it) {
        const QString &key = it.key();
        if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            check->setChecked(contestBool(m_defaults, key));
        else if (auto *field = qobject_cast<QLineEdit *>(it.value()))
            field->setText(contestText(m_defaults, key));
        else if (auto *pop = qobject_cast<QComboBox *>(it.value())) {
            // No value keeps the pop-up's first selection.
            const QString title = contestText(m_defaults, key);
            // An empty or unknown title leaves the pop-up as it is: the fixed lists stay on their
            // first entry, the entity and zone lists on no selection.
            const int i = title.isEmpty() ? -1 : pop->findText(title);
            if (i >= 0)
                pop->setCurrentIndex(i);
        }
    }
    for (int board = 1; board <= 2; ++board)
        textSbPassword[board - 1]->setText(readContestScoreBoardPassword(m_defaults, board).value_or(QString()));
    // The notice concerns the account passwords too, which is why the label stands on the first
    // tab and not here with the score boards.
    labelCredentials->setText(platform::CredentialStore::shared().isAvailable()
                                  ? QString()
                                  : prefsTr("There is no credential service on this computer: passwords are not stored."));
}

void C_WIn_Prefs_Controller::fillBankPops()
{
    auto &services = ContestWindowServices::shared();
    for (int kind = 0; kind < 3; ++kind) {
        for (QComboBox *pop : {popSaveSet[kind], popLoadSet[kind]}) {
            // Item 0, the title, stays; the banks behind it are replaced. The method can so be
            // called again after a bank has been saved under a new name.
            while (pop->count() > 1)
                pop->removeItem(1);
            // A bank without a name shows its number. The items are added in order, so the index
            // of an item equals its bank number, which the handlers depend on.
            for (int n = 1; n <= kPrefsBankCount; ++n) {
                const QString name =
                    services.memoryBankName ? services.memoryBankName(prefsBankKind(kind), quint64(n)) : QString();
                pop->addItem(name.isEmpty() ? QString::number(n) : name);
            }
            pop->setCurrentIndex(0);
            // Both pop-ups are enabled only if saving and loading are both available; a missing
            // name service alone does not lock them.
            pop->setEnabled(services.saveMemoryBank && services.loadMemoryBank);
        }
    }
}

// ---------------------------------------------------------------- actions

void C_WIn_Prefs_Controller::popGeneralDupeCheck()
{
    // Runs for a user's choice and from loadSettings. Mode 1 shows the date, mode 2 the minutes
    // with their label, and mode 0 neither. With -1 nothing changes and nothing is stored.
    const int index = popGeneralDupeCheckMode->currentIndex();
    if (index == 0 || index == 1 || index == 2) {
        datePickerDupeCheck->setVisible(index == 1);
        textGeneralDupeMinutes->setVisible(index == 2);
        labelGeneralDupeMinutes->setVisible(index == 2);
    }
    if (!m_loading && index >= 0)
        m_defaults.setInteger(QStringLiteral("C_DupeCheckMode"), index);
}

void C_WIn_Prefs_Controller::checkUseCheatDbChanged()
{
    const bool on = checkUseCheatDb->isChecked();
    m_defaults.setBool(QStringLiteral("UseCheatDb"), on);
    // The setting is stored in any case; what follows is only a hint about a missing database. It
    // appears at most once in the life of this window, and not at all when the box is switched
    // off.
    if (!on || m_cheatDbWngShown || !cheatDbExists || cheatDbExists())
        return;
    m_cheatDbWngShown = true;
    if (showAlert)
        showAlert({prefsTr("Before use, you have to load the contest cheat database in:"),
                   prefsTr("Menu-->Online-->Load contest cheat database")});
}

void C_WIn_Prefs_Controller::zeroRuleChanged(QCheckBox *changed, const QString &key, QCheckBox *other,
                                             const QString &otherKey)
{
    // The two zero rules exclude each other: one on turns the other off and locks it.
    const bool on = changed->isChecked();
    m_defaults.setBool(key, on);
    if (on) {
        // setChecked does not emit clicked, so the other box's own handler does not run and its
        // setting has to be cleared here as well. Turning on the rule for every 0 leaves C_0toT
        // true and C_Lead_0toT false.
        other->setChecked(false);
        m_defaults.setBool(otherKey, false);
    }
    // Switching the rule off unlocks the other box but does not tick it again.
    other->setEnabled(!on);
}

void C_WIn_Prefs_Controller::checkNullChanged()
{
    zeroRuleChanged(checkNull, QStringLiteral("C_0toT"), checkLeadNull, QStringLiteral("C_Lead_0toT"));
}

void C_WIn_Prefs_Controller::checkLeadNullChanged()
{
    zeroRuleChanged(checkLeadNull, QStringLiteral("C_Lead_0toT"), checkNull, QStringLiteral("C_0toT"));
}

void C_WIn_Prefs_Controller::popRttyInterfaceChanged()
{
    const int index = popRttyInterface->currentIndex();
    // Items 3 and 4, the two FSK keyings, are the ones with a separate choice of receiver. Item 5
    // needs the decoder's host and port instead, and the remaining items hide both sets of rows.
    const bool rx = index == 3 || index == 4;
    const bool sdc = index == 5;
    labelRttyRx->setVisible(rx);
    popRttyRxInterface->setVisible(rx);
    // The casts give the list one element type; labels and line edits mixed in braces would not
    // compile in this loop.
    for (QWidget *w : {static_cast<QWidget *>(labelSdcHost), static_cast<QWidget *>(textSdcHost),
                       static_cast<QWidget *>(labelSdcPort), static_cast<QWidget *>(textSdcPort)})
        w->setVisible(sdc);
    if (m_loading)
        return;
    m_defaults.setInteger(QStringLiteral("C_RttyInterface"), index);
    m_rttyHasChanged = true;
}

void C_WIn_Prefs_Controller::checkWsjtColorizeCallChanged()
{
    // Two settings are involved: the one with the C_ prefix belongs to this window, the one
    // without it to another. Switching on here clears the other, while switching off leaves it
    // untouched.
    const bool on = checkWsjtColorizeCall->isChecked();
    m_defaults.setBool(QStringLiteral("C_UdbWsjtColorCall"), on);
    // Only one window colours WSJT-X's calls.
    if (on)
        m_defaults.setBool(QStringLiteral("UdbWsjtColorCall"), false);
    m_wsjtHasChanged = true;
}

void C_WIn_Prefs_Controller::checkSbCabrilloUploadChanged()
{
    // The question comes only when the box is being ticked. The answer decides about opening the
    // site and has no effect on the tick.
    if (!checkSbCabrilloUpload->isChecked() || !askScoreBoardNotice || !askScoreBoardNotice())
        return;
    const QUrl site(contestText(m_defaults, QStringLiteral("ContestScoreBoard2HelpUrl")).trimmed());
    // An empty setting opens nothing. The default openUrl hook applies its own test for a web
    // address afterwards.
    if (openUrl && site.isValid() && !site.isEmpty())
        openUrl(site);
}

void C_WIn_Prefs_Controller::buttomGetLocationPushed()
{
    // Clears the result of the previous attempt. The new one arrives through locationUpdated or
    // the failure handler connected in windowDidLoad.
    labelLocation->clear();
    m_locationManager->start();
}

void C_WIn_Prefs_Controller::locationUpdated(const platform::LocationFix &fix)
{
    labelLocation->setText(QStringLiteral("+/- %1 m").arg(fix.accuracy, 0, 'f', 0));
    // A failure turns the label red, so the normal colour must be restored when a position
    // arrives.
    common::setTextColour(labelLocation, palette().color(QPalette::WindowText));
    const QString locator = common::MyCommonFucs::getLocator({fix.latitude, fix.longitude}).left(6);
    // Both locator fields are overwritten, whatever they held. setText does not emit textEdited,
    // so an old orange mark has to be removed explicitly.
    for (QLineEdit *field : {textMyLocator, textSbLocator}) {
        field->setText(locator);
        setLocatorOrange(field, false);
    }
}

void C_WIn_Prefs_Controller::readLogbookPrefs(const std::function<QVariantMap(logbook::LogModel &)> &read,
                                              void (C_WIn_Prefs_Controller::*take)(const QVariantMap &))
{
    // Read on a job: another program may hold the logbook. A sheet closed
    // meanwhile takes nothing.
    logbook::LogModel().readThenInBg(this, [this, read, take](logbook::LogModel &log) -> std::function<void()> {
        // The capture is filled while the job runs, so the log is read there. The returned
        // function only hands the finished map to the window's method, which may touch widgets. An
        // empty hook yields an empty map, and the fields are then cleared.
        return [this, take, values = read ? read(log) : QVariantMap()] { (this->*take)(values); };
    });
}

void C_WIn_Prefs_Controller::loadClublogFromLog() { readLogbookPrefs(logbookClublogPrefs, &C_WIn_Prefs_Controller::takeClublogFromLog); }

void C_WIn_Prefs_Controller::loadLotwFromLog() { readLogbookPrefs(logbookLotwPrefs, &C_WIn_Prefs_Controller::takeLotwFromLog); }

void C_WIn_Prefs_Controller::takeClublogFromLog(const QVariantMap &logbook)
{
    // Replaces these four entries and keeps others the contest log's record may have. A key
    // missing in the logbook overwrites the old value with nothing.
    for (const char *key : {"Username", "Password", "Callsign", "RealTime"})
        m_clublog.insert(QLatin1String(key), logbook.value(QLatin1String(key)));
    // Stored once more as a real bool, because a missing entry would otherwise stay in the map as
    // an invalid value.
    m_clublog.insert(QStringLiteral("RealTime"), logbook.value(QStringLiteral("RealTime")).toBool());
    textClublogUser->setText(logbook.value(QStringLiteral("Username")).toString());
    textClublogPassword->setText(logbook.value(QStringLiteral("Password")).toString());
    textClublogCall->setText(logbook.value(QStringLiteral("Callsign")).toString());
    checkClublogRealTime->setChecked(m_clublog.value(QStringLiteral("RealTime")).toBool());
    // setText does not count as editing, so the flag is raised here; without it Save would not
    // write the copied account to the contest log.
    m_clublogHasChanged = true;
}

void C_WIn_Prefs_Controller::takeLotwFromLog(const QVariantMap &logbook)
{
    // The user name and password for LoTW have no field in this window but are copied along, so
    // Save writes a complete record and not only the two values shown.
    for (const char *key : {"lotwuser", "lotwpassword", "LoTWSigningPW", "lotwlocation"})
        m_lotw.insert(QLatin1String(key), logbook.value(QLatin1String(key)).toString());
    selectLotwLocation(m_lotw.value(QStringLiteral("lotwlocation")).toString());
    textLotwSigningPassword->setText(m_lotw.value(QStringLiteral("LoTWSigningPW")).toString());
    m_lotwChanged = true;
}

QStringList C_WIn_Prefs_Controller::bankTexts(int kind) const
{
    // Collects the eight entries in the order F1 to F8 from the controls and not from the
    // settings, so a recording chosen but not yet saved goes into the bank too. The list has eight
    // entries even if a control were absent.
    QStringList out;
    for (int i = 0; i < 8; ++i) {
        if (kind == 2) {
            auto *pop = qobject_cast<QComboBox *>(viewWithTag(501 + i));
            out.append(pop ? prefsRecordingChoice(pop) : kContestNoRecording);
        } else {
            auto *field = qobject_cast<QLineEdit *>(viewWithTag((kind == 0 ? 201 : 301) + i));
            out.append(field ? field->text() : QString());
        }
    }
    return out;
}

void C_WIn_Prefs_Controller::popSaveSetChanged(int kind, int item)
{
    auto &services = ContestWindowServices::shared();
    // Returning to the title first makes the pop-up work like a menu. The choice is still known
    // through the parameter.
    popSaveSet[kind]->setCurrentIndex(0);
    if (item < 1 || item > kPrefsBankCount || !services.saveMemoryBank)
        return;
    QVariantMap current;
    const QStringList texts = bankTexts(kind);
    for (int i = 0; i < 8; ++i) {
        // The texts are paired with the keys the settings use. CW and RTTY keys are made from the
        // tag, 201 or 301 upwards, and voice keys from the memory number 1 to 8.
        const QString key = kind == 0   ? contestCwMemoryKey(201 + i)
                            : kind == 1 ? contestRttyMemoryKey(301 + i)
                                        : contestAudioMemoryKey(1 + i);
        current.insert(key, texts.at(i));
    }
    // Names may have changed after a successful save, so the items are rebuilt; a refused or
    // cancelled save leaves them as they are.
    if (services.saveMemoryBank(prefsBankKind(kind), quint64(item), askBankName, current))
        fillBankPops();
}

void C_WIn_Prefs_Controller::popLoadSetChanged(int kind, int item)
{
    auto &services = ContestWindowServices::shared();
    popLoadSet[kind]->setCurrentIndex(0);
    if (item < 1 || item > kPrefsBankCount || !services.loadMemoryBank)
        return;
    // The service returns the keys concerned, and their values are then read back from the
    // defaults. Without a result the fields keep their texts.
    const std::optional<QStringList> keys = services.loadMemoryBank(prefsBankKind(kind), quint64(item));
    if (!keys)
        return;
    for (const QString &key : *keys) {
        const QString value = m_defaults.stringForKey(key);
        bool ok = false;
        // Takes the number after the last underscore. For CW and RTTY it has to be the tag itself,
        // such as 203, and for voice the memory number: 3 leads to tag 503. A key that does not
        // end in a number is skipped.
        const int n = key.mid(key.lastIndexOf(QLatin1Char('_')) + 1).toInt(&ok);
        if (!ok)
            continue;
        if (kind == 2) {
            if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(500 + n))) {
                // The first item's title counts as no recording.
                prefsShowRecording(pop, value == pop->itemText(0) ? kContestNoRecording : value);
            }
        } else if (auto *field = qobject_cast<QLineEdit *>(viewWithTag(n))) {
            field->setText(value);
        }
    }
}

void C_WIn_Prefs_Controller::insertPlaceholder(const QString &text)
{
    // Inserts at the cursor and replaces selected text. This works because the placeholder buttons
    // take no focus, so the field being edited is still the focus widget when the click arrives.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        field->insert(text);
    else if (beep)
        beep();
}

void C_WIn_Prefs_Controller::setLocatorOrange(QLineEdit *field, bool orange)
{
    QPalette p = field->palette();
    // The normal colour comes from the window's palette and not from the field's own, which may
    // still hold the orange.
    p.setColor(QPalette::Base, orange ? kPrefsOrange : palette().color(QPalette::Base));
    field->setPalette(p);
    // Keeps the state readable from outside without comparing colours.
    field->setProperty("invalidLocator", orange);
}

// Central place where a finished field is taken over. It is reached by focus-out, and directly
// from Save and the destructor, so it can run twice for the same text and must give the same
// result each time.
void C_WIn_Prefs_Controller::fieldEndedEditing(QLineEdit *field)
{
    const QString text = field->text();
    // Looks the tag up from the widget. Fields without a tag give 0, which no tagged field uses.
    const int tag = m_tagged.key(field, 0);
    if ((tag >= 201 && tag <= 208) || (tag >= 301 && tag <= 308)) {
        m_defaults.setString(tag < 300 ? contestCwMemoryKey(tag) : contestRttyMemoryKey(tag), text);
        return;
    }
    if (tag != 0)
        return;  // QTC texts are written at Save
    if (field == textMyLocator || field == textSbLocator) {
        // The locator is only judged and marked here, not stored. Save repeats the test for the
        // own locator and refuses to go on if it fails.
        setLocatorOrange(field, !common::MyCommonFucs::locatorIsValid(common::MyCommonFucs::normalizedLocator(text)));
    } else if (field == textGeneralDupeMinutes) {
        // A text that is no number, including an empty one, is stored as 0.
        m_defaults.setInteger(QStringLiteral("C_GeneralDupeMinutes"), text.toLongLong());
    } else if (field == textStartExchangeKey) {
        m_defaults.setString(QStringLiteral("C_StartExchangeKey"), text);
    } else if (field == textRttyStartExchangeKey) {
        m_defaults.setString(QStringLiteral("C_Rtty_StartExchangeKey"), text);
    } else if (field == textSdcHost || field == textSdcPort) {
        if (field == textSdcHost)
            m_defaults.setString(QStringLiteral("C_RttySdcHost"), text.trimmed());
        else
            m_defaults.setInteger(QStringLiteral("C_RttySdcPort"), text.toLongLong());
        m_rttyHasChanged = true;
    } else if (field == textLotwSigningPassword) {
        m_lotw.insert(QStringLiteral("LoTWSigningPW"), text);
        m_lotwChanged = true;
    } else if (field == textClublogUser || field == textClublogPassword || field == textClublogCall) {
        // The key is chosen by comparing pointers, so a further account field would need a branch
        // here and not just a connection.
        const char *key = field == textClublogUser ? "Username" : field == textClublogPassword ? "Password" : "Callsign";
        m_clublog.insert(QLatin1String(key), text);
        m_clublogHasChanged = true;
    } else if (field == textSkimmerHost || field == textSkimmerPort) {
        if (field == textSkimmerHost)
            m_defaults.setString(QStringLiteral("C_SkimmerHost"), text.trimmed());
        else
            m_defaults.setInteger(QStringLiteral("C_SkimmerPort"), text.toLongLong());
        skimmerHasChanged = true;
    } else {
        // What remains are the broadcast fields, and fields with no rule here, such as a
        // score-board password that has the focus when Save runs. Those match nothing, and
        // saveScoreBoards reads them itself.
        const ContestBroadcast kinds[] = {ContestBroadcast::Info, ContestBroadcast::Radio, ContestBroadcast::Spot,
                                          ContestBroadcast::Contact, ContestBroadcast::Score};
        for (int i = 0; i < 5; ++i) {
            const QString name = contestBroadcastName(kinds[i]);
            if (field == textUdpHost[i])
                m_defaults.setString(QStringLiteral("C_Udp%1Host").arg(name), text.trimmed());
            else if (field == textUdpPort[i])
                m_defaults.setInteger(QStringLiteral("C_Udp%1Port").arg(name), text.toLongLong());
            else
                continue;
            // Reached only after a match, since the last branch goes on to the next kind.
            udpHasChanged = true;
        }
    }
}

// ---------------------------------------------------------------- colours

QColor C_WIn_Prefs_Controller::wellColour(int tag) const
{
    const QWidget *well = viewWithTag(tag);
    // The property holds the full colour including its transparency; the style sheet shows only
    // the opaque part and could not give the value back. A well that was never set gives an
    // invalid colour.
    return well ? well->property("wellColour").value<QColor>() : QColor();
}

void C_WIn_Prefs_Controller::setWellColour(int tag, const QColor &colour)
{
    QWidget *well = viewWithTag(tag);
    if (!well)
        return;
    well->setProperty("wellColour", colour);
    // The well shows the colour without its transparency; a clear one says so.
    well->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name(QColor::HexRgb)));
    // The limit is about a tenth of full opacity: alpha 25 shows the word, alpha 26 the colour.
    if (auto *button = qobject_cast<QPushButton *>(well))
        button->setText(colour.alpha() < 26 ? prefsTr("clear") : QString());
    // Takes the style away again so that the word stands on a normal button and not on a colour
    // that is practically invisible in use.
    if (colour.alpha() < 26)
        well->setStyleSheet(QString());
    if (!m_loading)
        wellChanged(tag);
}

void C_WIn_Prefs_Controller::wellChanged(int tag)
{
    colorsChanged = true;
    // The sample label of well 402 has tag 412. Any other well belongs to the spot list and leads
    // to a repaint of the whole sample table.
    if (tag >= 401 && tag <= 404) {
        if (auto *label = qobject_cast<QLabel *>(viewWithTag(tag + 10)))
            common::setTextColour(label, wellColour(tag));
    } else {
        refreshSpotTable();
    }
}

void C_WIn_Prefs_Controller::refreshSpotTable()
{
    // The band map labels are included because this is also the one refresh after loading, when
    // wellChanged did not run for the single wells.
    for (int tag = 401; tag <= 404; ++tag)
        if (auto *label = qobject_cast<QLabel *>(viewWithTag(tag + 10)))
            common::setTextColour(label, wellColour(tag));
    for (int row = 0; row < 4; ++row) {
        // Row 2 takes its text colour from well 434 and its background from 435, the same pairing
        // as in buildColoursTab.
        QTableWidgetItem *item = tableSpotColours->item(row, 0);
        item->setForeground(wellColour(430 + 2 * row));
        item->setBackground(wellColour(431 + 2 * row));
    }
    tableSpotColours->viewport()->update();
}

// ---------------------------------------------------------------- Save

void C_WIn_Prefs_Controller::saveScoreBoards()
{
    // Writes every control without looking at a change flag. A pop-up without a selection is
    // stored as an empty string, which loadScoreBoards reads as no value, so the state survives a
    // round trip.
    for (auto it = scoreBoardControls.cbegin(); it != scoreBoardControls.cend(); ++it) {
        if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            m_defaults.setBool(it.key(), check->isChecked());
        else if (auto *field = qobject_cast<QLineEdit *>(it.value()))
            m_defaults.setString(it.key(), field->text().trimmed());
        else if (auto *pop = qobject_cast<QComboBox *>(it.value()))
            m_defaults.setString(it.key(), pop->currentIndex() < 0 ? QString() : pop->currentText());
    }
    for (int board = 1; board <= 2; ++board) {
        QString error;
        // Without a credential service nothing is stored, and an old value stays where it is.
        if (!saveContestScoreBoardPassword(m_defaults, board, textSbPassword[board - 1]->text(), &error))
            qWarning("The score-board password was not stored: %s", qPrintable(error));
    }
}

// Returns false and leaves the window open if the own locator is invalid. That test comes before
// the steps that work by flag, so a refused Save has written no more than the field with the
// focus. On success it stores the rest, posts the notifications and closes the dialog.
bool C_WIn_Prefs_Controller::buttonSavePushed()
{
    // 1. the field being edited writes first
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        fieldEndedEditing(field);
    // 2. the own locator
    if (!common::MyCommonFucs::locatorIsValid(common::MyCommonFucs::normalizedLocator(textMyLocator->text()))) {
        if (beep)
            beep();
        setLocatorOrange(textMyLocator, true);
        // The tab must change before the focus is set: the handler for a tab change clears the
        // focus, and in the other order the field would lose it again.
        tabAll->setCurrentIndex(0);
        textMyLocator->setFocus();
        return false;
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    // 3. the contest log's accounts
    if (m_clublogHasChanged && myLog) {
        // The complete map is written. The flag is cleared only after that, so without a contest
        // log the change stays marked.
        myLog->saveClublogPrefs(m_clublog);
        m_clublogHasChanged = false;
    }
    if (m_lotwChanged && myLog) {
        myLog->saveLotwPrefs(m_lotw);
        m_lotwChanged = false;
    }
    // 4.
    if (m_rttyHasChanged) {
        // The RTTY settings were already written when they were changed, so receivers can read the
        // new values as soon as these notifications arrive.
        center.post(notif::FldigiHasChanged);
        center.post(notif::CwHasChanged);
        m_rttyHasChanged = false;
    }
    // 5. the flag stays set for the contest window
    if (colorsChanged) {
        // One changed colour writes the switch and both lists, since each list is stored as a
        // whole.
        m_defaults.setBool(QStringLiteral("C_UseSystemColors4Spots"), checkColorsSystem->isChecked());
        QList<QColor> bandMap, spots;
        // The lists are built in tag order, the same order in which loadSettings gives them back
        // to the wells.
        for (int tag = 401; tag <= 404; ++tag)
            bandMap.append(wellColour(tag));
        for (int tag = 430; tag <= 437; ++tag)
            spots.append(wellColour(tag));
        common::MyFunctions::setColorArray(bandMap, QStringLiteral("C_BandMapColorArray"), m_defaults);
        common::MyFunctions::setColorArray(spots, QStringLiteral("C_Dx_SpotColorArray"), m_defaults);
    }
    // 6.
    if (m_audioHasChanged) {
        // A single change writes the transmitter switch and all eight recordings, because they
        // share one flag.
        m_defaults.setBool(QStringLiteral("SwitchPttForAudio"), checkAudioSwitchPtt->isChecked());
        for (int n = 1; n <= 8; ++n)
            if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(500 + n)))
                m_defaults.setString(contestAudioMemoryKey(n), prefsRecordingChoice(pop));
    }
    // 7.
    if (m_soundcardHasChanged)
        for (int channel = 0; channel < 3; ++channel)
            m_defaults.setDouble(QStringLiteral("C_AudioOutLevel_%1").arg(channel),
                                 double(float(sliderAudioRadio[size_t(channel)]->value() / 1000.0)));
    // 8. the devices shown (one absent today stays stored for its return)
    if (m_cards)
        for (const auto &[radio, key] : {std::pair{true, QStringLiteral("C_AudioSoundcardForRadio")},
                                         std::pair{false, QStringLiteral("C_AudioSoundcardForTest")}})
            if (const std::optional<QString> name = m_cards->deviceToStore(radio, m_defaults.stringForKey(key)))
                m_defaults.setString(key, *name);
    // 9. QTC texts by group
    for (const PrefsQtcGroup &g : kPrefsQtcGroups) {
        // The three flags cover nine groups, so a change in one CW text writes the receive and
        // send texts for CW and leaves phone and RTTY untouched. The flags are not cleared here.
        const bool changed = g.flag == 0 ? m_qtcCwMacroHasChanged
                             : g.flag == 1 ? m_qtcPhoneMacroHasChanged
                                           : m_qtcRttyMacroHasChanged;
        if (!changed)
            continue;
        for (int tag = g.firstTag; tag < g.firstTag + g.count; ++tag)
            if (auto *field = qobject_cast<QLineEdit *>(viewWithTag(tag)))
                m_defaults.setString(prefsQtcKey(g, tag), field->text());
    }
    if (m_qtcPhoneMacroHasChanged)
        for (int n = 1; n <= 7; ++n)
            if (auto *pop = qobject_cast<QComboBox *>(viewWithTag(kPrefsQtcAudioFirstTag + n - 1)))
                m_defaults.setString(QStringLiteral("C_Audio_Qtc_In_%1").arg(n), prefsRecordingChoice(pop));
    // 10.
    if (m_wsjtHasChanged) {
        // One notification covers the three boxes that raise this flag.
        center.post(notif::UdpHasChanged);
        m_wsjtHasChanged = false;
    }
    // 11.
    saveScoreBoards();
    // Comes after the last write, so the score-board values are included, and before the dialog
    // closes.
    m_defaults.synchronize();
    // 12.
    accept();
    return true;
}

// ---------------------------------------------------------------- sound cards and test playback

void C_WIn_Prefs_Controller::audioStart()
{
    if (m_cards)
        return;
    // The hooks raise the flag that makes Save store the volume levels. The object is created here
    // and not in the constructor, so until the timer has fired the playback methods find no cards
    // and do nothing.
    m_cards = std::make_unique<audio::VoiceMemoryCards>(
        audioBackend, audio::VoiceMemoryCards::Hooks{[this] { m_soundcardHasChanged = true; },
                                                     [this](bool) { m_soundcardHasChanged = true; }});
    // The widgets must be handed over before restore(), which selects the stored devices and
    // levels.
    m_cards->start(popAudioRadioDevice, sliderAudioRadio, popAudioTestDevice, sliderAudioTest);
    const platform::UserDefaults &d = m_defaults;
    audio::VoiceMemoryCards::Stored stored{contestText(d, QStringLiteral("C_AudioSoundcardForRadio")),
                                           contestText(d, QStringLiteral("C_AudioSoundcardForTest")), {}};
    for (int channel = 0; channel < 3; ++channel) {
        // Only levels that really exist in the settings are passed on. Reading a missing key as a
        // number would give 0 and so turn the volume fully down.
        const QString key = QStringLiteral("C_AudioOutLevel_%1").arg(channel);
        if (d.objectForKey(key).isValid())
            stored.radioLevels[size_t(channel)] = d.doubleForKey(key);
    }
    if (!m_cards->restore(stored) && showAlert)
        showAlert({prefsTr("Last selected sound card not found:"), prefsTr("Make another setting under the Audio tab!")});
    // Setting up and restoring may raise the flag through the hooks; after this line it stands for
    // changes made by the user.
    m_soundcardHasChanged = false;
}

bool C_WIn_Prefs_Controller::playRecordingOf(QComboBox *pop)
{
    // Covers a pop-up that was not found and a click that comes before audioStart has run.
    if (!pop || !m_cards)
        return false;
    // A running test ends first, so pressing Play on an entry without a recording works as a stop.
    m_cards->stopTest();
    // "Do not use" plays nothing.
    const QString name = pop->currentIndex() > 0 ? pop->currentText() : QString();
    // The name has to pass this check before it is joined to the folder and becomes a path.
    if (!audio::isSafeMemoryName(name))
        return false;
    return m_cards->playTest(QDir(recordingsFolder()).filePath(name));
}

void C_WIn_Prefs_Controller::pushAudioTestPushed(int tag)
{
    // The button's tag minus 20 is its pop-up: 523 leads to 503.
    playRecordingOf(qobject_cast<QComboBox *>(viewWithTag(tag - 20)));
}

void C_WIn_Prefs_Controller::buttonQtcInAudioTestPushed(int n)
{
    // Recording n counts from 1, so number 3 is the pop-up with tag 633.
    playRecordingOf(qobject_cast<QComboBox *>(viewWithTag(630 + n)));
}

void C_WIn_Prefs_Controller::pushAudioCancelPlayPushed()
{
    if (m_cards)
        m_cards->stopTest();
}

bool C_WIn_Prefs_Controller::audioOutIsActive() const { return m_cards && m_cards->testIsPlaying(); }

audio::AFOutputSoundcard *C_WIn_Prefs_Controller::soundcardForRadio() const
{
    // Null until audioStart has created the cards, so callers have to check the result. The same
    // holds for the listening card below.
    return m_cards ? m_cards->radioCard() : nullptr;
}

audio::AFOutputSoundcard *C_WIn_Prefs_Controller::soundcardForTest() const
{
    return m_cards ? m_cards->testCard() : nullptr;
}

// Runs for each way the dialog ends, since accept() and reject() both come through done().
// Stopping the timer keeps the sound cards from being opened after the window has gone.
void C_WIn_Prefs_Controller::done(int result)
{
    // The sheet ends: a test stops, the cards let go of the window.
    if (m_timerAudioStart)
        m_timerAudioStart->stop();
    if (m_cards)
        m_cards->windowWillClose();
    // Comes last because it hides the dialog and reports the result; whoever reacts to that finds
    // the test playback already ended.
    QDialog::done(result);
}

} // namespace tvk::contest
