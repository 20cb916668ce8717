/*
 * Turns the command line into a RenderProof request: after "--render" come the surface name and
 * the output path, then each valued option is taken out of the remaining arguments with its value
 * before the lone flags are looked for. Only a missing or unknown surface is a usage error; an
 * unreadable number keeps the default size.
 */
#include "proof/RenderProof.h"

#include "model/Draft.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace
{

// Read by position both ways, so the names must keep the enum's order; newLocation is named "new",
// and surfaceNamed counts ten.
const char* const kSurfaceNames[]
    = {"current", "add", "new", "rename", "order", "reorder", "import", "result", "more", "help"};

// Takes an option and the element after it out of the remaining arguments.
std::optional<QString> takeValue(QStringList& rest, const QString& option)
{
    // Only the first occurrence is taken; removing both elements lets a repeated call reach the
    // next one, which is how every "--draft" is gathered. An option given last has no value and
    // yields none.
    const qsizetype at = rest.indexOf(option);
    if (at < 0 || at + 1 >= rest.size())
        return std::nullopt;
    const QString value = rest.at(at + 1);
    rest.remove(at, 2);
    return value;
}

} // namespace

QString RenderProof::name(Surface surface)
{
    return QString::fromLatin1(kSurfaceNames[static_cast<int>(surface)]);
}

std::optional<RenderProof::Surface> RenderProof::surfaceNamed(const QString& name)
{
    for (int i = 0; i < 10; ++i) {
        if (name == QLatin1String(kSurfaceNames[i]))
            return static_cast<Surface>(i);
    }
    return std::nullopt;
}

QString RenderProof::usageText()
{
    return QStringLiteral(
        "usage: --render current|add|new|rename|order|reorder|import|result|more|help <out.png> "
        "[--width N] [--height N] [--appearance dark|light] [--location NAME] [--host N] "
        "[--draft TAG,NAME,dhcp|manual]… [--edit DEVICE] [--build-on DEVICE] [--name NAME] "
        "[--adapters-only] [--switch-now] [--sample-hardware] [--message TEXT] [--failed] "
        "[--project FILE]\n");
}

std::optional<double> readWholeNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod_l would skip leading spaces, so they are refused here; trailing ones fail the end
    // check below, so " 12" and "12 " are both none.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // Made once and kept: the C locale reads a point as the decimal mark whatever locale the
    // process has.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

RenderProofParsed RenderProof::parse(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--render"));
    if (at < 0)
        return {};
    // With "--render current" alone there is no output path, so the request is a usage error, as
    // an unknown name is.
    const auto surface
        = at + 2 < arguments.size() ? surfaceNamed(arguments.at(at + 1)) : std::nullopt;
    if (!surface)
        return {RenderProofParsed::Kind::usage, std::nullopt};
    RenderProof proof;
    proof.surface = *surface;
    proof.output = arguments.at(at + 2);
    QStringList rest = arguments.mid(at + 3);
    if (const auto v = takeValue(rest, QStringLiteral("--width")))
        proof.width = readWholeNumber(*v).value_or(proof.width);
    if (const auto v = takeValue(rest, QStringLiteral("--height")))
        proof.height = readWholeNumber(*v).value_or(proof.height);
    if (const auto v = takeValue(rest, QStringLiteral("--appearance")))
        proof.dark = *v != QLatin1String("light");
    proof.location = takeValue(rest, QStringLiteral("--location"));
    proof.host = takeValue(rest, QStringLiteral("--host"));
    proof.edit = takeValue(rest, QStringLiteral("--edit"));
    proof.newName = takeValue(rest, QStringLiteral("--name"));
    proof.buildOn = takeValue(rest, QStringLiteral("--build-on"));
    if (auto v = takeValue(rest, QStringLiteral("--message")))
        proof.message = v->replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    proof.project = takeValue(rest, QStringLiteral("--project"));
    // All valued options are taken before the flags are checked, so "--message --failed" takes
    // "--failed" as the message, not as the flag.
    while (const auto v = takeValue(rest, QStringLiteral("--draft")))
        proof.drafts.append(*v);
    proof.adaptersOnly = rest.contains(QStringLiteral("--adapters-only"));
    proof.switchNow = rest.contains(QStringLiteral("--switch-now"));
    proof.sampleHardware = rest.contains(QStringLiteral("--sample-hardware"));
    proof.failed = rest.contains(QStringLiteral("--failed"));
    return {RenderProofParsed::Kind::request, proof};
}

std::optional<RenderProof> RenderProof::fromArguments(const QStringList& arguments)
{
    RenderProofParsed parsed = parse(arguments);
    if (parsed.kind == RenderProofParsed::Kind::usage) {
        const QByteArray text = usageText().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
        std::exit(1);
    }
    return parsed.request;
}

std::unique_ptr<Draft> RenderProof::draft(const QString& argument, const AddressPlan& plan)
{
    // A third piece other than "manual", in any case, leaves the draft's own mode; pieces past the
    // third are ignored, and a name is cut at its first comma.
    const QStringList pieces = argument.split(QLatin1Char(','));
    if (pieces.size() < 2)
        return nullptr;
    auto row = std::make_unique<Draft>(pieces.at(0), pieces.at(1));
    if (pieces.size() >= 3 && pieces.at(2).toLower() == QLatin1String("manual")) {
        row->setMode(IPMode::manual);
        row->modeChanged(plan);
    }
    return row;
}
