#pragma once
// What the grid-square contest tests share: the received square's validity
// over a table of texts, and the sent square and start warning over a
// table of own locators.
#include <gtest/gtest.h>

#include <initializer_list>

#include "contest/harness/ModuleHarness.h"

namespace tvk::test {

struct GridValidityRow {
    const char *rx;
    bool valid;
};

// m1IsValidForQso of `base` with each received text.
inline void expectSquareValidity(ModuleHarness &h, HQ base, std::initializer_list<GridValidityRow> rows)
{
    for (const GridValidityRow &row : rows) {
        base.rx = row.rx;
        contest::C_QsoClass q = h.record(base);
        EXPECT_EQ(h.module().m1IsValidForQso(q), row.valid) << row.rx;
    }
}

struct GridSentRow {
    const char *own;
    const char *sent;
    bool alert;
};

// A log with the own square in the settings row `setting`: the exchange
// sent and whether the start warning comes.
inline void expectSentSquares(const ModuleFactory &factory, const QString &setting,
                              std::initializer_list<GridSentRow> rows)
{
    for (const GridSentRow &row : rows) {
        ModuleHarness h(factory, {{setting, QString::fromLatin1(row.own)}});
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(row.sent)) << row.own;
        EXPECT_EQ(h.module().showAlertAfterStart().has_value(), row.alert) << row.own;
    }
}

} // namespace tvk::test
