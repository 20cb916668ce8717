#include "TerminalText.h"

namespace platform
{

namespace
{

bool steersTheTerminal(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString escapedCharacter(char32_t c)
{
    if (c < 0x80)
        return QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, u'0');
    return QStringLiteral("\\u{") + QString::number(uint(c), 16) + u'}';
}

QString terminalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Whole code points, so that format characters beyond the first plane are seen; a
        // lone surrogate stays itself and is escaped rather than lost.
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c < 0x20 || c == 0x7f || steersTheTerminal(c))
            out += escapedCharacter(c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace platform
