// The QSL-service accounts (LoTW with TQSL, eQSL, Club Log) and the callbook
// logins with the solar banner.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "logbook/DateTVK.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// Shared by the LoTW and eQSL date fields so that both show seconds and work in UTC. dateTime()
// therefore hands the handlers a UTC time, whatever zone the computer is set to.
QDateTimeEdit *lastQslPicker(QWidget *parent)
{
    auto *p = new QDateTimeEdit(parent);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    p->setTimeSpec(Qt::UTC);
    p->setLocale(QLocale(QStringLiteral("de_DE")));
    p->setAlignment(Qt::AlignRight);
    p->setCalendarPopup(true);
    return p;
}

// HexArgb keeps the alpha in the style sheet: a half-transparent red becomes #80ff0000, where the
// plain name() would drop the 80. The colour is also kept as a property, so it can be read back
// without parsing the style sheet. Storing it is left to the caller.
void paintWell(QPushButton *well, const QColor &c)
{
    well->setStyleSheet(QStringLiteral("background-color: %1; min-width: 48px;").arg(c.name(QColor::HexArgb)));
    well->setProperty("color", c);
}

} // namespace

// Creates the widgets and wires them to the working set, but fills in no stored values; loadQsl
// does that afterwards and needs all the member widgets made here. Handlers on signals that also
// fire when code sets a value must test m_loading, while those on activated or editingFinished
// fire for the user's own actions.
QWidget *WinPrefs_Controller::buildLotwPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The field handlers below hold a reference to this very object, while the handlers that
    // capture this look up m_ws each time. The working set must therefore stay the same object for
    // as long as the page lives.
    auto &ws = *m_ws;

    auto *lotw = new QGroupBox(tr("LoTW"), page);
    auto *lf = new QFormLayout(lotw);
    textLotwUsername = lineEdit(QStringLiteral("textLotwUsername"), [&ws](const QString &t) {
        ws.setLotwEntry(QStringLiteral("lotwuser"), t.trimmed());
        return QString();
    });
    textLotwPassword = lineEdit(QStringLiteral("textLotwPassword"), [&ws](const QString &t) {
        // Passwords are stored exactly as typed, as a space at either end may belong to them; only
        // the user name is trimmed.
        ws.setLotwEntry(QStringLiteral("lotwpassword"), t);
        return QString();
    }, true);
    textLotwSigningPW = lineEdit(QStringLiteral("textLotwSigningPW"), [&ws](const QString &t) {
        ws.setLotwEntry(QStringLiteral("LoTWSigningPW"), t);
        return QString();
    }, true);
    popLotwLocation = new QComboBox(lotw);
    comboLotwCallsign = new QComboBox(lotw);
    // Editable, so that a call can be entered which the station data does not list.
    comboLotwCallsign->setEditable(true);
    pickerLotwLastQsl = lastQslPicker(lotw);
    checkLotwUseQslDetails = new QCheckBox(tr("Ask for QSL details"), lotw);
    lf->addRow(tr("User name"), textLotwUsername);
    lf->addRow(tr("Password"), textLotwPassword);
    lf->addRow(tr("Signing password"), textLotwSigningPW);
    lf->addRow(tr("Station location"), popLotwLocation);
    lf->addRow(tr("Own call"), comboLotwCallsign);
    lf->addRow(tr("Confirmations since"), pickerLotwLastQsl);
    lf->addRow(checkLotwUseQslDetails);
    // Builds a row with a path label and a button. The label comes in as a reference to the member
    // pointer, which is set here, so the choose handlers and loadQsl can use it later. The lambda
    // captures locals by reference and must not be kept beyond this function.
    auto pathRow = [&](QLabel *&label, const QString &buttonTitle, std::function<void()> choose) {
        auto *row = new QHBoxLayout;
        label = new QLabel(lotw);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *button = new QPushButton(buttonTitle, lotw);
        connect(button, &QPushButton::clicked, this, choose);
        row->addWidget(label, 1);
        row->addWidget(button);
        return row;
    };
    lf->addRow(tr("TQSL program"), pathRow(labelLotwTqslPath, tr("Choose…"), [this] {
                   // chooseFiles is a replaceable hook and may be unset. That case gives an empty
                   // list, just like a cancelled dialog, and leaves the stored program and the
                   // label alone.
                   auto &s = PrefsWindowServices::shared();
                   const QStringList files = s.chooseFiles ? s.chooseFiles(this, FileChoice::Program, tr("Where is tqsl located?"),
                                                                           QFileInfo(m_ws->tqslProgram()).absolutePath())
                                                           : QStringList();
                   if (files.isEmpty())
                       return;
                   m_ws->setTqslProgram(files.first());
                   labelLotwTqslPath->setText(PrefsWorkingSet::pathLabel(files.first()));
               }));
    lf->addRow(tr("TQSL folder"), pathRow(labelLotwTqslFolderPath, tr("Choose…"), [this] {
                   auto &s = PrefsWindowServices::shared();
                   const QString start = m_ws->tqslFolderPath().isEmpty() ? QDir::homePath() : m_ws->tqslFolderPath();
                   const QStringList files = s.chooseFiles ? s.chooseFiles(this, FileChoice::TqslFolder,
                                                                           tr("Where is .tqsl located?"), start)
                                                           : QStringList();
                   if (files.isEmpty())
                       return;
                   // A failure is reported but does not end the handler. The label is read back
                   // from the working set, not from the chosen path, so it shows the folder that
                   // is in force after the attempt, and the lists are rebuilt to go with it.
                   if (auto failure = m_ws->setTqslFolder(files.first()))
                       alert(*failure);
                   labelLotwTqslFolderPath->setText(PrefsWorkingSet::pathLabel(m_ws->tqslFolderPath()));
                   reloadTqslLists();
               }));
    // Entry 0 is the translated "Ask for" and is stored as an empty string, so the interface
    // language never gets into the account. reloadTqslLists turns the empty string back into entry
    // 0.
    connect(popLotwLocation, &QComboBox::activated, this, [this](int i) {
        m_ws->setLotwEntry(QStringLiteral("lotwlocation"), i == 0 ? QString() : popLotwLocation->itemText(i));
    });
    // Shared by a choice from the list and by typed text, which arrive through different signals,
    // so it can run twice for one change. The guard keeps it from storing anything while the box
    // is being refilled.
    const auto callChanged = [this] {
        if (m_loading)
            return;
        const QString text = comboLotwCallsign->currentText();
        // The text is compared, not currentIndex(), because typing into an editable box does not
        // move the index.
        const int index = text == comboLotwCallsign->itemText(0) ? 0 : std::max(comboLotwCallsign->findText(text), -1);
        // A call that is not in the list gives -1 and is passed on as 1, meaning "one certain
        // call"; the text says which. With "All callsigns" the index is 0, and for a call found at
        // row 3 it is 3. The date returned for the new choice goes into the picker before the
        // further read is started.
        pickerFromDateText(pickerLotwLastQsl, m_ws->lotwMyCallChanged(index == -1 ? 1 : index, text));
        readLotwDateLater();
    };
    connect(comboLotwCallsign, &QComboBox::activated, this, callChanged);
    connect(comboLotwCallsign->lineEdit(), &QLineEdit::editingFinished, this, callChanged);
    // editingFinished is used because dateTimeChanged would also fire when a load or a download
    // sets the picker, and would then store that date as if the user had entered it.
    connect(pickerLotwLastQsl, &QDateTimeEdit::editingFinished, this, [this] {
        const QString text = comboLotwCallsign->currentText();
        // Only 0 (all callsigns) or 1 (the call in the text) is needed here, the same meaning that
        // callChanged gives to a call outside the list.
        const int index = text == comboLotwCallsign->itemText(0) ? 0 : 1;
        ++m_lotwDateAsk;  // the date set here wins over one still being read
        if (const auto notWritten = m_ws->lotwLastQslChanged(pickerLotwLastQsl->dateTime(), index, text))
            alert(*notWritten);
    });
    // toggled also fires when setChecked changes the box in loadLogbookAccounts, hence the test of
    // m_loading.
    connect(checkLotwUseQslDetails, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ws->setLotwEntry(QStringLiteral("lotwqsodetails"), on);
    });
    grid->addWidget(lotw, 0, 0);

    auto *eqsl = new QGroupBox(tr("eQSL"), page);
    auto *ef = new QFormLayout(eqsl);
    textEqslUsername = lineEdit(QStringLiteral("textEqslUsername"), [&ws](const QString &t) {
        ws.setEqslEntry(QStringLiteral("eqsluser"), t.trimmed());
        return QString();
    });
    textEqslPassword = lineEdit(QStringLiteral("textEqslPassword"), [&ws](const QString &t) {
        ws.setEqslEntry(QStringLiteral("eqslpassword"), t);
        return QString();
    }, true);
    textEqslLocation = lineEdit(QStringLiteral("textEqslLocation"), [&ws](const QString &t) {
        ws.setEqslEntry(QStringLiteral("eqslqth"), t);
        return QString();
    });
    textEqslComent = new QPlainTextEdit(eqsl);
    textEqslComent->setMaximumHeight(70);
    checkEqslUseNote = new QCheckBox(tr("Send each QSO's note as its message"), eqsl);
    pickerEqslLastQsl = lastQslPicker(eqsl);
    popEqslTimeSlot = new QComboBox(eqsl);
    // Plain, untranslated numbers: the handler below turns the text into the stored value with
    // toInt, and loadQsl finds the entry again by the same text.
    popEqslTimeSlot->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                               QStringLiteral("30"), QStringLiteral("60")});
    ef->addRow(tr("User name"), textEqslUsername);
    ef->addRow(tr("Password"), textEqslPassword);
    ef->addRow(tr("QTH nickname"), textEqslLocation);
    ef->addRow(tr("Message"), textEqslComent);
    ef->addRow(checkEqslUseNote);
    ef->addRow(tr("Cards since"), pickerEqslLastQsl);
    ef->addRow(tr("Match within (min)"), popEqslTimeSlot);
    auto *imageRow = new QHBoxLayout;
    labelEqslImageFolderPath = new QLabel(eqsl);
    auto *chooseImages = new QPushButton(tr("Choose…"), eqsl);
    imageRow->addWidget(labelEqslImageFolderPath, 1);
    imageRow->addWidget(chooseImages);
    ef->addRow(tr("Card images"), imageRow);
    connect(chooseImages, &QPushButton::clicked, this, [this] {
        auto &s = PrefsWindowServices::shared();
        // Read at each click, so the dialog opens in the folder chosen last, or in the home folder
        // when none is stored.
        const QString stored = m_ws->defaults().stringForKey(QStringLiteral("EqslFolderPath"));
        const QStringList files = s.chooseFiles ? s.chooseFiles(this, FileChoice::Folder,
                                                                tr("Where shall the eQSL images be saved?"),
                                                                stored.isEmpty() ? QDir::homePath() : stored)
                                                : QStringList();
        if (files.isEmpty())
            return;
        m_ws->setEqslFolder(files.first());
        labelEqslImageFolderPath->setText(PrefsWorkingSet::pathLabel(files.first()));
    });
    // Runs at every keystroke, and also when setPlainText fills the box, which the guard keeps
    // from counting as an edit.
    connect(textEqslComent, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_ws->setEqslComment(textEqslComent->toPlainText());
    });
    connect(checkEqslUseNote, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ws->setEqslEntry(QStringLiteral("eQSLuseNote"), on);
    });
    connect(pickerEqslLastQsl, &QDateTimeEdit::editingFinished, this,
            [this] { m_ws->eqslLastQslChanged(pickerEqslLastQsl->dateTime()); });
    // Stores the minutes, not the row: the third entry writes 15, not 2. Rows can thus be added or
    // moved without changing the meaning of a stored value.
    connect(popEqslTimeSlot, &QComboBox::activated, this, [this](int i) {
        m_ws->writeNow(QStringLiteral("eQSL_Timeslot"), popEqslTimeSlot->itemText(i).toInt());
    });
    grid->addWidget(eqsl, 0, 1);
    grid->setRowStretch(1, 1);

    // Dates that the downloads bring show at once; nothing is stored by them.
    // The account takes them too: the download has stored them already, and
    // a later Save must not put the date the window was opened with back.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::NewLotwLastQsldate, [this](const QVariant &v) {
        if (!v.toDateTime().isValid())
            return;
        pickerLotwLastQsl->setDateTime(v.toDateTime());
        // setDateTime does not emit editingFinished, so the user-edit handler stays out of this
        // and the account has to be told separately. It gets the picker's own value, so that the
        // field and the account agree. The eQSL observer works the same way.
        m_ws->lotwLastQslDownloaded(pickerLotwLastQsl->dateTime());
    });
    center.addObserver(this, notif::NewEqslLastQsldate, [this](const QVariant &v) {
        if (!v.toDateTime().isValid())
            return;
        pickerEqslLastQsl->setDateTime(v.toDateTime());
        m_ws->eqslLastQslDownloaded(pickerEqslLastQsl->dateTime());
    });
    return page;
}

// Holds the callbook logins, the locator limit, Club Log and the banner. The login fields have no
// members of their own: they are kept in callbookFields under their storage keys, and loadQsl
// finds them there.
QWidget *WinPrefs_Controller::buildCallbookPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *books = new QGroupBox(tr("Callbooks"), page);
    auto *bg = new QGridLayout(books);
    bg->addWidget(new QLabel(tr("User name"), books), 0, 1);
    bg->addWidget(new QLabel(tr("Password"), books), 0, 2);
    // Runs parallel to callbookUserKeys() and callbookPasswordKeys(): position i must mean the
    // same service in all three. A new service also needs a higher loop limit and moves the
    // locator row, which is fixed at 6 below the headings in row 0 and the services in rows 1 to
    // 5.
    const QStringList names = {QStringLiteral("HamQTH"), QStringLiteral("QRZ.com"), QStringLiteral("QRZCQ"),
                               QStringLiteral("QRZ.ru"), QStringLiteral("HamCall")};
    for (int i = 0; i < 5; ++i) {
        const QString userKey = PrefsWorkingSet::callbookUserKeys().at(i);
        const QString passKey = PrefsWorkingSet::callbookPasswordKeys().at(i);
        // The key is captured by value because the loop's copy is gone by the time the user edits
        // the field.
        QLineEdit *user = lineEdit(userKey, [this, userKey](const QString &t) {
            m_ws->writeNow(userKey, t.trimmed());
            return QString();
        });
        QLineEdit *pass = lineEdit(passKey, [this, passKey](const QString &t) {
            // Unlike the user name, a password does not go through writeNow but through a call
            // that can fail; the user is then told why.
            if (auto failure = m_ws->setCallbookPassword(passKey, t))
                alert(*failure);
            return QString();
        }, true);
        callbookFields.insert(userKey, user);
        callbookFields.insert(passKey, pass);
        bg->addWidget(new QLabel(names[i], books), i + 1, 0);
        bg->addWidget(user, i + 1, 1);
        bg->addWidget(pass, i + 1, 2);
    }
    PopDbLocatorLimit = new QComboBox(books);
    // The row number itself is stored: 0 keeps the whole locator, 1 cuts to 6 characters, 2 to 4.
    // Reordering the entries would change the meaning of settings already saved, and a new one
    // needs the range check in loadQsl widened.
    PopDbLocatorLimit->addItems({tr("Keep the whole locator"), tr("Cut to 6 characters"), tr("Cut to 4 characters")});
    bg->addWidget(new QLabel(tr("Locators"), books), 6, 0);
    bg->addWidget(PopDbLocatorLimit, 6, 1, 1, 2);
    connect(PopDbLocatorLimit, &QComboBox::activated, this,
            [this](int i) { m_ws->writeNow(QStringLiteral("LocatorDigitLimitIdx"), i); });
    grid->addWidget(books, 0, 0);

    auto *club = new QGroupBox(tr("Club Log"), page);
    auto *cf = new QFormLayout(club);
    auto &ws = *m_ws;
    textClublogUserName = lineEdit(QStringLiteral("textClublogUserName"), [&ws](const QString &t) {
        ws.setClublogEntry(QStringLiteral("Username"), t.trimmed());
        return QString();
    });
    textClublogPassword = lineEdit(QStringLiteral("textClublogPassword"), [&ws](const QString &t) {
        ws.setClublogEntry(QStringLiteral("Password"), t);
        return QString();
    }, true);
    textClublogCallsign = lineEdit(QStringLiteral("textClublogCallsign"), [&ws](const QString &t) {
        // Trimmed and put in capitals for storage, so " qq1abc " is stored as "QQ1ABC".
        ws.setClublogEntry(QStringLiteral("Callsign"), t.trimmed().toUpper());
        return QString();
    });
    checkClublogRealTime = new QCheckBox(tr("Upload every new QSO at once"), club);
    cf->addRow(tr("E-mail"), textClublogUserName);
    cf->addRow(tr("Password"), textClublogPassword);
    cf->addRow(tr("Log of callsign"), textClublogCallsign);
    cf->addRow(checkClublogRealTime);
    connect(checkClublogRealTime, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ws->setClublogEntry(QStringLiteral("RealTime"), on);
    });
    grid->addWidget(club, 0, 1);

    auto *solar = new QGroupBox(tr("Solar conditions banner"), page);
    auto *sf = new QFormLayout(solar);
    textHamQslUrl = lineEdit(QStringLiteral("textHamQslUrl"), [this](const QString &t) {
        m_ws->writeNow(QStringLiteral("HamQslUrl"), t.trimmed());
        return QString();
    });
    colorRozUdaQsl = new QPushButton(solar);
    colorRozUdaQsl->setObjectName(QStringLiteral("colorRozUdaQsl"));
    auto *defaults = new QPushButton(tr("Default"), solar);
    auto *row = new QHBoxLayout;
    row->addWidget(colorRozUdaQsl);
    row->addWidget(defaults);
    row->addStretch();
    sf->addRow(tr("Address"), textHamQslUrl);
    sf->addRow(tr("Background"), row);
    connect(colorRozUdaQsl, &QPushButton::clicked, this, [this] {
        // The dialog starts from the stored colour and offers transparency. Cancelling returns an
        // invalid colour, which must not reach the settings.
        const QColor c = QColorDialog::getColor(m_ws->hamQslColor(), this, tr("Banner background"),
                                                QColorDialog::ShowAlphaChannel);
        if (!c.isValid())
            return;
        m_ws->setHamQslColor(c);
        paintWell(colorRozUdaQsl, c);
    });
    // Resets the colour and the address together. The address is written explicitly, since setText
    // does not emit editingFinished and so is no substitute for an edit by the user.
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_ws->setHamQslColor(PrefsWorkingSet::defaultHamQslColor());
        paintWell(colorRozUdaQsl, PrefsWorkingSet::defaultHamQslColor());
        textHamQslUrl->setText(PrefsWorkingSet::defaultHamQslUrl());
        m_ws->writeNow(QStringLiteral("HamQslUrl"), PrefsWorkingSet::defaultHamQslUrl());
    });
    grid->addWidget(solar, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

// Rebuilds both LoTW lists from tqslData and selects the stored choices again. It runs during a
// load and also after a new TQSL folder was chosen, when no load is going on.
void WinPrefs_Controller::reloadTqslLists()
{
    // The old value is put back at the end instead of false. Otherwise a call from within a load
    // would end the guard early, and the check boxes set after it would count as edits.
    const bool loading = m_loading;
    m_loading = true;
    const auto &data = m_ws->tqslData;
    popLotwLocation->clear();
    // The fixed entries must come first in both boxes, as the handlers take row 0 to mean "ask"
    // and "all callsigns".
    popLotwLocation->addItem(tr("Ask for"));
    popLotwLocation->addItems(data.locations);
    comboLotwCallsign->clear();
    comboLotwCallsign->addItem(tr("All callsigns"));
    comboLotwCallsign->addItems(data.calls);
    // A stored location the station data lacks still shows.
    const QString location = m_ws->lotwPrefs.value(QStringLiteral("lotwlocation")).toString();
    if (!location.isEmpty()) {
        if (popLotwLocation->findText(location) < 0)
            popLotwLocation->addItem(location);
        popLotwLocation->setCurrentIndex(popLotwLocation->findText(location));
    } else {
        popLotwLocation->setCurrentIndex(0);
    }
    // lotwowncallonly decides whether the stored call is shown at all. As the box is editable,
    // setCurrentText puts the call into the edit line even if the station data lacks it.
    if (m_ws->lotwPrefs.value(QStringLiteral("lotwowncallonly")).toBool())
        comboLotwCallsign->setCurrentText(m_ws->lotwPrefs.value(QStringLiteral("lotwmycall")).toString());
    else
        comboLotwCallsign->setCurrentIndex(0);
    m_loading = loading;
}

// Both pages must have been built before, as the widgets are used without a null check. It does
// not raise m_loading itself: unless the flag is already up, the toggled and textChanged handlers
// store back the values just read.
void WinPrefs_Controller::loadQsl()
{
    auto &ws = *m_ws;
    auto &d = ws.defaults();
    // The lists come from the station data; a malformed file is said once here.
    if (ws.tqslSetupAlert)
        alert(*ws.tqslSetupAlert);
    labelLotwTqslPath->setText(PrefsWorkingSet::pathLabel(ws.tqslProgram()));
    labelLotwTqslFolderPath->setText(PrefsWorkingSet::pathLabel(ws.tqslFolderPath()));
    labelEqslImageFolderPath->setText(PrefsWorkingSet::pathLabel(d.stringForKey(QStringLiteral("EqslFolderPath"))));
    // Row 1, "10", is the fallback. A stored 15 is found at row 2 and selected; a stored 0 or 7 is
    // not in the list and leaves 10 showing.
    popEqslTimeSlot->setCurrentIndex(1);
    const int slot = popEqslTimeSlot->findText(QString::number(d.integerForKey(QStringLiteral("eQSL_Timeslot"))));
    if (slot >= 0)
        popEqslTimeSlot->setCurrentIndex(slot);

    // A user name without a stored value leaves its field untouched. Passwords are fetched through
    // the working set, matching the way they are saved.
    for (const QString &key : PrefsWorkingSet::callbookUserKeys())
        if (d.hasStoredValue(key))
            callbookFields.value(key)->setText(d.stringForKey(key));
    for (const QString &key : PrefsWorkingSet::callbookPasswordKeys())
        callbookFields.value(key)->setText(ws.callbookPassword(key));
    if (d.hasStoredValue(QStringLiteral("HamQslUrl")))
        textHamQslUrl->setText(d.stringForKey(QStringLiteral("HamQslUrl")));
    paintWell(colorRozUdaQsl, ws.hamQslColor());
    // Checked as a 64-bit number before it is narrowed to int, so a huge value cannot wrap into
    // the valid range. 2 selects "Cut to 4 characters"; -1 or 3 falls back to the whole locator.
    const qint64 limit = d.integerForKey(QStringLiteral("LocatorDigitLimitIdx"));
    PopDbLocatorLimit->setCurrentIndex(limit >= 0 && limit <= 2 ? int(limit) : 0);
    loadLogbookAccounts();
}

// Fills just the LoTW, eQSL and Club Log fields, apart from the settings loadQsl reads itself, so
// it can be run on its own.
void WinPrefs_Controller::loadLogbookAccounts()
{
    auto &ws = *m_ws;
    textLotwUsername->setText(ws.lotwPrefs.value(QStringLiteral("lotwuser")).toString());
    textLotwPassword->setText(ws.lotwPrefs.value(QStringLiteral("lotwpassword")).toString());
    textLotwSigningPW->setText(ws.lotwPrefs.value(QStringLiteral("LoTWSigningPW")).toString());
    // Must come before the call is read below, because it is what puts the stored call into the
    // box.
    reloadTqslLists();
    const QString call = comboLotwCallsign->currentText();
    std::optional<QString> callDate;
    if (comboLotwCallsign->currentIndex() != 0 && !call.isEmpty() && ws.environment().logbook)
        callDate = ws.lastLotwQslNow(call);
    pickerFromDateText(pickerLotwLastQsl, callDate ? *callDate : ws.lotwPrefs.value(QStringLiteral("lotwlastqsl")).toString());
    readLotwDateLater();
    checkLotwUseQslDetails->setChecked(ws.lotwPrefs.value(QStringLiteral("lotwqsodetails")).toBool());
    textEqslUsername->setText(ws.eQslPrefs.value(QStringLiteral("eqsluser")).toString());
    textEqslPassword->setText(ws.eQslPrefs.value(QStringLiteral("eqslpassword")).toString());
    textEqslLocation->setText(ws.eQslPrefs.value(QStringLiteral("eqslqth")).toString());
    // setPlainText emits textChanged, so this line too relies on m_loading to keep it from passing
    // for an edit.
    textEqslComent->setPlainText(ws.eqslComment);
    checkEqslUseNote->setChecked(ws.eQslPrefs.value(QStringLiteral("eQSLuseNote")).toBool());
    pickerFromDateText(pickerEqslLastQsl, ws.eQslPrefs.value(QStringLiteral("eqsllastqsl")).toString());
    textClublogUserName->setText(ws.clublogPrefs.value(QStringLiteral("Username")).toString());
    textClublogPassword->setText(ws.clublogPrefs.value(QStringLiteral("Password")).toString());
    textClublogCallsign->setText(ws.clublogPrefs.value(QStringLiteral("Callsign")).toString());
    checkClublogRealTime->setChecked(ws.clublogPrefs.value(QStringLiteral("RealTime")).toBool());
}

} // namespace tvk::prefs
