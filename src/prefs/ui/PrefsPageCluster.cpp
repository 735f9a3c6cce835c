// The DX-cluster pages: nodes, spot filters and the login command; alarms,
// watched calls and the spoken announcements.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/SpeechVoices.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"

namespace tvk::prefs {

namespace {

// The position is the table column, as set in reloadClusterNodes() and labelled in the header. The
// working set gets these names for edits and sorting.
const QStringList kNodeColumns = {QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("portnumber"),
                                  QStringLiteral("userName"), QStringLiteral("password")};
// Must stay the index of the password entry in kNodeColumns: the delegate, the edit handler and
// the reload all count on that column keeping its value in UserRole.
const int kNodePasswordColumn = 4;

// The password column never shows the secret, and edits it hidden.
class HiddenTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor is a QLineEdit, and the two methods below cast to that type without a check.
    // Another editor type here would need changes there.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Reads UserRole, because the displayed text is a row of dots and would otherwise be
        // edited as if it were the password.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::UserRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString secret = static_cast<QLineEdit *>(editor)->text();
        // UserRole goes first because each changed role sends itemChanged, and the handler reads
        // the password from UserRole. Written the other way round, the first signal would still
        // find the old password.
        model->setData(index, secret, Qt::UserRole);
        // The number of dots is fixed, so the length of the password does not show. An empty
        // password shows an empty cell.
        model->setData(index, secret.isEmpty() ? QString() : QStringLiteral("••••••"), Qt::DisplayRole);
    }
};

// Registers the box under its tag, by which the load and change handlers find it. Tags must be
// unique across both cluster pages, since they share one map and a second insert replaces the
// first entry.
QCheckBox *taggedBox(QWidget *parent, const QString &title, int tag, QMap<int, QCheckBox *> &boxes)
{
    auto *box = new QCheckBox(title, parent);
    box->setProperty("tag", tag);
    boxes.insert(tag, box);
    return box;
}

// Entry i belongs to the alarm with tag 510 + i and to position i in the working set's alarms, so
// the order must not change. The list is made at the first call and keeps the translation in force
// at that moment.
const QStringList &alarmTitles()
{
    static const QStringList t = {
        QObject::tr("Call in the watch list"),         QObject::tr("Country never worked"),
        QObject::tr("Country never worked on the band"), QObject::tr("Country never worked in the mode"),
        QObject::tr("Country never worked in the slot"), QObject::tr("IOTA never worked"),
        QObject::tr("Country not confirmed"),          QObject::tr("Country not confirmed on the band"),
        QObject::tr("Country not confirmed in the mode"), QObject::tr("Country not confirmed in the slot"),
        QObject::tr("IOTA not confirmed"),             QObject::tr("New for the DX Marathon"),
        QObject::tr("CQ zone never worked"),           QObject::tr("CQ zone not confirmed"),
        QObject::tr("US state never worked"),          QObject::tr("US state not confirmed"),
        QObject::tr("DOK never worked"),               QObject::tr("DOK not confirmed")};
    return t;
}

// The working set stores 1 for marked and announced, -1 for marked only and 0 for off. The two
// functions are inverse for these values, and any other number shows as off.
int stateOf(Qt::CheckState s) { return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? -1 : 0; }
Qt::CheckState checkStateOf(int v) { return v == 1 ? Qt::Checked : v == -1 ? Qt::PartiallyChecked : Qt::Unchecked; }

} // namespace

// Creates the widgets and their handlers; loadCluster() fills in the values. Handlers for signals
// that code can trigger too check m_loading, so that loading a value does not write it back.
QWidget *WinPrefs_Controller::buildClusterPage()
{
    viewTabDxCluster = new QWidget;
    viewTabDxCluster->setObjectName(QStringLiteral("viewTabDxCluster"));
    auto *grid = new QGridLayout(viewTabDxCluster);

    auto *nodes = new QGroupBox(tr("Cluster nodes"), viewTabDxCluster);
    auto *nv = new QVBoxLayout(nodes);
    tableClusterAddresses = new QTableWidget(0, 5, nodes);
    tableClusterAddresses->setObjectName(QStringLiteral("tableClusterAddresses"));
    tableClusterAddresses->setHorizontalHeaderLabels({tr("Name"), tr("Address"), tr("Port"), tr("User"), tr("Password")});
    tableClusterAddresses->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tableClusterAddresses->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of a delegate, so the table is made its parent and deletes
    // it.
    tableClusterAddresses->setItemDelegateForColumn(kNodePasswordColumn, new HiddenTextDelegate(tableClusterAddresses));
    nv->addWidget(tableClusterAddresses);
    buttonClusterDelete = tableButtons(tableClusterAddresses, nv, [this] { buttonAddDxClusterPushed(); }, [this] {
        m_ws->deleteClusterNodes(selectedRows(tableClusterAddresses));
        reloadClusterNodes();
    });
    connect(tableClusterAddresses, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        const QString column = kNodeColumns.value(item->column());
        // The text of a password cell is dots, so the value comes from UserRole. For the same
        // reason a message about a refused password shows the dots.
        const QVariant value = item->column() == kNodePasswordColumn ? item->data(Qt::UserRole) : QVariant(item->text());
        const QString reason = m_ws->setClusterNodeField(item->row(), column, value);
        if (!reason.isEmpty())
            alert({tr("The value \"%1\" cannot be taken.").arg(item->text()), reason});
        // A reload shows the value as the working set keeps it and undoes a refused entry. An
        // accepted password needs none, because the delegate updates the cell itself.
        if (!reason.isEmpty() || column != QLatin1String("password"))
            reloadClusterNodes();
    });
    tableClusterAddresses->horizontalHeader()->setSortIndicatorShown(true);
    // The list in the working set is sorted and then shown again. Letting the table sort its own
    // rows would break the match between row number and list index.
    connect(tableClusterAddresses->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_ws->sortClusterNodes(kNodeColumns.value(column), order == Qt::AscendingOrder);
                reloadClusterNodes();
            });
    grid->addWidget(nodes, 0, 0, 1, 2);

    const QStringList continents = {QStringLiteral("EU"), QStringLiteral("NA"), QStringLiteral("SA"),
                                    QStringLiteral("AF"), QStringLiteral("AS"), QStringLiteral("OC"),
                                    QStringLiteral("AN")};
    auto *filters = new QGroupBox(tr("Accept spots"), viewTabDxCluster);
    auto *fg = new QGridLayout(filters);
    fg->addWidget(new QLabel(tr("Spotter on"), filters), 0, 0);
    fg->addWidget(new QLabel(tr("Station on"), filters), 1, 0);
    // The spotter's continents have tags 401 to 407 and the station's 411 to 417, both in the
    // order of the list above.
    for (int i = 0; i < 7; ++i) {
        fg->addWidget(taggedBox(filters, continents[i], 401 + i, clusterBoxes), 0, i + 1);
        fg->addWidget(taggedBox(filters, continents[i], 411 + i, clusterBoxes), 1, i + 1);
    }
    const QStringList bands = {QStringLiteral("160"), QStringLiteral("80"), QStringLiteral("40"), QStringLiteral("30"),
                               QStringLiteral("20"),  QStringLiteral("17"), QStringLiteral("15"), QStringLiteral("12"),
                               QStringLiteral("10"),  QStringLiteral("6"),  QStringLiteral("2"),  QStringLiteral("70 cm"),
                               tr("33 cm, no band"), tr("23 cm, 60 m")};
    fg->addWidget(new QLabel(tr("Bands"), filters), 2, 0);
    // Fourteen bands in two rows of seven, with tags 420 to 433. The 6 m box has i = 9, so it gets
    // tag 429 and sits in row 2 + 9 / 7 = 3, column 1 + 9 % 7 = 3.
    for (int i = 0; i < 14; ++i)
        fg->addWidget(taggedBox(filters, bands[i], 420 + i, clusterBoxes), 2 + i / 7, 1 + i % 7);
    fg->addWidget(new QLabel(tr("Modes"), filters), 4, 0);
    const QStringList modes = {QStringLiteral("CW"), tr("Data"), tr("Phone")};
    for (int i = 0; i < 3; ++i)
        fg->addWidget(taggedBox(filters, modes[i], 440 + i, clusterBoxes), 4, 1 + i);
    // Runs through the whole range, gaps included: tags such as 408 or 434 have no box, value()
    // returns null for them and they are skipped. Connecting here, after the boxes exist, covers
    // the four groups in one place.
    for (int tag = 401; tag <= 442; ++tag) {
        if (QCheckBox *box = clusterBoxes.value(tag))
            connect(box, &QCheckBox::toggled, this, [this, tag](bool on) {
                if (!m_loading)
                    m_ws->setFilterBox(tag, on);
            });
    }
    grid->addWidget(filters, 1, 0, 1, 2);

    auto *other = new QGroupBox(tr("Connection and logging"), viewTabDxCluster);
    auto *og = new QGridLayout(other);
    // The command has no form to be checked against, so the handler returns an empty reason, which
    // stands for acceptance.
    textLoginCommand = lineEdit(QStringLiteral("textLoginCommand"), [this](const QString &t) {
        m_ws->endEditLoginCommand(t);
        return QString();
    });
    textLoginCommand->setProperty("tag", 451);
    checkDxTransferNote = new QCheckBox(tr("A spot's comment goes into the QSO's note"), other);
    auto *colours = new QPushButton(tr("Spot colours…"), other);
    og->addWidget(new QLabel(tr("Command after log-in"), other), 0, 0);
    og->addWidget(textLoginCommand, 0, 1);
    og->addWidget(checkDxTransferNote, 1, 0, 1, 2);
    og->addWidget(colours, 2, 0);
    connect(checkDxTransferNote, &QCheckBox::toggled, this, [this](bool on) {
        // Written at once instead of waiting for a save.
        if (!m_loading)
            m_ws->writeNow(QStringLiteral("DxTransferNote"), on);
    });
    connect(colours, &QPushButton::clicked, this, &WinPrefs_Controller::buttonDxSetColorsChanged);
    grid->addWidget(other, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return viewTabDxCluster;
}

void WinPrefs_Controller::buttonAddDxClusterPushed()
{
    // The new node goes in relative to the first selected row, or gets -1 when nothing is
    // selected.
    const QList<int> rows = selectedRows(tableClusterAddresses);
    const int row = m_ws->addClusterNode(rows.isEmpty() ? -1 : rows.first());
    // The table has to be filled again before the returned row can be selected and edited.
    reloadClusterNodes();
    tableClusterAddresses->setCurrentCell(row, 0);
    tableClusterAddresses->editItem(tableClusterAddresses->item(row, 0));
}

void WinPrefs_Controller::buttonDxSetColorsChanged()
{
    auto &s = PrefsWindowServices::shared();
    // Without a colour window installed the button does nothing.
    if (!s.openSpotColours)
        return;
    // The callback may run after this window has been destroyed. The guarded pointer turns null in
    // that case and the call is dropped.
    QPointer<WinPrefs_Controller> self(this);
    s.openSpotColours(this, [self] {
        if (self)
            self->m_ws->spotColoursChanged();
    });
}

// Puts the nodes into the table with change signals ignored, and gives m_loading back its earlier
// value so that a surrounding load stays guarded.
void WinPrefs_Controller::reloadClusterNodes()
{
    const bool loading = m_loading;
    m_loading = true;
    const auto &list = m_ws->clusterAddresses;
    tableClusterAddresses->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const auto &n = list[r];
        tableClusterAddresses->setItem(r, 0, new QTableWidgetItem(n.name));
        tableClusterAddresses->setItem(r, 1, new QTableWidgetItem(n.address));
        tableClusterAddresses->setItem(r, 2, new QTableWidgetItem(QString::number(n.portnumber)));
        tableClusterAddresses->setItem(r, 3, new QTableWidgetItem(n.userName));
        auto *pass = new QTableWidgetItem(n.password.isEmpty() ? QString() : QStringLiteral("••••••"));
        // The password has to be set next to the dots, because the delegate and the edit handler
        // read it from here.
        pass->setData(Qt::UserRole, n.password);
        tableClusterAddresses->setItem(r, 4, pass);
    }
    m_loading = loading;
}

// The alarm boxes have three states and go into the same map as the filter boxes. Their tags start
// at 510, outside the range of the filter loop.
QWidget *WinPrefs_Controller::buildAlarmPage()
{
    viewTabDxClusterAlarm = new QWidget;
    viewTabDxClusterAlarm->setObjectName(QStringLiteral("viewTabDxClusterAlarm"));
    auto *grid = new QGridLayout(viewTabDxClusterAlarm);

    auto *alarms = new QGroupBox(tr("Alarms"), viewTabDxClusterAlarm);
    auto *ag = new QGridLayout(alarms);
    for (int i = 0; i < 18; ++i) {
        const int tag = 510 + i;
        QCheckBox *box = taggedBox(alarms, alarmTitles()[i], tag, clusterBoxes);
        box->setTristate(true);
        // Nine boxes in each of two columns. The alarm for the DX Marathon has i = 11, so it gets
        // tag 521 and sits in row 2 of the second column.
        ag->addWidget(box, i % 9, i / 9);
        connect(box, &QCheckBox::stateChanged, this, [this, tag](int state) {
            if (m_loading)
                return;
            // The new state is passed on in any case; a true result asks for the hint about the
            // missing database.
            if (m_ws->setAlarm(tag, stateOf(Qt::CheckState(state))))
                alert({tr("Before use, you have to load the contest cheat database in:"),
                       tr("Menu-->Online-->Load contest cheat database")});
            // Tag 510 is the watch list alarm. The extra window is offered while that alarm is on
            // in either form, and not when it is off. The box is created further down, which is
            // fine because the member is read when the signal arrives.
            if (tag == 510)
                checkDxExtraWindow->setEnabled(state != Qt::Unchecked);
        });
    }
    // The legend: one box on (marked and spoken), one mixed (marked only).
    QCheckBox *on = taggedBox(alarms, tr("marked and announced"), 530, clusterBoxes);
    QCheckBox *mixed = taggedBox(alarms, tr("marked only"), 531, clusterBoxes);
    mixed->setTristate(true);
    on->setCheckState(Qt::Checked);
    mixed->setCheckState(Qt::PartiallyChecked);
    for (QCheckBox *legend : {on, mixed}) {
        // A click would change the sample, so both boxes are set back at once. setCheckState does
        // not send clicked, so the handler does not trigger itself. Tags 530 and 531 lie outside
        // the 18 alarms that loadCluster() sets.
        connect(legend, &QCheckBox::clicked, this, [on, mixed] {
            on->setCheckState(Qt::Checked);
            mixed->setCheckState(Qt::PartiallyChecked);
        });
    }
    ag->addWidget(on, 9, 0);
    ag->addWidget(mixed, 9, 1);
    grid->addWidget(alarms, 0, 0, 1, 2);

    auto *watch = new QGroupBox(tr("Watched calls"), viewTabDxClusterAlarm);
    auto *wv = new QVBoxLayout(watch);
    tableAnnCallsigns = new QTableWidget(0, 1, watch);
    tableAnnCallsigns->setObjectName(QStringLiteral("tableAnnCallsigns"));
    tableAnnCallsigns->horizontalHeader()->hide();
    tableAnnCallsigns->horizontalHeader()->setStretchLastSection(true);
    wv->addWidget(tableAnnCallsigns);
    buttonDeleteAnnCallsign = tableButtons(tableAnnCallsigns, wv, [this] { buttonAddAnnCallsignPushed(); }, [this] {
        m_ws->deleteWatchedCalls(selectedRows(tableAnnCallsigns));
        reloadWatchList();
    });
    checkDxExtraWindow = new QCheckBox(tr("A window of its own for each watched call"), watch);
    wv->addWidget(checkDxExtraWindow);
    connect(tableAnnCallsigns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        m_ws->setWatchedCall(item->row(), item->text());
        // Shows the call in the form the working set kept, which can differ from what was typed.
        reloadWatchList();
    });
    connect(checkDxExtraWindow, &QCheckBox::toggled, this, [this](bool on) {
        // Stored at once. The check is needed because loadCluster() sets this box too and toggled
        // reports that as well.
        if (!m_loading)
            m_ws->writeNow(QStringLiteral("showExtraDxAnnWindow"), on);
    });
    grid->addWidget(watch, 1, 0);

    auto *voice = new QGroupBox(tr("Announcements"), viewTabDxClusterAlarm);
    auto *vg = new QGridLayout(voice);
    popDxVoice = new QComboBox(voice);
    popDxVoice->setObjectName(QStringLiteral("popDxVoice"));
    popDxVoice->addItem(tr("No voice"));
    sliderDxVoiceSpeed = new QSlider(Qt::Horizontal, voice);
    sliderDxVoiceSpeed->setRange(90, 360);
    sliderDxVoiceVolume = new QSlider(Qt::Horizontal, voice);
    sliderDxVoiceVolume->setRange(0, 100);
    // The position of the entry is itself the setting: it goes to the working set as it is and
    // comes back the same way in loadCluster(). A new entry anywhere but at the end would change
    // the meaning of stored positions.
    popDxVoiceRepeat = new QComboBox(voice);
    popDxVoiceRepeat->addItems({tr("Repeat every spot"), tr("Not again within 1 min"), tr("Not again within 2 min"),
                                tr("Not again within 5 min"), tr("Not again within 10 min"),
                                tr("Not again within 15 min"), tr("Not again within 20 min")});
    auto *test = new QPushButton(tr("Test"), voice);
    vg->addWidget(new QLabel(tr("Voice"), voice), 0, 0);
    vg->addWidget(popDxVoice, 0, 1);
    vg->addWidget(test, 0, 2);
    vg->addWidget(new QLabel(tr("Speed (words/min)"), voice), 1, 0);
    vg->addWidget(sliderDxVoiceSpeed, 1, 1, 1, 2);
    vg->addWidget(new QLabel(tr("Volume"), voice), 2, 0);
    vg->addWidget(sliderDxVoiceVolume, 2, 1, 1, 2);
    vg->addWidget(popDxVoiceRepeat, 3, 1, 1, 2);
    // Entry 0 is the line for no voice and is passed on as an empty name, not as its translated
    // text. activated comes from the operator alone, so no check of m_loading is needed.
    connect(popDxVoice, &QComboBox::activated, this,
            [this](int i) { m_ws->setVoice(i <= 0 ? QString() : popDxVoice->itemText(i)); });
    connect(sliderDxVoiceSpeed, &QSlider::valueChanged, this, [this](int v) {
        if (!m_loading)
            m_ws->setVoiceSpeed(v);
    });
    connect(sliderDxVoiceVolume, &QSlider::valueChanged, this, [this](int v) {
        // The slider counts in percent and the working set in fractions: 75 becomes 0.75.
        if (!m_loading)
            m_ws->setVoiceVolume(v / 100.0);
    });
    connect(popDxVoiceRepeat, &QComboBox::activated, this, [this](int i) { m_ws->setVoiceRepeatIdx(i); });
    connect(test, &QPushButton::clicked, this, &WinPrefs_Controller::buttonDxVoiceTestPushed);
    grid->addWidget(voice, 1, 1);
    grid->setRowStretch(2, 1);
    return viewTabDxClusterAlarm;
}

void WinPrefs_Controller::buttonAddAnnCallsignPushed()
{
    // Follows the same order as adding a cluster node: insert into the list, reload, then open the
    // new cell.
    const QList<int> rows = selectedRows(tableAnnCallsigns);
    const int row = m_ws->addWatchedCall(rows.isEmpty() ? -1 : rows.first());
    reloadWatchList();
    tableAnnCallsigns->setCurrentCell(row, 0);
    tableAnnCallsigns->editItem(tableAnnCallsigns->item(row, 0));
}

void WinPrefs_Controller::buttonDxVoiceTestPushed()
{
    // Covers both the entry for no voice and a list without a selection.
    if (popDxVoice->currentIndex() <= 0)
        return;
    const QString name = popDxVoice->currentText();
    auto &s = PrefsWindowServices::shared();
    if (!s.speak || !s.installedVoices)
        return;
    // The list holds just names, so the installed voices are searched for the one that matches in
    // order to learn its language, which decides the test sentence. Speed and volume come from the
    // sliders as they stand, so a test reflects positions that have not been saved.
    for (const platform::SpeechVoiceInfo &v : s.installedVoices())
        if (v.name == name)
            s.speak(name, sliderDxVoiceSpeed->value(), sliderDxVoiceVolume->value() / 100.0,
                    platform::voiceTestSentence(v.locale));
}

// Raises m_loading while it creates the items, so the handler does not take them for edited calls,
// and restores the former value afterwards.
void WinPrefs_Controller::reloadWatchList()
{
    const bool loading = m_loading;
    m_loading = true;
    const QStringList &calls = m_ws->callsignsToAnnounce;
    tableAnnCallsigns->setRowCount(int(calls.size()));
    for (int r = 0; r < calls.size(); ++r)
        tableAnnCallsigns->setItem(r, 0, new QTableWidgetItem(calls[r]));
    m_loading = loading;
}

// Fills both cluster pages, so both must have been built first. The caller has to hold m_loading
// during the call, since the boxes and sliders send their change signals here too.
void WinPrefs_Controller::loadCluster()
{
    auto &ws = *m_ws;
    auto &d = ws.defaults();
    // The login command below is set just when one is stored; otherwise the field keeps its
    // present text.
    checkDxTransferNote->setChecked(d.boolForKey(QStringLiteral("DxTransferNote")));
    if (d.hasStoredValue(QStringLiteral("DxClusterLogInCommand")))
        textLoginCommand->setText(d.stringForKey(QStringLiteral("DxClusterLogInCommand")));
    reloadClusterNodes();
    for (int tag = 401; tag <= 442; ++tag)
        if (QCheckBox *box = clusterBoxes.value(tag))
            box->setChecked(ws.filterBox(tag));
    checkDxExtraWindow->setChecked(d.boolForKey(QStringLiteral("showExtraDxAnnWindow")));
    // The boxes are used without a null check, so tags 510 to 527 must exist by now.
    for (int i = 0; i < 18; ++i)
        clusterBoxes.value(510 + i)->setCheckState(checkStateOf(ws.alarms[size_t(i)]));
    // The change handler skips this step while loading, so the state is derived here. Both 1 and
    // -1 enable the box.
    checkDxExtraWindow->setEnabled(ws.alarms[0] != 0);
    reloadWatchList();
    auto &s = PrefsWindowServices::shared();
    // Entry 0 for no voice stays, and the rest is removed so that a second load does not list the
    // voices twice.
    while (popDxVoice->count() > 1)
        popDxVoice->removeItem(1);
    if (s.installedVoices)
        popDxVoice->addItems(platform::offeredAnnouncementVoices(s.installedVoices()));
    if (!ws.dxVoice.isEmpty()) {
        // A missing name gives -1, and a match at 0 would be the entry for no voice. Both end at
        // entry 0.
        const int i = popDxVoice->findText(ws.dxVoice);
        popDxVoice->setCurrentIndex(i > 0 ? i : 0);
        // A voice this machine does not offer shows as none, and Save stores
        // what is shown.
        if (i <= 0)
            ws.dxVoice.clear();
    }
    sliderDxVoiceSpeed->setValue(int(ws.dxVoiceSpeed));
    // Adding 0.5 rounds to the nearest percent. 0.29 * 100 can come out just below 29, and plain
    // truncation would then set the slider to 28.
    sliderDxVoiceVolume->setValue(int(ws.dxVoiceVolume * 100 + 0.5));
    popDxVoiceRepeat->setCurrentIndex(ws.dxVoiceRepeatIdx);
}

} // namespace tvk::prefs
