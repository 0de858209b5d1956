#pragma once

#include "app/TDM.h"
#include "db/Query.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/exchange/ExchangePickLists.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

namespace Ui {
class TFrmDevolucao01;
}

class QTableView;

namespace ardeno::stock {

// "Troca de Produtos": a customer's exchange at the counter. The incoming half (a nota of type "T")
// takes the goods brought back; "Fechar Entrada" puts them back into stock and creates the outgoing half
// (a saida), where the goods taken are entered; "&Calcular" compares the totals and prints the
// merchandise voucher when the store owes the customer; "&Fechar" takes the goods out of stock and
// settles the difference. Both closes are ExchangeClosing's, each in one unit of work: when one fails,
// nothing of it is stored and the window stays as it was.
//
// The window shows only the headers created while it is open. Products are found on the server by code
// when an item needs one; the pick lists search the server.
class TFrmDevolucao01 : public QDialog
{
    Q_OBJECT
public:
    // The window works on the store's database, for the store it runs in, and prints the merchandise
    // voucher on the voucher printer (Admin.ini's IMPRESSORAVALE; none: a preview).
    TFrmDevolucao01(db::Connection& connection, app::TDM::Store store, QString voucherPrinter,
                    QWidget* parent = nullptr);
    ~TFrmDevolucao01() override;

    db::Query& nota() { return tbNota; }
    db::Query& itensNota() { return tbItensNota; }
    db::Query& saida() { return tbSaida; }
    db::Query& itensSaida() { return tbItensSaida; }

    // The window's heights: the incoming half alone, and both halves.
    static constexpr int incomingHeight = 380;
    static constexpr int fullHeight = 716;

    void done(int result) override;

private:
    // --- the clerk's actions
    void btnIncluirClick();          // "&Incluir"
    void SpeedButton1Click();        // "Fechar Entrada"
    void BitBtn2Click();             // "&Calcular"
    void BitBtn1Click();             // "&Fechar"
    void DBGrid1EditButtonClick();   // the ellipsis of the incoming "Codigo"
    void DBGrid2EditButtonClick();   // the ellipsis of the outgoing "Codigo"
    void DBGrid1ColExit(int column); // leaving a column of the incoming grid
    void DBGrid2ColExit(int column); // leaving a column of the outgoing grid
    void DBGrid1Enter();             // entering the incoming grid: the header is posted
    void DBGrid2Enter();             // entering the outgoing grid
    void DBGrid2Exit();              // leaving it for another control: a pending item row is stored
    void appendIncomingItem();       // a new row in the incoming grid (Insert, or Down on the last row)
    void appendOutgoingItem();       // a new row in the outgoing grid
    void ExcluirItemClick();         // "Excluir Item" (the incoming grid's pop-up)
    void ExcluirSaidaItemClick();    // "Excluir" (the outgoing grid's pop-up)

    void FormShow();
    void showBars();
    void setHalves(bool both);
    void updateTotals();
    double incomingTotal() const;
    double outgoingTotal() const;
    ExchangeContext context() const;
    void reopenCreated();
    // After a close of unknown outcome: the notes, totals and buttons as the server holds them.
    void refreshAfterUnknownOutcome();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnAlterarSClick();
    void btnExcluirSClick();
    void btnGravarSClick();
    void btnCancelarSClick();
    void printVoucherFor(double incoming, double outgoing);
    // Looks the code up on the server; the product's row, or none.
    bool findProduct(db::Query& product, double code);
    void stockWarning(QTableView* grid, double quantity, double stock, int quantityColumn);
    void setupGrids();
    void commitCellEditors();

    std::unique_ptr<Ui::TFrmDevolucao01> m_ui;
    db::Connection& m_connection;
    app::TDM::Store m_store;
    QString m_voucherPrinter;
    db::Query tbNota;
    db::Query tbItensNota;
    db::Query tbSaida;
    db::Query tbItensSaida;
    db::Query QryTotalEntrada;
    db::Query QryTotalSaida;
    db::Query tbProduto;
    db::Query tbProdutoS;
    db::Query tbFornecedor;
    db::Query tbFuncionario;
    db::Query tbConfiguracao;
    db::Query m_product; // the product of the item being entered, found by its code
    QMetaObject::Connection m_leavingGrid;

    QList<qint64> m_createdNotes;
    QList<qint64> m_createdSales;
    // > 0 while the headers and their item lists are opened again: their signals do not read the totals
    // each time; the caller reads them once when they stand.
    int m_totalsHeld = 0;
    QHash<qint64, qint64> m_incomingOf; // the note each created sale belongs to
    // The product the outgoing list stood on when it was last closed: a cancelled list fills the item
    // with it, as before.
    struct Chosen
    {
        double code = 0;
        QString description;
        double price = 0;
        double cost = 0;
    };
    std::optional<Chosen> m_lastOutgoingProduct;
};

} // namespace ardeno::stock
