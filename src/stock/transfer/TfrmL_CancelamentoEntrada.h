#pragma once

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
// connections to the stores' server come from the section CANCELAMENTO of Admin.ini.
class TfrmL_CancelamentoEntrada : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmL_CancelamentoEntrada(QWidget* parent = nullptr);
    // For tests: the given server instead of Admin.ini's.
    TfrmL_CancelamentoEntrada(const db::ConnectionParams& server, QWidget* parent);
    ~TfrmL_CancelamentoEntrada() override;

    // What the clerk reads when the stores' server cannot be reached (or refuses the account): every store
    // it holds is named, and that nothing was changed; and when one store's database cannot be used.
    static QString absentServerMessage(const db::Error& error);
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

    void build();
    std::unique_ptr<Ui::TfrmL_CancelamentoEntrada> m_ui;
    std::unique_ptr<TransferCancellation> m_cancellation;
};

// Server, port and account of the cancellation's connections: Admin.ini's CANCELAMENTO section.
db::ConnectionParams cancellationServer();

} // namespace ardeno::stock
