#pragma once

#include "app/ConnectionSections.h"
#include "app/Settings.h"
#include "app/StoreIdentity.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace ardeno::app {

using namespace Qt::StringLiterals;

// The data module: the program's connections, the datasets every window shares and the settings of
// Admin.ini. One instance (DM) lives from start to end. Only the main window and the module table reach it
// (dm()); a module's windows and commands get what they need from their context.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // The start-up sequence: read Admin.ini at iniPath, open the connections in order, open the shared
    // tables and make sure the deleted-products table exists. A failing step shows its error in the
    // standard error box and ends the sequence there; returns whether every step ran. Only the store's
    // own connection (LOCAL) is needed: the closings, management and sibling-stock connections that
    // cannot be opened are said once, in one box naming each one's Admin.ini section, and are opened
    // when a window needs them (requireConnection).
    bool start(const QString& iniPath);

    // The start-up sequence with settings already read (tests).
    bool start(const Settings& settings);

    // Closes every connection (the main window does this when it closes).
    void disconnectAll();

    // Before a window that works on the connection opens (`window`: "a posição de estoque"): opens the
    // connection when it is closed. When its server does not take it, raises an Error saying so in the
    // clerk's words (the window, the Admin.ini section, why, what to do), without the driver's text.
    void requireConnection(db::Connection& connection, const QString& window);
    // The connections the start could not open, one line each; empty when every one opened.
    const QStringList& absentAtStart() const { return m_absentAtStart; }
    QString absentAtStartMessage() const;

    Settings settings;

    db::Connection MyConnection1{u"MyConnection1"_s};
    db::Connection MyLoja{u"MyLoja"_s};
    db::Connection MyGerenciamento{u"MyGerenciamento"_s};
    db::Connection MyTarsioEstoque{u"MyTarsioEstoque"_s};
    db::Connection MyLojaSaida{u"MyLojaSaida"_s};
    db::Connection MyLojaEntrada{u"MyLojaEntrada"_s};

    db::Table tbsetup_i;
    db::Table tbConfiguracao;
    db::Query tbFilial;
    db::Table tbProduto;
    db::Table VirtualEstoque;
    db::Query tbEntrada;
    db::Query tbSaida;
    db::Query tbProdutoTarsio;

    // Who the store is: the code and name of the first row of the branch table (tbFilial) and the name of
    // the configuration row (tbConfiguracao), each table opened here when it is not yet. The module table
    // reads it when a module opens and hands it down in the module's context.
    StoreIdentity storeIdentity();

    // Losses of each handled connection over the whole run (see the lost-connection rule).
    int lossCount(const db::Connection& connection) const;

    void MyConnection1ConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action);
    void MyLojaConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action);
    void MyGerenciamentoConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action);
    void MyTarsioEstoqueConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action);

    // The statement that creates the deleted-products table when it is missing.
    static QString createDeletedProductsStatement();

private:
    void runStartSequence();
    static QString absentConnectionText(const QString& section, const ConnectionSection& settings,
                                        const db::Error& failure);

    QStringList m_absentAtStart;
    int m_lossMyConnection1 = 0;
    int m_lossMyLoja = 0;
    int m_lossMyGerenciamento = 0;
    int m_lossMyTarsioEstoque = 0;
};

// The data module of the running program (set while a TDM exists).
TDM& dm();
bool hasDm();

} // namespace ardeno::app
