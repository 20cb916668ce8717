#pragma once
// The text field with a hint, and how a field shows a text from the model.

#include <QLineEdit>

// A one-line field whose hint shows only while it is enabled and not focused. Font, width and
// style are its owner's.
class HintField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HintField(const QString& hint = {}, QWidget* parent = nullptr);

    const QString& hint() const { return m_hint; }
    void setHint(const QString& hint);

    // A one-line name: while the field is not being edited, a text wider than the field is
    // drawn cut short with "…", and its help text is the whole text (unless the field has a
    // help text of its own). Editing shows it whole, as typed.
    void setElidesWhenIdle(bool elides);
    bool isElided() const;
    // The text as drawn now.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updatePrompt();
    QRect textRoom() const;
    QString m_hint;
    bool m_elidesWhenIdle = false;
};

// Shows `text` from the model in a field, signals blocked. Only a real change is set, and a
// focused field keeps its cursor where the user left it.
void syncText(QLineEdit* field, const QString& text);

// Shows a name (text from outside) in a field in its one-line form (OutsideText::oneLine),
// unless the field already holds a text that stands for it: what the user typed, an escape
// included, stays as typed. An edit of such a field hands on OutsideText::fromOneLine of the
// field's text.
void syncName(QLineEdit* field, const QString& name);
