#pragma once
// The render proof: draws one named screen into a PNG file, audits the layout of its text
// fields, pop-ups and rows, prints its report lines and ends with 0 (clean), 2 (controls cut
// short or at the edge, or rows that overlap) or 1 (any failure or a usage error).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Draft;
class QWidget;
struct AddressPlan;
struct RenderProofParsed;

class RenderProof
{
public:
    enum class Surface {
        current,
        add,
        newLocation,
        rename,
        order,
        reorder,
        import,
        result,
        more,
        help
    };

    static QString name(Surface surface);
    static std::optional<Surface> surfaceNamed(const QString& name);
    // The usage text, one line with its line break.
    static QString usageText();

    // What an argument list asks for: nothing, a usage error, or a request.
    static RenderProofParsed parse(const QStringList& arguments);
    // As parse(); on a usage error writes the usage text to standard error and ends the
    // process with status 1.
    static std::optional<RenderProof> fromArguments(const QStringList& arguments);

    // A build row from one "--draft" argument: TAG,NAME[,MODE]; none without a comma.
    static std::unique_ptr<Draft> draft(const QString& argument, const AddressPlan& plan);

    // Draws and returns the status. Main thread, with the application object made.
    int run() const;
    // Makes and lays out the surface as run() does and hands its top widget to `look` instead
    // of drawing it: nothing is written and no report line said but a failure's. False when
    // the surface could not be made.
    bool layOut(const std::function<void(QWidget* root)>& look) const;

    Surface surface = Surface::current;
    QString output;
    double width = 1340;
    double height = 760;
    bool dark = true;
    std::optional<QString> location;
    std::optional<QString> host;
    QStringList drafts;
    std::optional<QString> edit;
    std::optional<QString> newName; // "--name"
    std::optional<QString> buildOn;
    bool adaptersOnly = false;
    bool switchNow = false;
    bool sampleHardware = false;
    std::optional<QString> message;
    bool failed = false;
    std::optional<QString> project;

private:
    int draw() const;
};

struct RenderProofParsed {
    enum class Kind { none, usage, request } kind = Kind::none;
    std::optional<RenderProof> request;
};

// The C-locale reading of a whole text as a number; none when any of it is left over.
std::optional<double> readWholeNumber(const QString& text);
