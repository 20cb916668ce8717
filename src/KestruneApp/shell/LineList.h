#pragma once
// A list of plain-text lines, each with an optional symbol before it, drawn by one view
// without a widget per line, so a confirmation listing thousands of changes opens at once.
// Lines wrap within the list's width (inside a word only when the word alone is wider) and
// are cut short only past what a screen could show (OutsideText::oneLine); the list is as tall as
// its lines up to a cap and scrolls beyond it. Lines can be selected and copied (Ctrl+C or the
// context menu), one text line per list line. A line may lead with a name in a cell of fixed width,
// cut short with "…" and its whole name as help.

#include "shell/Theme.h"

#include <QListView>

#include <optional>
#include <vector>

class LineListModel;

class LineList : public QListView
{
    Q_OBJECT

public:
    struct Line {
        QString text;
        // A symbol name (Symbols.h), or empty for none.
        QString symbol;
        // A short text in the symbol column, at its trailing edge, in the secondary colour
        // (a number that ranks the line), or empty for none.
        QString lead;
        // A short text right after the line's text, in the secondary colour, or empty.
        QString trail;
        // The colour of the line's text.
        Theme::Colour tint = Theme::Colour::primary;
        // A name in the name cell before the text, or empty.
        QString name{};
        // The text struck through (a value about to be replaced by the trail).
        bool struck = false;
        bool operator==(const Line&) const = default;
    };

    struct Style {
        int points = 11;
        int margin = 14;
        int spacing = 5;
        // The symbol column and the gap after it; 0 for lines without symbols.
        int symbolWidth = 0;
        int symbolGap = 0;
        Theme::Colour symbolTint = Theme::Colour::accent;
        // Where a lead stands in the symbol column, and its colour.
        Qt::Alignment leadAlignment = Qt::AlignRight;
        Theme::Colour leadTint = Theme::Colour::secondary;
        // The name cell and the gap after it; 0 for lines without names.
        int nameWidth = 0;
        int nameGap = 0;
        // Between the text and its trail; the trail's colour, and a symbol before it in the
        // secondary colour (empty for none).
        int trailGap = 8;
        Theme::Colour trailTint = Theme::Colour::secondary;
        QString trailSymbol;
        // The list never grows taller than this; it scrolls beyond.
        int maximumHeight = 220;
    };

    explicit LineList(const Style& style, QWidget* parent = nullptr);
    ~LineList() override;

    // Changes nothing when the lines are the same. Names, texts and trails are shown escaped
    // (OutsideText::oneLine).
    void setLines(const QList<Line>& lines);
    // The same for lines whose texts are on one line already (OutsideText::oneLine, then cut
    // to a width): shown as they are, not escaped a second time.
    void setShownLines(const QList<Line>& lines);
    // Texts as lines without symbols, shown escaped (setLines).
    void setTexts(const QStringList& texts);
    // Sentences the model or the core composed (a plan line, a result line, a message), each
    // quoting its outside texts where it was made (TextRules::quoted): shown as they stand,
    // never escaped a second time.
    void setSentences(const QStringList& sentences);
    const QList<Line>& lines() const;
    const Style& style() const { return m_style; }

    // The height all the lines need at `width`, margins included (not capped).
    int contentHeight(int width) const;
    // The selected lines in list order, joined by line breaks.
    QString selectedText() const;
    // A line's name as drawn in its cell.
    QString shownName(int row) const;
    // The help text at a point of the viewport: the whole name over a name cut short.
    QString helpAt(const QPoint& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Drawing support for the delegate: where the name cell and the text start, the text
    // area's width, the part of it a line's trail takes, and one line's text height.
    int nameLeft() const { return m_style.margin + m_style.symbolWidth + m_style.symbolGap; }
    int textLeft() const;
    int textWidth(int width) const;
    int trailRoom(const Line& line) const;
    // The room a line's text wraps in: `room` less its trail's, never narrower than a few
    // characters.
    int roomAfterTrail(const Line& line, int room) const;
    int lineHeight(int row, int width) const;

    static constexpr int kTrailSymbolSize = 8;
    static constexpr int kTrailSymbolGap = 4;
    // Lines wrap in no less room than this many average characters.
    static constexpr int kNarrowestCharacters = 12;

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int narrowestRoom() const;
    int measure(const QString& text, int room) const;
    // The height of a line's text, its trail's room taken from `room`.
    int measure(const Line& line, int room) const;
    void copySelection() const;
    // Places the rows again when the viewport's width changed.
    void followWidth();

    Style m_style;
    LineListModel* m_model;
    // Text heights of the lines at one text width, worked out once per width.
    mutable std::vector<int> m_heights;
    mutable int m_heightsWidth = -1;
    // The viewport width the rows were last placed at.
    int m_placedWidth = -1;
};
