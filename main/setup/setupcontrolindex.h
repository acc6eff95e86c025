#pragma once

#include "main/setup/methodrules.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace velmor {

class MethodPage;

// The pages' controls by their names, as the rules and the settings reach
// them. Once the pages are whole, a name held once in the tree goes through
// an index; any other name, or a control that went, by a walk of the tree
// (its first control of that name, as findChild gives it).
class SetupControlIndex final : public MethodPageControls
{
public:
    SetupControlIndex(QWidget &root, MethodPage &method)
        : m_root(root)
        , m_method(method)
    { }

    // Indexes the names held once under the root now.
    void Rebuild();
    QWidget *Control(const QString &name) const;
    // The first control of type T named name.
    template<typename T> T *ControlOfType(const QString &name) const
    {
        if (auto *t = qobject_cast<T *>(Control(name)))
            return t;
        return m_root.findChild<T *>(name);
    }

    bool IsEnabled(const QString &name) const override;
    void SetEnabled(const QString &name, bool on) override;
    void SetVisible(const QString &name, bool on) override;
    qint32 Value(const QString &name) const override;
    void SetValue(const QString &name, qint32 value) override;
    qint32 ItemData(const QString &name) const override;
    void SetText(const QString &name, const QString &text) override;
    void SetAllTicks(const QString &list, bool on) override;
    void InitCompareSizes() override;
    void InitChecksumBits() override;
    void SetPicSourceSize() override;

private:
    QWidget &m_root;
    MethodPage &m_method;
    QHash<QString, QPointer<QWidget>> m_index;
};

} // namespace velmor
