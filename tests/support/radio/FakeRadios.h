#pragma once
// The fakes by protocol name, for the fakeradio command and table tests.
#include <QStringList>

#include <memory>

#include "support/radio/FakeRadio.h"

namespace tvk::test {

// "civ", and the names listed by fakeRadioProtocols().
std::unique_ptr<FakeRadio> makeFakeRadio(const QString &protocol, const FakeRadioOptions &options);
QStringList fakeRadioProtocols();

} // namespace tvk::test
