#pragma once

// A recording search window for tests: it keeps what the run shows and runs
// a script at the Nth pump or pause wait, so tests press run buttons at a
// chosen moment. Message boxes are answered by a ScriptedMsgBox.

#include "search/run/searchwindow.h"

#include <QStringList>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace velmor::test {

// Records what the run shows and runs a script at the Nth pump.
class FakeSearchWindow final : public HeadlessSearchWindow
{
public:
    void setLabel(RunLabel label, const QString &text) override { labels[label] = text; }
    void setStopCaption(int index, const QString &caption, bool bold) override
    {
        stopCaptions << QString::number(index) + u':' + caption + (bold ? u"*"_s : QString());
    }
    void processEvents() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    void waitEvents(int) override
    {
        ++waits;
        if (onWait)
            onWait(waits);
    }
    void Init_CreateSourceFolderMenu(qint32 n, const QString &path) override
    {
        menus << QString::number(n) + u' ' + path;
        if (onMenu)
            onMenu();
    }
    void appendLogLine(const QString &line) override { pane << line; }
    void setStatusPane(int pane, const QString &text) override { status[pane] = text; }
    bool playSoundChecked() const override { return playSound; }
    bool saveReportChecked() const override { return saveReport; }
    qint32 actionAfterSearch() const override { return action; }
    void PlaySoundFile(const QString &file) override { played << file; }
    bool Report_Save(bool, bool autoSave) override
    {
        saves += autoSave ? 1 : 0;
        return true;
    }
    void DisableControls(bool, bool) override { ++busy; }
    void EnableControls() override { --busy; }

    std::map<RunLabel, QString> labels;
    QStringList stopCaptions, menus, pane, played;
    std::map<int, QString> status;
    int pumps = 0, waits = 0, saves = 0, busy = 0;
    bool playSound = false, saveReport = false;
    qint32 action = 0;
    std::function<void(int)> onPump, onWait;
    std::function<void()> onMenu;
};

} // namespace velmor::test
