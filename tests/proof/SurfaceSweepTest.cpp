// A guard over the whole window rather than one fixture per place: every surface the render
// proof draws, made the way it draws it, on two machines. On the hostile one every name
// (Locations, services, devices, hardware, the VLAN, the computer and host name, the project and
// its machines and hosts) and every value read from its files (the addresses, subnet masks and
// routers, stored and live, the DNS servers and search domains, the media a driver reports)
// holds U+202E, a line feed and a backslash, and some run to hundreds or thousands of
// characters. On the ceiling one every name is as long as the name rule lets it be, in wide
// characters: what the rule lets through must show as well as what it keeps out. Every text
// any widget of the laid-out surface holds must be free of raw control characters, no two rows
// of a list may overlap, and the layout audit must find no text cut short without its "…" and
// nothing pushed to the edge. The surfaces are read from the proof's usage, so one added later
// is swept too.

#include "TestSupport.h"

#include "VLANKit/TextRules.h"
#include "main/KestruneMain.h"
#include "proof/LayoutAudit.h"
#include "proof/RenderProof.h"
#include "shell/HintField.h"
#include "shell/ShownTexts.h"
#include "shell/ViewRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace
{

// A name as the hostile machine holds them.
QString hostile(const char* before, const char* after)
{
    return QString::fromUtf8(before) + QStringLiteral("\u202E\n") + QString::fromUtf8(after);
}

// A name at the ceiling of the name rule, in a wide character.
QString atTheCeiling(QChar wide, qsizetype length = TextRules::kLongestName)
{
    return QString(length, wide);
}

const QChar kW = u'W';
const QChar kWideHan = QChar(0x6F22);

// The proof's options for each surface on each machine, as on its command line; "PROJECT"
// stands for the project file. A surface without a row is drawn with none.
const std::map<QString, QStringList>& surfaceOptions(const QString& machine)
{
    const QString vlan = hostile("vlan", "\\0");
    static const std::map<QString, QStringList> onHostile{
        {QStringLiteral("current"), {QStringLiteral("--edit"), vlan}},
        {QStringLiteral("add"),
            {QStringLiteral("--draft"),
                QStringLiteral("30,") + hostile("Li", "ghts\\") + QStringLiteral(",manual"),
                QStringLiteral("--build-on"), hostile("en5", "\\d")}},
        {QStringLiteral("new"), {QStringLiteral("--name"), hostile("Tour", "Stop\\")}},
        {QStringLiteral("rename"), {QStringLiteral("--name"), hostile("Venue", "B\\")}},
        {QStringLiteral("import"),
            {QStringLiteral("--project"), QStringLiteral("PROJECT"), QStringLiteral("--host"),
                QStringLiteral("69")}},
        {QStringLiteral("result"),
            {QStringLiteral("--failed"), QStringLiteral("--message"),
                QStringLiteral("Could not write ") + hostile("Venue", "Main\\A")}},
        // Drawn with what en7's driver reports, its active media and a speed among them hostile.
        {QStringLiteral("more"), {QStringLiteral("--edit"), hostile("en7", "\\x")}},
    };
    // The draft's name with " (" + the 200-character label of en5 + ")" is 255 long.
    static const std::map<QString, QStringList> onCeiling{
        {QStringLiteral("current"), {QStringLiteral("--edit"), QStringLiteral("vlan0")}},
        {QStringLiteral("add"),
            {QStringLiteral("--draft"),
                QStringLiteral("30,") + atTheCeiling(kW, 47) + QStringLiteral(",manual"),
                QStringLiteral("--build-on"), QStringLiteral("en5")}},
        {QStringLiteral("new"), {QStringLiteral("--name"), atTheCeiling(kW)}},
        {QStringLiteral("rename"), {QStringLiteral("--name"), atTheCeiling(kWideHan)}},
        {QStringLiteral("import"),
            {QStringLiteral("--project"), QStringLiteral("PROJECT"), QStringLiteral("--host"),
                QStringLiteral("69")}},
        {QStringLiteral("result"),
            {QStringLiteral("--failed"), QStringLiteral("--message"),
                QStringLiteral("Could not write ") + atTheCeiling(kW)}},
        {QStringLiteral("more"),
            {QStringLiteral("--sample-hardware"), QStringLiteral("--edit"), QStringLiteral("en7")}},
    };
    return machine == QLatin1String("ceiling") ? onCeiling : onHostile;
}

// Every surface the proof's usage names.
std::vector<std::string> surfaceNames()
{
    static const QRegularExpression listed(QStringLiteral("--render ([a-z|]+) "));
    std::vector<std::string> names;
    for (const QString& name : listed.match(RenderProof::usageText()).captured(1).split(u'|'))
        names.push_back(name.toStdString());
    return names;
}

// One text a widget holds for a person to read, and where it was found.
struct HeldText {
    QString holder;
    QString what;
    QString text;
};

QString holderOf(const QObject* object)
{
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className())
        + (name.isEmpty() ? QString() : QLatin1Char('#') + name);
}

// A rich label's text as shown, one entry per line its markup makes: a raw line feed in
// markup is a space, any other control character still reaches the screen.
QStringList shownLines(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return {label->text()};
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText().split(u'\n');
}

// The texts of a painted list: each row's shown texts, or its display text when its model
// does not say them; and each row's help.
void readRows(const QAbstractItemView* view, QList<HeldText>& held)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QString holder = holderOf(view);
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const QVariant shown = index.data(ShownTexts::role);
        const QStringList texts
            = shown.isValid() ? shown.toStringList() : QStringList{index.data().toString()};
        for (const QString& text : texts)
            held.append({holder, QStringLiteral("row"), text});
        held.append({holder, QStringLiteral("row help"), index.data(Qt::ToolTipRole).toString()});
    }
}

void readControl(QWidget* widget, QList<HeldText>& held)
{
    const QString holder = holderOf(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        for (const QString& line : shownLines(label))
            held.append({holder, QStringLiteral("text"), line});
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        held.append({holder, QStringLiteral("title"), button->text()});
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        held.append({holder, QStringLiteral("text"), edit->text()});
        held.append({holder, QStringLiteral("placeholder"), edit->placeholderText()});
        if (const auto* field = qobject_cast<const HintField*>(edit))
            held.append({holder, QStringLiteral("shown text"), field->shownText()});
    } else if (const auto* popup = qobject_cast<const QComboBox*>(widget)) {
        for (int i = 0; i < popup->count(); ++i) {
            held.append({holder, QStringLiteral("item"), popup->itemText(i)});
            held.append({holder, QStringLiteral("item help"),
                popup->itemData(i, Qt::ToolTipRole).toString()});
        }
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        readRows(view, held);
    }
}

// Every text the widget and all below it hold, menus and pop-up lists included.
QList<HeldText> heldTexts(QWidget* root)
{
    QList<HeldText> held;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString holder = holderOf(widget);
        held.append({holder, QStringLiteral("window title"), widget->windowTitle()});
        held.append({holder, QStringLiteral("help"), widget->toolTip()});
        for (const QAction* action : widget->actions()) {
            held.append({holder, QStringLiteral("menu item"), action->text()});
            held.append({holder, QStringLiteral("menu item help"), action->toolTip()});
        }
        readControl(widget, held);
    }
    return held;
}

// The machine (a fixture folder under shell/) and the surface swept on it.
using Swept = std::tuple<std::string, std::string>;

class SurfaceSweep : public ::testing::TestWithParam<Swept>
{
protected:
    static void SetUpTestSuite() { Views::handOver(KestruneMain::views()); }

    QString machine() const { return QString::fromStdString(std::get<0>(GetParam())); }

    // The render request for the surface with its options, the project copied under a name
    // as hostile as the rest.
    RenderProof request(const QString& surface)
    {
        const QString project = folder.filePath(hostile("Tour", "\\.json"));
        QFile::copy(QStringLiteral(KESTRUNE_FIXTURES "/shell/hostile-project.json"), project);
        QStringList arguments{
            QStringLiteral("--render"), surface, folder.filePath(QStringLiteral("x.png"))};
        const std::map<QString, QStringList>& options = surfaceOptions(machine());
        const auto found = options.find(surface);
        if (found != options.end())
            arguments += found->second;
        arguments.replaceInStrings(QStringLiteral("PROJECT"), project);
        const RenderProofParsed parsed = RenderProof::parse(arguments);
        EXPECT_TRUE(parsed.request) << surface.toStdString();
        return parsed.request.value_or(RenderProof());
    }

    TempRoot root{QStringLiteral("shell/") + machine()};
    QTemporaryDir folder;
};

} // namespace

TEST_P(SurfaceSweep, NoTextHoldsARawControlCharacterAndNoRowsOverlapOrRunShort)
{
    const QString surface = QString::fromStdString(std::get<1>(GetParam()));
    QList<HeldText> held;
    QStringList overlapping;
    AuditResult audit;
    const bool made = request(surface).layOut([&](QWidget* top) {
        held = heldTexts(top);
        overlapping = overlappingRows(top);
        // Audited as the proof audits its picture: drawn first, which lays out hidden parts too.
        top->grab();
        audit = textControls(top);
    });
    ASSERT_TRUE(made) << surface.toStdString();
    EXPECT_GT(held.size(), 10) << "the surface holds hardly any text";
    for (const HeldText& text : held) {
        if (TextRules::hasControlCharacters(text.text))
            ADD_FAILURE() << text.holder.toStdString() << ' ' << text.what.toStdString() << ": "
                          << TextRules::escapedControlCharacters(text.text).left(200).toStdString();
    }
    for (const QString& finding : overlapping)
        ADD_FAILURE() << "rows overlap: " << finding.left(300).toStdString();
    for (const QString& finding : audit.clipped)
        ADD_FAILURE() << "cut short: " << finding.left(300).toStdString();
    for (const QString& finding : audit.atEdge)
        ADD_FAILURE() << "at the edge: " << finding.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EverySurfaceOfTheProof, SurfaceSweep,
    ::testing::Combine(
        ::testing::Values("hostile", "ceiling"), ::testing::ValuesIn(surfaceNames())),
    [](const ::testing::TestParamInfo<Swept>& info) {
        return std::get<0>(info.param) + '_' + std::get<1>(info.param);
    });
