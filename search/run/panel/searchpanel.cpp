/*
 * Builds the widgets that show a running search and gives the search simple calls to change them.
 * The constructor creates the labels and the six stop buttons first and then places them in one
 * column of progress, statistics, frames, buttons and log. Clicks leave through onStop with the
 * button's index; texts, states and log lines come in through the setters, which address labels by
 * RunLabel and buttons by the same index. Frame colours are copied out of the palette as numbers,
 * so a new palette has to be handed to the frames again.
 */
#include "search/run/panel/searchpanel.h"

#include "controls/frame/krframe.h"
#include "platform/compat/tl.h"
#include "platform/files/openforreading.h"
#include "search/run/panel/progressbarbox.h"
#include "search/run/panel/soundplayback.h"
#include "search/run/searchprogresstext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Plain text, so that a translated caption holding "<" or "&lt;" is shown as it stands.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A frame's children sit below its caption band.
QGridLayout *frameGrid(krFrame *frame)
{
    auto *g = new QGridLayout(frame);
    // The top margin follows the frame's font: a line height of 16 leaves a band of 24 pixels
    // above the first row.
    const int band = frame->fontMetrics().height() + 8;
    g->setContentsMargins(8, band, 8, 6);
    // Lines close together: the whole panel has to fit above the log in the window's first size.
    g->setVerticalSpacing(2);
    return g;
}

// Packs a colour with red in the lowest byte and blue in the third, the reverse of Qt's own QRgb
// order: red 0x10, green 0x20, blue 0x30 becomes 0x302010. Alpha is dropped.
quint32 oleColour(const QColor &c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// The frame gets plain numbers worked out from the palette at this moment, so this has to run
// again after each palette change, as setColours does.
void colourFrame(krFrame *frame, const QPalette &pal)
{
    frame->setBackColor(oleColour(pal.color(QPalette::Window)));
    frame->setFillColor(oleColour(pal.color(QPalette::Window)));
    frame->setTextColor(oleColour(pal.color(QPalette::WindowText)));
    frame->setFrameColor(oleColour(pal.color(QPalette::Mid)));
}

} // namespace

SearchPanel::SearchPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picInfo"_s);
    // The labels must exist before any layout code below, which fetches them through label().
    for (int i = 0; i < RunLabelCount; ++i)
        makeLabel(RunLabel(i));

    auto *top = new QVBoxLayout(this);

    // Progress: description left of its value.
    auto *progress = new QGridLayout;
    progress->setVerticalSpacing(2);
    int row = 0;
    // Puts a caption and its value on the next free row. It shares the row counter with the lines
    // that span both columns, so the order of the calls is the order on screen.
    auto add = [&](const QString &text, QWidget *value) {
        progress->addWidget(caption(text, this), row, 0);
        progress->addWidget(value, row, 1);
        ++row;
    };
    picProgressBar = new ProgressBarBox(this);
    progress->addWidget(label(RunLabel::lblSuchmethode), row++, 0, 1, 2);
    progress->addWidget(label(RunLabel::lblStep), row++, 0, 1, 2);
    progress->addWidget(label(RunLabel::lblSourceNr), row++, 0, 1, 2);
    add(TL(3674, u"Dauer :"_s), label(RunLabel::lblDauer));
    add(TL(3673, u"Fortschritt :"_s), picProgressBar);
    add(TL(3669, u"Datei :"_s), label(RunLabel::lblGesamt));
    add(TL(5384, u"Archive :"_s), label(RunLabel::lblGesamtArchive));
    progress->addWidget(label(RunLabel::lblAktuellerOrdner), row++, 0, 1, 2);
    auto *zip = new QHBoxLayout;
    zip->addWidget(label(RunLabel::lblZipdatei), 1);
    // The percent of the archive stays readable beside a long archive name.
    label(RunLabel::lblZipProgress)
        ->setMinimumWidth(label(RunLabel::lblZipProgress)->fontMetrics().horizontalAdvance(u"100 %"_s) + 4);
    zip->addWidget(label(RunLabel::lblZipProgress));
    // The buttons are created together, ahead of their places in the layout, because button 4 is
    // needed right here in the archive line. The index is captured by value, since the loop
    // variable is gone when a click comes. onStop is looked at on each click, so it may be set
    // after construction; while it is empty a click calls nothing.
    for (int i = 0; i < 6; ++i) {
        cmdStop[size_t(i)] = new QPushButton(this);
        cmdStop[size_t(i)]->setObjectName(u"cmdStop(%1)"_s.arg(i));
        connect(cmdStop[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (onStop)
                onStop(i);
        });
    }
    zip->addWidget(cmdStop[4]);
    progress->addLayout(zip, row++, 0, 1, 2);
    progress->setColumnStretch(1, 1);
    top->addLayout(progress);

    // Statistics: value left of its description.
    fraStatistik = new krFrame(this);
    fraStatistik->setCaption(TL(5163, u"Statistik"_s));
    QGridLayout *stats = frameGrid(fraStatistik);
    int k = 0;
    // Two pairs share a row, each taking a value column and a caption column: k = 5 lands in row
    // 2, value in column 2, caption in column 3.
    for (const auto &[l, text] : StatisticsPairs()) {
        QLabel *value = label(l);
        value->setParent(fraStatistik);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Undoes the Ignored width policy from makeLabel: in this grid the number's own width has
        // to count, or the column could shrink and cut it off.
        value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"99,999,999"_s));
        stats->addWidget(value, k / 2, (k % 2) * 2);
        stats->addWidget(caption(text, fraStatistik), k / 2, (k % 2) * 2 + 1);
        ++k;
    }
    stats->setColumnStretch(1, 1);
    stats->setColumnStretch(3, 1);
    top->addWidget(fraStatistik);

    // The Info frame and, in its place, the after-search frame.
    krFrames[0] = new krFrame(this);
    krFrames[0]->setObjectName(u"krFrame(0)"_s);
    krFrames[0]->setCaption(TL(3652, u"Info"_s));
    QGridLayout *info = frameGrid(krFrames[0]);
    int r = 0;
    for (RunLabel l : { RunLabel::lblAktion, RunLabel::lblAktionDatei, RunLabel::lblAktionDatei2,
             RunLabel::lblAktionFilesize, RunLabel::lblAktionArchivFile, RunLabel::lblAktionProgress }) {
        label(l)->setParent(krFrames[0]);
        info->addWidget(label(l), r++, 0);
    }
    cmdStop[2]->setParent(krFrames[0]);
    info->addWidget(cmdStop[2], r, 0, Qt::AlignRight);
    krFrames[1] = new krFrame(this);
    krFrames[1]->setObjectName(u"krFrame(1)"_s);
    krFrames[1]->setCaption(TL(5153, u"Nach Beendigung der Suche"_s));
    QGridLayout *after = frameGrid(krFrames[1]);
    chkPlaySound = new QCheckBox(TL(5387, u"Sound abspielen"_s), krFrames[1]);
    chkPlaySound->setObjectName(u"chkPlaySound"_s);
    chkSaveReport = new QCheckBox(TL(3789, u"Suchergebnis speichern"_s), krFrames[1]);
    chkSaveReport->setObjectName(u"chkSaveReport"_s);
    cboActionAfterSearch = new QComboBox(krFrames[1]);
    cboActionAfterSearch->setObjectName(u"cboActionAfterSearch"_s);
    after->addWidget(chkPlaySound, 0, 0);
    after->addWidget(chkSaveReport, 1, 0);
    after->addWidget(cboActionAfterSearch, 2, 0);
    // The empty row below takes the spare height and keeps the three controls together at the top.
    after->setRowStretch(3, 1);
    // Both frames stay in the column, and a hidden one takes no space there, so showing one and
    // hiding the other swaps them in place.
    top->addWidget(krFrames[0]);
    top->addWidget(krFrames[1]);
    krFrames[1]->hide();

    // The run buttons.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdStop[3]);
    buttons->addStretch(1);
    buttons->addWidget(cmdStop[1]);
    buttons->addWidget(cmdStop[0]);
    top->addLayout(buttons);
    // The checked state is what optionsPressed reports. A click toggles it before onStop(3) is
    // called, but the two frames are swapped only by setOptionsPressed.
    cmdStop[3]->setCheckable(true);

    fraLoadSearch = new QWidget(this);
    fraLoadSearch->setObjectName(u"fraLoadSearch"_s);
    auto *load = new QHBoxLayout(fraLoadSearch);
    load->addStretch(1);
    cmdStop[5]->setParent(fraLoadSearch);
    load->addWidget(cmdStop[5]);
    fraLoadSearch->hide();
    top->addWidget(fraLoadSearch);

    // The first number is the index into cmdStop, the same one that onStop, setStopEnabled and
    // setStopCaption use.
    const std::tuple<int, QString, QString> texts[6] = {
        { 0, TL(3663, u"Abbrechen"_s), TL(5548, u"Suchvorgang abbrechen"_s) },
        { 1, TL(3661, u"Pause"_s), TL(5549, u"Suchvorgang pausieren"_s) },
        { 2, TL(4126, u"Abbrechen"_s), QString() },
        { 3, TL(3846, u"Optionen"_s), QString() },
        { 4, TL(3663, u"Abbrechen"_s), TL(5550, u"Bearbeitung der aktuellen Archivdatei abbrechen"_s) },
        { 5, TL(3663, u"Abbrechen"_s), TL(5548, u"Suchvorgang abbrechen"_s) },
    };
    for (const auto &[i, text, tip] : texts) {
        cmdStop[size_t(i)]->setText(text);
        cmdStop[size_t(i)]->setToolTip(tip);
    }
    // These two start disabled and wait for setStopEnabled.
    cmdStop[2]->setEnabled(false);
    cmdStop[4]->setEnabled(false);

    rtfLog = new QPlainTextEdit(this);
    rtfLog->setObjectName(u"rtfLog"_s);
    rtfLog->setReadOnly(true);
    // Without an undo history the log does not also keep a record of each line appended to it.
    rtfLog->setUndoRedoEnabled(false);
    rtfLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log alone has a stretch factor in this column, so spare height goes to it.
    top->addWidget(rtfLog, 1);
    for (krFrame *f : { fraStatistik, krFrames[0], krFrames[1] })
        colourFrame(f, palette());
}

SearchPanel::~SearchPanel() = default;

QLabel *SearchPanel::makeLabel(RunLabel l)
{
    auto *label = new QLabel(u"-"_s, this);
    label->setObjectName(RunLabelName(l));
    label->setTextFormat(Qt::PlainText); // names are never markup
    label->setMinimumWidth(0);
    // The text's width is left out of the layout, so a long path is cut off at the label's edge
    // and does not widen the panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_Labels[size_t(l)] = label;
    return label;
}

void SearchPanel::setLabel(RunLabel l, const QString &text)
{
    if (QLabel *w = label(l))
        w->setText(text);
}

void SearchPanel::drawProgressBar(int percent)
{
    picProgressBar->setPercent(percent);
}

void SearchPanel::setStopEnabled(int index, bool enabled)
{
    // An index outside 0 to 5 is ignored.
    if (index >= 0 && index < 6)
        cmdStop[size_t(index)]->setEnabled(enabled);
}

void SearchPanel::setStopCaption(int index, const QString &caption, bool bold)
{
    if (index < 0 || index >= 6)
        return;
    QPushButton *b = cmdStop[size_t(index)];
    b->setText(caption);
    // Works on a copy of the button's font, so only the weight changes and family and size stay.
    QFont f = b->font();
    f.setBold(bold);
    b->setFont(f);
}

bool SearchPanel::optionsPressed() const
{
    return cmdStop[3]->isChecked();
}

void SearchPanel::setOptionsPressed(bool pressed)
{
    // setChecked does not emit clicked, so setting the state from code does not come back through
    // onStop.
    cmdStop[3]->setChecked(pressed);
    krFrames[0]->setVisible(!pressed);
    krFrames[1]->setVisible(pressed);
}

void SearchPanel::appendLogLine(const QString &line)
{
    QString text = line;
    // appendPlainText starts a new paragraph itself, so a line end left on the text would show as
    // an empty line. One pair is removed; a second one stays as a blank line.
    if (text.endsWith(u"\r\n"_s))
        text.chop(2);
    rtfLog->appendPlainText(text);
    // Jumps to the newest line each time, even when the user has scrolled up.
    rtfLog->verticalScrollBar()->setValue(rtfLog->verticalScrollBar()->maximum());
}

void SearchPanel::setColours(const QColor &back, const QColor &text)
{
    // Starts from the current palette, so roles not set here, such as the Mid used for the frame
    // lines, keep their colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, text);
    setPalette(pal);
    // A plain child widget does not paint its Window colour unless asked to.
    setAutoFillBackground(true);
    rtfLog->setPalette(pal);
    for (krFrame *f : { fraStatistik, krFrames[0], krFrames[1] }) {
        f->setPalette(pal);
        colourFrame(f, pal);
    }
}

void SearchPanel::PlaySoundFile(const QString &fileName)
{
    // Set before anything can fail, so it names the sound last asked for, whether or not it was
    // played.
    m_LastSound = fileName;
    // The player is created on first use; if none could be made, the next call tries again.
    if (!m_Sound)
        m_Sound = CreateSoundPlayback();
    if (!m_Sound)
        return;
    // Opened by its bytes, so a name that is not UTF-8 plays too; a file
    // that cannot be played stays silent: errors are not reported.
    QString error;
    const int fd = OpenRegularFileForReading(fileName, LinkRule::Follow, error);
    if (fd < 0)
        return;
    delete m_SoundFile;
    m_SoundFile = new QFile(this);
    if (!m_SoundFile->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    // The data comes from the open file; the URL carries just the ending of the name: "gong.wav"
    // gives "file:sound.wav".
    m_Sound->playDevice(m_SoundFile, QUrl(u"file:sound."_s + fileName.section(u'.', -1)));
}

} // namespace velmor
