#pragma once

#include "main/setup/setupstate.h"

#include <QList>
#include <QString>

namespace velmor {

// The single keys of the method page and of the other option pages, in the
// order in which the save writes them.
const QList<SettingsKey> &MethodKeys();
const QList<SettingsKey> &GeneralKeys();
// The key names in the order in which the load applies them.
const QStringList &MethodLoadOrder();
const QStringList &GeneralLoadOrder();

const SettingsKey *FindSettingsKey(const QString &key);

// The keys beside the tables, in load order: the date and size filters, each
// filter list's use and pattern options, the source list's compare mode and
// junction choice, and a filter list's include/exclude choice.
QList<SettingsKey> DateAndSizeKeys();
QList<SettingsKey> FileFilterKeys();
QList<SettingsKey> FolderFilterKeys();
SettingsKey SourceModeKey();
SettingsKey JunctionKey();
SettingsKey FilterModeKey(bool folderList);

} // namespace velmor
