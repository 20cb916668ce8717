#include "shell/PanelLayout.h"

#include "shell/Frames.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

PanelLayout::PanelLayout(int width, const Theme::PanelMetrics& metrics, QWidget* parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    setFixedWidth(width);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* head = new QVBoxLayout;
    m_head = head;
    head->setContentsMargins(metrics.headMargins);
    head->setSpacing(metrics.headSpacing);
    m_title = makeLabel({}, metrics.titlePoints, metrics.titleWeight, std::nullopt, this);
    m_detail = makeLabel({}, metrics.detailPoints, QFont::Normal, Theme::Colour::secondary, this);
    m_detail->hide();
    head->addWidget(m_title);
    head->addWidget(m_detail);
    m_column->addLayout(head);
    m_column->addWidget(makeDivider(this));

    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(metrics.buttonMargins);
    m_buttons->setSpacing(metrics.buttonSpacing);
    m_buttons->addStretch(1);
    m_column->addLayout(m_buttons);
}

namespace
{

// A wrapping label that also breaks inside a word when that word alone is wider than the
// label (a long name in a title or a question), where a plain label would run past the
// panel's edge. Texts whose words all fit are laid out and drawn as any label.
class AnywhereLabel : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        const int room = std::max(narrowest(), width - margins.left() - margins.right());
        if (!overflows(room))
            return QLabel::heightForWidth(width);
        QTextLayout layout(shown(), font());
        return layOut(layout, room) + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override { return capped(QLabel::sizeHint(), 80); }
    QSize minimumSizeHint() const override { return capped(QLabel::minimumSizeHint(), 12); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QRect room = contentsRect();
        if (!overflows(room.width())) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        QTextLayout layout(shown(), font());
        layOut(layout, std::max(narrowest(), room.width()));
        layout.draw(&painter, room.topLeft());
    }

private:
    // A layout asking for the height at a sliver of a width would break a long word after
    // every character: words are never wrapped narrower than this.
    int narrowest() const { return 12 * fontMetrics().averageCharWidth(); }
    // A line break of the text is a line separator to the layout.
    QString shown() const
    {
        QString lines = text();
        return lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    bool overflows(int room) const
    {
        const QFontMetrics metrics = fontMetrics();
        for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+"))))
            if (metrics.horizontalAdvance(word) > room)
                return true;
        return false;
    }
    // A long word would make the label ask for its whole width; it wraps instead.
    QSize capped(QSize size, int characters) const
    {
        const int widest = fontMetrics().averageCharWidth() * characters;
        if (size.width() <= widest)
            return size;
        return {widest, heightForWidth(widest)};
    }
    // The height of the text laid out within `room`, breaking inside words where it must.
    int layOut(QTextLayout& layout, int room) const
    {
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const int pitch = fontMetrics().lineSpacing();
        int count = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            line.setPosition(QPointF(0, count++ * pitch));
        }
        layout.endLayout();
        return count * pitch;
    }
};

} // namespace

QLabel* PanelLayout::makeLabel(const QString& text, int points, QFont::Weight weight,
    std::optional<Theme::Colour> colour, QWidget* parent)
{
    QLabel* label = new AnywhereLabel(parent);
    PlainText::setText(label, text);
    label->setFont(Theme::font(points, weight));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (colour)
        Theme::setTextColour(label, *colour);
    return label;
}

void PanelLayout::setTitle(const QString& title)
{
    PlainText::setText(m_title, title);
    PlainText::setToolTip(m_title, {});
}

void PanelLayout::setDetail(const QString& detail)
{
    PlainText::setText(m_detail, detail);
    PlainText::setToolTip(m_detail, {});
    m_detail->setVisible(!detail.isEmpty());
}

int PanelLayout::headRoom() const
{
    // The head's labels span the panel's fixed width less its margins.
    const QMargins head = m_metrics.headMargins;
    return width() - head.left() - head.right();
}

void PanelLayout::setTitle(QStringView pattern, std::initializer_list<QString> names)
{
    setQuoting(m_title, pattern, names, kNameLines * headRoom());
}

void PanelLayout::setDetail(QStringView pattern, std::initializer_list<QString> names)
{
    setQuoting(m_detail, pattern, names, kNameLines * headRoom());
    m_detail->show();
}

void PanelLayout::setQuoting(
    QLabel* label, QStringView pattern, std::initializer_list<QString> names, int nameRoom)
{
    const QFontMetrics metrics(label->font());
    const QString shown = OutsideText::sentence(pattern, names, metrics, nameRoom);
    const QString whole = OutsideText::sentence(pattern, names, OutsideText::kMostCharacters);
    PlainText::setText(label, shown);
    PlainText::setToolTip(label, shown == whole ? QString() : whole);
}

void PanelLayout::addToHead(QWidget* widget, int extraSpaceAbove)
{
    if (extraSpaceAbove > 0) {
        QMargins margins = widget->contentsMargins();
        margins.setTop(margins.top() + extraSpaceAbove);
        widget->setContentsMargins(margins);
    }
    m_head->addWidget(widget);
}

QVBoxLayout* PanelLayout::addBlock()
{
    auto* block = new QVBoxLayout;
    block->setContentsMargins(m_metrics.bodyMargins);
    block->setSpacing(m_metrics.bodySpacing);
    // Each block goes above the divider that precedes the button row.
    const int at = m_column->count() - 1;
    m_column->insertLayout(at, block);
    m_column->insertWidget(at + 1, makeDivider(this));
    return block;
}

void PanelLayout::addBlock(QWidget* widget)
{
    const int at = m_column->count() - 1;
    m_column->insertWidget(at, widget);
    m_column->insertWidget(at + 1, makeDivider(this));
}

void PanelLayout::addLeading(QWidget* widget)
{
    m_buttons->insertWidget(m_leadingCount++, widget);
}

QPushButton* PanelLayout::addLeadingButton(const QString& title)
{
    QPushButton* button = makeButton(title);
    addLeading(button);
    return button;
}

QPushButton* PanelLayout::addButton(const QString& title)
{
    QPushButton* button = makeButton(title);
    m_buttons->addWidget(button);
    return button;
}

QPushButton* PanelLayout::addCancelButton(const QString& title)
{
    QPushButton* button = addButton(title);
    markCancelButton(button);
    return button;
}

QPushButton* PanelLayout::addConfirmButton(const QString& title, bool destructive)
{
    QPushButton* button = addButton(title);
    markDefaultButton(button, destructive);
    button->setProperty("destructive", destructive);
    return button;
}

std::pair<QPushButton*, QPushButton*> PanelLayout::addCancelAndConfirm(const QString& confirmTitle,
    bool destructive, std::function<void()> cancel, std::function<void()> confirm)
{
    QPushButton* cancelButton = addCancelButton();
    QPushButton* confirmButton = addConfirmButton(confirmTitle, destructive);
    connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    connect(confirmButton, &QPushButton::clicked, this, [confirm = std::move(confirm)] {
        if (confirm)
            confirm();
    });
    return {cancelButton, confirmButton};
}

QPushButton* PanelLayout::makeButton(const QString& title)
{
    auto* button = new QPushButton(PlainText::title(title), this);
    button->setAutoDefault(false);
    if (m_metrics.buttonPoints > 0)
        button->setFont(Theme::font(m_metrics.buttonPoints));
    // A long title keeps the same room on each side as a short one gets from the style's
    // minimum width, so it never runs into the button's edge.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    return button;
}
