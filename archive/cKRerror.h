#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace velmor {

// A failed call of cKRarchive (such as "7-zip dll not found"): the error's code and text.
class cKRerror : public std::runtime_error
{
public:
    cKRerror(std::int32_t code, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_code(code)
        , m_text(text)
    { }
    std::int32_t code() const { return m_code; }
    QString text() const { return m_text; }

private:
    std::int32_t m_code;
    QString m_text;
};

} // namespace velmor
