#pragma once
// One build row of the Add VLANs tab: the editor of one Draft (tag, name, IPv4 mode, the
// manual address, mask, router and DNS servers, a remove button) with the row's problem on a
// second line. It writes only into its draft; the tab gives it the name width, the problem
// and whether it may be removed. The widget is reused: bind() points it at another draft.
//
// The draft's own reactions (to a new mode, address or tag) run once per user change, after
// the change, never when the model sets a field.

#include "model/Draft.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class ColumnLine;
class HintField;
class IssueLine;
class QComboBox;
class QPushButton;

class DraftRow : public QWidget
{
    Q_OBJECT

public:
    explicit DraftRow(AppModel& model, QWidget* parent = nullptr);
    ~DraftRow() override;

    // Shows `draft`; its fields are updated in place, a focused field keeps its cursor.
    void bind(const DraftPtr& draft);
    void unbind();
    void setInputs(double nameWidth, const std::optional<QString>& issue, bool canRemove);
    const DraftPtr& draft() const { return m_draft; }

    // The name field's help text for a draft.
    static QString nameHelp(const Draft& draft);
    // What the row does after a user's change: the draft's reaction `react`, then, when that
    // moved the address, the address's own reaction, as for a change of the address.
    static void afterUserChange(const std::shared_ptr<Draft>& draft, AppModel& model,
        const std::function<void(Draft&, const AddressPlan&)>& react);

    HintField* tagField() const { return m_tag; }
    HintField* nameField() const { return m_name; }
    QComboBox* modePicker() const { return m_mode; }
    HintField* addressField() const { return m_address; }
    HintField* maskField() const { return m_mask; }
    HintField* routerField() const { return m_router; }
    HintField* dnsField() const { return m_dns; }
    QPushButton* removeButton() const { return m_remove; }
    IssueLine* issueLine() const { return m_issue; }

private:
    using Reaction = std::function<void(Draft&, const AddressPlan&)>;
    HintField* textCell(const QString& hint, void (Draft::*set)(const QString&),
        const QString& (Draft::*get)() const, const Reaction& react = {});
    void showDraft();
    void showMode();
    void showAddressStyle();
    void queueReaction(const Reaction& react);

    AppModel& m_model;
    DraftPtr m_draft;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<ColumnLine> m_line;
    HintField* m_tag;
    HintField* m_name;
    QComboBox* m_mode;
    HintField* m_address;
    HintField* m_mask;
    HintField* m_router;
    HintField* m_dns;
    QPushButton* m_remove;
    IssueLine* m_issue;
    bool m_canRemove = false;
};
