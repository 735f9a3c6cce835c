// The station page: own call, locator and name, former calls, display and
// entry settings, user fields, previous-QSO fields, programs started with
// this one.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/Widgets.h"
#include "logbook/DateTVK.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// The items go in list order and callers work with the index, so that order is part of each
// setting's meaning. Filling the box here raises no activated signal, which Qt keeps for choices
// made by the user.
QComboBox *prefsPopup(QWidget *parent, const QStringList &items)
{
    auto *pop = new QComboBox(parent);
    pop->addItems(items);
    return pop;
}

// The position of a name in this list is what passes between the popups and the working set:
// setUserFieldAdifIdx takes it and userFieldAdifIdx gives it back. Inserting or reordering names
// would make a saved position point to another field.
const QStringList &userFieldAdifChoices()
{
    // Built on the first call and then shared, so the popups of the four user fields are filled
    // from the same list.
    static const QStringList names = {
        QStringLiteral("app_tavrik_userfield"), QStringLiteral("my_gridsquare"), QStringLiteral("sota_ref"),
        QStringLiteral("my_sota_ref"),          QStringLiteral("my_state"),      QStringLiteral("contest_id"),
        QStringLiteral("operator"),             QStringLiteral("station_callsign"), QStringLiteral("time_on"),
        QStringLiteral("my_sig"),               QStringLiteral("my_sig_info"),   QStringLiteral("sig"),
        QStringLiteral("sig_info"),             QStringLiteral("ten_ten"),       QStringLiteral("fists"),
        QStringLiteral("prop_mode"),            QStringLiteral("skcc"),          QStringLiteral("vucc_grids"),
        QStringLiteral("wwff_ref"),             QStringLiteral("my_wwff_ref"),   QStringLiteral("pota_ref"),
        QStringLiteral("my_pota_ref"),          QStringLiteral("email"),         QStringLiteral("qslmsg")};
    return names;
}

// Puts a stored index into a popup. An index outside the list is ignored and the popup keeps its
// present choice: with three items, 2 is selected while 3 and -1 change nothing.
void selectIndex(QComboBox *pop, qint64 index)
{
    // The range is tested on the 64-bit value before the cast to int, so a huge stored number
    // cannot wrap round to a valid index.
    if (index >= 0 && index < pop->count())
        pop->setCurrentIndex(int(index));
}

} // namespace

// Creates the widgets and wires them, but fills in no stored values; loadGeneral does that
// afterwards and needs the member pointers set here. There is no common save step: each handler
// passes its own change to the working set m_ws. Handlers on signals that also fire when the
// program sets a widget test m_loading first. The scroll area is returned without a parent, so the
// caller has to take ownership of it.
QWidget *WinPrefs_Controller::buildGeneralPage()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    scroll->setWidget(page);
    auto *grid = new QGridLayout(page);
    // Handlers below capture this reference and run long after the method has returned. They refer
    // to the working set itself, not to a local copy, so it must live as long as the fields do.
    auto &ws = *m_ws;

    // Station of the open logbook.
    auto *station = new QGroupBox(tr("Station of this logbook"), page);
    auto *form = new QFormLayout(station);
    // The station is written at once: while another program holds the
    // logbook, a field keeps its text and says why.
    textMyCallsign = lineEdit(QStringLiteral("textMyCallsign"), [this, &ws](const QString &t) {
        if (const QString held = ws.logbookHeldReason(); !held.isEmpty())
            return held;
        // Trimmed and upper-cased before it is stored, so " ab1cd " is passed on as "AB1CD".
        ws.endEditMyCall(t.trimmed().toUpper());
        textMyCallsign->setText(ws.myCall);  // shown as it is kept
        return QString();
    });
    textMyLocator = lineEdit(QStringLiteral("textMyLocator"), [this, &ws](const QString &t) {
        if (const QString held = ws.logbookHeldReason(); !held.isEmpty())
            return held;
        // Unlike the call and the name, a locator can be refused. The field is overwritten only
        // after acceptance, so refused text stays there to be corrected.
        const QString reason = ws.endEditMyLocator(t);
        if (reason.isEmpty())
            textMyLocator->setText(ws.myLocator);  // shown as it is kept: upper case
        return reason;
    });
    // Upper case as typed. The field's own upper-casing clears its modified
    // mark; what the operator typed is still an edit to keep.
    common::setFormatter(textMyLocator, common::FormatterValidator::Kind::Locator);
    // textEdited fires for typing but not for setText, so loading a stored locator does not mark
    // the field as modified.
    connect(textMyLocator, &QLineEdit::textEdited, this, [this] { textMyLocator->setModified(true); });
    textMyName = lineEdit(QStringLiteral("textMyName"), [&ws](const QString &t) {
        if (const QString held = ws.logbookHeldReason(); !held.isEmpty())
            return held;
        ws.endEditMyName(t);
        return QString();
    });
    form->addRow(tr("Callsign"), textMyCallsign);
    auto *locRow = new QHBoxLayout;
    locRow->addWidget(textMyLocator);
    buttomGetLocation = new QPushButton(tr("Get location"), station);
    connect(buttomGetLocation, &QPushButton::clicked, this, &WinPrefs_Controller::buttomGetLocationPushed);
    locRow->addWidget(buttomGetLocation);
    form->addRow(tr("Locator"), locRow);
    textMyLocator->setAccessibleName(tr("Locator"));  // its row holds a button too
    labelLocationError = new QLabel(station);
    form->addRow(QString(), labelLocationError);
    form->addRow(tr("Name"), textMyName);
    labelStationNoLogbook = new QLabel(tr("Callsign, locator and name are kept in the logbook, and no logbook is "
                                          "open yet. Create one to enter them."),
                                       station);
    labelStationNoLogbook->setObjectName(QStringLiteral("labelStationNoLogbook"));
    labelStationNoLogbook->setWordWrap(true);
    buttonStationNewLogbook = new QPushButton(tr("New Logbook..."), station);
    buttonStationNewLogbook->setObjectName(QStringLiteral("buttonStationNewLogbook"));
    // The service is looked up at the click, not when the page is built, and an unset one makes
    // the click do nothing. loadStation also hides the button in that case.
    connect(buttonStationNewLogbook, &QPushButton::clicked, this, [this] {
        if (auto &create = PrefsWindowServices::shared().createLogbook)
            create(this);
    });
    auto *noLogRow = new QHBoxLayout;
    noLogRow->addWidget(labelStationNoLogbook, 1);
    noLogRow->addWidget(buttonStationNewLogbook, 0, Qt::AlignTop);
    form->addRow(noLogRow);
    grid->addWidget(station, 0, 0);

    // Former own calls.
    auto *former = new QGroupBox(tr("Former callsigns"), page);
    auto *fv = new QVBoxLayout(former);
    tableExCalls = new QTableWidget(0, 3, former);
    tableExCalls->setObjectName(QStringLiteral("tableExCalls"));
    tableExCalls->setHorizontalHeaderLabels({tr("Callsign"), tr("From"), tr("To")});
    tableExCalls->horizontalHeader()->setStretchLastSection(true);
    tableExCalls->setSelectionBehavior(QAbstractItemView::SelectRows);
    fv->addWidget(tableExCalls);
    // Rebuilds the whole list from the table, so an edit in one cell rewrites all former calls.
    // Columns are call, start and end, in the order reloadExCalls fills them; the dates are read
    // back from the same SQL form that it writes.
    const auto exCallsFromTable = [this] {
        QList<logbook::FormerCallsign> list;
        for (int r = 0; r < tableExCalls->rowCount(); ++r) {
            // A cell that never received an item yields a null pointer; it is read as empty text.
            auto text = [&](int c) { return tableExCalls->item(r, c) ? tableExCalls->item(r, c)->text() : QString(); };
            list.append({text(0).trimmed().toUpper(), logbook::dateFromSqlDate(text(1)), logbook::dateFromSqlDate(text(2))});
        }
        m_ws->setFormerCalls(list);
    };
    // itemChanged fires for setItem as well as for typing. Without the m_loading test,
    // reloadExCalls would store a half-filled table over the list it is still reading.
    connect(tableExCalls, &QTableWidget::itemChanged, this, [this, exCallsFromTable] {
        if (!m_loading)
            exCallsFromTable();
    });
    // The first function adds a row and the second deletes the selected ones. Both change a copy
    // of the list, hand it to the working set and then rebuild the table from there, so the reload
    // has to come last.
    tableButtons(tableExCalls, fv, [this] {
        auto list = m_ws->exCallSignsArray;
        // A new row starts with the current UTC day as both start and end, along with a
        // placeholder call, and the operator overwrites these in the table.
        const QDateTime today = logbook::dateAt0(QDateTime::currentDateTimeUtc());
        list.append({QStringLiteral("CALL"), today, today});
        m_ws->setFormerCalls(list);
        reloadExCalls();
    }, [this] {
        auto list = m_ws->exCallSignsArray;
        QList<int> rows = selectedRows(tableExCalls);
        // Highest row first, because each removal moves the later entries up. With rows 1 and 3
        // selected, removing 1 first would turn the old row 3 into row 2, and the wrong call would
        // go.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            if (r < list.size())
                list.removeAt(r);
        m_ws->setFormerCalls(list);
        reloadExCalls();
    });
    grid->addWidget(former, 0, 1);

    // Display and entry.
    auto *display = new QGroupBox(tr("Display"), page);
    auto *df = new QFormLayout(display);
    popUnits = prefsPopup(display, {tr("Kilometres"), tr("Nautical miles"), tr("Statute miles")});
    popTwiLight = prefsPopup(display, {tr("Civil (−6°)"), tr("Nautical (−12°)"), tr("Astronomical (−18°)")});
    popTableAutoResizing = prefsPopup(display, {tr("None"), tr("Uniform"), tr("Sequential"), tr("Reverse sequential"),
                                                tr("Last column only"), tr("First column only")});
    popDxSpotLimit = prefsPopup(display, {tr("One week"), tr("Two weeks"), tr("Four weeks"), tr("Twelve weeks"), tr("No limit")});
    popDateFormat = prefsPopup(display, {tr("Short"), tr("Medium"), tr("Long")});
    popGeneralAppearance = prefsPopup(display, {tr("System")});
    // The separator takes up an index of its own: System is 0, the line is 1, Light is 2 and Dark
    // is 3. These are the numbers stored under AppearanceIdx.
    popGeneralAppearance->insertSeparator(1);
    popGeneralAppearance->addItems({tr("Light"), tr("Dark")});
    checkUseLocalTime = new QCheckBox(tr("Use the computer's time zone instead of UTC"), display);
    checkUseDxSpotDatabase = new QCheckBox(tr("Take IOTA and QSL manager from the spot database"), display);
    labelTestDate = new QLabel(display);
    df->addRow(tr("Distances"), popUnits);
    df->addRow(tr("Twilight"), popTwiLight);
    df->addRow(tr("Table columns"), popTableAutoResizing);
    df->addRow(tr("Log dates"), popDateFormat);
    df->addRow(QString(), labelTestDate);
    df->addRow(tr("Appearance"), popGeneralAppearance);
    df->addRow(checkUseLocalTime);
    df->addRow(checkUseDxSpotDatabase);
    df->addRow(tr("Spot information up to"), popDxSpotLimit);
    // Stores the popup's index as the setting and names the notification to go with it. activated
    // fires only for a user's choice, so loading the page with selectIndex writes nothing and no
    // m_loading test is needed. As the bare index is stored, the order of the items above must
    // stay: Statute miles is saved as 2.
    const auto onIndex = [this](QComboBox *pop, const QString &key, const QString &notification) {
        connect(pop, &QComboBox::activated, this, [this, key, notification](int i) {
            m_ws->writeNow(key, i, notification);
        });
    };
    onIndex(popUnits, QStringLiteral("UnitsIndex"), notif::MinorPrefsHaveChanged);
    onIndex(popTwiLight, QStringLiteral("TwiLightsIndex"), notif::MinorPrefsHaveChanged);
    onIndex(popDxSpotLimit, QStringLiteral("DxSpotDatabaseTimeLimitIdx"), notif::MinorPrefsHaveChanged);
    onIndex(popTableAutoResizing, QStringLiteral("TableColumnAutoResizingIndex"), notif::TablePrefsHaveChanged);
    // toggled, unlike activated, also fires when loadGeneral sets the box, hence the m_loading
    // test here and in the other check box handlers.
    connect(checkUseDxSpotDatabase, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ws->writeNow(QStringLiteral("UseDxSpotDatabase"), on, notif::MinorPrefsHaveChanged);
    });
    connect(checkUseLocalTime, &QCheckBox::toggled, this, [this](bool on) {
        // Leaving early while loading also keeps the restart message from appearing when the page
        // is merely filled.
        if (m_loading)
            return;
        m_ws->writeNow(QStringLiteral("UseLocalTimeZone"), on);
        alert({tr("You have to restart Tavrikon"), tr("before the change takes effect.")});
    });
    connect(popDateFormat, &QComboBox::activated, this, [this](int i) {
        // The style is set before the sample is drawn, because myUsedDateString is given only the
        // date and has to find the chosen style elsewhere.
        m_ws->setDateStyleIdx(i);
        labelTestDate->setText(logbook::myUsedDateString(QDateTime::currentDateTime()));
    });
    connect(popGeneralAppearance, &QComboBox::activated, this, [this](int i) {
        m_ws->writeNow(QStringLiteral("AppearanceIdx"), i);
        // Index 1 is the separator and never reaches the service. The choice is stored even when
        // no service is there to apply it at once.
        if ((i == 0 || i == 2 || i == 3) && PrefsWindowServices::shared().applyAppearance)
            PrefsWindowServices::shared().applyAppearance(i);
    });
    grid->addWidget(display, 1, 0);

    // User fields.
    auto *user = new QGroupBox(tr("User fields"), page);
    auto *ug = new QGridLayout(user);
    // n is the field number, 1 to 4, used in labels, object names and calls to the working set; i
    // = n - 1 indexes the arrays.
    for (int n = 1; n <= 4; ++n) {
        const int i = n - 1;
        textGeneralUserFieldName[i] = lineEdit(QStringLiteral("textGeneralUserFieldName_%1").arg(n),
                                               [this, n](const QString &t) {
                                                   if (const QString held = m_ws->logbookHeldReason();
                                                       !held.isEmpty())
                                                       return held;
                                                   m_ws->endEditUserFieldName(n, t);
                                                   // Field n has its earlier-QSO box under tag 1208 +
                                                   // n, so a new name for field 2 goes to box 1210, and
                                                   // an emptied name shows as User_2. Those boxes are
                                                   // created further down, so the lookup happens when
                                                   // the handler runs and allows for a missing box.
                                                   if (QCheckBox *box = checkDbPrevInfo.value(1208 + n))
                                                       box->setText(t.isEmpty() ? QStringLiteral("User_%1").arg(n) : t);
                                                   return QString();
                                               });
        popGeneralAdifMap[i] = prefsPopup(user, userFieldAdifChoices());
        // The program's own ADIF field, named for people; its ADIF name is in the tip.
        popGeneralAdifMap[i]->setItemText(0, tr("Own field of this program"));
        popGeneralAdifMap[i]->setItemData(0, tr("Written to ADIF as app_tavrik_userfield_%1").arg(i + 1),
                                          Qt::ToolTipRole);
        checkGeneralRememberUser[i] = new QCheckBox(tr("Remember"), user);
        ug->addWidget(new QLabel(QStringLiteral("%1.").arg(n), user), i, 0);
        ug->addWidget(textGeneralUserFieldName[i], i, 1);
        ug->addWidget(popGeneralAdifMap[i], i, 2);
        ug->addWidget(checkGeneralRememberUser[i], i, 3);
        connect(popGeneralAdifMap[i], &QComboBox::activated, this, [this, n](int idx) {
            // A returned value is the message that the setting was not written, and it is shown to
            // the operator. An empty result means there is nothing to report.
            if (const auto notWritten = m_ws->setUserFieldAdifIdx(n, idx))
                alert(*notWritten);
        });
        connect(checkGeneralRememberUser[i], &QCheckBox::toggled, this, [this, n](bool on) {
            if (m_loading)
                return;
            if (const auto notWritten = m_ws->setUserFieldRemember(n, on))
                alert(*notWritten);
        });
    }
    auto *presets = new QPushButton(tr("Presets…"), user);
    connect(presets, &QPushButton::clicked, this, [this] {
        // The dialog lives on the stack and owns the editors, so their text must be read before
        // this function ends. exec returns only once the dialog is closed.
        QDialog sheet(this);
        sheet.setWindowTitle(tr("User field presets"));
        auto *v = new QVBoxLayout(&sheet);
        QPlainTextEdit *views[4];
        for (int n = 1; n <= 4; ++n) {
            v->addWidget(new QLabel(m_ws->userFieldName[n - 1], &sheet));
            views[n - 1] = new QPlainTextEdit(m_ws->userPresetsText(n), &sheet);
            v->addWidget(views[n - 1]);
        }
        auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
        connect(bb, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
        v->addWidget(bb);
        if (sheet.exec() == QDialog::Accepted) {
            // All four texts go over together in field order, whether edited or not, so position 0
            // belongs to field 1. Cancel passes nothing on.
            QStringList texts;
            for (auto *view : views)
                texts << view->toPlainText();
            if (const auto notWritten = m_ws->confirmUserPresets(texts))
                alert(*notWritten);
        }
    });
    ug->addWidget(presets, 4, 1);
    grid->addWidget(user, 1, 1);

    // Fields taken from earlier QSOs with the station.
    auto *prev = new QGroupBox(tr("Take from earlier QSOs"), page);
    auto *pg = new QGridLayout(prev);
    const QStringList titles = {tr("Name"), tr("QTH"), tr("Locator"), tr("IOTA"), tr("State"), tr("QSL manager"), tr("Note")};
    int slot = 0;
    // Tags 1201 to 1207 are the fixed titles and 1209 to 1212 are user fields 1 to 4; 1208 belongs
    // to neither and is skipped. loadUserFields and the name handler above rely on the same
    // numbering.
    for (int tag = 1201; tag <= 1212; ++tag) {
        if (tag == 1208)
            continue;
        // The index into titles is tag - 1201, so 1207 takes the seventh and last title, while
        // 1210 becomes User_2 until loadUserFields puts in the real name.
        auto *box = new QCheckBox(tag <= 1207 ? titles[tag - 1201] : QStringLiteral("User_%1").arg(tag - 1208), prev);
        box->setProperty("tag", tag);
        checkDbPrevInfo.insert(tag, box);
        // The slot counts boxes actually made, so the skipped tag leaves no hole in the four
        // columns. Tag 1209 has slot 7 and goes to row 1, column 3; tag 1212 has slot 10 and goes
        // to row 2, column 2.
        pg->addWidget(box, slot / 4, slot % 4);
        ++slot;
        connect(box, &QCheckBox::toggled, this, [this, tag](bool on) {
            if (!m_loading)
                m_ws->setPrevQsoInfo(tag, on);
        });
    }
    grid->addWidget(prev, 2, 0);

    // Programs started with this one.
    auto *autostart = new QGroupBox(tr("Start with Tavrikon"), page);
    auto *av = new QVBoxLayout(autostart);
    tableAutostart = new QTableWidget(0, 1, autostart);
    tableAutostart->setObjectName(QStringLiteral("tableAutostart"));
    tableAutostart->horizontalHeader()->hide();
    tableAutostart->horizontalHeader()->setStretchLastSection(true);
    // Paths cannot be typed in the table; rows change only through the two buttons, so no
    // itemChanged handler is needed here.
    tableAutostart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableAutostart->setSelectionBehavior(QAbstractItemView::SelectRows);
    av->addWidget(tableAutostart);
    // The delete button is kept because reloadAutostart sets its enabled state, which means this
    // line must run before the first reload.
    buttonAutostartDelete = tableButtons(tableAutostart, av, [this] {
        auto &s = PrefsWindowServices::shared();
        // Without a file chooser the list is empty, which is handled the same way as a cancelled
        // choice: nothing is added.
        const QStringList paths =
            s.chooseFiles ? s.chooseFiles(this, FileChoice::Applications, tr("Select applications for auto start"),
                                          QStringLiteral("/usr/bin"))
                          : QStringList();
        if (paths.isEmpty())
            return;
        m_ws->addAutostartApps(paths);
        reloadAutostart();
    }, [this] {
        m_ws->deleteAutostartRows(selectedRows(tableAutostart));
        reloadAutostart();
    });
    grid->addWidget(autostart, 2, 1);
    // Row 3 holds no widget and takes up the spare height, so the groups above are not stretched.
    grid->setRowStretch(3, 1);
    return scroll;
}

// Fills the table from the working set's list, dropping surplus rows. It raises m_loading so that
// the setItem calls are not taken for edits.
void WinPrefs_Controller::reloadExCalls()
{
    // The earlier value is put back at the end instead of false, since the method can run inside a
    // larger load that still needs the flag.
    const bool loading = m_loading;
    m_loading = true;
    const auto &list = m_ws->exCallSignsArray;
    tableExCalls->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        tableExCalls->setItem(r, 0, new QTableWidgetItem(list[r].callsign));
        tableExCalls->setItem(r, 1, new QTableWidgetItem(logbook::sqlDate(list[r].start)));
        tableExCalls->setItem(r, 2, new QTableWidgetItem(logbook::sqlDate(list[r].end)));
    }
    m_loading = loading;
}

// Copies the list from the working set into the table, so callers must change that list first.
// Delete is then available only if a row is selected.
void WinPrefs_Controller::reloadAutostart()
{
    const QStringList &apps = m_ws->appsForAutostart;
    tableAutostart->setRowCount(int(apps.size()));
    for (int r = 0; r < apps.size(); ++r)
        tableAutostart->setItem(r, 0, new QTableWidgetItem(apps[r]));
    buttonAutostartDelete->setEnabled(!selectedRows(tableAutostart).isEmpty());
}

// Shows the stored settings in the widgets made by buildGeneralPage, which must have run before.
// It does not raise m_loading itself: the caller has to, because setChecked emits toggled, and the
// handlers would otherwise write values back and show the restart message.
void WinPrefs_Controller::loadGeneral()
{
    auto &ws = *m_ws;
    auto &d = ws.defaults();
    loadStation();
    reloadExCalls();
    selectIndex(popUnits, d.integerForKey(QStringLiteral("UnitsIndex")));
    selectIndex(popTwiLight, d.integerForKey(QStringLiteral("TwiLightsIndex")));
    selectIndex(popDxSpotLimit, d.integerForKey(QStringLiteral("DxSpotDatabaseTimeLimitIdx")));
    selectIndex(popDateFormat, d.integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    selectIndex(popTableAutoResizing, d.integerForKey(QStringLiteral("TableColumnAutoResizingIndex")));
    checkUseDxSpotDatabase->setChecked(d.boolForKey(QStringLiteral("UseDxSpotDatabase")));
    checkUseLocalTime->setChecked(d.boolForKey(QStringLiteral("UseLocalTimeZone")));
    labelTestDate->setText(logbook::myUsedDateString(QDateTime::currentDateTime()));
    reloadAutostart();
    selectIndex(popGeneralAppearance, d.integerForKey(QStringLiteral("AppearanceIdx")));
    // The map key is the tag, from which the working set derives the name of the setting, so each
    // box is read by the same number its handler passes on.
    for (auto it = checkDbPrevInfo.begin(); it != checkDbPrevInfo.end(); ++it)
        it.value()->setChecked(d.boolForKey(PrefsWorkingSet::prevQsoInfoKey(it.key())));
    loadUserFields();
}

// Like loadGeneral, it depends on the caller having raised m_loading, or a changed Remember box
// would be stored again.
void WinPrefs_Controller::loadUserFields()
{
    const auto &ws = *m_ws;
    for (int i = 0; i < 4; ++i) {
        textGeneralUserFieldName[i]->setText(ws.userFieldName[i]);
        selectIndex(popGeneralAdifMap[i], ws.userFieldAdifIdx[i]);
        checkGeneralRememberUser[i]->setChecked(ws.userFieldRemember[i]);
    }
    // Boxes from tag 1209 on carry the operator's own field names: 1209 takes name 0 and 1212
    // takes name 3. Lower tags keep their fixed titles.
    for (auto it = checkDbPrevInfo.begin(); it != checkDbPrevInfo.end(); ++it)
        if (it.key() >= 1209)
            it.value()->setText(ws.userFieldName[it.key() - 1209]);
}

// Shows call, locator and name, and switches the group between its two states: fields enabled with
// a logbook, or fields disabled with the hint visible. It restores m_loading as it found it, so it
// can run alone or within loadGeneral.
void WinPrefs_Controller::loadStation()
{
    auto &ws = *m_ws;
    const bool wasLoading = m_loading;
    m_loading = true;
    textMyCallsign->setText(ws.myCall);
    textMyLocator->setText(ws.myLocator);
    textMyName->setText(ws.myName);
    m_loading = wasLoading;
    const bool open = ws.stationHasLogbook();
    // The casts give the list a single element type; line edits and a push button would not deduce
    // to one.
    for (QWidget *w : {static_cast<QWidget *>(textMyCallsign), static_cast<QWidget *>(textMyLocator),
                       static_cast<QWidget *>(textMyName), static_cast<QWidget *>(buttomGetLocation)})
        w->setEnabled(open);
    labelStationNoLogbook->setVisible(!open);
    // The button appears only if a service can actually create a logbook; otherwise the hint
    // stands alone.
    buttonStationNewLogbook->setVisible(!open && bool(PrefsWindowServices::shared().createLogbook));
}

// Starts a location request and returns; the outcome arrives later through the signals connected
// here.
void WinPrefs_Controller::buttomGetLocationPushed()
{
    // Made at the first click and reused, so the signals are connected once. Connecting on each
    // click would run the handlers several times per fix.
    if (!m_location) {
        m_location = new platform::LocationRequest(PrefsWindowServices::shared().makeLocationService, this);
        connect(m_location, &platform::LocationRequest::updated, this, [this](const platform::LocationFix &fix) {
            // Clears the red left by an earlier failure, as the same label shows both accuracy and
            // errors. An accuracy of 12.4 reads "+/- 12 m".
            labelLocationError->setStyleSheet(QString());
            labelLocationError->setText(QStringLiteral("+/- %1 m").arg(fix.accuracy, 0, 'f', 0));
            textMyLocator->setText(m_ws->takeLocationFix(fix));
            // The locator came from the working set and was not typed, so the field must not count
            // as holding an edit. The mark is cleared after the text is set, so that nothing done
            // to the text can leave it on.
            textMyLocator->setModified(false);
        });
        connect(m_location, &platform::LocationRequest::failed, this, [this](platform::LocationService::Failure f) {
            labelLocationError->setStyleSheet(QStringLiteral("color: red"));
            labelLocationError->setText(platform::LocationService::failureText(f));
        });
        // The button is off while a request runs, so a second click cannot start another, and
        // comes back on when the request stops.
        connect(m_location, &platform::LocationRequest::runningChanged, this,
                [this](bool running) { buttomGetLocation->setEnabled(!running); });
    }
    // Started after the connections are in place, so a result that comes at once is not lost.
    m_location->start();
}

} // namespace tvk::prefs
