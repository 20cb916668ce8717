// Adapter labels in VLAN names driven through the Current tab as a person does: renaming an
// adapter, re-parenting a VLAN, or both with a VLAN's own rename in one round, leave the VLAN and
// its services in every Location named with the new label. And a second Location named like the
// one in use (another tool can make one): the tab works on the one in use.

#include "CurrentFixture.h"

#include "current/BulkActions.h"
#include "current/CurrentOffers.h"
#include "current/SectionHeading.h"
#include "shell/PlainText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>

namespace
{

// From preferences.json: the VLAN's display name, and the names of the services on it by
// Location name (a Location's name once for each of its services on the VLAN).
struct VLANNames {
    QString vlan;
    QStringList services; // "Location: service name", in the sets' order
};

VLANNames namesOf(const QByteArray& preferences, qint64 tag)
{
    const QJsonObject root = QJsonDocument::fromJson(preferences).object();
    VLANNames names;
    QString bsd;
    for (const QJsonValue& vlan : root.value(QStringLiteral("VLANs")).toArray()) {
        if (vlan[QStringLiteral("Tag")].toInteger() == tag) {
            bsd = vlan[QStringLiteral("DeviceName")].toString();
            names.vlan = vlan[QStringLiteral("DisplayName")].toString();
        }
    }
    QHash<QString, QString> serviceNames;
    for (const QJsonValue& service : root.value(QStringLiteral("Services")).toArray()) {
        if (service[QStringLiteral("Interface")][QStringLiteral("DeviceName")].toString() == bsd)
            serviceNames.insert(service[QStringLiteral("ServiceID")].toString(),
                service[QStringLiteral("Name")].toString());
    }
    for (const QJsonValue& set : root.value(QStringLiteral("Sets")).toArray()) {
        for (const QJsonValue& id : set[QStringLiteral("Services")].toArray()) {
            if (serviceNames.contains(id.toString()))
                names.services.append(set[QStringLiteral("Name")].toString() + QStringLiteral(": ")
                    + serviceNames.value(id.toString()));
        }
    }
    return names;
}

class LabelsTest : public CurrentFixture
{
protected:
    // VLANs 1010 and 30 on en5 ("DOCK"), with services in "Automatic" and in its copy "Venue".
    void SetUp() override
    {
        ModelRoot::addVLANs({30, 1010});
        ModelRoot::write([](VLANStore& store) {
            store.duplicateLocation(QStringLiteral("Automatic"), QStringLiteral("Venue"));
        });
        start({});
    }

    static void choose(QComboBox* picker, const QString& data)
    {
        const int index = picker->findData(data);
        ASSERT_GE(index, 0) << data.toStdString();
        picker->showPopup();
        settle();
        QAbstractItemView* menu = picker->view();
        const QRect place = menu->visualRect(menu->model()->index(index, 0));
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, place.center());
        settle();
    }

    // The preferences as they were, at a later generation, as another program would write them.
    void restore(const QByteArray& preferences)
    {
        const QString path = machine.temp.file(QStringLiteral("preferences.json"));
        const qint64 generation = QJsonDocument::fromJson(testsupport::readFile(path))
                                      .object()
                                      .value(QStringLiteral("Generation"))
                                      .toInteger();
        QJsonObject root = QJsonDocument::fromJson(preferences).object();
        root.insert(QStringLiteral("Generation"), generation + 1);
        testsupport::writeFile(path, QJsonDocument(root).toJson());
    }

    // "Save all…", the lines its confirmation lists, then "Save all".
    QStringList saveAll()
    {
        QTest::mouseClick(view->actions()->saveAllButton(), Qt::LeftButton);
        ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::saveAll));
        if (!panel)
            return {QStringLiteral("no confirmation")};
        const QStringList lines = panel->lines();
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        return lines;
    }
};

} // namespace

TEST_F(LabelsTest, EveryLocationTakesTheNewLabel)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString label; // VLAN 30's new label
        QString vlan1010; // VLAN 1010's name afterwards
        QString listed; // a text the confirmation lists; empty for none
    };
    const QList<Case> cases{
        {"en5 renamed",
            [this] {
                retype(
                    rowView(adapterRow(QStringLiteral("en5")))->nameField(), QStringLiteral("HUB"));
            },
            QStringLiteral("HUB"), QStringLiteral("1010 - Net (HUB)"), {}},
        {"VLAN 30 moved onto en0",
            [this] { choose(rowView(row(30))->parentPicker(), QStringLiteral("en0")); },
            QStringLiteral("en0"), QStringLiteral("1010 - Net (DOCK)"), {}},
        {"en5 renamed and VLAN 1010 renamed with the old label in one round",
            [this] {
                retype(
                    rowView(adapterRow(QStringLiteral("en5")))->nameField(), QStringLiteral("HUB"));
                retype(rowView(row(1010))->nameField(), QStringLiteral("1010 - Lights (DOCK)"));
            },
            QStringLiteral("HUB"), QStringLiteral("1010 - Lights (HUB)"),
            QStringLiteral("1010 - Lights (HUB)")},
    };
    const QByteArray start = machine.preferences();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore(start);
        model->reload(false);
        c.edit();
        settle();
        const QStringList lines = saveAll();
        ASSERT_FALSE(lines.contains(QStringLiteral("no confirmation")));
        ASSERT_TRUE(model->result());
        EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
        // The confirmation shows VLAN 1010's name as it is written.
        if (!c.listed.isEmpty()) {
            EXPECT_TRUE(lines.join(u'\n').contains(c.listed)) << lines.join(u'\n').toStdString();
        }

        const QString vlan30 = QStringLiteral("30 - Net (") + c.label + u')';
        const VLANNames thirty = namesOf(machine.preferences(), 30);
        EXPECT_EQ(thirty.vlan, vlan30);
        EXPECT_EQ(thirty.services,
            QStringList(
                {QStringLiteral("Automatic: ") + vlan30, QStringLiteral("Venue: ") + vlan30}));
        const VLANNames tenTen = namesOf(machine.preferences(), 1010);
        EXPECT_EQ(tenTen.vlan, c.vlan1010);
        EXPECT_EQ(tenTen.services,
            QStringList({QStringLiteral("Automatic: ") + c.vlan1010,
                QStringLiteral("Venue: ") + c.vlan1010}));
        // Nothing left to bring in line.
        model->reload(false);
        EXPECT_TRUE(model->adapterNameSync().isEmpty());
    }
}

namespace
{

// The sample machine with VLANs 1010 and 1020 in "Automatic", and a second Location the Mac is
// using, made from the adapters only and then named "Automatic" too by another tool.
class NamesakesTest : public CurrentFixture
{
protected:
    void SetUp() override
    {
        ModelRoot::addVLANs({1010, 1020});
        ModelRoot::write([](VLANStore& store) {
            store.createLocation(QStringLiteral("Other"), true);
            store.makeSelectedLocationCurrent();
        });
        machine.outsideNames().renameLocation(QStringLiteral("Other"), QStringLiteral("Automatic"));
        start({});
    }
    VLANOffers* vlanOffers() const { return view->vlansHeading()->findChild<VLANOffers*>(); }
};

} // namespace

TEST_F(NamesakesTest, AddAllLandsInTheLocationInUse)
{
    const QJsonObject before = QJsonDocument::fromJson(machine.preferences()).object();
    const QString current = before.value(QStringLiteral("CurrentSet")).toString();
    ASSERT_TRUE(vlanOffers()->addAllButton()->isVisible());
    EXPECT_EQ(vlanOffers()->addAllButton()->text(), QStringLiteral("Add all 2…"));
    QTest::mouseClick(vlanOffers()->addAllButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::addAll));
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();

    EXPECT_EQ(namesOf(machine.preferences(), 1010).services,
        QStringList({QStringLiteral("Automatic: 1010 - Net (DOCK)"),
            QStringLiteral("Automatic: 1010 - Net (DOCK)")}));
    // The Location not in use is as it was; the one in use holds the VLANs now.
    const QJsonObject after = QJsonDocument::fromJson(machine.preferences()).object();
    const QJsonArray setsBefore = before.value(QStringLiteral("Sets")).toArray();
    const QJsonArray setsAfter = after.value(QStringLiteral("Sets")).toArray();
    ASSERT_EQ(setsAfter.size(), 2);
    for (qsizetype i = 0; i < setsAfter.size(); ++i) {
        const bool inUse = setsAfter[i][QStringLiteral("SetID")].toString() == current;
        const qsizetype added = setsAfter[i][QStringLiteral("Services")].toArray().size()
            - setsBefore[i][QStringLiteral("Services")].toArray().size();
        EXPECT_EQ(added, inUse ? 2 : 0) << i;
    }
}

// The adapter row's own rename refuses a label another adapter carries, as the sheet does.
TEST_F(LabelsTest, AnAdapterRowRefusesALabelAnotherAdapterCarries)
{
    ServiceRowView* en7 = rowView(adapterRow(QStringLiteral("en7")));
    ASSERT_TRUE(en7);
    const QByteArray before = machine.preferences();
    const QString refusal = QStringLiteral(
        "VLAN names already end in “DOCK” for en5. Give this adapter a name with another first "
        "word.");
    for (const QString& typed : {QStringLiteral("dock"), QStringLiteral("Dock two")}) {
        SCOPED_TRACE(typed.toStdString());
        retype(en7->nameField(), typed);
        EXPECT_TRUE(en7->saveButton()->isHidden());
        ASSERT_FALSE(en7->problemButton()->isHidden());
        EXPECT_EQ(en7->problemButton()->toolTip(), PlainText::toolTip(refusal));
        EXPECT_FALSE(view->actions()->saveAllButton()->isEnabled());
        QTest::mouseClick(view->actions()->saveAllButton(), Qt::LeftButton);
        EXPECT_EQ(machine.preferences(), before);
    }
    retype(en7->nameField(), QStringLiteral("Rack"));
    EXPECT_TRUE(en7->problemButton()->isHidden());
    EXPECT_FALSE(en7->saveButton()->isHidden());
}

// Two adapter rows renamed in one round to names of one first word: each could be saved alone,
// but saved together they would give two adapters one label. The later row is the problem, Save
// all is greyed and writes nothing, until one of them takes another first word.
TEST_F(LabelsTest, AdapterRowsSavedTogetherNeverShareALabel)
{
    struct Case {
        const char* name;
        QString en5;
        QString en7;
        QString taken; // the label en7 is refused, as en5 takes it
    };
    const QList<Case> cases{
        {"one first word", QStringLiteral("STAGE A"), QStringLiteral("STAGE B"),
            QStringLiteral("STAGE")},
        {"letter case aside, one a word alone", QStringLiteral("Stage A"), QStringLiteral("stage"),
            QStringLiteral("Stage")},
    };
    const QByteArray start = machine.preferences();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore(start);
        model->reload(false);
        ServiceRowView* en5 = rowView(adapterRow(QStringLiteral("en5")));
        ServiceRowView* en7 = rowView(adapterRow(QStringLiteral("en7")));
        ASSERT_TRUE(en5 && en7);
        retype(en5->nameField(), c.en5);
        retype(en7->nameField(), c.en7);
        settle();
        // Alone, each row may be saved.
        EXPECT_FALSE(en5->saveButton()->isHidden());
        EXPECT_FALSE(en7->saveButton()->isHidden());
        const QString refusal = QStringLiteral("en7 — VLAN names already end in “") + c.taken
            + QStringLiteral("” for en5. Give this adapter a name with another first word.");
        EXPECT_EQ(view->actions()->editStatus()->text(), refusal);
        EXPECT_TRUE(view->actions()->editStatus()->showsIcon());
        EXPECT_FALSE(view->actions()->saveAllButton()->isEnabled());
        const QByteArray before = machine.preferences();
        QTest::mouseClick(view->actions()->saveAllButton(), Qt::LeftButton);
        EXPECT_FALSE(view->panel(CurrentView::Panel::saveAll));
        EXPECT_EQ(machine.preferences(), before);

        retype(en7->nameField(), QStringLiteral("Rack B"));
        settle();
        EXPECT_EQ(view->actions()->editStatus()->text(), QStringLiteral("2 rows edited"));
        ASSERT_TRUE(view->actions()->saveAllButton()->isEnabled());
        const QStringList lines = saveAll();
        ASSERT_FALSE(lines.contains(QStringLiteral("no confirmation")));
        ASSERT_TRUE(model->result());
        EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
        const QString vlan30 = QStringLiteral("30 - Net (") + c.en5.section(u' ', 0, 0) + u')';
        EXPECT_EQ(namesOf(machine.preferences(), 30).vlan, vlan30);
        const QJsonObject root = QJsonDocument::fromJson(machine.preferences()).object();
        QStringList names;
        for (const QJsonValue& service : root.value(QStringLiteral("Services")).toArray())
            names.append(service[QStringLiteral("Name")].toString());
        // Both adapters renamed in both Locations.
        EXPECT_EQ(names.count(c.en5), 2) << names.join(u',').toStdString();
        EXPECT_EQ(names.count(QStringLiteral("Rack B")), 2) << names.join(u',').toStdString();
    }
}
