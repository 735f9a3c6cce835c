// The SOTA CSV (version 2) lines made from logbook QSOs.
#include <functional>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include "platform/AtomicFile.h"
#include "app/exports/SotaWwffExport.h"
#include "app/exports/ui/SotaExportFlow.h"
#include "logbook/DateTVK.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::exports;
using logbook::QsoClass;

namespace {

// Both time fields come from the same instant, so they agree whichever one the export reads. The
// call and mode are read as Latin-1 but the note as UTF-8, which lets a test put umlauts into a
// note.
QsoClass qso(const char *call, const QDateTime &at, double kHz, const char *mode, const char *note = "")
{
    QsoClass q;
    q.callsign = QString::fromLatin1(call);
    q.dateTime = at;
    q.sqlDateTime = logbook::sqlDateTime(at);
    q.qrg = kHz;
    q.mode = QString::fromLatin1(mode);
    q.note = QString::fromUtf8(note);
    return q;
}

// Year and month are fixed at March 2024. The lines carry the time in the process zone, so utc(3,
// 9, 5) comes out as 03/03/24 and 0905 where that zone has no offset from UTC.
QDateTime utc(int d, int h, int mi) { return QDateTime(QDate(2024, 3, d), QTime(h, mi), Qt::UTC); }

// The options after a summit was typed: no user fields are mapped. withNote is left at its
// default, which the first case below shows to be off, since its note does not reach the line.
SotaOptions typedSummit(const char *summit = "DL/AL-001")
{
    SotaOptions o;
    o.myCallsign = QStringLiteral("DL1XX");
    o.ownSummit = QString::fromLatin1(summit);
    return o;
}

TEST(SotaExport, LinesForEachCase)
{
    // The expected line has no line end: makeSotaLines gives bare lines, and the CRLF shows up in
    // the output of makeSotaCsv.
    struct Case {
        const char *what;
        QsoClass q;
        SotaOptions options;
        const char *line;
    };
    // Lower case in the own call and blanks around the other summit are there on purpose: the line
    // must hold DL1XX/P and G/LD-003.
    QsoClass user = qso("DL1ABC", utc(3, 9, 5), 14062.0, "CW", " 73, nice , sig ");
    user.user_1 = QStringLiteral("dl1xx/p");
    user.user_2 = QStringLiteral("DM/BW-001");
    user.user_3 = QStringLiteral("  G/LD-003 ");
    // The typed summit must lose against a mapped field. If the word "ignored" turns up in a line,
    // the order of the two sources is wrong.
    SotaOptions mapped = typedSummit("ignored");
    // The order counts: own call, own summit, summit of the other station. They fill columns 2, 3
    // and 9 of the line.
    mapped.fields = {QStringLiteral("user_1"), QStringLiteral("user_2"), QStringLiteral("user_3")};
    mapped.withNote = true;
    // The options are the same as in mapped; what differs is the QSO noOwn. An empty own call
    // falls back to myCallsign, DL1XX, while an empty own summit stays empty and does not fall
    // back to the typed one.
    SotaOptions emptyOwnCall = mapped;
    QsoClass noOwn = user;
    noOwn.user_1.clear();
    noOwn.user_2.clear();
    SotaOptions noteOn = typedSummit();
    noteOn.withNote = true;

    // Each expected line has ten columns, so without a note it ends in a comma with nothing after
    // it. Commas inside a value become semicolons to keep that count. The frequency goes from kHz
    // to MHz with three decimals: 7032.25 gives 7.032MHz. The line break case turns
    // "two\r\nlines\nhere" into "two lines here", so a CR LF pair counts as one break.
    const QList<Case> cases = {
        {"typed summit, no summit field, no note", qso("DL1ABC", utc(3, 9, 5), 14062.0, "CW", "has note"), typedSummit(),
         "V2,DL1XX,DL/AL-001,03/03/24,0905,14.062MHz,CW,DL1ABC,,"},
        {"empty typed summit", qso("K1ABC", utc(3, 23, 59), 7032.25, "SSB"), typedSummit(""),
         "V2,DL1XX,,03/03/24,2359,7.032MHz,SSB,K1ABC,,"},
        {"note commas become semicolons, blanks trimmed", qso("DL1ABC", utc(3, 9, 5), 14062.0, "CW", " 73, nice , sig "),
         noteOn, "V2,DL1XX,DL/AL-001,03/03/24,0905,14.062MHz,CW,DL1ABC,,73; nice ; sig"},
        {"fields from the user fields", user, mapped,
         "V2,DL1XX/P,DM/BW-001,03/03/24,0905,14.062MHz,CW,DL1ABC,G/LD-003,73; nice ; sig"},
        {"empty own call and summit in the fields", noOwn, emptyOwnCall,
         "V2,DL1XX,,03/03/24,0905,14.062MHz,CW,DL1ABC,G/LD-003,73; nice ; sig"},
        {"line breaks stay inside the line", qso("DL1ABC", utc(3, 9, 5), 144300.0, "FM", "two\r\nlines\nhere"), noteOn,
         "V2,DL1XX,DL/AL-001,03/03/24,0905,144.300MHz,FM,DL1ABC,,two lines here"},
        {"a comma in a summit would shift the columns", qso("DL1ABC", utc(3, 9, 5), 10118.0, "CW"), typedSummit("DL/AL-001,x"),
         "V2,DL1XX,DL/AL-001;x,03/03/24,0905,10.118MHz,CW,DL1ABC,,"},
        {"only blanks are trimmed: a tab stays, a final line break goes", qso("DL1ABC", utc(3, 9, 5), 14062.0, "CW", "\t73 \n"),
         noteOn, "V2,DL1XX,DL/AL-001,03/03/24,0905,14.062MHz,CW,DL1ABC,,\t73"},
    };
    // Each QSO is exported alone and compared with a list of one, so an extra or missing line
    // fails as well as a wrong one.
    for (const Case &c : cases)
        EXPECT_EQ(makeSotaLines({c.q}, c.options), QStringList{QString::fromUtf8(c.line)}) << c.what;
}

TEST(SotaExport, TrimSpacesTakesOnlyBlanks)
{
    // The second pair is what separates trimSpaces from QString::trimmed(), which would take the
    // tabs too. A string of blanks alone ends up empty.
    const std::pair<QString, QString> trims[] = {
        {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {"    ", ""}, {"", ""}, {" x", "x"}};
    for (const auto &[in, out] : trims)
        EXPECT_EQ(trimSpaces(in), out) << in.toStdString();
}

TEST(SotaExport, FileIsInDateOrderWithCrlf)
{
    // The list starts with the latest QSO, from the 4th, so the output can be in date order only
    // if makeSotaCsv sorts it.
    const logbook::QsoList qsos = {qso("C3C", utc(4, 10, 0), 14062, "CW"), qso("A1A", utc(3, 8, 0), 7030, "CW", "Grüße"),
                                   qso("B2B", utc(3, 9, 0), 3560, "CW")};
    SotaOptions o = typedSummit();
    o.withNote = true;
    // The note must come out as UTF-8 bytes. The literal is broken before the last "e" because
    // that letter is a hex digit and would otherwise be read as part of the \x9f escape. The last
    // line ends in CRLF like the others.
    EXPECT_EQ(makeSotaCsv(qsos, o),
              QByteArray("V2,DL1XX,DL/AL-001,03/03/24,0800,7.030MHz,CW,A1A,,Gr\xc3\xbc\xc3\x9f" "e\r\n"
                         "V2,DL1XX,DL/AL-001,03/03/24,0900,3.560MHz,CW,B2B,,\r\n"
                         "V2,DL1XX,DL/AL-001,04/03/24,1000,14.062MHz,CW,C3C,,\r\n"));
    // Without QSOs there is no header or lone line end, just no bytes.
    EXPECT_TRUE(makeSotaCsv({}, o).isEmpty());
}

TEST(SotaExport, DateAndTimeInTheProcessZone)
{
    // The old value is kept because TZ belongs to the whole process and the other tests expect
    // their times without an offset.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // The C library takes over a changed TZ when tzset is called, so the call is needed here and
    // again after the old value is put back.
    tzset();
    // Tokyo is nine hours ahead of UTC: 23:30 on the 3rd becomes 08:30 on the 4th, so the date
    // column has to move along with the time.
    const QStringList lines = makeSotaLines({qso("JA1ABC", utc(3, 23, 30), 21062, "CW")}, typedSummit());
    // A null value means TZ was not set at all, which is not the same as set but empty, so it is
    // removed instead of written back. All of this happens before the comparison, and a failing
    // check leaves the zone as it was found.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_EQ(lines, QStringList{QStringLiteral("V2,DL1XX,DL/AL-001,04/03/24,0830,21.062MHz,CW,JA1ABC,,")});
}

TEST(SotaExport, WritesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/sota.csv");
    QString error;
    ASSERT_TRUE(platform::writeFileAtomically(path, "V2,a\r\n", &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("V2,a\r\n"));

    // The folder is not created on the way: a missing one makes the write fail, and the reason
    // goes into error.
    EXPECT_FALSE(platform::writeFileAtomically(dir.path() + QStringLiteral("/missing/sota.csv"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SotaExport, UserFieldValueByName)
{
    QsoClass q;
    q.user_1 = QStringLiteral("one");
    q.user_4 = QStringLiteral("four");
    EXPECT_EQ(userFieldValue(q, QStringLiteral("user_1")), u"one");
    EXPECT_EQ(userFieldValue(q, QStringLiteral("user_4")), u"four");
    // A name outside the user fields gives a null value, as does an empty name, so a field left
    // unmapped can be looked up without a check first.
    EXPECT_TRUE(userFieldValue(q, QStringLiteral("note")).isNull());
    EXPECT_TRUE(userFieldValue(q, QString()).isNull());
}

} // namespace

// ----- the questions and the save panel -----

namespace {

// Answers the modal dialogs in turn; each step gets the dialog on top. A
// dialog left open by a failed step is rejected after a while.
class DialogScript {
public:
    // Create the script before the call that opens the dialogs: exportSota returns only after its
    // questions are answered, and the timer then fires inside the event loop of the open dialog.
    // The connection needs no context object, since the timer is a member and goes with the
    // script.
    explicit DialogScript(QList<std::function<void(QWidget *)>> steps) : m_steps(std::move(steps))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            // The ten seconds count from the start of the script, not from the last step. From
            // then on any modal dialog is rejected, so a failed step ends in a failed test and not
            // in one that hangs.
            if (m_clock.elapsed() > 10000) {
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                return;
            }
            // A new dialog may sit where the last one was, and a file panel
            // is given out again for a later question: mark, with a mark of
            // this script's own, do not compare addresses.
            const int answered = w->property(m_mark.constData()).toInt();  // step + 1
            // A widget without the mark gives an invalid QVariant, whose toInt is 0. That is why
            // step 0 is stored as 1.
            if (answered > 0) {
                // Still open (the file panel may not take the name while it reads the folder): again.
                if (m_sinceAnswer.elapsed() > 200) {
                    // The clock restarts before the step runs, which leaves at least 200 ms
                    // between tries. A step can therefore run several times on one dialog and must
                    // bear repeating.
                    m_sinceAnswer.start();
                    m_steps[answered - 1](w);
                }
                return;
            }
            // A dialog beyond the last step gets no answer and is not put into seen; it stays open
            // until the time limit rejects it.
            if (m_next >= m_steps.size())
                return;
            // The mark and the class name are set down before the step, because the step may close
            // the dialog.
            w->setProperty(m_mark.constData(), m_next + 1);
            seen << QString::fromLatin1(w->metaObject()->className());
            m_sinceAnswer.start();
            // m_next has already moved on when the step is called, so a timer tick during the step
            // finds the right next one.
            m_steps[m_next++](w);
        });
        m_timer.start(20);
    }
    // Class names of the dialogs in the order they were first answered; repeated tries add
    // nothing. Tests compare it or print it when a path is wrong.
    QStringList seen;

private:
    QList<std::function<void(QWidget *)>> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceAnswer;
    int m_next = 0;
    inline static int s_scripts = 0;
    // Each script gets its own property name, such as scriptStep1 and then scriptStep2. A file
    // panel that comes back with the mark of an earlier script still looks unanswered to this one.
    const QByteArray m_mark = "scriptStep" + QByteArray::number(++s_scripts);
};

TEST(SotaExportFlow, CancelInTheSummitQuestionWritesNothing)
{
    DialogScript script({[](QWidget *w) { static_cast<QDialog *>(w)->reject(); }});
    // No fields are mapped, so the own summit has to be asked for, and that is the first question.
    const QString path = exportSota(nullptr, {qso("DL1ABC", utc(3, 9, 5), 14062, "CW")}, SotaFields{},
                                    QStringLiteral("DL1XX"), [](const QString &) {});
    EXPECT_TRUE(path.isEmpty());
    // Exactly one dialog was seen: after the cancel, neither the note question nor the save panel
    // came up.
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("QInputDialog")});
}

// The save panel answered with target. The panel reads folders in the
// background and may drop a name given too early: it is typed into the name
// field as a user would.
std::function<void(QWidget *)> savePanelAnswer(const QString &target)
{
    // target is captured by value, as the returned function runs after this one has ended. The
    // ASSERT macros leave with a plain return, which works here because the lambda returns
    // nothing.
    return [target](QWidget *w) {
        auto *f = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(f);
        // The object name of the name field in Qt's own file dialog.
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(target);
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file panel's own version still runs. If it refuses the name, the dialog stays open and
        // the script tries again.
        static_cast<QDialog *>(f)->accept();
    };
}

TEST(SotaExportFlow, AnswersGoIntoTheFile)
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/activation.csv");
    // The steps stand in the order of the questions: summit, note, file. Another order would hand
    // a step the wrong kind of dialog and fail its cast.
    DialogScript script({
        [](QWidget *w) {
            auto *d = qobject_cast<QInputDialog *>(w);
            ASSERT_TRUE(d);
            d->setTextValue(QStringLiteral("DL/AL-001"));
            d->accept();
        },
        [](QWidget *w) {
            auto *m = qobject_cast<QMessageBox *>(w);
            ASSERT_TRUE(m);
            m->button(QMessageBox::No)->click();
        },
        savePanelAnswer(target),
    });
    QString revealed;
    const QString path = exportSota(nullptr, {qso("DL1ABC", utc(3, 9, 5), 14062, "CW", "note")}, SotaFields{},
                                    QStringLiteral("DL1XX"), [&](const QString &p) { revealed = p; });
    ASSERT_EQ(path, target) << script.seen.join(u',').toStdString();
    // The path can come back before the file is on the disk. The reveal call follows the write, so
    // the file is read after that.
    ASSERT_TRUE(test::waitUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The QSO has a note, but the answer was No, so the last column is empty.
    EXPECT_EQ(f.readAll(), QByteArray("V2,DL1XX,DL/AL-001,03/03/24,0905,14.062MHz,CW,DL1ABC,,\r\n"));
}

// A file that cannot be written is named in an alert with its reason; the
// chosen path still comes back (the window then clears its selection), and
// nothing is shown in the file manager.
TEST(SotaExportFlow, AFailedWriteIsSaidAndNothingIsRevealed)
{
    // Nobody, not even root, creates files in /proc.
    const QString target = QStringLiteral("/proc/activation.csv");
    QString alertText, alertReason;
    DialogScript script({
        [](QWidget *w) {
            auto *d = qobject_cast<QInputDialog *>(w);
            ASSERT_TRUE(d);
            // The summit is accepted as offered; its value plays no part in this test.
            d->accept();
        },
        [](QWidget *w) {
            auto *m = qobject_cast<QMessageBox *>(w);
            ASSERT_TRUE(m);
            m->button(QMessageBox::No)->click();
        },
        savePanelAnswer(target),
        [&](QWidget *w) {
            auto *m = qobject_cast<QMessageBox *>(w);
            ASSERT_TRUE(m);
            // The texts are copied before the click, since the box may be gone afterwards.
            alertText = m->text();
            alertReason = m->informativeText();
            m->button(QMessageBox::Ok)->click();
        },
    });
    bool revealed = false;
    const QString path = exportSota(nullptr, {qso("DL1ABC", utc(3, 9, 5), 14062, "CW")}, SotaFields{},
                                    QStringLiteral("DL1XX"), [&](const QString &) { revealed = true; });
    EXPECT_EQ(path, target) << script.seen.join(u',').toStdString();
    // The alert may come after exportSota has returned. The script is still in scope, so its timer
    // answers the box while this waits.
    ASSERT_TRUE(test::waitUntil([&] { return !alertText.isEmpty(); }));
    EXPECT_EQ(alertText, "Error while saving file:");
    EXPECT_FALSE(alertReason.isEmpty());
    EXPECT_FALSE(revealed);
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
