#include "platform/keynotation.h"

#include <QHash>

#include <Qt>

namespace velmor {

namespace {

int namedKey(const QString &upper)
{
    static const QHash<QString, int> names = {
        { QStringLiteral("TAB"), Qt::Key_Tab },
        { QStringLiteral("ENTER"), Qt::Key_Return },
        { QStringLiteral("ESC"), Qt::Key_Escape },
        { QStringLiteral("ESCAPE"), Qt::Key_Escape },
        { QStringLiteral("DOWN"), Qt::Key_Down },
        { QStringLiteral("UP"), Qt::Key_Up },
        { QStringLiteral("LEFT"), Qt::Key_Left },
        { QStringLiteral("RIGHT"), Qt::Key_Right },
        { QStringLiteral("HOME"), Qt::Key_Home },
        { QStringLiteral("END"), Qt::Key_End },
        { QStringLiteral("PGUP"), Qt::Key_PageUp },
        { QStringLiteral("PGDN"), Qt::Key_PageDown },
        { QStringLiteral("DEL"), Qt::Key_Delete },
        { QStringLiteral("DELETE"), Qt::Key_Delete },
        { QStringLiteral("INS"), Qt::Key_Insert },
        { QStringLiteral("INSERT"), Qt::Key_Insert },
        { QStringLiteral("BS"), Qt::Key_Backspace },
        { QStringLiteral("BACKSPACE"), Qt::Key_Backspace },
        { QStringLiteral("BKSP"), Qt::Key_Backspace },
        { QStringLiteral("SPACE"), Qt::Key_Space },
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
            strokes.append({ Qt::Key_Return, modifiers, QStringLiteral("\r") });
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
                    stroke.text = QStringLiteral("\t");
                else if (stroke.key == Qt::Key_Return)
                    stroke.text = QStringLiteral("\r");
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
