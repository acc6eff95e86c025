#include "main/setup/pages/pagebuilder.h"

#include "search/run/setupoptions.h"
#include "main/setup/sourcelist.h"
#include "platform/compat/tl.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/help.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>

namespace velmor::setuppage {

namespace {


} // namespace

CheckBoxW *Check(const char *name, qint32 id, const char *text)
{
    return Named(new CheckBoxW(id ? TL(id, QString::fromUtf8(text)) : QString::fromUtf8(text)),
        QString::fromUtf8(name));
}

TextBoxW *NumberBox(const char *name)
{
    auto *t = Named(new TextBoxW, QString::fromUtf8(name));
    t->setNumbersOnly(true);
    t->setVbAlignment(1);
    if (const NumericBoxRule *r = NumericBoxRuleOf(QString::fromUtf8(name)))
        t->setMaxLength(r->maxLength);
    t->setText(NumericBoxDefault(QString::fromUtf8(name)));
    t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    return t;
}

CommandButtonW *Button(const char *name, const QString &caption, qint32 tipId, const char *tip)
{
    auto *b = Named(new CommandButtonW(caption), QString::fromUtf8(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (tipId)
        b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
    return b;
}

QHBoxLayout *Line(std::initializer_list<QWidget *> widgets, bool stretch)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    if (stretch)
        h->addStretch(1);
    return h;
}

CommandButtonW *HelpButton(const QString &topic)
{
    auto *b = Named(new CommandButtonW(QStringLiteral("?")), QStringLiteral("cmdHelp(%1)").arg(topic));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setToolTip(topic);
    QObject::connect(b, &CommandButtonW::Click, b, [topic] { ShowHelpTopic(topic); });
    return b;
}

QStringList DroppedPaths(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &u : data->urls())
        if (u.isLocalFile())
            paths << SourceKeyOf(u.toLocalFile());
    return paths;
}

} // namespace velmor::setuppage
