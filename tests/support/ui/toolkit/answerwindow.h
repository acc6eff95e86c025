#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velmor::test {

// Runs answer, once, on the first modal window of type T that opens after
// this call and is shown; it looks again every 10 ms until one is. A window of
// that type that was open before (left by an earlier test) is never taken for
// it, nor does it matter which window is active: the answer depends on no
// state a test before left behind.
template<class T> void answerWhenOpen(std::function<void(T *)> answer)
{
    QList<QPointer<QWidget>> before;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<T *>(w))
            before.append(w);
    }
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<T *>(w);
            if (!window || before.contains(w) || !w->isVisible() || !w->isModal())
                continue;
            timer->stop();
            timer->deleteLater();
            answer(window);
            return;
        }
    });
    timer->start();
}

// Chooses `path` in a shown file dialog as typing its name would. selectFile types the name only
// while the name field has no focus; once the dialog is active and the field focused, it selects
// the file's row instead, which the dialog's model may not have read yet (a loaded machine), and
// accept then takes the folder and leaves the dialog open.
inline void chooseFile(QFileDialog *dialog, const QString &path)
{
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(path);
}

} // namespace velmor::test
