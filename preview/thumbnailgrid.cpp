/*
 * Fills a table with the picture files of one result group, making the thumbnails on a thread pool
 * while the GUI thread owns the rows. A fill adds a pending row per usable file and starts a job
 * for it; the finished job posts its result back to the GUI thread, which completes the row and
 * stores the new PNG's name in the result grid for later reuse. A shared fill number ties jobs to
 * their fill: raising it makes results of the former fill worthless. Completion, cancelling and
 * ESC end in the same clean-up, which drops pending rows, sizes the columns and gives the controls
 * back. Clicks and ticks in the table are passed on to the host's result rows.
 */
#include "preview/thumbnailgrid.h"

#include "app/base/colorscheme.h"
#include "media/bitmap.h"
#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "media/wic.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"
#include "preview/memberextract.h"
#include "preview/previewdispatch.h"
#include "preview/previewhost.h"
#include "preview/webpages.h"
#include "records/searchstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Twips are turned into pixels by dividing by kTwipsPerPixel; Resize_Thumbview does this for the
// cell margins and the check column.
constexpr int kMarginTwips = 75;
constexpr int kTwipsPerPixel = 15;
// Width a row with an error claims in the picture column; it leaves room for the 32-pixel warning
// icon that data() returns.
constexpr int kErrorThumbWidth = 40;

QString thumbName(const QString &prefix, const QString &dupname)
{
    return MemberTempName(prefix, dupname);
}

bool isJpeg(const QString &path)
{
    const QString ext = xGetExtension(xGetFileName(path)).toLower();
    return ext == u"jpg" || ext == u"jpeg";
}

// JPEG through the decoder's own down-scaling: a 12-MP photo never decodes
// at full size for a 200-pixel thumbnail.
bool fastJpegThumbnail(const ThumbJob &job, ThumbResult &result)
{
    QImageReader reader(job.path);
    // Without the automatic transform the image that is read keeps the width and height order of
    // size(), so it matches the scaled size computed from it below.
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    // False means "not handled here" and sends the caller on to the general loader. The false
    // returns in this function come before any write to result, so the next loader starts with a
    // clean one.
    if (!full.isValid())
        return false;
    // A header that promises more than 1 GiB of pixels is refused unread.
    if (quint64(full.width()) * quint64(full.height()) * 4 > (quint64(1) << 30)) {
        // The limit counts 4 bytes a pixel in 64 bits, so the product cannot wrap in int. 16384 x
        // 16384 gives exactly 1 GiB and passes; 20000 x 20000 gives 1.6 billion bytes and is
        // refused. True with an error set keeps the caller from trying the same picture in the
        // full-size loader.
        result.error = u"Picture too large (%1 x %2)"_s.arg(full.width()).arg(full.height());
        return true;
    }
    const QSize thumb = SquareBoundFit(job.bound, full.width(), full.height());
    reader.setScaledSize(thumb);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // A decoder may hand back another size than the one asked for. This step makes the image
    // exactly thumb, so that thumbWidth below is its real width.
    if (image.size() != thumb)
        image = image.scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.save(job.outBase + u".png"_s, "PNG", 9 - 8)) // light compression: fast to write
        return false;
    result.image = image;
    result.picW = full.width();
    result.picH = full.height();
    result.thumbWidth = thumb.width();
    return true;
}

} // namespace

// Picks the loader by extension alone, first match wins: an extension in both lists goes to Gdi.
// The slashes around the key make it match whole entries, so "jp" is looked up as "/jp/" and does
// not hit "/jpg/".
ThumbLoader ThumbnailLoaderKind(const QString &path, const QString &gdiExt, const QString &freeImageExt)
{
    const QString ext = xGetExtension(xGetFileName(path)).toLower();
    if (ext.isEmpty())
        return ThumbLoader::None;
    const QString key = u'/' + ext + u'/';
    if (gdiExt.contains(key, Qt::CaseInsensitive))
        return ThumbLoader::Gdi;
    if (freeImageExt.contains(key, Qt::CaseInsensitive))
        return ThumbLoader::FreeImage;
    // contains() is case-sensitive here, which works because ext was lowered above.
    if (u"/heic/heif/"_s.contains(key))
        return ThumbLoader::Wic;
    return ThumbLoader::None;
}

// Touches only its job and its own result, no widget and no result grid, so that several can run
// side by side. A failure is reported through a non-empty error; callers test that and not the
// image.
ThumbResult MakeThumbnail(const ThumbJob &job)
{
    ThumbResult result;
    // The cached branch leaves fresh false and picW and picH at 0. fillRow then takes the
    // picture's dimensions from the result grid, where the run that made the PNG stored them.
    if (!job.cachedPng.isEmpty()) {
        qint32 w = 0, h = 0;
        const Bitmap bitmap = LoadPictureWithSize(job.cachedPng, result.error, w, h);
        if (result.error.isEmpty()) {
            result.image = ImageFromBitmap(bitmap);
            result.thumbWidth = result.image.width();
        }
        return result;
    }
    result.fresh = true;
    Bitmap bitmap;
    qint32 w = 0, h = 0, tw = 0;
    switch (job.loader) {
    case ThumbLoader::Gdi:
        if (isJpeg(job.path) && fastJpegThumbnail(job, result)) {
            // The fast path also returns true for a refused picture. Such a result must not count
            // as fresh, as no PNG was written for it.
            result.fresh = result.error.isEmpty();
            return result;
        }
        LoadImageAndCreateThumbNailAndSavePic(
            job.path, job.outBase, job.bound, result.error, bitmap, w, h, tw, true);
        break;
    case ThumbLoader::Wic:
        LoadWICimageAndCreateThumbNailAndSavePic(
            job.path, job.outBase, job.bound, result.error, bitmap, w, h, tw, true);
        break;
    case ThumbLoader::FreeImage: {
        qint32 back = 0;
        // A return of 1 is treated as failure even when no message came back, so a fixed text
        // stands in; otherwise the empty error would pass as success.
        if (FreeImageLoadScaledBitmap(job.path, job.outBase, job.bound, result.error, bitmap, back, true,
                true, OrientationVariant {}, false, true)
                == 1
            && result.error.isEmpty())
            result.error = u"FreeImage"_s;
        // This loader reports no thumbnail width here, so the bound is taken as the width the
        // column needs.
        tw = job.bound;
        // A failed size query does not spoil the thumbnail: the dimensions become 0 and fillRow
        // shows "-" for them.
        if (!FreeImageGetPictureSize(job.path, w, h).isEmpty())
            w = h = 0;
        break;
    }
    case ThumbLoader::None:
        result.error = u"-"_s;
        break;
    }
    if (result.error.isEmpty()) {
        result.image = ImageFromBitmap(bitmap);
        result.thumbWidth = tw;
        result.picW = w;
        result.picH = h;
    }
    return result;
}

// --- model ---------------------------------------------------------------------------------------

void ThumbnailModel::reset(bool compactLayout)
{
    beginResetModel();
    rows.clear();
    // columnCount() depends on this flag (4 or 8), so it may change only between beginResetModel
    // and endResetModel, or the view would work with a wrong column count.
    compact = compactLayout;
    endResetModel();
}

void ThumbnailModel::append(ThumbRow row)
{
    const int n = int(rows.size());
    beginInsertRows({}, n, n);
    rows.push_back(std::move(row));
    endInsertRows();
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const ThumbRow &r = rows[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    // A null QVariant for the other columns keeps the view from drawing a check box there.
    case Qt::CheckStateRole:
        return c == 1 ? QVariant(r.check ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole:
        if (c == 2 && !r.picture.isNull())
            return r.picture;
        // A failed row has no picture and shows the warning icon; its message appears as the
        // tooltip. A pending row has neither and stays blank.
        if (c == 2 && !r.error.isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
        return {};
    case Qt::TextAlignmentRole:
        if (!compact && (c == 4 || c == 6))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (!compact && c == 5)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (colours.active)
            return OleColorToQColor(colours.fore);
        return {};
    case Qt::BackgroundRole:
        if (colours.active)
            return OleColorToQColor(colours.back);
        return {};
    case Qt::DisplayRole:
        // The compact layout has one text column, 3, holding the lines that fillRow joined into
        // props.
        if (compact)
            return c == 3 ? r.props : QVariant();
        switch (c) {
        case 3:
            return r.name;
        case 4:
            // An empty value gives an empty cell instead of a lone percent sign.
            return r.similar.isEmpty() ? QString() : r.similar + u'%';
        case 5:
            return r.res;
        case 6:
            // Resize_Thumbview measures this same expression for column 6; change both together or
            // the width no longer fits the text.
            return sizeUnit == 0 ? QLocale().toString(qint64(r.size)) : r.sizeText;
        case 7:
            return r.path;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant ThumbnailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 2:
        return TL(4080, u"Bild"_s);
    case 3:
        return compact ? TL(5541, u"Eigenschaften"_s) : TL(4081, u"Datei"_s);
    case 4:
        return TL(5055, u"Übereinstimmung"_s);
    case 5:
        return TL(4082, u"Bildmaße"_s);
    case 6:
        return TL(4084, u"Größe"_s);
    case 7:
        return TL(4083, u"Ordner"_s);
    default:
        return QString();
    }
}

Qt::ItemFlags ThumbnailModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag is what lets a click toggle the box. The delegate handles check boxes apart from
    // the edit triggers, so NoEditTriggers in the grid does not block it.
    if (index.column() == 1)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ThumbnailModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 1 || index.row() >= int(rows.size()))
        return false;
    // Only Qt::Checked sets the row's tick; any other state clears it. The row is updated before
    // checkEdited runs, so the callback sees the new value.
    rows[size_t(index.row())].check = value.toInt() == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index);
    if (checkEdited)
        checkEdited(index.row()); // tvwThumbnail_AfterEditing
    return true;
}

// --- grid ------------------------------------------------------------------------------------------

ThumbnailGrid::ThumbnailGrid(PreviewResultHost &host, PreviewFrame &frame, QWidget *parent)
    : QTableView(parent)
    , m_host(host)
    , m_frame(frame)
{
    setObjectName(u"tvwThumbnail"_s);
    setModel(&m_model);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setWordWrap(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setColumnHidden(0, true);
    setIconSize(QSize(200, 200));
    // At least two workers, also where idealThreadCount() reports one core.
    m_pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    // Carries a tick made in the table over to the result row.
    m_model.checkEdited = [this](int r) { toggleResultCheck(r); };
    m_escWatch.setInterval(100);
    connect(&m_escWatch, &QTimer::timeout, this, [this] {
        // ESC in the busy result window asks the fill to stop.
        if (m_filling && m_host.runControl().State.load() > 0) {
            // The request is used up here, so that it does not stop the next fill as well. Raising
            // the number comes before finishFill because that removes rows, and late results carry
            // row indexes from before the removal. Jobs still queued in the pool return at their
            // own number check.
            m_host.runControl().State.store(0);
            m_fillNumber->fetch_add(1);
            finishFill();
        }
    });
}

ThumbnailGrid::~ThumbnailGrid()
{
    // The order matters: first the number, so that jobs about to start return at once, then the
    // queue is emptied, then the running ones are awaited. Results already posted find their guard
    // null and do nothing.
    m_fillNumber->fetch_add(1);
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailGrid::setExtensions(const QString &gdi, const QString &freeImage)
{
    // ThumbnailLoaderKind searches for "/ext/", so each extension in both lists needs a slash on
    // either side, as in "/bmp/png/". A changed list takes effect with the next fill.
    m_gdiExt = gdi;
    m_freeImageExt = freeImage;
}

void ThumbnailGrid::setFontSize(double points)
{
    QFont f = font();
    // Zero or a negative value leaves the current size, since Qt does not accept such point sizes.
    if (points > 0)
        f.setPointSizeF(points);
    setFont(f);
}

void ThumbnailGrid::cancelFill()
{
    if (!m_filling)
        return;
    // Does not wait for running workers: their results arrive later with an old number and are
    // dropped by applyResult. The rows already complete stay in the model.
    m_fillNumber->fetch_add(1);
    m_pool.clear();
    finishFill();
}

void ThumbnailGrid::forgetGroup()
{
    cancelFill();
    // Without this flag the quick path cannot match, so the next show does a full fill even for
    // the same group.
    m_hasGroup = false;
    m_ThumbGroupName.clear();
}

void ThumbnailGrid::Report_Group_Tumbnails_Init_Grid()
{
    const bool compact = m_bThumbnailCompact;
    // The unit has to be set before rows arrive, because fillRow decides by it whether to format
    // sizeText.
    m_model.sizeUnit = m_host.m_FormatSizeType();
    m_model.reset(compact);
    TreeListFont tf = m_host.tvwPL().font();
    QFont f = font();
    if (!tf.name.isEmpty())
        f.setFamily(tf.name);
    if (tf.size > 0)
        f.setPointSizeF(tf.size);
    setFont(f);
    if (m_model.colours.active) {
        QPalette p = palette();
        p.setColor(QPalette::Base, OleColorToQColor(m_model.colours.back));
        p.setColor(QPalette::Text, OleColorToQColor(m_model.colours.fore));
        setPalette(p);
    }
    setColumnHidden(0, true);
    // Column 4 may still be hidden from the last fill, so the columns are shown again first.
    // columnCount() already answers for the new layout here.
    for (int c = 1; c < m_model.columnCount(); ++c)
        setColumnHidden(c, false);
    // The similarity column makes sense only for a similar-picture search. The compact layout has
    // no column 4; fillRow adds the value as a line there.
    if (!compact && !m_host.m_Suche_SimPic())
        setColumnHidden(4, true);
    applyGridTheme();
}

void ThumbnailGrid::applyGridTheme()
{
    // The scheme's grid colours, as a tree-list grid takes them: header back
    // and text colours, and the lines in the face colour (the table's grid
    // lines are drawn in the palette's mid colour).
    const GridThemeColours theme = GridTheme();
    QHeaderView *headers[] = { horizontalHeader(), verticalHeader() };
    for (QHeaderView *header : headers) {
        QPalette hp = header->palette();
        hp.setColor(QPalette::Button, OleColorToQColor(theme.headerBack));
        hp.setColor(QPalette::Window, OleColorToQColor(theme.headerBack));
        hp.setColor(QPalette::ButtonText, OleColorToQColor(theme.headerText));
        header->setPalette(hp);
    }
    // Starts from the current palette and replaces only Mid, so the base and text colours set
    // before this call survive.
    QPalette p = palette();
    p.setColor(QPalette::Mid, OleColorToQColor(theme.line));
    setPalette(p);
}

void ThumbnailGrid::Report_Group_Tumbnails_show(TreeListRowId group, bool ShowAgain)
{
    TreeListModel &grid = m_host.tvwPL();
    m_bThumbnailCompact = m_host.showFilePropsInOneColumn();
    const int n = grid.childCount(group);
    // Only hides the table: complete rows and the remembered group stay, and the quick path can
    // still use them.
    if (n == 0) {
        cancelFill();
        setVisible(false);
        return;
    }
    const QString groupName = grid.cell(group, u"dupname").toString();

    // Quick path: the same group is in the grid already.
    const TreeListRowId first = grid.firstChild(group);
    // The row count must equal the number of children because the loop below pairs child i with
    // row i. A fill that skipped a file or was stopped has fewer rows and is done again. Of the
    // contents only the first row is compared, by list index, name and path.
    if (!m_filling && m_hasGroup && m_ThumbOneColumnFilled == m_bThumbnailCompact
        && int(m_model.rows.size()) == n && group == m_ThumbGroupID && groupName == m_ThumbGroupName
        && !m_model.rows.empty() && m_model.rows[0].NodeEnumIndex == grid.listIndex(first)
        && m_model.rows[0].name == grid.cell(first, u"dupname").toString()
        && m_model.rows[0].path == grid.cell(first, u"path").toString() && !ShowAgain) {
        m_frame.setLastVorschauDatei(QString());
        setVisible(true);
        raise();
        m_frame.setPanelText(1, TL(5459, u"Gruppe '%1'"_s, m_host.statusPane1()));
        m_frame.setPanelText(2, TL(5460, u"Dateien: %1"_s, QString::number(m_model.rows.size())));
        for (int i = 0; i < n; ++i) {
            const TreeListRowId child = grid.child(group, i);
            ThumbRow &row = m_model.rows[size_t(i)];
            if (row.NodeEnumIndex == grid.listIndex(child)
                && row.name == grid.cell(child, u"dupname").toString()) {
                // Ticks may have changed in the result grid since the fill, so they are copied
                // over, but only into rows that still stand for the same child.
                const int check = grid.checkState(child) ? 1 : 0;
                if (row.check != check)
                    row.check = check, m_model.rowChanged(i);
            }
        }
        return;
    }

    // Full fill.
    cancelFill();
    m_ThumbPropsWidth = 0;
    m_frame.setLastVorschauDatei(QString());
    m_ThumbGroupName = groupName;
    m_ThumbGroupID = group;
    m_hasGroup = true;
    m_ThumbOneColumnFilled = m_bThumbnailCompact;
    // Busy cursor, disabled controls and m_filling belong together and finishFill takes back all
    // three. They are set after cancelFill, whose own finishFill would otherwise undo them.
    m_frame.setBusyCursor(true);
    m_host.DisableControls();
    m_filling = true;
    const int bound = ThumbnailBound(m_host.thumbnailSizeText());
    setIconSize(QSize(bound, bound));
    Report_Group_Tumbnails_Init_Grid();
    const QString progress
        = TL(4086, u"Erstelle Vorschau der Bilder..."_s) + TL(3840, u"(Drücke ESC zum Abbrechen)"_s);
    m_tvwThumbnailWidth = 0;
    m_outstanding = 0;
    // fetch_add returns the old value, so 1 is added to get this fill's own number: a counter at 4
    // becomes 5 and fill is 5. Jobs holding 4 or less are out of date.
    const quint64 fill = m_fillNumber->fetch_add(1) + 1;
    const QString temp = m_host.m_ZipTempPath();
    m_frame.setPanelText(1, progress);
    m_ThumbProgressTime.start();
    // Holds back repainting while rows are added. The loop leaves only by continue and break, so
    // the matching call after it is reached.
    setUpdatesEnabled(false);

    for (int i = 0; i < n; ++i) {
        const TreeListRowId child = grid.child(group, i);
        QString path = m_host.File_GetPathFromNode(child);
        if (path.isEmpty())
            continue;
        // A stop request seen here ends the adding of rows; thumbnails already started are still
        // finished and shown.
        if (m_host.runControl().State.load() > 0) {
            m_host.runControl().State.store(0);
            break;
        }
        const ThumbLoader loader = ThumbnailLoaderKind(path, m_gdiExt, m_freeImageExt);
        // Skipped files get no row, so row numbers can fall behind i. That is why rowIndex is
        // taken from the model further down.
        if (loader == ThumbLoader::None)
            continue;
        QString sizeCell = grid.cell(child, u"size").toString();
        // A child without a size of its own uses the group's.
        if (sizeCell.isEmpty())
            sizeCell = grid.cell(group, u"sizeG").toString();
        const double size = sizeCell.toDouble();
        // Written as a negation so that NaN is skipped too. Text that is no number converts to 0,
        // so it is skipped like an empty file.
        if (!(size > 0))
            continue;
        QString error;
        const int archiv = grid.cell(child, u"archiv").toInt();
        if (archiv != 0) {
            // Extraction keeps the result window's busy state and its pump.
            MemberRow member { grid.cell(child, u"dupname").toString(), grid.cell(child, u"pathA").toString(),
                grid.cell(child, u"path").toString(), qint64(size), archiv,
                grid.cell(child, u"tmppath").toString() };
            path = archiv == 2 ? File_CreateTempFileFromRarByNode(m_host, member, true, error)
                               : File_CreateTempFileFrom7ZipByNode(m_host, member, true, error);
            // Written back on failure as well, so the cell follows whatever the extraction left in
            // member.
            grid.setCell(child, u"tmppath", member.tmppath);
            if (path.isEmpty() && error.isEmpty())
                error = TL(4021,
                    u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                    "aufgetreten: %3"_s,
                    member.dupname, member.path, u"-"_s);
        }
        ThumbRow row;
        row.resultRow = child;
        row.NodeEnumIndex = grid.listIndex(child);
        row.check = grid.checkState(child) ? 1 : 0;
        row.size = size;
        row.name = grid.cell(child, u"dupname").toString();
        const int rowIndex = int(m_model.rows.size());
        // A member that could not be extracted gets a finished row with its message. It is neither
        // pending nor counted in m_outstanding, as no job will report for it.
        if (!error.isEmpty()) {
            fillRow(row, child, ThumbResult { QImage(), error, kErrorThumbWidth });
            m_model.append(std::move(row));
            m_tvwThumbnailWidth = qMax(m_tvwThumbnailWidth, kErrorThumbWidth);
            continue;
        }
        ThumbJob job;
        job.path = path;
        job.loader = loader;
        job.bound = bound;
        const QString cachedName = grid.cell(child, u"thumbnailpath").toString();
        // A cached PNG serves only the bound it was made for: one stored with width 200 is not
        // used when the bound is 160, and a new one is made.
        if (!cachedName.isEmpty() && grid.cell(child, u"thumbnailWidth").toString() == QString::number(bound))
            job.cachedPng = temp + cachedName + u".png"_s;
        else {
            // The base is temp plus name, and only the name part is stored in the result grid.
            // With temp "T/" and name "a1" the job writes "T/a1.png", the cell gets "a1", and the
            // next fill builds "T/a1.png" from it.
            const QString name = thumbName(m_host.Search_GetArchiveTempFileName(), row.name);
            job.outBase = temp + name;
        }
        // Has to be set before append, which moves the row away.
        row.pending = true;
        m_model.append(std::move(row));
        ++m_outstanding;
        QPointer<ThumbnailGrid> guard(this);
        std::shared_ptr<const std::atomic<quint64>> number = m_fillNumber;
        // Everything is captured by value, and the number through a shared pointer, so the job
        // never reaches into the grid object.
        m_pool.start([guard, number, fill, rowIndex, child, job] {
            if (number->load() != fill)
                return;
            ThumbResult result = MakeThumbnail(job);
            if (!job.outBase.isEmpty() && result.error.isEmpty())
                result.error.clear();
            // Posted to the application object, which lives on the GUI thread, so guard is tested
            // on the thread that destroys the widget. The call is queued, so it cannot run before
            // the PNG's name is stored in the row's props below.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, fill, rowIndex, child, result = std::move(result), job]() mutable {
                    if (guard)
                        guard->applyResult(fill, rowIndex, child, std::move(result));
                    Q_UNUSED(job)
                },
                Qt::QueuedConnection);
        });
        // The new PNG's name, to store once it is made.
        m_model.rows.back().props = job.outBase.isEmpty() ? QString() : job.outBase.mid(temp.size());
    }
    setUpdatesEnabled(true);
    // No job was started, so no result would ever end the fill; it has to be ended here.
    if (m_outstanding == 0)
        finishFill();
    else
        m_escWatch.start();
}

void ThumbnailGrid::applyResult(quint64 fill, int rowIndex, TreeListRowId child, ThumbResult result)
{
    // Must come first: after a stop or a new fill, rowIndex may name another row or none.
    if (fill != m_fillNumber->load() || rowIndex >= int(m_model.rows.size()))
        return;
    TreeListModel &grid = m_host.tvwPL();
    ThumbRow &row = m_model.rows[size_t(rowIndex)];
    // While the row was pending, props carried the new PNG's name. It is taken out before fillRow,
    // which puts the compact text into the same field.
    const QString newName = row.props;
    row.props.clear();
    row.pending = false;
    // Only a newly made PNG is recorded; for a cached one the cells are already filled. The result
    // row may have gone in the meantime, hence the validity check.
    if (result.error.isEmpty() && result.fresh && grid.isValid(child)) {
        grid.setCell(child, u"thumbnailpath", newName);
        // The icon size was set to the bound when this fill began, so this is the value the cache
        // check compares with next time.
        grid.setCell(child, u"thumbnailWidth", QString::number(iconSize().width()));
        grid.setCell(child, u"picW", QString::number(result.picW));
        grid.setCell(child, u"picH", QString::number(result.picH));
        // Sets bit 4 and keeps the others: 3 becomes 7, and 7 stays 7.
        grid.setCell(child, u"GetFileInfo", QString::number(grid.cell(child, u"GetFileInfo").toInt() | 4));
    }
    if (!result.error.isEmpty())
        result.thumbWidth = kErrorThumbWidth;
    fillRow(row, child, result);
    m_tvwThumbnailWidth = qMax(m_tvwThumbnailWidth, result.thumbWidth);
    m_model.rowChanged(rowIndex);
    // Limits the progress text to one update in about 1.5 seconds.
    if (!m_ThumbProgressTime.isValid() || m_ThumbProgressTime.elapsed() > 1500) {
        m_ThumbProgressTime.start();
        const int n = int(m_model.rows.size());
        // The count is lowered only further down, so 1 is added for the row just done. With 8 rows
        // and 3 outstanding this gives (8 - 3 + 1) * 100 / 8 = 75%.
        m_frame.setPanelText(2, QString::number((n - m_outstanding + 1) * 100 / qMax(1, n)) + u'%');
    }
    if (--m_outstanding == 0)
        finishFill();
}

void ThumbnailGrid::fillRow(ThumbRow &row, TreeListRowId child, const ThumbResult &thumb)
{
    TreeListModel &grid = m_host.tvwPL();
    row.error = thumb.error;
    row.picture = thumb.image;
    int w = 0, h = 0;
    // On an error the dimensions stay 0, whatever the result grid holds.
    if (thumb.error.isEmpty()) {
        if (thumb.fresh)
            w = thumb.picW, h = thumb.picH;
        else
            w = grid.cell(child, u"picW").toInt(), h = grid.cell(child, u"picH").toInt();
    }
    row.res = w != 0 ? QString::number(w) + u" x "_s + QString::number(h) : u"-"_s;
    row.similar = grid.cell(child, u"similar").toString();
    const QString pathCell = grid.cell(child, u"path").toString();
    const QString pathA = grid.cell(child, u"pathA").toString();
    const int archiv = grid.cell(child, u"archiv").toInt();
    // An archive member shows the archive's path followed by its path inside: "d/a.zip" and
    // "b/c.jpg" give "d/a.zip/b/c.jpg".
    row.path = archiv != 0 && !pathA.isEmpty() ? pathCell + u'/' + pathA : pathCell;
    row.refFile = grid.cell(child, u"IsRefFile").toInt() == 1;
    if (m_model.sizeUnit != 0)
        row.sizeText = m_host.FormatFileSizeB(m_model.sizeUnit, row.size);
    if (m_bThumbnailCompact) {
        QStringList lines { row.name, QString::number(w) + u" x "_s + QString::number(h) };
        if (m_host.m_Suche_SimPic())
            lines << row.similar + u'%';
        lines << FormatSizeInUnit(m_host.m_FormatSizeType(), qint64(row.size), true);
        lines << pathCell;
        const QFontMetrics fm(font());
        // The lines stand below each other in one cell, so the widest line sets the width, not
        // their sum. The maximum runs over the whole fill and is used by Resize_Thumbview.
        for (const QString &line : lines)
            m_ThumbPropsWidth = qMax(m_ThumbPropsWidth, fm.horizontalAdvance(line));
        row.props = lines.join(u"\n"_s);
    }
}

void ThumbnailGrid::finishFill()
{
    m_escWatch.stop();
    // Makes a second call harmless: the controls are released and the signal sent once per fill.
    if (!m_filling)
        return;
    m_filling = false;
    // Rows whose thumbnail was still being made when the fill stopped go.
    for (int i = int(m_model.rows.size()) - 1; i >= 0; --i)
        if (m_model.rows[size_t(i)].pending) {
            // Running from the last row down, a removal shifts only rows that were already looked
            // at, so the index i stays right.
            m_model.removeRowAt(i);
        }
    m_outstanding = 0;
    // Comes after the removal, so that dropped rows do not widen the columns.
    Resize_Thumbview();
    if (!m_model.rows.empty()) {
        setVisible(true);
        raise();
    }
    m_frame.setPanelText(1, TL(5459, u"Gruppe '%1'"_s, m_host.statusPane1()));
    m_frame.setPanelText(2, TL(5460, u"Dateien: %1"_s, QString::number(m_model.rows.size())));
    m_host.EnableControls();
    m_frame.setBusyCursor(false);
    // Sent last, when rows, widths and controls are settled. It also follows a cancelled or
    // stopped fill, so a receiver must not take it to mean that every file has a row.
    emit fillFinished();
}

void ThumbnailGrid::Resize_Thumbview()
{
    const QFontMetrics fm(font());
    // Left and right margin together: (75 + 1.6 * 75) / 15 = 195 / 15 = 13 pixels.
    const int margins = qRound((kMarginTwips + 1.6 * kMarginTwips) / kTwipsPerPixel);
    // The header text is the lower limit, so a column stays readable when its cells are short or
    // empty.
    auto widest = [&](int column, const std::function<QString(const ThumbRow &)> &text) {
        int w = fm.horizontalAdvance(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const ThumbRow &r : m_model.rows)
            w = qMax(w, fm.horizontalAdvance(text(r)));
        return w + margins;
    };
    // 450 / 15 = 30 pixels, enough for the check box alone.
    setColumnWidth(1, 450 / kTwipsPerPixel);
    setColumnWidth(2, qMax(m_tvwThumbnailWidth + 4, fm.horizontalAdvance(TL(4080, u"Bild"_s)) + margins));
    if (m_model.compact) {
        // fillRow has gathered this width already, line by line; measuring props here would treat
        // the joined lines as one text.
        setColumnWidth(3, m_ThumbPropsWidth + margins);
        return;
    }
    setColumnWidth(3, widest(3, [](const ThumbRow &r) -> QString { return r.name; }));
    setColumnWidth(4, widest(4, [](const ThumbRow &r) -> QString { return r.similar + u'%'; }));
    setColumnWidth(5, widest(5, [](const ThumbRow &r) -> QString { return r.res; }));
    setColumnWidth(6, widest(6, [this](const ThumbRow &r) -> QString {
        return m_model.sizeUnit == 0 ? QLocale().toString(qint64(r.size)) : r.sizeText;
    }));
    setColumnWidth(7, widest(7, [](const ThumbRow &r) -> QString { return r.path; }));
}

void ThumbnailGrid::Thumbview_Change_FileSize(int unit)
{
    // Nothing to convert in these cases: the next fill reads the unit from the host anyway, and
    // compact rows hold the size inside their joined text. With no rows, columnChanged would also
    // build an index for row -1.
    if (m_model.rows.empty() || m_model.compact)
        return;
    setUpdatesEnabled(false);
    m_model.sizeUnit = unit;
    // Unit 0 needs no stored text, since data() formats the byte count itself.
    if (unit != 0)
        for (ThumbRow &r : m_model.rows)
            r.sizeText = m_host.FormatFileSizeB(unit, r.size);
    m_model.columnChanged(6);
    Resize_Thumbview();
    setUpdatesEnabled(true);
}

// --- interaction ---------------------------------------------------------------------------------

QString ThumbnailGrid::fullPath(int rowIndex) const
{
    // Asks the host anew instead of using the row's path, which is display text and may name a
    // place inside an archive. The caller has to pass an existing row.
    const ThumbRow &r = m_model.rows[size_t(rowIndex)];
    return m_host.File_GetPathFromNode(r.resultRow);
}

void ThumbnailGrid::toggleResultCheck(int rowIndex)
{
    const ThumbRow &r = m_model.rows[size_t(rowIndex)];
    TreeListModel &grid = m_host.tvwPL();
    const TreeListRowId row = grid.rowAt(r.NodeEnumIndex);
    // The index was stored when the row was filled; a negative one, or one that leads to no valid
    // result row, changes nothing.
    if (r.NodeEnumIndex >= 0 && grid.isValid(row))
        m_host.Report_ChangeCheckboxStatus(row, false);
}

void ThumbnailGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    // A held key sends repeated releases; ignoring them makes one press toggle once.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat())
        return;
    const int r = currentIndex().row();
    if (r < 0 || r >= int(m_model.rows.size()))
        return;
    // Writes the row directly and not through setData, so checkEdited does not run and the result
    // row has to be updated by the call below.
    m_model.rows[size_t(r)].check = m_model.rows[size_t(r)].check ? 0 : 1;
    m_model.rowChanged(r);
    toggleResultCheck(r);
}

void ThumbnailGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that a click on the check box is handled before the selection
    // changes and before the context menu opens.
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    selectRow(index.row());
    if (event->button() == Qt::RightButton)
        m_host.ShellContextMenu(fullPath(index.row()), this, event->globalPosition().toPoint());
}

void ThumbnailGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler is not called, so the view's own doubleClicked signal is not sent.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const QString file = fullPath(index.row());
    const int c = index.column();
    // Picture and name open the file, the folder column opens its folder, and the other columns,
    // the check box included, show the attributes.
    if (c == 2 || c == 3)
        m_host.xShellOpen(file);
    else if (c == 7)
        m_host.OpenFolder(file, true);
    else
        m_host.xShowFileAttributesWide(file);
}

void ThumbnailGrid::List_Thumbnail_Show_ToolTip(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        m_tooltip.clear();
        QToolTip::hideText();
        // -1 matches no cell, so coming back to the same cell shows its tooltip again.
        m_TooltipNode = m_TooltipCol = -1;
        return;
    }
    // Mouse moves inside one cell end here, so the tooltip is not set up again at each pixel.
    if (index.row() == m_TooltipNode && index.column() == m_TooltipCol)
        return;
    m_TooltipNode = index.row();
    m_TooltipCol = index.column();
    // The message belongs to the row, so it shows over any of its columns; rows without an error
    // hide the tooltip.
    m_tooltip = m_model.rows[size_t(index.row())].error;
    if (m_tooltip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(viewport()->mapToGlobal(pos), m_tooltip, this);
}

void ThumbnailGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // Moves arrive without a pressed button because the constructor turned mouse tracking on.
    List_Thumbnail_Show_ToolTip(event->position().toPoint());
}

void ThumbnailGrid::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    m_tooltip.clear();
    QToolTip::hideText();
    // No move event tells that the mouse has left, so the remembered cell is reset here too.
    m_TooltipNode = m_TooltipCol = -1;
}

} // namespace velmor
