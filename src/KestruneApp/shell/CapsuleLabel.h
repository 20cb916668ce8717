#pragma once

#include <QLabel>

// A plain-text label on a capsule of the primary colour, at `darkOpacity` in the dark
// appearance and `lightOpacity` in the light one, while its capsule is on (a count, a sample
// name). Font, margins and text colour are its owner's.
class CapsuleLabel : public QLabel
{
public:
    explicit CapsuleLabel(
        QWidget* parent = nullptr, qreal darkOpacity = 0.1, qreal lightOpacity = 0.1);

    void setCapsule(bool on);
    bool hasCapsule() const { return m_capsule; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_darkOpacity;
    qreal m_lightOpacity;
    bool m_capsule = true;
};
