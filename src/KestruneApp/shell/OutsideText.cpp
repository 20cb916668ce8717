#include "shell/OutsideText.h"

#include "VLANKit/TextRules.h"

namespace OutsideText
{

QString oneLine(const QString& text)
{
    return TextRules::escapedControlCharacters(text);
}

} // namespace OutsideText
