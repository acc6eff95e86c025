#pragma once

#include "result/window/windowfactories.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace velmor {

struct FileManagerContext;
class frmFileManager;

// The file manager on a result window's checked files: its context over the
// window's parts and the window, which deletes itself when it closes.
class ResultWindowFileManagerWindow final : public ResultWindowFileManager
{
public:
    ResultWindowFileManagerWindow(ResultWindowCompanionContext &context, const QString &serialList,
        std::function<void()> releasePreview, std::function<void(bool, bool)> onClosed);
    ~ResultWindowFileManagerWindow() override;
    ResultWindowFileManagerWindow(const ResultWindowFileManagerWindow &) = delete;
    ResultWindowFileManagerWindow &operator=(const ResultWindowFileManagerWindow &) = delete;

    // The file manager factory of the result window; null while the window
    // has no grid, marking or counters yet.
    static std::unique_ptr<ResultWindowFileManager> make(ResultWindowCompanionContext &context,
        const QString &serialList, std::function<void()> releasePreview,
        std::function<void(bool, bool)> onClosed);

    QWidget *window() const override;

private:
    std::unique_ptr<FileManagerContext> m_context;
    QPointer<frmFileManager> m_window;
};

} // namespace velmor
