/*
 * Adapts the search panel's sound playback to the interface the set-up pages use. The backend is
 * created at the first SetFileName and then kept, so Play and Stop do nothing before that call.
 */
#include "main/setup/setupsoundplayer.h"

#include "platform/compat/tl.h"
#include "search/run/panel/soundplayback.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

class MediaSoundPlayer final : public SetupSoundPlayer
{
public:
    bool SetFileName(const QString &file, QString &error, qint32 &number) override
    {
        // Tried again on the next call when no backend came back, since the pointer then stays
        // null.
        if (!m_player)
            m_player = CreateSoundPlayback();
        if (!m_player) {
            error = TL(5627, u"Die Datei '%1' konnte nicht geladen werden."_s, file);
            number = 0;
            return false;
        }
        m_player->stop();
        if (!m_player->load(file, 3000, error, number)) {
            // The backend may fail without a text of its own; the general message then stands in,
            // while its number is passed on.
            if (error.isEmpty())
                error = TL(5627, u"Die Datei '%1' konnte nicht geladen werden."_s, file);
            return false;
        }
        return true;
    }
    void Play() override
    {
        if (m_player)
            m_player->play();
    }
    void Stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    std::unique_ptr<SoundPlayback> m_player;
};

} // namespace

std::unique_ptr<SetupSoundPlayer> NewMediaSoundPlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}

} // namespace velmor
