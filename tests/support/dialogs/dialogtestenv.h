#pragma once

#include "app/ui/translate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"

#include <QString>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor::test {

// The dark colour scheme for one test; the standard one comes back after it.
struct ScopedDarkScheme
{
    static constexpr quint32 Back = 0x202020, Text = 0xE0E0E0, Frame = 0x505050;
    ScopedDarkScheme()
    {
        g_bDarkMode = true;
        g_BackColor = Back;
        g_TextColor = Text;
        g_FrameColor = Frame;
    }
    ~ScopedDarkScheme()
    {
        g_bDarkMode = false;
        g_BackColor = 0xFFFFFF;
        g_TextColor = 0;
        g_FrameColor = 0xC3C3C3;
    }
};

// A language other than German with a few texts of its own ("T" + id keys).
struct ScopedLanguage
{
    ScopedLanguage(qint32 languageId, const std::vector<std::pair<qint32, QString>> &texts)
    {
        m_saved = g_LanguageId;
        g_LanguageId = languageId;
        for (const auto &[id, text] : texts)
            g_TextTable.Add(text, u"T%1"_s.arg(id));
        InstallTextLookup();
    }
    ~ScopedLanguage()
    {
        SetTextLookup({});
        g_TextTable.Clear();
        g_LanguageId = m_saved;
    }
    qint32 m_saved = 0;
};

} // namespace velmor::test
