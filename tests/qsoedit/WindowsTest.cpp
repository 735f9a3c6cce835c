// The windows are thin: they open on a logbook, run the model's rules and
// show their results. These tests drive them through their public actions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QInputDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include "QsoEditTestSupport.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/SavedSearches.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/PredicateEditor.h"
#include "qsoedit/ui/SearchWindowMenus.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "qsoedit/ui/WinQsoSearch_Conroller.h"
#include "qsoedit/ui/WinSearch_Controller.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::qsoedit;

namespace {

struct WindowFixture : ::testing::Test {
    void SetUp() override
    {
        book = std::make_unique<test::StoredLogbook>(
            logbook::QsoList{test::fullQso(QStringLiteral("DL1ABC"), 1), test::fullQso(QStringLiteral("K1ABC"), 2)});
        auto &d = platform::UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), book->file.path);
        d.setString(QStringLiteral("LastUsedSearchPredicate"), QStringLiteral("callsign ENDSWITH 'ABC'"));
    }
    void TearDown() override { platform::UserDefaults::standard().removeObject(QStringLiteral("LogFileUrlStringSecured")); }
    std::unique_ptr<test::StoredLogbook> book;
};

} // namespace

TEST_F(WindowFixture, QsoSearchFindsAndMarksQsos)
{
    WinQsoSearch_Conroller w;
    w.buttonSearchPushed();  // the logbook is read off the main thread
    ASSERT_TRUE(test::waitUntil([&] { return w.tableQsos().size() == 2; }));
    QString title;
    EXPECT_TRUE(w.validateMenuItem(WinQsoSearch_Conroller::MenuItem::ExportAdif, &title));
    EXPECT_EQ(title, QStringLiteral("Export all QSOs as ADIF..."));
    EXPECT_FALSE(w.validateMenuItem(WinQsoSearch_Conroller::MenuItem::QsoEdit));
    EXPECT_TRUE(w.validateMenuItem(WinQsoSearch_Conroller::MenuItem::SelectOqrs));

    // A QSO logged elsewhere: the window searches again on the logbook's notice.
    logbook::QsoClass more = test::fullQso(QStringLiteral("W1ABC"), 3);
    ASSERT_GT(book->log->saveNewQSOtoLog(more), 0);
    EXPECT_TRUE(test::waitUntil([&] { return w.tableQsos().size() == 3; }));
}

TEST_F(WindowFixture, EditWindowSavesThroughTheModel)
{
    const auto stored = book->read().first();
    EditQSO_WinController w;
    w.setQsoToEdit(stored);
    QLineEdit *name = nullptr;
    for (auto *e : w.findChildren<QLineEdit *>())
        if (e->text() == stored.name)
            name = e;
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Erika"));
    emit name->textEdited(name->text());
    w.pushSavePushed();
    // Stored on a job: the window closes once it is written.
    EXPECT_TRUE(test::waitUntil([&] { return w.result() == QDialog::Accepted; }));
    EXPECT_EQ(book->read().first().name, QStringLiteral("Erika"));
}

// Every control of the edit window has a name for screen readers (and the
// scripts that drive it), the one its label shows; a typed US state is
// written in capitals, as the logging window writes it.
TEST_F(WindowFixture, EditWindowFieldsHaveNamesAndAUsStateIsCapitalised)
{
    logbook::QsoClass us = book->read().last();
    us.adif = 291;  // K1ABC as the United States
    EditQSO_WinController w;
    w.setQsoToEdit(us);
    w.show();
    QStringList unnamed, names;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (!c->isVisibleTo(&w) || !(qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) ||
                                     qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QAbstractButton *>(c)))
            continue;
        if (c->parentWidget() && qobject_cast<QAbstractSpinBox *>(c->parentWidget()))
            continue;  // the date picker's own text field: the picker is named
        // Here a combo box's accessible name is its text (its label is a
        // relation): the name it is given is checked, and its text field's.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
        const QString name = qobject_cast<QComboBox *>(c) ? c->accessibleName()
                             : a                          ? a->text(QAccessible::Name)
                                                          : QString();
        if (name.trimmed().isEmpty())
            unnamed << QString::fromLatin1(c->metaObject()->className());
        names << name;
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u' ').toStdString();
    for (const char *n : {"Callsign", "Frequency", "Mode", "RST sent", "State", "County", "Locator", "Note", "Date/Time"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;

    QLineEdit *state = nullptr;
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        if (e->accessibleName() == QLatin1String("State"))
            state = e;
    ASSERT_NE(state, nullptr);
    state->setText(QStringLiteral("Al"));
    emit state->textEdited(state->text());
    emit state->editingFinished();
    EXPECT_EQ(state->text(), QStringLiteral("AL"));
    w.pushSavePushed();
    EXPECT_TRUE(test::waitUntil([&] { return w.result() == QDialog::Accepted; }));
    EXPECT_EQ(book->read().last().state, QStringLiteral("AL"));
}

// A call typed in lower case is written in capitals, as the logging window
// writes it; a lower-case call in the log would match no look-up or upload.
TEST_F(WindowFixture, EditWindowWritesATypedCallInCapitals)
{
    EditQSO_WinController w;
    w.setQsoToEdit(book->read().first());
    w.show();
    QLineEdit *call = nullptr;
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        if (e->accessibleName() == QLatin1String("Callsign"))
            call = e;
    ASSERT_NE(call, nullptr);
    call->setFocus();
    call->clear();
    QTest::keyClicks(call, QStringLiteral("ea8zzz"));
    EXPECT_EQ(call->text(), QStringLiteral("EA8ZZZ"));
    w.pushSavePushed();
    EXPECT_TRUE(test::waitUntil([&] { return w.result() == QDialog::Accepted; }));
    const auto saved = book->read().first();
    EXPECT_EQ(saved.callsign, QStringLiteral("EA8ZZZ"));
    EXPECT_EQ(saved.prefix, QStringLiteral("EA8"));
}

// A mode typed letter by letter stays in the mode field; the reports follow
// it, and the sent report takes the focus only once a mode is chosen.
TEST_F(WindowFixture, AModeTypedIntoEitherEditWindowStaysWhole)
{
    auto typeMode = [](QWidget &w) -> QComboBox * {
        w.show();
        QComboBox *mode = nullptr;
        for (auto *c : w.findChildren<QComboBox *>())
            if (c->isEditable() && c->findText(QStringLiteral("CW")) >= 0 && c->findText(QStringLiteral("SSB")) >= 0)
                mode = c;
        if (!mode)
            return nullptr;
        mode->lineEdit()->setFocus();
        mode->lineEdit()->clear();
        QTest::keyClicks(mode->lineEdit(), QStringLiteral("SSB"));
        return mode;
    };
    const auto stored = book->read();
    EditQSO_WinController one;
    one.setQsoToEdit(stored.first());
    QComboBox *mode = typeMode(one);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), QStringLiteral("SSB"));
    EXPECT_EQ(one.model().text(EditField::Mode), QStringLiteral("SSB"));
    EXPECT_EQ(one.model().text(EditField::RstTx), QStringLiteral("59"));
    EXPECT_EQ(one.model().text(EditField::RstRx), QStringLiteral("59"));
    auto inMode = [](QWidget *focus, QComboBox *mode) { return focus == mode || focus == mode->lineEdit(); };
    EXPECT_TRUE(inMode(one.focusWidget(), mode));

    WinEditMultiQso_WinController multi;
    multi.setQsosToEdit(stored);
    mode = typeMode(multi);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), QStringLiteral("SSB"));
    EXPECT_EQ(multi.model().text(MultiField::Mode), QStringLiteral("SSB"));
    EXPECT_EQ(multi.model().text(MultiField::RstTx), QStringLiteral("59"));
    EXPECT_TRUE(inMode(multi.focusWidget(), mode));
}

TEST_F(WindowFixture, MultiEditAndEntityWindowsOpen)
{
    WinEditMultiQso_WinController multi;
    multi.setQsosToEdit(book->read());
    EXPECT_FALSE(multi.model().perStationFieldsEnabled());
    multi.pushSavePushed();
    // Stored on a job: the window closes once it is written.
    EXPECT_TRUE(test::waitUntil([&] { return multi.result() == QDialog::Accepted; }));

    WinSearch_Controller entity;
    QPushButton *search = nullptr;
    for (auto *b : entity.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Search"))
            search = b;
    ASSERT_NE(search, nullptr);
    // The search waits for the whole log, read in the background.
    ASSERT_TRUE(test::waitUntil([&] { return search->isEnabled(); }));
    entity.pushDxSearchPushed();
    EXPECT_TRUE(entity.validateMenuItem(WinSearch_Controller::MenuItem::SelectOqrs));  // the QSO list is not empty
}

// The multi-QSO edit's satellite and county controls show what Save writes:
// a typed satellite mode is the mode saved, "No Satellite" empties the mode and
// the band, and the county caption greys out with its disabled pop-up.
TEST_F(WindowFixture, MultiEditSatelliteAndCountyControlsShowWhatIsSaved)
{
    WinEditMultiQso_WinController multi;
    multi.setQsosToEdit(book->read());
    QComboBox *name = nullptr, *mode = nullptr, *rx = nullptr;
    for (auto *c : multi.findChildren<QComboBox *>()) {
        if (c->findText(QStringLiteral("No Satellite")) == 0) name = c;
        if (c->findText(QStringLiteral("HV")) == 0) mode = c;
        if (c->findText(QStringLiteral("160m")) == 0) rx = c;
    }
    ASSERT_TRUE(name && mode && rx);
    auto *county = multi.findChild<QLabel *>(QStringLiteral("labelCounty"));
    ASSERT_NE(county, nullptr);
    EXPECT_FALSE(county->isEnabled());  // neither QSO's entity has a county list

    const int unknown = name->findText(QStringLiteral("Unknown Satellite"));
    name->setCurrentIndex(unknown);
    emit name->activated(unknown);
    EXPECT_TRUE(mode->isEnabled());
    mode->setEditText(QStringLiteral("VU"));
    EXPECT_EQ(multi.model().text(MultiField::SatMode), QStringLiteral("VU"));
    const int twoMetres = rx->findText(QStringLiteral("2m"));
    rx->setCurrentIndex(twoMetres);
    emit rx->activated(twoMetres);
    EXPECT_EQ(multi.model().satRxBand(), QStringLiteral("2m"));

    name->setCurrentIndex(0);
    emit name->activated(0);
    EXPECT_EQ(mode->currentText(), QString());
    EXPECT_EQ(rx->currentIndex(), -1);
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(rx->isEnabled());
}

// What each search mode lets the operator choose: the confirmation kinds
// (with their caption) and the dates, which the credit mode unticks.
TEST_F(WindowFixture, EntitySearchModesEnableTheirControls)
{
    WinSearch_Controller w;
    auto *mode = w.findChild<QComboBox *>(QStringLiteral("popSearch"));
    auto *kind = w.findChild<QComboBox *>(QStringLiteral("popQsl"));
    auto *caption = w.findChild<QLabel *>(QStringLiteral("labelQsl"));
    auto *start = w.findChild<QCheckBox *>(QStringLiteral("checkStartDate"));
    auto *end = w.findChild<QCheckBox *>(QStringLiteral("checkEndDate"));
    auto *startPicker = w.findChild<QDateEdit *>(QStringLiteral("pickerStartDate"));
    auto *endPicker = w.findChild<QDateEdit *>(QStringLiteral("pickerEndDate"));
    ASSERT_TRUE(mode && kind && caption && start && end && startPicker && endPicker);
    // The logbook is read in the background; the test ends after it.
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Search") && b->isEnabled())
                return true;
        return false;
    }));
    auto kindEnabled = [&](int i) {
        auto *m = qobject_cast<QStandardItemModel *>(kind->model());
        return m && m->item(i) && m->item(i)->isEnabled();
    };
    // The opening state is the worked mode's.
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_FALSE(caption->isEnabled());
    EXPECT_EQ(kind->currentIndex(), -1);

    struct Case {
        int mode;
        bool kindOn;
        QString kindsOn;  // positions 0 to 5
        bool datesOn;
    };
    const Case cases[] = {
        {1, true, QStringLiteral("111111"), true},  {3, true, QStringLiteral("111001"), true},
        {4, true, QStringLiteral("111001"), true},  {5, true, QStringLiteral("111000"), false},
        {2, false, QString(), true},                {0, false, QString(), true},
    };
    for (const Case &c : cases) {
        start->setChecked(true);
        kind->setCurrentIndex(c.kindOn ? 2 : kind->currentIndex());
        mode->setCurrentIndex(c.mode);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(kind->isEnabled(), c.kindOn);
        EXPECT_EQ(caption->isEnabled(), c.kindOn);
        EXPECT_EQ(kind->currentIndex(), c.kindOn ? 0 : -1);
        for (int i = 0; c.kindOn && i < 6; ++i)
            EXPECT_EQ(kindEnabled(i), c.kindsOn[i] == QLatin1Char('1')) << "kind " << i;
        for (QWidget *date : {static_cast<QWidget *>(start), static_cast<QWidget *>(end),
                              static_cast<QWidget *>(startPicker), static_cast<QWidget *>(endPicker)})
            EXPECT_EQ(date->isEnabled(), c.datesOn);
        // The credit mode clears the start box; the others keep it.
        EXPECT_EQ(start->isChecked(), c.datesOn);
    }
}

// Without a user field for the own summit the SOTA export asks for it first;
// its answer button reads "Okay", and Cancel ends the export.
TEST_F(WindowFixture, SotaExportAsksForTheOwnSummit)
{
    WinQsoSearch_Conroller w;
    w.buttonSearchPushed();  // the logbook is read off the main thread
    ASSERT_TRUE(test::waitUntil([&] { return w.tableQsos().size() == 2; }));
    auto *table = w.findChild<QTableView *>(QStringLiteral("tableLog"));
    if (!table)
        for (auto *t : w.findChildren<QTableView *>())
            if (t->model() && t->model()->rowCount() == 2)
                table = t;
    ASSERT_NE(table, nullptr);
    table->selectRow(0);
    ASSERT_EQ(w.selectedQsos().size(), 1);
    QString okText, label;
    bool asked = false;
    // The question comes once the logbook's own call and fields are read, off the main thread.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *ask = qobject_cast<QInputDialog *>(top); ask && ask->isVisible()) {
                asked = true;
                label = ask->labelText();
                okText = ask->okButtonText();
                ask->reject();
            }
        }
    });
    poll.start(10);
    w.menuLogbookExportSota();
    EXPECT_TRUE(test::waitUntil([&] { return asked; }));
    poll.stop();
    EXPECT_EQ(label, QStringLiteral("What was your SOTA reference number?"));
    EXPECT_EQ(okText, QStringLiteral("Okay"));
    // No further question and no save panel after Cancel.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top != &w && top->isWindow() && top->inherits("QDialog"))
            << qPrintable(top->metaObject()->className());
}

// The main menu's items act on the search window in front: its rules enable
// and title them, its actions run; items it has not stay the logging window's.
TEST_F(WindowFixture, MainMenuItemsReachTheSearchWindowInFront)
{
    WinQsoSearch_Conroller w;
    w.buttonSearchPushed();  // the logbook is read off the main thread
    ASSERT_TRUE(test::waitUntil([&] { return w.tableQsos().size() == 2; }));
    QTableView *table = nullptr;
    for (auto *t : w.findChildren<QTableView *>())
        if (t->model() && t->model()->rowCount() == 2)
            table = t;
    ASSERT_NE(table, nullptr);

    struct Case {
        const char *action;
        bool withoutSelection, withSelection;
        const char *titleWithout, *titleWith;
    };
    const Case cases[] = {
        {"menuLogExportAdif", true, true, "Export all QSOs as ADIF...", "Export selected QSOs as ADIF..."},
        {"menuLogExportAdx", true, true, "Export all QSOs as ADX...", "Export selected QSOs as ADX..."},
        {"menuQsoEdit", false, true, "", ""},
        {"menuQsoDelete", false, true, "", ""},
        {"menuQsoColorCode", false, true, "", ""},
        {"menuQslResendPaper", false, true, "", ""},
        {"menuQslMarkDoNotSend", false, true, "", ""},
        {"menuLogbookExportSota", false, true, "", ""},
        {"menuLogClearFields", false, true, "", ""},
        {"menuQsoSelectOqrs", true, true, "", ""},
    };
    for (bool selected : {false, true}) {
        table->clearSelection();
        if (selected)
            table->selectRow(1);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.action) + (selected ? " with a selection" : " without"));
            const auto v = searchMenuVerdict(&w, QString::fromLatin1(c.action));
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->enabled, selected ? c.withSelection : c.withoutSelection);
            EXPECT_EQ(v->title, QString::fromLatin1(selected ? c.titleWith : c.titleWithout));
        }
    }
    // Items the window has not are left to the logging window.
    for (const char *action : {"menuQsoShowDupes", "menuQsoAddDataQrz", "menuQslLotwOut", ""}) {
        EXPECT_FALSE(searchMenuVerdict(&w, QString::fromLatin1(action)).has_value()) << action;
        EXPECT_FALSE(performSearchMenuAction(&w, QString::fromLatin1(action), 0)) << action;
    }

    // The colour item's tag is the code; it reaches the selected QSO only.
    const QString call = w.tableQsos().at(1).callsign;
    auto codes = [&] {
        QMap<QString, qint64> byCall;
        for (const auto &q : book->read())
            byCall[q.callsign] = q.colorCode;
        return byCall;
    };
    QMap<QString, qint64> expected = codes();
    expected[call] = expected[call] == 4 ? 5 : 4;
    EXPECT_TRUE(performSearchMenuAction(&w, QStringLiteral("menuQsoColorCode"), quint64(expected[call])));
    EXPECT_EQ(codes(), expected);
    // Without a selection the item does nothing, though the window answers it.
    table->clearSelection();
    EXPECT_TRUE(performSearchMenuAction(&w, QStringLiteral("menuQsoColorCode"), 9));
    EXPECT_EQ(codes(), expected);
    table->selectRow(0);
    EXPECT_TRUE(performSearchMenuAction(&w, QStringLiteral("menuLogClearFields"), 0));
    EXPECT_FALSE(table->selectionModel()->hasSelection());

    WinSearch_Controller entity;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *b : entity.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Search") && b->isEnabled())
                return true;
        return false;
    }));
    entity.pushDxSearchPushed();
    const auto map = searchMenuVerdict(&entity, QStringLiteral("menuQsoShowOnMap"));
    ASSERT_TRUE(map.has_value());
    EXPECT_TRUE(map->enabled);
    EXPECT_EQ(map->title, QStringLiteral("Show entities on map"));
    const auto exportAll = searchMenuVerdict(&entity, QStringLiteral("menuLogExportAdif"));
    ASSERT_TRUE(exportAll.has_value());
    EXPECT_EQ(exportAll->title, QStringLiteral("Export all QSOs as ADIF..."));
    const auto clear = searchMenuVerdict(&entity, QStringLiteral("menuLogClearFields"));
    ASSERT_TRUE(clear.has_value());
    EXPECT_FALSE(clear->enabled);
    // The entity window edits and deletes nothing.
    for (const char *action : {"menuQsoEdit", "menuQsoDelete", "menuLogbookExportSota", "menuQslPaperQslOut"})
        EXPECT_FALSE(searchMenuVerdict(&entity, QString::fromLatin1(action)).has_value()) << action;

    EXPECT_TRUE(isSearchWindow(&w));
    EXPECT_TRUE(isSearchWindow(&entity));
    EXPECT_FALSE(isSearchWindow(nullptr));
    QWidget other;
    EXPECT_FALSE(isSearchWindow(&other));
    EXPECT_FALSE(searchMenuVerdict(&other, QStringLiteral("menuLogExportAdif")).has_value());
}

// The saved searches: a header click sorts the list itself (both ways); after
// a delete nothing stays selected, so the editor shows no other search than
// the table, and "+" appends.
TEST_F(WindowFixture, SavedSearchesSortByTheirHeaderAndAddAfterADelete)
{
    QList<logbook::PairClass> stored;
    for (const char *name : {"Bravo", "Charlie", "Alpha"})
        stored << logbook::PairClass::initWithValue(QStringLiteral("callsign == '%1'").arg(QLatin1String(name)),
                                                    QLatin1String(name));
    ASSERT_TRUE(SavedSearches::storeSavedSearches(stored));
    WinQsoSearch_Conroller w;
    auto *table = w.findChild<QTableWidget *>(QStringLiteral("tablePredicate"));
    auto *editor = w.findChild<PredicateEditor *>(QStringLiteral("pEditor"));
    auto *add = w.findChild<QPushButton *>(QStringLiteral("buttonAdd"));
    auto *remove = w.findChild<QPushButton *>(QStringLiteral("buttonDelete"));
    ASSERT_TRUE(table && editor && add && remove);
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, 0)->text();
        return out.join(' ').toStdString();
    };
    EXPECT_EQ(names(), "Bravo Charlie Alpha");
    // As the operator clicks the header.
    const auto clickHeader = [&] {
        QHeaderView *header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    };
    w.show();
    clickHeader();
    EXPECT_EQ(names(), "Alpha Bravo Charlie");
    table->selectRow(2);
    EXPECT_EQ(editor->predicateText().toStdString(), "callsign == 'Charlie'");
    clickHeader();
    EXPECT_EQ(names(), "Charlie Bravo Alpha");
    // The selected search went along.
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().first().row(), 0);

    table->selectRow(1);
    EXPECT_EQ(editor->predicateText().toStdString(), "callsign == 'Bravo'");
    remove->click();
    EXPECT_EQ(names(), "Charlie Alpha");
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    add->click();
    EXPECT_EQ(names(), "Charlie Alpha New Query");
    w.close();
    QStringList kept;
    for (const auto &p : SavedSearches::loadSavedSearches())
        kept << p.key;
    EXPECT_EQ(kept, QStringList({"Charlie", "Alpha", "New Query"}));
    platform::UserDefaults::standard().removeObject(QStringLiteral("OwnSearchPredicates"));
}

namespace {
// The text of the next modal alert, answered with its default button.
struct NextAlert {
    NextAlert()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen = box->text() + u'|' + box->informativeText();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start();
    }
    QTimer timer;
    QString seen;
};
} // namespace

// A QSO deleted while it is open for editing, and a new one logged meanwhile:
// the logbook hands the newest row's id to the new QSO. Saving the edit must
// not write onto that other QSO; it is refused with the reason, and every
// writer of the search windows keeps to the same rule.
TEST_F(WindowFixture, AnEditOfADeletedQsoNeverLandsOnTheQsoLoggedInItsPlace)
{
    enum class Writer { EditWindow, MultiEditWindow, QslMark };
    for (Writer writer : {Writer::EditWindow, Writer::MultiEditWindow, Writer::QslMark}) {
        SCOPED_TRACE(int(writer));
        SetUp();
        const logbook::QsoList opened = book->read();
        ASSERT_EQ(opened.size(), 2);
        const logbook::QsoClass last = opened.last();
        ASSERT_TRUE(book->log->deleteQSOs({last}));
        logbook::QsoClass newer = test::fullQso(QStringLiteral("ON4NEW"), 7);
        ASSERT_EQ(book->log->saveNewQSOtoLog(newer), last.rowid);  // the id is handed on
        const logbook::QsoClass before = book->read().last();

        NextAlert alert;
        QString error;
        bool refused = false;
        if (writer == Writer::EditWindow) {
            EditQSO_WinController w;
            w.setQsoToEdit(last);
            QLineEdit *name = nullptr;
            for (auto *e : w.findChildren<QLineEdit *>())
                if (e->text() == last.name)
                    name = e;
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("Erika"));
            emit name->textEdited(name->text());
            w.pushSavePushed();
            // The answer of the job: the window's alert, or its closing.
            EXPECT_TRUE(test::waitUntil([&] { return !alert.seen.isEmpty() || w.result() == QDialog::Accepted; }));
            refused = w.result() != QDialog::Accepted;
            error = alert.seen;
        } else if (writer == Writer::MultiEditWindow) {
            WinEditMultiQso_WinController w;
            w.setQsosToEdit(opened);
            w.model().textChanged(MultiField::Note, QStringLiteral("edited"));
            w.pushSavePushed();
            EXPECT_TRUE(test::waitUntil([&] { return !alert.seen.isEmpty() || w.result() == QDialog::Accepted; }));
            refused = w.result() != QDialog::Accepted;
            error = alert.seen;
            EXPECT_EQ(book->read().first().note, opened.first().note) << "one save, one transaction";
        } else {
            logbook::QsoList qsos = {last};
            refused = !ResultActions::applyQslMark(*book->log, qsos, ResultActions::QslMark::QslAgain, &error);
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(error.contains(QStringLiteral("no longer in the logbook"))) << error.toStdString();
        const logbook::QsoClass after = book->read().last();
        EXPECT_EQ(after.callsign, QStringLiteral("ON4NEW"));
        EXPECT_EQ(after.name, before.name);
        EXPECT_EQ(after.note, before.note);
        EXPECT_EQ(after.qsl, before.qsl);
    }
}

// A multi-QSO save announces every QSO to the other stations as deleted and
// logged again, changed or not; one of them deleted here since the window
// opened must not be announced (the stations would log it again): the save is
// refused with the reason, and nothing is announced.
TEST_F(WindowFixture, AMultiEditSaveNeverAnnouncesAQsoDeletedMeanwhile)
{
    const logbook::QsoList opened = book->read();
    ASSERT_TRUE(book->log->deleteQSOs({opened.first()}));
    test::NotificationRecorder rec({notif::LogDataChanged, notif::TcpInfoQsosDeleted, notif::TcpInfoQsosLogged});
    NextAlert alert;
    WinEditMultiQso_WinController w;
    w.setQsosToEdit(opened);
    w.pushSavePushed();  // nothing typed
    EXPECT_TRUE(test::waitUntil([&] { return !alert.seen.isEmpty() || w.result() == QDialog::Accepted; }));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(alert.seen.contains(QStringLiteral("no longer in the logbook"))) << alert.seen.toStdString();
    test::settleEvents(50);
    EXPECT_TRUE(rec.seen.isEmpty()) << rec.seen.join(u' ').toStdString();
    ASSERT_EQ(book->read().size(), 1);
    EXPECT_EQ(book->read().first().callsign, opened.last().callsign);
}
