/*
 * Writes each report line to standard output through OutsideText::oneLine, then a break and a
 * flush.
 */
#include "proof/ReportLine.h"

#include "shell/OutsideText.h"

#include <cstdio>

namespace ReportLine
{

void say(const QString& line)
{
    const QByteArray bytes = (OutsideText::oneLine(line) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace ReportLine
