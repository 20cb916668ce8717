#pragma once
// Where the process starts: reads the raw arguments, starts drive care unless "--no-care",
// then runs the render proof, the drive proof or the windowed application.

#include "shell/ViewRegistry.h"

#include <QStringList>

namespace KestruneMain
{

enum class Mode { render, driveProof, windowed };

struct ModeChoice {
    bool care = true;
    Mode mode = Mode::windowed;
    bool operator==(const ModeChoice&) const = default;
};

// Arguments are matched as whole texts anywhere in the list; "--render" wins over
// "--drive-proof".
ModeChoice chooseMode(const QStringList& arguments);

// Every tab view and sheet: the registry main hands to the shell and the proofs. It names
// them all, so it stands here at the top, above the floors that hold them.
Views::Registry views();

// Never returns in the proof modes; returns the event loop's status in the windowed mode.
int main(int argc, char** argv);

} // namespace KestruneMain
