/*
 * Fills a rich text box for the preview, a file by the format, start text and size text of a plan,
 * the log with fixed arguments.
 */
#include "preview/previewtextview.h"

#include "preview/previewpages.h"
#include "ui/toolkit/richtextload.h"

using namespace Qt::StringLiterals;

namespace velmor {

QString LoadWordPadView(RichTextBox &box, const QString &path, const QString &key, qint64 size)
{
    const WordPadPlan plan = PlanWordPad(path, key, size);
    // Over the limit neither path nor size is handed on.
    if (plan.overLimit)
        RTB_LoadText(box, QString(), 0, 1, false, plan.startText, false);
    else
        RTB_LoadText(box, path, size, plan.loadFormat, false, plan.startText, plan.isRtf);
    return plan.sizeText;
}

void LoadLogView(RichTextBox &box, const QString &logFile)
{
    RTB_LoadText(box, logFile, 0, 2, false, u"..."_s, false);
}

} // namespace velmor
