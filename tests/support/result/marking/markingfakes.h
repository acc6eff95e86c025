/*
 * Stands in for the marking code's window: undo calls change state a test can inspect, while
 * prompts and the folder picker log their arguments and return values set beforehand.
 */
#pragma once

#include "result/marking/markinghost.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace velmor::test {

using namespace Qt::StringLiterals;

// A MarkingHost that records the undo button and history and answers the
// prompts from scripted values.
class FakeMarkingHost : public MarkingHost
{
public:
    void setUndoCommand(bool enabled, const QString &tip) override
    {
        undoEnabled = enabled;
        undoTooltip = tip;
    }
    void addUndoHistory(int id, const QString &caption, bool first) override
    {
        // An id added twice keeps one entry, with the later caption.
        history.insert(id, caption);
        lastFirst = first;
    }
    void removeUndoHistory(int id) override { history.remove(id); }
    QString commandCaption(int id) const override { return captions.value(id); }
    std::optional<QString> InputBoxWide(const QString &prompt, const QString &, const QString &def) override
    {
        prompts << prompt;
        defaults << def;
        // The answer isn't used up, so repeated prompts get the same one; left unset, it returns
        // nullopt.
        return answer;
    }
    QString SelectSingleFolder(const FolderPickerArgs &a) override
    {
        // Title "T" and start folder "/a" log as "T|/a|root" when startIsRoot is set, otherwise
        // with rootFolder last.
        chooser << a.title + u'|' + a.startFolder + u'|' + (a.startIsRoot ? u"root"_s : a.rootFolder);
        return chosenFolder;
    }

    bool undoEnabled = false, lastFirst = false;
    QString undoTooltip, chosenFolder;
    QMap<int, QString> history, captions;
    std::optional<QString> answer;
    QStringList prompts, defaults, chooser;
};

} // namespace velmor::test
