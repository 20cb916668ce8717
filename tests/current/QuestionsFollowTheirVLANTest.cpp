// A question that names a VLAN or a service, left open while another program deletes that VLAN
// and makes another that takes its BSD name (or gives the VLAN another service): it closes, and
// nothing is written for the VLAN that came; a press that still finds it open writes nothing.

#include "CurrentFixture.h"

#include "current/BulkActions.h"
#include "current/CurrentOffers.h"
#include "current/MoreSettings.h"
#include "current/SectionHeading.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

namespace
{

constexpr qint64 kAsked = 1011;
constexpr qint64 kCame = 1099;

class QuestionsFixture : public CurrentFixture
{
public:
    // What the table's steps reach.
    using CurrentFixture::machine;
    using CurrentFixture::retype;
    using CurrentFixture::settle;
    using CurrentFixture::view;

    VLANOffers* vlanOffers() const { return view->vlansHeading()->findChild<VLANOffers*>(); }

    // Clicks `button`, which opens a panel of the tab.
    static void click(QPushButton* button)
    {
        if (button && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // The confirm button of a row's or of the tab's popover, when one shows.
    static QPushButton* confirmOf(Popover* popover)
    {
        ChangeConfirmation* panel = panelOf(popover);
        return panel ? panel->confirmButton() : nullptr;
    }
    ServiceRowView* line() const { return rowView(row(kAsked)); }
    ServiceRowView* lineAt(const QString& place) const { return view->rowView(place); }

    static void removeServiceOf(qint64 tag)
    {
        ModelRoot::write([tag](VLANStore& store) {
            for (const ServiceRecord& service : store.services())
                if (service.vlanTag == tag)
                    store.removeService(service.serviceID, service.name);
        });
    }

    // Another program deletes VLAN 1011 and makes VLAN 1099 on `parent`, which takes the freed
    // BSD name; with a service in the Location, or without one.
    static void swap(const QString& parent, bool withService)
    {
        ModelRoot::write([&](VLANStore& store) {
            for (const VLANRecord& vlan : store.vlans())
                if (vlan.tag == kAsked)
                    store.removeVLAN(vlan.tag, vlan.bsdName);
            store.createVLAN(
                kCame, QStringLiteral("1099 - Keep me"), parent, IPConfig::dhcp(), true);
        });
        if (!withService)
            removeServiceOf(kCame);
    }

    // More… on VLAN 1011's row, then "Delete VLAN…".
    void askMore() const
    {
        QTest::mouseClick(line()->moreButton(), Qt::LeftButton);
        if (MoreSettings* more = moreAt(line()))
            QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    }
    static MoreSettings* moreAt(ServiceRowView* at)
    {
        return at && at->morePopover() ? qobject_cast<MoreSettings*>(at->morePopover()->content())
                                       : nullptr;
    }
    // The delete question's confirm button, while the row at `place` asks it.
    QPushButton* moreAnswer(const QString& place) const
    {
        MoreSettings* more = moreAt(lineAt(place));
        return more && more->confirmingDelete() ? more->confirmButton() : nullptr;
    }
};

struct QuestionCase {
    const char* name;
    // Makes VLAN 1011 as the question needs it, before the tab reads the Mac.
    std::function<void(QuestionsFixture&)> make;
    // Opens the question as a person does.
    std::function<void(QuestionsFixture&)> ask;
    // The button that answers the question while it shows at the row at `place`; none once
    // it closed.
    std::function<QPushButton*(QuestionsFixture&, const QString& place)> answer;
    // What another program does while the question shows.
    std::function<void(QuestionsFixture&)> meanwhile;
    // The tag that must still be on the Mac afterwards, with a service when `served`.
    qint64 stays = kCame;
    bool served = true;
    // The question closes. A selection panel may stay open with the list of the moment: the
    // tick followed its VLAN away, so that list names nothing.
    bool closes = true;
};

void PrintTo(const QuestionCase& c, std::ostream* out)
{
    *out << c.name;
}

using Fixture = QuestionsFixture;
using Panel = CurrentView::Panel;

void makeOnEn0(Fixture&)
{
    ModelRoot::addVLANs({kAsked}, QStringLiteral("en0"));
}
void makeOnEn0WithoutService(Fixture&)
{
    ModelRoot::addVLANs({kAsked}, QStringLiteral("en0"));
    Fixture::removeServiceOf(kAsked);
}
void swapOnEn0(Fixture&)
{
    Fixture::swap(QStringLiteral("en0"), true);
}
void swapOnEn0WithoutService(Fixture&)
{
    Fixture::swap(QStringLiteral("en0"), false);
}
// The answer of the tab's panel `which`.
std::function<QPushButton*(Fixture&, const QString&)> panelAnswer(Panel which)
{
    return [which](Fixture& t, const QString&) { return Fixture::confirmOf(t.view->panel(which)); };
}

const QuestionCase kQuestions[] = {
    {"MoreDeleteQuestion", makeOnEn0, [](Fixture& t) { t.askMore(); },
        [](Fixture& t, const QString& place) { return t.moreAnswer(place); }, swapOnEn0},
    // The same VLAN, but the service the question named was replaced by another.
    {"MoreDeleteQuestionOnceItsServiceIsReplaced", makeOnEn0, [](Fixture& t) { t.askMore(); },
        [](Fixture& t, const QString& place) { return t.moreAnswer(place); },
        [](Fixture&) {
            Fixture::removeServiceOf(kAsked);
            ModelRoot::write([](VLANStore& store) {
                for (const VLANRecord& vlan : store.vlans())
                    if (vlan.tag == kAsked)
                        store.addServiceForVLANTag(vlan.tag, vlan.bsdName);
            });
        },
        kAsked},
    {"RowAddConfirmation", makeOnEn0WithoutService,
        [](Fixture& t) { Fixture::click(t.line()->addButton()); },
        [](Fixture& t, const QString& place) {
            return Fixture::confirmOf(t.lineAt(place)->addConfirmation());
        },
        swapOnEn0WithoutService, kCame, false},
    {"RowSaveConfirmation", makeOnEn0,
        [](Fixture& t) {
            Fixture::retype(t.line()->nameField(), QStringLiteral("1011 - Renamed"));
            QTest::mouseClick(t.line()->saveButton(), Qt::LeftButton);
        },
        [](Fixture& t, const QString& place) {
            return Fixture::confirmOf(t.lineAt(place)->saveConfirmation());
        },
        swapOnEn0},
    {"AddItOffer", makeOnEn0WithoutService,
        [](Fixture& t) { Fixture::click(t.vlanOffers()->addAllButton()); },
        panelAnswer(Panel::addAll), swapOnEn0WithoutService, kCame, false},
    {"ReparentOffer",
        [](Fixture& t) {
            ModelRoot::addVLANs({kAsked});
            ASSERT_EQ(t.machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
        },
        [](Fixture& t) { Fixture::click(t.vlanOffers()->reparentButton()); },
        panelAnswer(Panel::reparent),
        [](Fixture& t) {
            ASSERT_EQ(t.machine.tool({QStringLiteral("attach"), QStringLiteral("en5")}), 0);
            Fixture::swap(QStringLiteral("en5"), true);
            ASSERT_EQ(t.machine.tool({QStringLiteral("detach"), QStringLiteral("en5")}), 0);
        }},
    {"NameSyncOffer",
        [](Fixture& t) { t.machine.addVLANNamed(kAsked, QStringLiteral("1011 - Net")); },
        [](Fixture& t) { Fixture::click(t.vlanOffers()->nameSyncButton()); },
        panelAnswer(Panel::nameSync),
        [](Fixture& t) {
            ModelRoot::write([](VLANStore& store) {
                for (const VLANRecord& vlan : store.vlans())
                    store.removeVLAN(vlan.tag, vlan.bsdName);
            });
            t.machine.addVLANNamed(kCame, QStringLiteral("1099 - Keep me"));
        }},
    {"BulkDeleteOfTheTickedVLAN", makeOnEn0,
        [](Fixture& t) {
            QTest::mouseClick(t.line()->selectBox(), Qt::LeftButton);
            Fixture::settle();
            Fixture::click(t.view->actions()->deleteButton());
        },
        panelAnswer(Panel::bulkDelete), swapOnEn0, kCame, true, false},
};

class QuestionsFollowTheirVLAN : public QuestionsFixture,
                                 public ::testing::WithParamInterface<QuestionCase>
{
};

} // namespace

TEST_P(QuestionsFollowTheirVLAN, AQuestionNeverCarriesOverToWhatTookItsPlace)
{
    const QuestionCase& c = GetParam();
    c.make(*this);
    ASSERT_FALSE(HasFatalFailure());
    start({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(line());
    const QString place = row(kAsked)->id();
    c.ask(*this);
    ASSERT_TRUE(c.answer(*this, place)) << "the question did not open";

    c.meanwhile(*this);
    ASSERT_FALSE(HasFatalFailure());
    model->reload(false);
    settle();
    ASSERT_TRUE(row(c.stays));
    ASSERT_EQ(row(c.stays)->id(), place) << "the platform gave the VLAN another BSD name";
    const QByteArray swapped = machine.preferences();

    QPushButton* answer = c.answer(*this, place);
    if (c.closes) {
        EXPECT_FALSE(answer) << "the question stayed open for what took its VLAN's place";
    }
    if (answer) {
        // Answered as a person would who had not looked again.
        QTest::mouseClick(answer, Qt::LeftButton);
        settleAfterWrite();
    }
    EXPECT_EQ(machine.preferences(), swapped) << "written for what took the VLAN's place";
    const QList<VLANRecord> vlans = VLANStore().vlans();
    const auto stayed = std::find_if(
        vlans.cbegin(), vlans.cend(), [&](const VLANRecord& vlan) { return vlan.tag == c.stays; });
    ASSERT_NE(stayed, vlans.cend()) << "VLAN " << c.stays << " was deleted";
    EXPECT_EQ(stayed->serviceID.has_value(), c.served);
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionsFollowTheirVLAN, ::testing::ValuesIn(kQuestions),
    [](const auto& info) { return std::string(info.param.name); });

// Pressed after the swap but before the tab read the Mac again: the question still names 1011,
// the write refuses with a sentence and 1099 stays.
TEST_F(QuestionsFixture, ADeletePressedBeforeTheReloadRefusesAndLeavesWhatCameAlone)
{
    makeOnEn0(*this);
    start({});
    ASSERT_TRUE(line());
    const QString place = row(kAsked)->id();
    askMore();
    QPushButton* answer = moreAnswer(place);
    ASSERT_TRUE(answer);
    swapOnEn0(*this);
    const QByteArray swapped = machine.preferences();

    QTest::mouseClick(answer, Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_FALSE(model->result()->succeeded);
    EXPECT_EQ(
        model->result()->message, QStringLiteral("No VLAN 1011 on ") + place + QStringLiteral("."));
    EXPECT_EQ(machine.preferences(), swapped);
    const QList<VLANRecord> vlans = VLANStore().vlans();
    ASSERT_EQ(vlans.size(), 1);
    EXPECT_EQ(vlans.first().tag, kCame);
    EXPECT_EQ(vlans.first().bsdName, place);
}
