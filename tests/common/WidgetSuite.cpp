#include "TestMain.h"

// The model's tests and the proof's use no view of the registry.
void prepareSuite() { }
