#pragma once
// The address plan's editor on the Add VLANs tab: four number cells (first, second and third
// octet of the VLAN subnets, this machine's host octet) framed as one field that reads like
// an address. Each cell is bound to one text of the plan; the octet filter keeps every change
// of it, typed or not, to three digits of at most 255, and what the user types moves the
// focus on. Cells that cannot be used are tinted; the frame is orange while the whole
// plan cannot be used.

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QVariantAnimation;

class AddressPlanField : public QWidget
{
    Q_OBJECT

public:
    // The four cells, in the order the focus moves on.
    enum class Field { one, two, three, host };

    // A two-way binding to one text of the plan.
    struct Binding {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    // Bindings in the order of Field.
    explicit AddressPlanField(std::array<Binding, 4> cells, QWidget* parent = nullptr);

    // What the octet filter makes of a cell's new text, and whether the focus moves on.
    struct Filtered {
        QString text;
        bool advance = false;
    };
    static Filtered filter(const QString& newText);
    // A cell's text that cannot be used; an empty third octet is allowed (`optional`).
    static bool isBad(const QString& text, bool optional);

    // Whether the whole plan can be used; given by the owner.
    void setValid(bool valid);
    bool isValid() const { return m_valid; }
    // The host cell is tinted as bad although it holds a number: the host gives a subnet's
    // network or broadcast address.
    void setHostIsBad(bool bad);
    bool hostIsBad() const { return m_hostIsBad; }
    // Takes the bound texts into the cells (the owner calls it when the plan changes).
    void refresh();

    std::optional<Field> focus() const { return m_focus; }
    QLineEdit* cell(Field field) const { return m_cells[size_t(field)]; }
    // The frame as it will stand once its animation has run.
    QColor frameColour() const;
    qreal frameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* octetField(Field field, const QString& placeholder, bool placeholderIsDerived);
    QWidget* separator();
    void edited(Field field, const QString& text);
    void advance(Field from);
    void focusMoved();
    void animateFrame();

    std::array<Binding, 4> m_bindings;
    std::array<QLineEdit*, 4> m_cells{};
    std::optional<Field> m_focus;
    // Set once the starting texts are shown; from then on every change is filtered.
    bool m_started = false;
    // While the field writes a filtered text into its binding.
    bool m_filtering = false;
    bool m_valid = true;
    bool m_hostIsBad = false;
    // The frame drawn now, moving towards frameColour()/frameWidth().
    QColor m_shownColour;
    qreal m_shownWidth = 1;
    QVariantAnimation* m_animation = nullptr;
};
