#pragma once
// The sheet that asks which host this Mac takes in a project it opens: the machines that have
// claimed a host already, whether an entry carrying this Mac's name is this Mac, the host
// field (number characters only, three at most), the model's issue with the host, and every
// Manual address before and after the change. 620 points wide. Its only effects are the
// model's host text, dropping the pending project, and confirming the import.

#include "VLANKit/Profile.h"
#include "shell/LineList.h"
#include "shell/PanelLayout.h"

#include <QList>
#include <QString>

class AppModel;
class IssueLine;
class QLabel;
class QLineEdit;
class QPushButton;

class ImportProfileSheet : public PanelLayout
{
    Q_OBJECT

public:
    // One Manual address of the project, before and after the change of host.
    struct PreviewLine {
        QString name;
        QString before;
        QString after;
        bool operator==(const PreviewLine&) const = default;
    };

    ImportProfileSheet(AppModel& model, const Profile& profile, QWidget* parent = nullptr);

    // The Manual entries with an address, paired with the project re-hosted to `host`.
    static QList<PreviewLine> preview(const Profile& profile, const QString& host);
    // How the preview shows its lines: each name in a cell 190 points wide, the address
    // before, and once a host is chosen the old address struck through, an arrow and the new
    // one; as tall as its lines up to 220 points, scrolling beyond.
    static LineList::Style previewStyle();
    static QList<LineList::Line> previewLines(const QList<PreviewLine>& lines, bool hostChosen);
    // The host field's filter: the number characters of `text` (digits of any script and
    // other numerals), the first three, each counted as one character however it is encoded.
    static QString hostDigits(const QString& text);

    QLineEdit* hostField() const { return m_host; }
    IssueLine* issueLine() const { return m_issue; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    QWidget* rosterBlock() const { return m_roster; }
    // One line per roster entry: the host as the lead, the machine, the marker as the trail.
    LineList* rosterList() const { return m_rosterList; }
    LineList* previewList() const { return m_preview; }

private:
    QWidget* makeRoster();
    QWidget* makeQuestion();
    QWidget* makeHostRow();
    void hostChanged();
    void refresh();

    AppModel& m_model;
    Profile m_profile;
    QWidget* m_roster = nullptr;
    LineList* m_rosterList = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QLineEdit* m_host = nullptr;
    QWidget* m_issueBlock = nullptr;
    IssueLine* m_issue = nullptr;
    LineList* m_preview = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};
