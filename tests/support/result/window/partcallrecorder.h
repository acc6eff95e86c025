#pragma once

#include "result/window/commandrouter.h"

#include <QStringList>

namespace velmor::test {

// Stands for the window's parts behind the router: notes each call as
// "Owner.Procedure(arguments)" instead of carrying it out; a call with an
// answer (Report_Save) gets answer.
class PartCallRecorder final : public ResultPartCalls
{
public:
    bool call(Owner owner, const QString &procedure, const QStringList &args,
        const std::function<bool()> &carryOut) override
    {
        Q_UNUSED(carryOut)
        calls << ownerName(owner) + u'.' + procedure + u'(' + args.join(u',') + u')';
        return answer;
    }

    QStringList calls;
    bool answer = true;
};

} // namespace velmor::test
