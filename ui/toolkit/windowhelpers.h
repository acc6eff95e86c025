#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QListWidget;
class QWidget;

namespace velmor {

// The program's loaded windows, by name (objectName), in load order. A window
// enters when it is translated on load (or registers itself) and leaves when
// it is destroyed or unregisters.
void RegisterLoadedForm(QWidget *form);
void UnregisterLoadedForm(QWidget *form);
QStringList LoadedFormNames();
// Loaded windows of that name, compared without regard to case.
qint32 FormCount(const QString &name);
bool IsFormLoaded(const QWidget *form);

// Restores a window's placement from the section's keys "<name>_...": only
// when "<name>_Init" is "1-2". A default left or top of -1 centres it; both
// flags false restore the whole placement (rectangle, flags, min/max points).
// A rectangle on no current screen moves onto the primary one.
void Load_Form_Position(QWidget *form, const QString &section, qint32 &left, qint32 &top, qint32 right,
    qint32 bottom, bool sizeOnly = false, bool positionOnly = false, const QString &iniFile = {});
// Writes the placement: the normal rectangle (outer frame), flags, min/max
// points, _ShowCmd 1 normal, 2 minimised, 3 maximised, _WindowState 0/1/2.
void Save_Form_Position(QWidget *form, const QString &section, const QString &iniFile = {});
// A top-level window and its minimum size made to fit the available area of its screen
// (the frame included), and the window moved inside it. Popups and tool tips are left alone.
void FitWindowToScreen(QWidget *window);
// Every top-level window is fitted so whenever it is shown: one installation per program.
void InstallScreenFit();

void SetRedrawOff(QWidget *window);
void SetRedrawOn(QWidget *window);
void MakeWindowTopMost(QWidget *window);
void MakeWindowNOTTopMost(QWidget *window);
// Nothing to initialise on Linux; kept for the start-up's call.
inline void InitCommonControlsXP() { }
// There is no taskbar window to find: 0, outputs unchanged.
inline quintptr GetTaskbarPosition(qint32 &, qint32 &, qint32 &, qint32 &, qint32 &)
{
    return 0;
}
// The cursor in the window's client coordinates, in twips when asked.
void Get_XY_Position(const QWidget *window, qint32 &x, qint32 &y, bool twips);
// The list item under the cursor: the nearest one, -1 for an empty list.
qint16 GetListboxItem(const QListWidget *list);
// The first checked button's index; 0 when none is checked.
qint16 GetOptionButtonSelectedIndex(const QList<QAbstractButton *> &buttons);

} // namespace velmor
