#pragma once
// What a widget suite sets up once, with the application object made and before its tests
// run: nothing (WidgetSuite.cpp), or the views main hands over (ViewSuite.cpp).

void prepareSuite();
