/*
 * Checks a JSON update feed whose address comes from user defaults and reports the outcome by
 * signal. The constructor reads and vets the address once. checkForUpdates then either fetches it
 * over the network or reads it as a local file on the next event-loop turn. canCheck stays false
 * until finish or finishLocal emits checked. Both paths cap the feed at 64 KiB and pass the bytes
 * to readFeed, which takes out the version and link and compares the version with the running one
 * part by part.
 */
#include "shell/Updater.h"

#include "VLANKit/TextRules.h"
#include "platform/Machine.h"
#include "platform/RegularFile.h"
#include "platform/StrictJson.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace
{
// A feed is a few lines; anything larger is not one.
constexpr qint64 kMaxFeedBytes = 64 * 1024;
// Used as a transfer timeout: the request fails if no data moves for this long.
constexpr int kTimeoutMs = 15000;
} // namespace

const QString UpdaterController::feedKey = QStringLiteral("Kestrune.updateFeedURL");

UpdaterController::UpdaterController(QObject* parent)
    : QObject(parent)
{
    start();
}

void UpdaterController::start()
{
    m_network = new QNetworkAccessManager(this);
    // Refuses redirects that would drop from https to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_feed = feedAddress();
    // The address is read only here, so with no usable address the check stays unavailable for the
    // controller's life.
    setCanCheck(m_feed.has_value());
}

std::optional<QUrl> UpdaterController::feedAddress()
{
    const QVariant stored = platform::UserDefaults::standard().object(feedKey);
    // A value of any other type under the key counts as no feed.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(stored.toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    // Only an encrypted address or a local file: a feed read in the clear could be swapped
    // for one that points somewhere else.
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return url;
    if (url.isLocalFile())
        return url;
    return std::nullopt;
}

void UpdaterController::setCanCheck(bool canCheck)
{
    // Emits only on a real change, so listeners get one signal per change of state.
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    Q_EMIT canCheckChanged();
}

void UpdaterController::checkForUpdates()
{
    // Also stops a second check while one is pending, since canCheck is cleared below until the
    // result arrives.
    if (!m_canCheck || !m_feed)
        return;
    setCanCheck(false);
    if (m_feed->isLocalFile()) {
        // Read here rather than by the network access: a FIFO or device given as the feed
        // would block it for ever.
        QTimer::singleShot(0, this, [this] { finishLocal(m_feed->toLocalFile()); });
        return;
    }
    QNetworkRequest request(*m_feed);
    request.setTransferTimeout(kTimeoutMs);
    m_reply = m_network->get(request);
    // The lambdas capture this local pointer, so they keep acting on this reply even if a later
    // check overwrites m_reply.
    QNetworkReply* reply = m_reply;
    // Once more than 64 KiB has arrived the reply is aborted, and finish reports the error that
    // results.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void UpdaterController::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    UpdateCheck result;
    const QString running = platform::bundleShortVersion().value_or(QString());
    if (reply->error() != QNetworkReply::NoError) {
        result.message = QStringLiteral("Couldn't check for updates: ")
            + TextRules::quoted(reply->errorString());
    } else {
        // Asks for one byte past the limit, so a body of exactly the limit passes and anything
        // longer is caught.
        const QByteArray body = reply->read(kMaxFeedBytes + 1);
        if (body.size() > kMaxFeedBytes)
            result.message
                = QStringLiteral("Couldn't check for updates: the update feed is too large.");
        else
            result = readFeed(body, running);
    }
    // canCheck is restored before emitting, so a listener can start another check from the signal.
    setCanCheck(m_feed.has_value());
    Q_EMIT checked(result);
}

void UpdaterController::finishLocal(const QString& path)
{
    // Outcomes other than ok and tooLarge report the reader's own reason.
    const platform::RegularFileRead feed = platform::readRegularFile(path, kMaxFeedBytes);
    UpdateCheck result;
    if (feed.ok())
        result = readFeed(feed.bytes, platform::bundleShortVersion().value_or(QString()));
    else if (feed.outcome == platform::RegularFileRead::Outcome::tooLarge)
        result.message
            = QStringLiteral("Couldn't check for updates: the update feed is too large.");
    else
        result.message = QStringLiteral("Couldn't check for updates: ") + TextRules::quoted(feed.reason)
            + u'.';
    setCanCheck(m_feed.has_value());
    Q_EMIT checked(result);
}

std::optional<int> UpdaterController::compareVersions(const QString& a, const QString& b)
{
    // "1.10" against "1.9" compares 10 with 9 and gives 1. Missing parts count as 0, so "2.0" and
    // "2" are equal.
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    const auto number = [](const QStringList& parts, qsizetype i) -> std::optional<qlonglong> {
        if (i >= parts.size())
            return 0;
        bool ok = false;
        const qlonglong n = parts[i].toLongLong(&ok);
        // Each part must start with a digit, so "+1", " 1" or an empty part (from "" or "1..2")
        // makes the whole comparison nullopt.
        if (!ok || n < 0 || parts[i].isEmpty() || !parts[i].front().isDigit())
            return std::nullopt;
        return n;
    };
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const auto l = number(left, i);
        const auto r = number(right, i);
        if (!l || !r)
            return std::nullopt;
        if (*l != *r)
            return *l < *r ? -1 : 1;
    }
    return 0;
}

UpdateCheck UpdaterController::readFeed(const QByteArray& document, const QString& runningVersion)
{
    UpdateCheck result;
    platform::JsonSyntaxError error;
    // A document that parses but isn't an object gives an empty object, so version is empty and
    // the comparison below fails.
    const QJsonObject feed = platform::parseJson(document, &error).object();
    if (!error.reason.isEmpty()) {
        result.message
            = QStringLiteral("Couldn't check for updates: the update feed isn't valid JSON (")
            + error.reason + QStringLiteral(" at offset ") + QString::number(error.offset)
            + QStringLiteral(").");
        return result;
    }
    result.version = feed.value(QStringLiteral("version")).toString();
    const QUrl where(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    // The link is kept only for http or https; otherwise where stays empty and the message leaves
    // out the link.
    if (where.isValid()
        && (where.scheme() == QLatin1String("https") || where.scheme() == QLatin1String("http")))
        result.where = where.toString();
    const auto order = compareVersions(result.version, runningVersion);
    // Ends here with succeeded left false when the feed version is empty or not numeric, or the
    // running version can't be read.
    if (!order) {
        result.message = QStringLiteral(
            "Couldn't check for updates: the update feed gives no version this Mac can compare.");
        return result;
    }
    result.succeeded = true;
    // Equal and older feed versions both count as up to date.
    result.newer = *order > 0;
    if (!result.newer) {
        result.message = QStringLiteral("Kestrune ") + TextRules::quotedInSentence(runningVersion)
            + QStringLiteral(" is the newest version.");
    } else {
        // The feed's words are outside text: quoted where the sentence is made.
        result.message = QStringLiteral("Kestrune ") + TextRules::quotedInSentence(result.version)
            + QStringLiteral(" is available; this is ")
            + TextRules::quotedInSentence(runningVersion) + QStringLiteral(".");
        if (!result.where.isEmpty())
            result.message += QStringLiteral(" Get it from ") + TextRules::quoted(result.where);
    }
    return result;
}
