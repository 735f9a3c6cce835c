// Who keyed the transmitter: a source that goes unkeys what it keyed, and
// leaves alone a transmission that another source started after it.
#include <gtest/gtest.h>

#include <QObject>

#include "common/PttClaim.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

using namespace tvk;
using common::PttClaim;

TEST(PttClaim, aSourceThatGoesUnkeysOnlyWhatItKeyedLast)
{
    struct Step {
        char who;     // 'a' or 'b'
        char action;  // 'k' key, 'r' receive, 'x' the source goes
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
        QList<int> road;  // what reached the radio
        bool oneProgram = false;  // a and b are two roads of one program
    } cases[] = {
        {"keyed then gone", {{'a', 'k'}, {'a', 'x'}}, {1, 0}},
        {"unkeyed before it went", {{'a', 'k'}, {'a', 'r'}, {'a', 'x'}}, {1, 0}},
        {"never keyed", {{'a', 'r'}, {'a', 'x'}}, {0}},
        {"another keyed later", {{'a', 'k'}, {'b', 'k'}, {'a', 'x'}}, {1, 1}},
        {"the later one goes too", {{'a', 'k'}, {'b', 'k'}, {'a', 'x'}, {'b', 'x'}}, {1, 1, 0}},
        {"the later one went first", {{'a', 'k'}, {'b', 'k'}, {'b', 'x'}, {'a', 'x'}}, {1, 1, 0}},
        {"released twice", {{'a', 'k'}, {'a', 'x'}, {'a', 'x'}}, {1, 0}},
        {"one program, the earlier road goes", {{'a', 'k'}, {'b', 'k'}, {'a', 'x'}}, {1, 1, 0}, true},
        {"one program, the later road goes", {{'a', 'k'}, {'b', 'k'}, {'b', 'x'}}, {1, 1, 0}, true},
    };
    for (const auto &c : cases) {
        QList<int> road;
        int roadKey = 0;
        auto a = std::make_unique<PttClaim>(&roadKey, [&](bool on) {
            road << int(on);
            return true;
        });
        auto b = std::make_unique<PttClaim>(&roadKey, [&](bool on) {
            road << int(on);
            return true;
        });
        a->setProgram(QStringLiteral("process 1"));
        b->setProgram(QString::fromLatin1(c.oneProgram ? "process 1" : "process 2"));
        for (const Step &s : c.steps) {
            PttClaim &claim = s.who == 'a' ? *a : *b;
            if (s.action == 'k')
                claim.key(true);
            else if (s.action == 'r')
                claim.key(false);
            else
                claim.release();
        }
        EXPECT_EQ(road, c.road) << c.name;
        // A claim that still holds the transmitter unkeys when it ends.
        const bool held = a->holds() || b->holds();
        a.reset();
        b.reset();
        EXPECT_EQ(road, held ? c.road + QList<int>{0} : c.road) << c.name << ": when the claims end";
    }
}

TEST(PttClaim, theActiveRadiosRoadIsTheSwitchPttNotificationAndAClaimEndsUnkeyed)
{
    QObject owner;
    QList<int> posted;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SwitchPtt,
                                                              [&](const QVariant &v) { posted << v.toInt(); });
    {
        PttClaim claim;
        claim.key(true);
        EXPECT_TRUE(claim.holds());
    }
    EXPECT_EQ(posted, (QList<int>{1, 0}));
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

// A program keying by its own road and by the "SwitchPtt" road at once:
// whichever of its links ends, both end; another program's keying stays.
TEST(PttClaim, aProgramsRoadsEndTogether)
{
    QObject owner;
    QList<int> posted, own;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SwitchPtt,
                                                              [&](const QVariant &v) { posted << v.toInt(); });
    for (const bool ownRoadGoes : {true, false}) {
        posted.clear();
        own.clear();
        int roadKey = 0;
        auto link = std::make_unique<PttClaim>(&roadKey, [&](bool on) {
            own << int(on);
            return true;
        });
        auto status = std::make_unique<PttClaim>();
        PttClaim other(&roadKey, [&](bool on) {
            own << int(on);
            return true;
        });
        link->setProgram(QStringLiteral("process 7"));
        status->setProgram(QStringLiteral("process 7"));
        other.setProgram(QStringLiteral("process 8"));
        link->key(true);
        status->key(true);
        (ownRoadGoes ? link : status).reset();
        EXPECT_EQ(own, (QList<int>{1, 0})) << ownRoadGoes;
        EXPECT_EQ(posted, (QList<int>{1, 0})) << ownRoadGoes;
        EXPECT_FALSE((ownRoadGoes ? status : link)->holds());
        // A program that keys later on the same road is not ended by the first.
        other.key(true);
        (ownRoadGoes ? status : link).reset();
        EXPECT_TRUE(other.holds());
        EXPECT_EQ(own, (QList<int>{1, 0, 1})) << ownRoadGoes;
        other.key(false);
    }
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}
