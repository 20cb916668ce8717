#pragma once
// The drive proof: reports where the application runs from, the facts of that volume and
// whether drive care is armed, then waits; each SIGUSR1 renders the "current" screen to the
// "--work" path. It never ends by itself.

#include <QString>
#include <QStringList>

#include <optional>

class DriveProof
{
public:
    // None unless some argument is "--drive-proof".
    static std::optional<DriveProof> fromArguments(const QStringList& arguments);

    // Serves signals until the process is ended from outside. Needs the application object.
    int run() const;

    bool noCare = false;
    std::optional<QString> work;

private:
    void workStep() const;
};
