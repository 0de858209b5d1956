#pragma once

#include "app/Settings.h"
#include "db/Query.h"
#include "stock/transfer/TransferCancellation.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmL_CancelamentoEntrada;
}

namespace ardeno::stock {

// "CANCELAMENTO DE TRANSFERENCIA ENTRADA/SAIDA": finds a service order in the chosen store, gathers its
// transfer rows from every store of the chain and, on "Confirna", cancels it store by store. Its
// connections to the stores' server come from the section CANCELAMENTO of Admin.ini, given by its opener.
class TfrmL_CancelamentoEntrada : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmL_CancelamentoEntrada(const app::ConnectionSection& server, QWidget* parent = nullptr);
    // For tests: the given server (its host and port stand for the section's in the messages).
    TfrmL_CancelamentoEntrada(const db::ConnectionParams& server, QWidget* parent);
    ~TfrmL_CancelamentoEntrada() override;

    // What the clerk reads when the stores' server cannot be reached (or refuses the account): every store
    // it holds is named, and that nothing was changed; and when one store's database cannot be used.
    // (`server`: how the clerk knows the stores' server, app::sectionDatabase.)
    static QString absentServerMessage(const QString& server, const db::Error& error);
    static QString absentStoreMessage(const ChainStore& store, const db::Error& error);

    db::Query tbTransferenciaLoja;
    db::Query tbItensTransferenciaLoja;
    db::Query tbTransferenciaTemp;
    db::Query tbItensTransferenciaTemp;

private:
    // Choosing the store, "Nº da &OS" and "Confirna".
    void cbLojaChange(int index);
    void btnOsClick();
    void btnConfirmaClick();

    TfrmL_CancelamentoEntrada(const db::ConnectionParams& server, const QString& description,
                              QWidget* parent);
    void build();
    std::unique_ptr<Ui::TfrmL_CancelamentoEntrada> m_ui;
    std::unique_ptr<TransferCancellation> m_cancellation;
};

} // namespace ardeno::stock
