#pragma once
// The four manual IPv4 texts a row keeps aside while its mode is not Manual, and the one rule
// by which a build row and a Current-tab row put them aside and bring them back.

#include "VLANKit/AddressPlan.h"
#include "VLANKit/Models.h"

#include <QString>

#include <optional>
#include <utility>

struct IPFields {
    QString address;
    QString subnetMask;
    QString router;
    QString dns;

    bool operator==(const IPFields&) const = default;
};

class ManualStash
{
public:
    // Run after a row's mode changed. Back in Manual, the texts put aside return, then the
    // plan fills what is empty. Leaving Manual puts the texts aside and empties them; when
    // they are already empty (a second switch away from Manual), the older texts stay put
    // aside, or the next return to Manual would bring back nothing.
    // A row gives mode(), manualTexts(), setManualTexts() and applyPlan(); what its texts are
    // and how its plan fills them is its own.
    template <typename Row> void modeChanged(Row& row, const AddressPlan& plan)
    {
        if (row.mode() == IPMode::manual) {
            if (const std::optional<IPFields> back = std::exchange(m_held, std::nullopt))
                row.setManualTexts(*back);
            row.applyPlan(plan);
            return;
        }
        const IPFields now = row.manualTexts();
        if (now == IPFields{})
            return;
        m_held = now;
        row.setManualTexts(IPFields{});
    }

private:
    std::optional<IPFields> m_held;
};
