#pragma once
// The help text: nine sections, each a title and its texts (inline Markdown: **bold** and
// `code`).

#include <QString>
#include <QStringList>

#include <vector>

struct HelpSection {
    QString title;
    QStringList texts;
};

const std::vector<HelpSection>& helpSections();

// One help text as rich text: the markers go, bold and code spans stay; everything else is
// shown as written.
QString helpTextHtml(const QString& markdown, const QString& codeFamily);
