/*
 * Checks how states map to launcher properties and how windows share the entry, without using the
 * session bus. The second test puts a recorder in place of the bus and reads what would have been
 * sent. Since the progress object outlives each test, that test ends the progress of both its
 * windows.
 */
#include "platform/desktop/taskbarprogress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Captures every map sent while it lives. The sink holds a pointer to this object, so it must not
// be copied or moved, and the destructor removes the sink before the pointer goes stale.
// progress() and visible() read the last map and need at least one.
struct Recorder
{
    QList<QVariantMap> sent;
    QString uri;
    Recorder()
    {
        TaskbarProgress::setSink([this](const QString &appUri, const QVariantMap &p) {
            uri = appUri;
            sent.append(p);
        });
    }
    ~Recorder() { TaskbarProgress::setSink({}); }
    double progress() const { return sent.last().value(u"progress"_s).toDouble(); }
    bool visible() const { return sent.last().value(u"progress-visible"_s).toBool(); }
};

} // namespace

TEST(TaskbarProgress, StatesBecomeLauncherProperties)
{
    struct Case
    {
        qint64 value, maximum;
        qint32 state;
        bool visible;
        double progress;
        bool urgent;
    };
    // Indeterminate ignores its 5 of 10, and values outside the range end at 0.0 or 1.0.
    const Case cases[] = {
        { 0, 0, TaskbarProgress::None, false, 0.0, false },
        { 5, 10, TaskbarProgress::Indeterminate, true, 0.0, false },
        { 37, 100, TaskbarProgress::Normal, true, 0.37, false },
        { 37, 100, TaskbarProgress::Paused, true, 0.37, false },
        { 150, 100, TaskbarProgress::Normal, true, 1.0, false },
        { -3, 100, TaskbarProgress::Normal, true, 0.0, false },
        { 1, 0, TaskbarProgress::Normal, true, 0.0, false },
        { 10, 100, TaskbarProgress::Error, true, 0.1, true },
    };
    for (const Case &c : cases) {
        const QVariantMap p = TaskbarProgress::properties(c.value, c.maximum, c.state);
        EXPECT_EQ(p.value(u"progress-visible"_s).toBool(), c.visible) << c.state;
        EXPECT_DOUBLE_EQ(p.value(u"progress"_s).toDouble(), c.progress) << c.value;
        EXPECT_EQ(p.value(u"urgent"_s).toBool(), c.urgent);
    }
}

TEST(TaskbarProgress, OneEntrySharedByWindowsAndRepeatsNotSent)
{
    Recorder r;
    TaskbarProgress::SetProgressTaskbar(1, 0, 0, TaskbarProgress::Indeterminate);
    TaskbarProgress::SetProgressTaskbar(1, 20, 100, TaskbarProgress::Normal);
    TaskbarProgress::SetProgressTaskbar(1, 20, 100, TaskbarProgress::Normal);
    // Three calls give two maps because the third repeats the second.
    ASSERT_EQ(r.sent.size(), 2);
    EXPECT_EQ(r.uri, u"application://velmor.desktop"_s);
    EXPECT_DOUBLE_EQ(r.progress(), 0.2);

    // A second window takes the entry; when it ends, the first shows again.
    TaskbarProgress::SetProgressTaskbar(2, 80, 100, TaskbarProgress::Normal);
    EXPECT_DOUBLE_EQ(r.progress(), 0.8);
    TaskbarProgress::SetProgressTaskbar(2, 0, 0, TaskbarProgress::None);
    // Window 1 didn't report again; its stored 20 of 100 is sent anew.
    EXPECT_DOUBLE_EQ(r.progress(), 0.2);
    TaskbarProgress::SetProgressTaskbar(1, 0, 0, TaskbarProgress::None);
    EXPECT_FALSE(r.visible());
}
