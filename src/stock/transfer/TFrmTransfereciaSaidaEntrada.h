#pragma once

#include "app/Settings.h"
#include "app/StoreIdentity.h"
#include "db/Query.h"
#include "stock/transfer/StoreTransfer.h"

#include <QDialog>
#include <memory>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace Ui {
class TFrmTransfereciaSaidaEntrada;
}

namespace ardeno::db {
class Dataset;
}

namespace ardeno::stock {

// Prints the listed transfer items with their two header lines (period and store). The reports
// subsystem provides it; the main window's opener hands it over.
using TransferReportPrinter = void (*)(QWidget* parent, db::Dataset& items, const QString& periodLine,
                                       const QString& storeLine);

// "TRANSFERENCIA ENTRE LOJAS": the exit and the entry of a transfer between stores under a service
// order, their scratch lists, the listing by service order or period, its report and the cancellation.
class TFrmTransfereciaSaidaEntrada : public QDialog
{
    Q_OBJECT

public:
    // The window works on the store's database and the closings' (the transfer numbers), for the store it
    // runs in and the user logged in; "Cancelamento" opens the cancellation on the stores' server
    // (Admin.ini's CANCELAMENTO section).
    TFrmTransfereciaSaidaEntrada(db::Connection& store, db::Connection& closings,
                                 app::StoreIdentity runningIn, QString login,
                                 app::ConnectionSection cancellation, TransferReportPrinter printer = nullptr,
                                 QWidget* parent = nullptr);
    ~TFrmTransfereciaSaidaEntrada() override;

    // The window's datasets: the scratch list, the product found, the listing and its items.
    db::Query tbItensSaida;
    db::Query tbProduto;
    db::Query tbTransferenciaLoja;
    db::Query tbItensTransferenciaLoja;

private:
    // The two halves of the maintenance tab.
    enum class Side
    {
        Exit,
        Entry,
    };

    // --- the clerk's actions
    void IncluirClick();
    void F1CodigoProdutoClick();
    void LabelClick(Side side);    // the half's "F1 - Localizar Produto Por Codigo"
    void ConfirmaClick(Side side); // the half's "&Confirma"
    void ProximoClick(Side side);  // the half's "&Proximo"
    void ExcluirProdutoClick();
    void ConfirmaSaidaClick();
    void ConfirmaEntradaClick();
    void PorOsClick();
    void PorDataClick();
    void ImprimirClick();
    void CancelamentoClick();

    // One half of the maintenance tab: its widgets in the form, and the product found in it.
    struct Half
    {
        QGroupBox* box = nullptr;
        QDoubleSpinBox* edtQtd = nullptr;
        QLineEdit* edtCodigo = nullptr;
        QLabel* lblF1 = nullptr;
        QTableView* grdProduto = nullptr;
        QLineEdit* edtPreco = nullptr;
        QLineEdit* edtTotal = nullptr;
        QPushButton* btnConfirma = nullptr;
        QPushButton* btnProximo = nullptr;
        QTableView* grdItens = nullptr;
        QLineEdit* edtTotalTransferencia = nullptr;
        QPushButton* btnMovimento = nullptr; // "Confirma &Saida" / "Confirma &Entrada"
        double price = 0;
        bool found = false; // a product found and not yet added: "&Confirma" adds it once
    };

    void build();
    void buildHalf(Side side);
    void showStoredEntry();
    Half& halfOf(Side side) { return side == Side::Exit ? saida : entrada; }
    void showFound(Half& half, double price);
    void reopenScratch();
    TransferHeader header() const;
    void confirmMovement(TransferMovement movement);

    std::unique_ptr<Ui::TFrmTransfereciaSaidaEntrada> m_ui;
    db::Connection& m_connection;
    app::StoreIdentity m_store;
    QString m_login;
    app::ConnectionSection m_cancellation;
    Half saida;
    Half entrada;
    std::unique_ptr<StoreTransfer> m_transfer;
    TransferReportPrinter m_printer;
    qint64 m_number = 0;
    // The movement the scratch waits for: "Confirma &Saida" after "Incluir", then "Confirma &Entrada";
    // a second press of either finds nothing to confirm.
    enum class Pending
    {
        None,
        Exit,
        Entry,
    };
    Pending m_pending = Pending::None;
    // Whether the scratch list holds products to confirm; says so when it does not.
    bool scratchHasItems();
};

} // namespace ardeno::stock
