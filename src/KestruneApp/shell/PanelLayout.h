#pragma once
// The one layout of every sheet and confirmation panel: a head with the title and a detail
// under it, body blocks each under a divider, a divider and the button row (leading items,
// a flexible space, then the trailing buttons in the order added). The measures come from
// Theme::PanelMetrics; every text is plain. The panel has a fixed width and the height its
// content needs: when a line appears or goes, the sheet or popover showing it follows.

#include "shell/Theme.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class PanelLayout : public QWidget
{
    Q_OBJECT

public:
    PanelLayout(int width, const Theme::PanelMetrics& metrics, QWidget* parent = nullptr);

    // A wrapping plain-text label in the theme font; the colour follows the appearance.
    static QLabel* makeLabel(const QString& text, int points, QFont::Weight weight = QFont::Normal,
        std::optional<Theme::Colour> colour = std::nullopt, QWidget* parent = nullptr);

    const Theme::PanelMetrics& metrics() const { return m_metrics; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* detailLabel() const { return m_detail; }
    // The head under the title and detail, for a line that belongs there (a verdict).
    QVBoxLayout* headLayout() const { return m_head; }
    // Shown verbatim, as composed (a name in it quoted through OutsideText where the sentence
    // is made); an empty detail takes no room.
    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    // A title or detail quoting names from outside: `pattern` with each %n replaced by that
    // name on one line, cut with "…" to at most kNameLines lines of the panel
    // (OutsideText::sentence), so the app's own words always show and the panel keeps its
    // height; when a name is cut, the whole sentence is the label's help.
    void setTitle(QStringView pattern, std::initializer_list<QString> names);
    void setDetail(QStringView pattern, std::initializer_list<QString> names);
    static constexpr int kNameLines = 2;
    // A widget under the title and detail, inside the head (a result's message lines, a second
    // paragraph), with `extraSpaceAbove` points more than the head's spacing.
    void addToHead(QWidget* widget, int extraSpaceAbove = 0);

    // A new body block under a divider, with the body margins and spacing.
    QVBoxLayout* addBlock();
    // A widget as a body block of its own, edge to edge (a list that keeps its own margins).
    void addBlock(QWidget* widget);

    // Items at the leading edge of the button row, before the flexible space.
    void addLeading(QWidget* widget);
    QPushButton* addLeadingButton(const QString& title);
    // Trailing buttons, left to right in the order added. Titles are shown verbatim.
    QPushButton* addButton(const QString& title);
    // Escape presses it.
    QPushButton* addCancelButton(const QString& title = QStringLiteral("Cancel"));
    // Return presses it; prominent, red when destructive.
    QPushButton* addConfirmButton(const QString& title, bool destructive = false);
    // "Cancel" and the confirm button, each calling only its action (a missing one: nothing).
    std::pair<QPushButton*, QPushButton*> addCancelAndConfirm(const QString& confirmTitle,
        bool destructive, std::function<void()> cancel, std::function<void()> confirm);
    QHBoxLayout* buttonRow() const { return m_buttons; }

    // Shows in `label` the sentence `pattern` quoting `names`, each on one line and cut with
    // "…" to `nameRoom` pixels of the label's font; the whole sentence is the help when a name
    // is cut.
    static void setQuoting(
        QLabel* label, QStringView pattern, std::initializer_list<QString> names, int nameRoom);

private:
    QPushButton* makeButton(const QString& title);
    int headRoom() const;

    Theme::PanelMetrics m_metrics;
    QVBoxLayout* m_column;
    QVBoxLayout* m_head;
    QLabel* m_title;
    QLabel* m_detail;
    QHBoxLayout* m_buttons;
    int m_leadingCount = 0;
};
