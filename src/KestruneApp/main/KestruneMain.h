#pragma once
// Where the process starts: reads the raw arguments, starts drive care unless "--no-care",
// then runs the render proof, the drive proof or the windowed application.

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

// Never returns in the proof modes; returns the event loop's status in the windowed mode.
int main(int argc, char** argv);

} // namespace KestruneMain
