#pragma once
// The link to software updates. Created and started at launch; `canCheck` says whether a
// check the user asks for may start now. A check reads the update feed named in the user
// defaults ("Kestrune.updateFeedURL": an https or file address of a small JSON document
// {"version": "1.2.0", "url": "https://…"}) and tells whether a newer version exists and
// where. It never downloads or runs anything else. Without a usable feed address the flag
// stays false.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct UpdateCheck {
    bool succeeded = false;
    bool newer = false;
    QString version; // the feed's version
    QString where; // where to get it
    QString message; // what the user is told
};

class UpdaterController : public QObject
{
    Q_OBJECT

public:
    static const QString feedKey;

    explicit UpdaterController(QObject* parent = nullptr);

    bool canCheck() const { return m_canCheck; }
    // Starts a check the user asked for; ignored while `canCheck` is false.
    void checkForUpdates();

    // The feed address from the defaults, when it is one the updater will read.
    static std::optional<QUrl> feedAddress();
    // Reads a feed document against the running version.
    static UpdateCheck readFeed(const QByteArray& document, const QString& runningVersion);
    // -1, 0 or 1; none when either is not a dotted version of whole numbers.
    static std::optional<int> compareVersions(const QString& a, const QString& b);

Q_SIGNALS:
    void canCheckChanged();
    void checked(const UpdateCheck& result);

private:
    void start();
    void setCanCheck(bool canCheck);
    void finish(QNetworkReply* reply);
    void finishLocal(const QString& path);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::optional<QUrl> m_feed;
    bool m_canCheck = false;
};
