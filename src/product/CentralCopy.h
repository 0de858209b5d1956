#pragma once

#include "app/Settings.h"
#include "db/Connection.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <thread>

namespace ardeno::product {

// The copy of saved products into the chain's management database (its central product list), through
// an outbox in the store database: the save writes a copy request in its own transaction (queue), and a
// forwarder of each workstation sends the waiting requests to the management database in order, each as
// an upsert by commercial bar code (so a repeat is harmless), deleting a request once it arrived. A
// management server that is away costs the save nothing: the requests wait and go when it is back.
class CentralCopy
{
public:
    // What a save's post did about the copy.
    enum class Queued
    {
        Yes,                 // a copy request was written
        NotCopied,           // the product does not go to the management database (see qualifies)
        StoreCodeNotANumber, // it would, but its store code (codigoquelvo) is not a number
    };

    // The values of a product row that its copy takes, as the product's row holds them (the save reads
    // them from its row: ProductEditor::copiedProduct).
    struct Product
    {
        double code = 0;
        QString description;
        QString unit;
        QString storeCode; // the store's code as typed, which the copy takes as a number
        QString ncm;
        QString cest;
        QString codbarra; // the commercial bar code
        QString codbarratrib;
        QString codbarrainterno;
        double branchCode = 0;
        QString branch;
    };

    // The outbox table of the store database.
    static QString table() { return QStringLiteral("copiacadastrogeral"); }
    // The statement that creates it when it is missing (the schema's DDL, schema/store.sql).
    static QString createStatement();

    // Whether a product row goes to the management database: code, description, unit, store code, NCM,
    // a commercial bar code that is not "SEM GTIN" and does not begin with "000", branch code and name.
    static bool qualifies(const Product& product);

    // Writes the copy request of the product row just posted, on the store connection (inside the save's
    // transaction when it runs in one): the values the management row takes, as they are now, with the
    // store's name (upper case) and the date and time of the save.
    static Queued queue(db::Connection& store, const Product& product, const QString& storeName);

    // The statement that looks up the management row of a bar code.
    static QString lookupStatement(db::Connection& management, const QString& codbarra);
};

// How a forwarder runs. The program takes the defaults; the tests name their workstations and shorten or
// lengthen the time after which a silent workstation's copy is taken over.
struct ForwarderOptions
{
    // A claim not renewed for this long is a workstation's that stopped (crashed, switched off, cut off
    // from the store's server): another one takes the copy over.
    static constexpr int kClaimSeconds = 20;

    // This workstation's name in the outbox's claims; empty: the computer's name and the account's
    // ("LOJA01/maria"), which at most one running program has at a time (the single-instance guard is per
    // account).
    QString station;
    int claimSeconds = kClaimSeconds;
};

// Sends the outbox's waiting copies to the management database, on a thread of its own with its own
// connections (to the store and management databases of Admin.ini, with short time-outs): right after a
// save (sendNow), at start, and every retry interval until each copy arrived. Copies arrive one after
// another in the order they were saved; a copy the management database refuses for good (bad data) is
// marked refused with its reason and does not hold back the copies behind it; a server that is away
// leaves them waiting, with the reason, for the next try. Several workstations forwarding the same
// outbox take turns copy by copy.
//
// The copy being sent is claimed in the outbox (`estacao` = "STATION:PID:N", `enviando` = the server's
// time of the claim) and the claim is renewed right before the management database's COMMIT: a COMMIT is
// never sent for a copy whose claim another workstation took over, and a claim lives only while its
// workstation sends. A copy is taken only when no older copy waits or is claimed by anyone, so nothing
// overtakes a copy held by a workstation that stopped; the claim of a stopped workstation is taken over
// at once by the same station started again (its own name with another process id), and by any other
// once it went claimSeconds without renewal. The state is said in the main window's status bar
// (statusText).
class CopyForwarder : public QObject
{
    Q_OBJECT
public:
    struct Status
    {
        bool checked = false;  // the outbox was read at least once
        int waiting = 0;       // copies not yet arrived (refused ones not counted)
        QString waitingReason; // why the oldest of them has not arrived yet (empty: not tried yet)
        int refused = 0;       // copies the management database refused for good
        QStringList refusals;  // "produto 10 (7891000100103): …", the first few
        QString outboxProblem; // the outbox itself could not be read (the store database away)
    };

    // Starts the thread at once; `management` and `store` are Admin.ini's GERENCIA and LOCAL sections.
    CopyForwarder(const app::Settings& settings, QObject* parent = nullptr);
    CopyForwarder(const app::Settings& settings, const ForwarderOptions& options, QObject* parent = nullptr);
    ~CopyForwarder() override; // stops the thread (what it was sending is sent again later)
    CopyForwarder(const CopyForwarder&) = delete;
    CopyForwarder& operator=(const CopyForwarder&) = delete;

    // The forwarder of the running program, if one was started.
    static CopyForwarder* current();

    // Sends what waits now, instead of at the next retry.
    void sendNow();
    Status status() const;
    // The status bar's text; empty when nothing waits.
    static QString statusText(const Status& status);

    // For the tests and the close: waits until a round that started after this call has ended.
    bool waitForRound(int ms);
    void setRetryIntervalMs(int ms);
    // Records every statement sent to the management database (from the forwarder's thread).
    void setManagementRecorder(db::Connection::Recorder recorder);
    // The forwarder's own store and management connections are made by the thread; a test may watch
    // them as they are made (to kill them at a statement).
    void setConnectionHook(std::function<void(db::Connection&)> hook);

    // What the forwarder's thread shares with it.
    struct State;

signals:
    void statusChanged();

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace ardeno::product
