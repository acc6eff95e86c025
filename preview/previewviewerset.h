#pragma once

#include "preview/memberextract.h"
#include "preview/previewdispatch.h"
#include "preview/previewjob.h"
#include "preview/previewpages.h"

#include <QList>

#include <functional>

#include <QObject>
#include <QThreadPool>

namespace velmor {

class IHtmlView;
class PictureBox;
class RichTextBox;

// The result grid's cells as the viewers read and write them.
class PreviewRowCells
{
public:
    virtual ~PreviewRowCells() = default;
    virtual QString cell(qint64 rowId, const QString &key) = 0;
    virtual void setCell(qint64 rowId, const QString &key, const QString &value) = 0;
    // The grid's columns from position 2 on, with the row's shown texts.
    virtual QList<FactsColumn> factsColumns(qint64 rowId) = 0;
};

// The viewers the preview has so far, over the window's views. The web
// page, EXIF page and players come with the browser and player hosts;
// until then they fail with a reason, which the dispatch shows.
class PreviewViewerSet : public PreviewViewers
{
public:
    struct Views
    {
        RichTextBox &rtfVorschau;
        PictureBox &picLoad;
        PictureBox &picVorschau;
        IHtmlView &WebBrowser1;
        QObject &window; // results are applied while it lives
    };
    PreviewViewerSet(Views views, PreviewFrame &frame, PreviewRowCells &cells, MemberExtractHost &archives,
        PreviewGeneration generation);

    // The window icon by kind (m_IconKind): set only when the kind changes.
    enum IconKind {
        IconIE = 3,
        IconWMP = 4,
        IconWordPad = 5,
        IconEXIF = 6,
        IconMediaInfo = 7,
        IconImageViewer = 8,
        IconVLC = 9,
        IconUnknown = 10,
        IconLog = 11
    };
    int m_IconKind = 0;
    ~PreviewViewerSet() override;

    PageColours colours;
    bool MediaInfoOK = false;
    QString logFile; // PreviewLogFile's choice, set by the window before a show
    // A viewer that failed after it returned (on a worker): the window
    // hands it to PreviewDispatch::Report_FilePreview_ShowError.
    std::function<void(const QString &path, const QString &error)> asyncFailure;
    int m_FormatSizeType = 0;
    QString m_sFormatSize;

    bool showUnknownFormat(const QString &path, const PreviewRow &row, QString &error) override;
    bool showWordPad(const QString &path, const QString &name, const QString &key, QString &error) override;
    bool showIE(const QString &path, const QString &key, const PreviewRow &row, QString &error) override;
    bool showPicture(const QString &path, const QString &key, const PreviewRow &row, QString &error) override;
    bool showWMP(const QString &path, const QString &name, QString &error, int mouseButton) override;
    bool showVLC(const QString &path, const QString &name, QString &error, int mouseButton) override;
    bool showEXIF(const QString &path, const QString &key, const PreviewRow &row, QString &error) override;
    bool showMediaInfo(const QString &path, const QString &name, const QString &key, QString &error) override;
    bool showLogFile(QString &error) override;
    void showGroupThumbnails(const PreviewRow &row, bool showAgain) override;
    QString createTempFileFromRar(const PreviewRow &row, QString &error) override;
    QString createTempFileFrom7Zip(const PreviewRow &row, QString &error) override;
    bool extractionCancelled() const override { return m_extractionCancelled; }

    // Waits for the workers (tests, closing the window).
    void waitForWorkers() { m_pool.waitForDone(); }
    bool workersBusy() const { return m_pool.busy(); }

protected:
    void setView(const QString &caption, int iconKind);
    MemberRow memberRow(const PreviewRow &row);
    void storeMemberRow(const PreviewRow &row, const MemberRow &member);

    Views m_views;
    PreviewFrame &m_frame;
    PreviewRowCells &m_cells;
    MemberExtractHost &m_archives;
    PreviewGeneration m_generation;
    PreviewPool m_pool;
    bool m_extractionCancelled = false;
};

} // namespace velmor
