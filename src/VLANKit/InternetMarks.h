#pragma once
// Which services of one Location carry the internet, remembered with the identity (tag and
// device) that recognises a service deleted and built again under a new service ID.

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class InternetMarks
{
public:
    struct Mark {
        QString serviceID;
        std::optional<qint64> tag;
        std::optional<QString> device;
        bool internet = false;

        // {"id", "internet", "tag" when set, "device" when set}
        QVariantMap stored() const;
        // None unless a dictionary with a non-empty "id" text and a Boolean "internet".
        static std::optional<Mark> fromStored(const QVariant& value);
        bool operator==(const Mark&) const = default;
    };

    struct Candidate {
        QString serviceID;
        std::optional<qint64> tag;
        std::optional<QString> device;
        bool guess = false;

        bool operator==(const Candidate&) const = default;
    };

    InternetMarks() = default;

    static InternetMarks reconciled(const std::optional<QList<Mark>>& remembered,
        const std::optional<QSet<QString>>& tickedBefore, const QList<Candidate>& candidates);
    QSet<QString> internetServiceIDs() const;
    InternetMarks marking(const QSet<QString>& ticked) const;

    const QList<Mark>& marks() const { return m_marks; }
    QVariantList stored() const;
    // None when the value is absent or not a list; unreadable elements are skipped.
    static std::optional<QList<Mark>> marksFromStored(const QVariant& value);

    bool operator==(const InternetMarks&) const = default;

private:
    QList<Mark> m_marks;
    QSet<QString> m_held;
};
