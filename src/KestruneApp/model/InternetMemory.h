#pragma once
// Remembers, per network Location by name, which services the user ticked as carrying the
// internet: the marks under "Kestrune.internetMarks.<name>" and, beside them, the older plain
// list of ticked service IDs under "Kestrune.internet.<name>", still read for a Location that
// has no marks yet and still written. The name in a key is in composed form (NFC), so every
// spelling of one name finds the same values. Holds no state; never throws.

#include "VLANKit/InternetMarks.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace platform
{
class UserDefaults;
}

class InternetMemory
{
public:
    InternetMemory() = delete;

    static inline const QString marksPrefix = QStringLiteral("Kestrune.internetMarks.");
    static inline const QString listPrefix = QStringLiteral("Kestrune.internet.");

    // The stored marks reconciled with the services present.
    static InternetMarks marks(const QString& location,
        const QList<InternetMarks::Candidate>& holding, platform::UserDefaults& defaults);
    // Stores both forms; an empty Location name writes nothing.
    static void keep(
        const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults);
    // Both stored forms already say exactly this.
    static bool holds(
        const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults);
    // What is stored for one Location, read once for the two questions below, which a reload
    // asks one after the other.
    struct Stored {
        std::optional<QList<InternetMarks::Mark>> marks;
        std::optional<QStringList> list;
    };
    static Stored stored(const QString& location, platform::UserDefaults& defaults);
    static InternetMarks marks(
        const Stored& stored, const QList<InternetMarks::Candidate>& holding);
    static bool holds(const InternetMarks& marks, const Stored& stored);
    static void forget(const QString& location, platform::UserDefaults& defaults);
    // Moves both values to the new name; renaming a Location to its own name keeps them.
    static void rename(const QString& from, const QString& to, platform::UserDefaults& defaults);
    // Writes the values of a copy of `from` named `to`, service IDs mapped through
    // `serviceIDs` (each ID of the Location copied to the ID of its copy).
    static void carry(const QString& from, const QString& to,
        const QMap<QString, QString>& serviceIDs, platform::UserDefaults& defaults);

    // What is stored for one Location, exactly, so that a write made before a commit can be
    // taken back when the commit fails.
    struct Saved {
        QList<std::pair<QString, QVariant>> values; // by key
    };
    static Saved saved(const QString& location, platform::UserDefaults& defaults);
    static void restore(const Saved& saved, platform::UserDefaults& defaults);
};
