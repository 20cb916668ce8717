#pragma once
// A line of a proof mode's report on standard output.

#include <QString>

namespace ReportLine
{

// Writes `line` and a line break, flushed at once so that a reader of the report sees each
// step as it happens. The line names Locations, projects and paths from files: it goes out on
// one line, escaped, so a name cannot forge a line of the report or reorder it.
void say(const QString& line);

} // namespace ReportLine
