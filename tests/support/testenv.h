#pragma once

#include <QString>

class QWidget;

namespace velmor::test {

// Folder for artefacts a person may want to look at (window grabs): build/test-output.
QString testOutputDir();

// Saves what the widget shows as build/test-output/<name>.png; returns the path.
QString saveGrab(QWidget *widget, const QString &name);

} // namespace velmor::test
