#include "TestMain.h"

#include "main/KestruneMain.h"
#include "shell/ViewRegistry.h"

// The views' tests get the views the way the window does: from main, at the start.
void prepareSuite()
{
    Views::handOver(KestruneMain::views());
}
