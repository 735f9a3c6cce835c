#pragma once
// The contest window's file panels. A panel that reads a file to guess its
// type opens and closes the open contest log in this process, and closing
// any descriptor of a file drops every lock this process holds on it: the
// log's locks are gone, another process that opens the log then takes it
// for unused and removes its write-ahead log under the running program.
// These panels name types by the file's extension only and never open it.
#include <QString>

class QFileDialog;

namespace tvk::contest {

// Makes a panel made elsewhere type its files by extension only (the
// window's own panels come from common/ui/FileDialogs.h).
void typeFilesByExtensionOnly(QFileDialog &panel);

} // namespace tvk::contest
