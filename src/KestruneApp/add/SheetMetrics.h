#pragma once
// The metrics of the Add tab's sheets that draw their buttons at 12 points rather than in the
// control font (the import and the adapter rename sheets).

#include "shell/Theme.h"

inline Theme::PanelMetrics twelvePointButtonSheet()
{
    Theme::PanelMetrics metrics = Theme::sheetPanel();
    metrics.buttonPoints = 12;
    return metrics;
}
