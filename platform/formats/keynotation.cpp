#include "platform/formats/keynotation.h"

#include <QHash>

#include <Qt>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

int namedKey(const QString &upper)
{
    static const QHash<QString, int> names = {
        { u"TAB"_s, Qt::Key_Tab },
        { u"ENTER"_s, Qt::Key_Return },
        { u"ESC"_s, Qt::Key_Escape },
        { u"ESCAPE"_s, Qt::Key_Escape },
        { u"DOWN"_s, Qt::Key_Down },
        { u"UP"_s, Qt::Key_Up },
        { u"LEFT"_s, Qt::Key_Left },
        { u"RIGHT"_s, Qt::Key_Right },
        { u"HOME"_s, Qt::Key_Home },
        { u"END"_s, Qt::Key_End },
        { u"PGUP"_s, Qt::Key_PageUp },
        { u"PGDN"_s, Qt::Key_PageDown },
        { u"DEL"_s, Qt::Key_Delete },
        { u"DELETE"_s, Qt::Key_Delete },
        { u"INS"_s, Qt::Key_Insert },
        { u"INSERT"_s, Qt::Key_Insert },
        { u"BS"_s, Qt::Key_Backspace },
        { u"BACKSPACE"_s, Qt::Key_Backspace },
        { u"BKSP"_s, Qt::Key_Backspace },
        { u"SPACE"_s, Qt::Key_Space },
    };
    if (upper.size() >= 2 && upper.size() <= 3 && upper.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16)
            return Qt::Key_F1 + n - 1;
    }
    return names.value(upper, 0);
}

KeyStroke charStroke(QChar c, int modifiers)
{
    const QChar upper = c.toUpper();
    int key = upper.unicode() < 0x80 ? upper.unicode() : 0;
    if (c == QLatin1Char(' '))
        key = Qt::Key_Space;
    return { key, modifiers, QString(c) };
}

} // namespace

QList<KeyStroke> ParseKeyNotation(const QString &keys, bool &ok)
{
    QList<KeyStroke> strokes;
    int modifiers = 0;
    ok = false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == QLatin1Char('+')) {
            modifiers |= Qt::ShiftModifier;
            continue;
        }
        if (c == QLatin1Char('^')) {
            modifiers |= Qt::ControlModifier;
            continue;
        }
        if (c == QLatin1Char('%')) {
            modifiers |= Qt::AltModifier;
            continue;
        }
        if (c == QLatin1Char('~')) {
            strokes.append({ Qt::Key_Return, modifiers, u"\r"_s });
        } else if (c == QLatin1Char('{')) {
            // "{}}" names the closing brace itself.
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0)
                return {};
            const QString inner = keys.mid(i + 1, close - i - 1);
            i = close;
            QString name = inner;
            int count = 1;
            const qsizetype space = inner.lastIndexOf(QLatin1Char(' '));
            if (space > 0) {
                bool numeric = false;
                count = inner.mid(space + 1).toInt(&numeric);
                if (!numeric || count < 0)
                    return {};
                name = inner.left(space);
            }
            KeyStroke stroke;
            if (name.size() == 1) {
                stroke = charStroke(name[0], modifiers);
            } else {
                stroke.key = namedKey(name.toUpper());
                stroke.modifiers = modifiers;
                if (!stroke.key)
                    return {};
                if (stroke.key == Qt::Key_Tab)
                    stroke.text = u"\t"_s;
                else if (stroke.key == Qt::Key_Return)
                    stroke.text = u"\r"_s;
            }
            for (int n = 0; n < count; ++n)
                strokes.append(stroke);
        } else {
            strokes.append(charStroke(c, modifiers));
        }
        modifiers = 0;
    }
    ok = true;
    return strokes;
}

} // namespace velmor
