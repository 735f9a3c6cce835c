#pragma once
// Contacts the N1MM logger broadcasts (contactinfo, contactreplace,
// contactdelete) read into logbook terms. Pure: the resolver, the band plan
// and the logbook's user-field mapping come in through N1mmContext.
#include <QString>

#include <functional>
#include <optional>

#include "logbook/QsoClass.h"
#include "network/XmlTree.h"
#include "reference/CountryClass.h"

namespace tvk::network {

struct N1mmDelete {
    QString call;
    QString timestamp;  // "yyyy-MM-dd HH:mm:ss" as sent
};

// A contactdelete of the N1MM logger (app "N1MM") with both call and
// timestamp elements; nothing otherwise.
std::optional<N1mmDelete> readN1mmDelete(const XmlElement &root);

struct N1mmContext {
    std::function<reference::CountryClass(const QString &call)> resolve;
    std::function<QString(double kHz)> bandOf;
    // ADIF index mapped to user field n (1..4); see LogModel.
    std::function<qint64(int n)> userFieldMapping;
};

// The contact of a contactinfo (else contactreplace) from app "N1MM": call,
// frequency of at least 100 kHz, mode and a readable time stamp are needed.
std::optional<logbook::QsoClass> makeQsoFromN1mm(const XmlElement &root, const N1mmContext &context);

// True when the contact makeQsoFromN1mm reads is a contactreplace: the new
// version of a QSO N1MM (or a logger like it) edited.
bool isN1mmReplacement(const XmlElement &root);

// Puts text into the first user field mapped to adifIndex; false when none is.
bool putIntoUserField(logbook::QsoClass &qso, qint64 adifIndex, const QString &text,
                      const std::function<qint64(int n)> &mapping);

} // namespace tvk::network
