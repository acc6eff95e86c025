#pragma once

#include "search/run/searchwindow.h"

namespace velmor {

class SearchPanel;

// The search window over a panel: the panel's part of the up-calls goes to
// the panel's widgets, the rest keeps the headless defaults. The result
// window derives from it and adds its own parts.
class PanelSearchWindow : public HeadlessSearchWindow
{
public:
    explicit PanelSearchWindow(SearchPanel &panel);

    void setLabel(RunLabel label, const QString &text) override;
    void drawProgressBar(qint32 percent) override;
    void setStopEnabled(int index, bool enabled) override;
    void setStopCaption(int index, const QString &caption, bool bold) override;
    bool optionsPressed() const override;
    void setOptionsPressed(bool pressed) override;
    void appendLogLine(const QString &line) override;
    bool playSoundChecked() const override;
    void setPlaySoundChecked(bool on) override;
    bool saveReportChecked() const override;
    qint32 actionAfterSearch() const override;
    void fillActionAfterSearch(const QStringList &items) override;
    void PlaySoundFile(const QString &fileName) override;

    SearchPanel &panel() { return m_Panel; }

private:
    SearchPanel &m_Panel;
};

} // namespace velmor
