#pragma once
// The application's help: a header with the name, the one-line description and the version,
// then the nine sections, in a vertical scroll view. The help window and the render proof
// show it.

#include <QScrollArea>

class HelpView : public QScrollArea
{
    Q_OBJECT

public:
    explicit HelpView(QWidget* parent = nullptr);

    // The bundle's short version, or "—".
    static QString version();
    // The header's third line: "Version " + version + " · " + the maker.
    static QString versionLine();

private:
    QWidget* header();
    QWidget* section(const QString& title, const QStringList& texts);
};

// The help window: one window, "Kestrune Help", 620 × 620 by default, never smaller than the
// help view's minimum size. `show()` brings the one window forward.
class HelpWindow
{
public:
    static void show();
    static QWidget* window(); // null until first shown
};
